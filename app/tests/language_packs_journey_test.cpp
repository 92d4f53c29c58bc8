// Tools > Language Packs...: a pack is made in two steps, "son of" becomes
// "fils de" in its tables, the pack goes out as a ".qklang" file and comes
// back in, the Preferences' output language picks it, and a report written
// afterwards says "fils de".

#include "appfixture.h"

#include "plugins/ui/plugineditorwnd.h"

#include "app/mainframe.h"
#include "app/qkapp.h"
#include "app/qkdoc.h"
#include "language/engine/qklanguage.h"
#include "language/packs/langfiles.h"
#include "language/ui/langnewpackdlg.h"
#include "language/ui/langpackdlg.h"
#include "language/ui/langpacksdlg.h"
#include "language/ui/langtablesdlg.h"
#include "language/ui/languagepacksui.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"
#include "prefs/prefvalues.h"
#include "prefs/ui/prefsdlg.h"
#include "prefs/ui/prefspage.h"
#include "report/engine/newreport.h"
#include "report/engine/rptsection.h"
#include "report/ui/reportsubview.h"
#include "report/ui/rptwnd.h"
#include "ui/commands/commandids.h"

#include "core/startup.h"
#include "core/ui/appmodal.h"
#include "core/ui/messageservice.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include <utility>

namespace {

void CollectText(const CRptSection *section, QString &out)
{
    for (; section; section = section->NextSibling()) {
        out += section->body.text;
        CollectText(section->FirstChild(), out);
    }
}

class LanguagePacksJourney : public AppTest
{
protected:
    CQkLangPacksDlg *PacksWindow()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *d = qobject_cast<CQkLangPacksDlg *>(w))
                return d;
        }
        return nullptr;
    }
};

TEST_F(LanguagePacksJourney, MakeTranslateExportImportAndReport)
{
    ASSERT_TRUE(StartAppOnSmith());
    CMainFrame *frame = m_app->GetMainFrame();
    ASSERT_NE(frame, nullptr);
    // The three commands open the one window.
    for (int id : {int(CommandId::LanguageVariant), int(CommandId::ImportLanguagePack),
                   int(CommandId::ExportLanguagePack)}) {
        ASSERT_TRUE(frame->ExecuteCommand(id)) << id;
        Settle();
    }
    CQkLangPacksDlg *window = PacksWindow();
    ASSERT_NE(window, nullptr);
    int windows = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        windows += qobject_cast<CQkLangPacksDlg *>(w) ? 1 : 0;
    EXPECT_EQ(windows, 1);

    // New: step 1 French, step 2 all words left in English.
    SetLangDialogPreparer([](QDialog *dialog) {
        if (auto *header = qobject_cast<CQkLangPackDlg *>(dialog))
            header->SelectLanguage(QStringLiteral("FRA"));
    });
    {
        CUtDialogScript dialogs({QStringLiteral("ok"), QStringLiteral("ok")});
        CUtMessageScript messages({kIdOk, kIdNo});
        window->OnNew();
    }
    ASSERT_EQ(window->SelectedIds(), QStringList{QStringLiteral("FRA")});

    // Plugin...: the caution, then the pack's script in the plugin editor.
    ASSERT_TRUE(window->Button(3004)->isEnabled());
    {
        CUtMessageScript messages({kIdOk});
        window->Button(3004)->click();
        Settle();
        ASSERT_EQ(messages.Count(), 1);
        EXPECT_TRUE(messages.Texts()[0].startsWith(QStringLiteral("Caution: Plugins are an advanced feature.")));
    }
    const QString script = LangPackFolder(QStringLiteral("FRA")) + QStringLiteral("/lang.qk_lua");
    CPluginEditorWnd *editor = FindPluginEditor(script);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    editor->close();
    Settle();

    // Edit: the tables dialog; "son of" -> "fils de" through the item dialog.
    SetLangDialogPreparer([](QDialog *dialog) {
        if (auto *tables = qobject_cast<CQkLangPackTablesDlg *>(dialog)) {
            for (const auto &[from, to] : {std::pair{"son of", "fils de"}, std::pair{"daughter of", "fille de"}}) {
                CQkLangTransItemDlg item(tables, -1);
                item.From()->setText(QString::fromUtf8(from));
                item.To()->setText(QString::fromUtf8(to));
                CUtMessageScript added;
                EXPECT_TRUE(item.OnCreateOrSave());
            }
            // The attribute table takes the project's values once; a second
            // time nothing is missing.
            tables->SetKind(CQkLangPackTablesDlg::Attr);
            {
                CUtMessageScript first({kIdOk, kIdOk});
                tables->OnAddMissing();
                ASSERT_EQ(first.Count(), 2);
                EXPECT_TRUE(first.Texts()[1].contains(QStringLiteral("been added")) ||
                            first.Texts()[1] == QStringLiteral("No missing values found"));
            }
            const int count = int(tables->Items().size());
            CUtMessageScript second({kIdOk, kIdOk});
            tables->OnAddMissing();
            ASSERT_EQ(second.Count(), 2);
            EXPECT_EQ(second.Texts()[1], QStringLiteral("No missing values found"));
            EXPECT_EQ(tables->Items().size(), count);
        }
    });
    {
        CUtDialogScript dialogs({QStringLiteral("cancel")});
        window->OnEdit();
    }
    SetLangDialogPreparer(nullptr);

    // Export, delete, import: the pack comes back as FRA.
    const QString archive = m_home.path() + QStringLiteral("/French (FRA).qklang");
    {
        CUtDialogScript dialogs({archive});
        CUtMessageScript messages;
        window->OnExport();
        EXPECT_EQ(messages.Count(), 0);
    }
    ASSERT_TRUE(QFileInfo::exists(archive));
    {
        CUtMessageScript messages({kIdOk});
        window->OnDelete();
    }
    EXPECT_FALSE(QFileInfo::exists(LangPackFolder(QStringLiteral("FRA"))));
    {
        CUtDialogScript dialogs({archive});
        CUtMessageScript messages({kIdOk, kIdOk});
        window->OnImportFromFile();
        // The pack's scripts are named before it is imported.
        ASSERT_EQ(messages.Count(), 2);
        EXPECT_TRUE(messages.Texts()[0].contains(QStringLiteral("lang.qk_lua")));
        EXPECT_TRUE(messages.Texts()[1].contains(QStringLiteral("'FRA'")));
    }

    // Tools > Preferences > International: the output language is the pack.
    bool chosen = false;
    struct EndPreparer
    {
        ~EndPreparer() { AppSetDialogPreparer({}); }
    } endPreparer;
    AppSetDialogPreparer([&chosen](QDialog *dialog) {
        auto *dlg = qobject_cast<CPrefsDlg *>(dialog);
        CPrefsPage *page = dlg ? dlg->PageForNumber(CPrefsDlg::kPageInternational) : nullptr;
        if (!page || !dlg->SelectPage(page))
            return;
        auto *output = qobject_cast<QComboBox *>(page->Control(1999));
        const int french = output ? output->findText(QStringLiteral("(FRA)"), Qt::MatchEndsWith) : -1;
        if (french >= 0) {
            output->setCurrentIndex(french);
            chosen = true;
        }
    });
    {
        CUtDialogScript dialogs({QStringLiteral("ok")});
        ASSERT_TRUE(frame->ExecuteCommand(CommandId::ToolsPreferences));
    }
    Settle();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(Prefs::outputLanguageId, QStringLiteral("FRA"));

    // Someone with a father or mother: the narrative says "fils de" or
    // "fille de" (the sample's only child is a daughter).
    CIndRec *son = nullptr;
    CDataNode *root = CDataNode::GetRecordRoot(0);
    for (CDataNode *n = root ? root->GetFirstChild() : nullptr; n && !son; n = n->GetNextSibling()) {
        auto *person = dynamic_cast<CIndRec *>(n);
        if (person && person->GetSex() != 2 && person->GetNextParentFamily()) {
            CIndRec *father = nullptr, *mother = nullptr;
            person->GetNextParentFamily()->GetPartners(&father, &mother);
            if (father || mother)
                son = person;
        }
    }
    ASSERT_NE(son, nullptr);
    const QString expected = son->GetSex() == 0 ? QStringLiteral("fils de") : QStringLiteral("fille de");
    CReportSubView::SetPendingSubject(son);
    auto *sub = dynamic_cast<CReportSubView *>(m_app->OpenReportWindow(QStringLiteral("Individual Narrative"), 0));
    ASSERT_NE(sub, nullptr);
    ASSERT_NE(sub->Window()->Report(), nullptr);
    QString text;
    const CNewReport *report = sub->Window()->Report();
    for (int i = 0; i < report->EntryCount(); ++i)
        CollectText(report->Entry(i)->Sections(), text);
    EXPECT_TRUE(text.contains(expected)) << text.left(600).toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("daughter of ")));
    Prefs::outputLanguageId.clear();
    LangUnloadCurrent();
}

} // namespace
