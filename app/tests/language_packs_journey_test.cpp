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
#include "model/facts/facttype.h"
#include "model/schema/typenode.h"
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
#include "testing/modalscript.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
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

// The first person with children: the one whose descendants a narrative tells.
static CIndRec *FirstPersonWithChildren()
{
    for (CDataNode *n = CDataNode::GetRecordRoot(0)->GetFirstChild(); n; n = n->GetNextSibling()) {
        auto *person = dynamic_cast<CIndRec *>(n);
        for (CFamRec *f = person ? person->GetNextSpouseFamily() : nullptr; f; f = person->GetNextSpouseFamily(f))
            if (f->GetNextChild(nullptr))
                return person;
    }
    return nullptr;
}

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
    TestModal().Prepare([](QDialog *dialog) {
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
    TestModal().Prepare([](QDialog *dialog) {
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
    TestModal().Prepare(nullptr);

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
        ~EndPreparer() { TestModal().Prepare({}); }
    } endPreparer;
    TestModal().Prepare([&chosen](QDialog *dialog) {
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
    auto *sub = dynamic_cast<CReportSubView *>(m_app->OpenWindow({.kind = SubViewKind::Report, .verb = WindowVerb::ShowReport, .name = QStringLiteral("Individual Narrative")}));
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

// A pack of our own that words every fact of the Smith family's records,
// the pronouns, dates, places and ages: the Descendants By Generation
// narrative of the family's first ancestor, written in that language from
// the Report Window, keeps no English sentence (no stand-in is marked) and
// says the pack's words for each part.
TEST_F(LanguagePacksJourney, DescendantNarrativeInThePacksLanguageThroughout)
{
    ASSERT_TRUE(StartAppOnSmith());
    const QString pack = LangPackFolder(QStringLiteral("FRA"));
    ASSERT_FALSE(pack.isEmpty());
    ASSERT_TRUE(QDir().mkpath(pack));
    const auto write = [&pack](const char *name, const QByteArray &bytes) {
        QFile file(pack + u'/' + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    };
    write("lang_main.qka", "[lang]\nname=French\nendonym=Fran\xC3\xA7" "ais\n");
    write("lang.qk_lua",
          "\xEF\xBB\xBF--[[\n@title: Phrases\n@type: language\n]]\n"
          "local words = { he = 'il', she = 'elle', they = 'ils', ['and'] = 'et', his = 'son', her = 'sa',\n"
          "  him = 'lui', their = 'leur', ['%s had the following children'] = '%s ont eu ces enfants',\n"
          "  ['was the'] = '\xC3\xA9tait', ['son of'] = 'fils de', ['daughter of'] = 'fille de' }\n"
          "function QK_GetMiscellaneousText(s, flags) return words[s] end\n"
          "function QK_GetDateText(kind, date, format) return 'le ' .. date:GetDisplayText() end\n"
          "function QK_GetPlaceText(s, flag, prep, extra) return (prep == 'IN' and '\xC3\xA0 ' or '') .. s, false end\n"
          "function QK_GetAgeText(kind, age, flag, name) return '\xC3\xA2ge-pack' end\n"
          "function QK_GetAgeRangeText(kind, a, b, flag, name) return '\xC3\xA2ge-pack' end\n"
          "function QK_GetLifeDatesText(d1, k1, d2, k2) return 'vie-pack' end\n");
    // A template for every fact the records hold.
    QMap<QString, bool> keys;   // fact key -> family fact
    for (int kind : {0, 1}) {
        CDataNode *root = CDataNode::GetRecordRoot(kind);
        for (CDataNode *r = root ? root->GetFirstChild() : nullptr; r; r = r->GetNextSibling())
            for (CDataNode *f = r->GetFirstChild(); f; f = f->GetNextSibling())
                if (f->GetFieldType() && f->GetFieldType()->FactType())
                    keys.insert(f->GetFieldType()->FactType()->GetKey(), kind == 1);
    }
    ASSERT_FALSE(keys.isEmpty());
    QByteArray facts;
    for (auto it = keys.cbegin(); it != keys.cend(); ++it)
        facts += ("[" + it.key() + "]\nTemplate=" +
                  (it.value() ? QStringLiteral("{couple} fait-famille <{date}> <{place}>")
                              : QStringLiteral("{individual} fait <{date}> <{place}> <{age}>")) + "\n")
                     .toUtf8();
    write("lang_facts.qkf", facts);

    CIndRec *ancestor = FirstPersonWithChildren();
    ASSERT_NE(ancestor, nullptr);
    CReportSubView::SetPendingSubject(ancestor);
    auto *sub = dynamic_cast<CReportSubView *>(m_app->OpenWindow({.kind = SubViewKind::Report, .verb = WindowVerb::ShowReport, .name = QStringLiteral("Descendants By Generation")}));
    ASSERT_NE(sub, nullptr);
    CNewReport *report = sub->Window()->Report();
    ASSERT_NE(report, nullptr);
    report->options.languageId = QStringLiteral("FRA");
    report->options.includeSources = false;
    for (bool &mark : report->options.untranslatedMarkers)
        mark = true;
    ASSERT_TRUE(sub->Window()->RebuildReport());
    QString text;
    for (int i = 0; i < report->EntryCount(); ++i)
        CollectText(report->Entry(i)->Sections(), text);
    SCOPED_TRACE(text.left(3000).toStdString());
    EXPECT_FALSE(text.contains(QStringLiteral("<dh=")));   // no English stand-in
    for (const char *english : {" was born", " died", " married", " in 18", "(age ", "had the following", "was the",
                                "daughter of", "son of", "( - )", "(19"})
        EXPECT_FALSE(text.contains(QLatin1String(english))) << english;
    EXPECT_TRUE(text.contains(QStringLiteral(" fait le ")));
    EXPECT_TRUE(text.contains(QStringLiteral(" \u00e0 ")));
    EXPECT_TRUE(text.contains(QStringLiteral("\u00e2ge-pack")));
    // Life dates beside every name: the first mention, the parents, the children.
    EXPECT_GE(text.count(QStringLiteral("(vie-pack)")), 3);
    EXPECT_TRUE(text.contains(QStringLiteral(" ont eu ces enfants:")));
    EXPECT_TRUE(text.contains(QStringLiteral(" fille de ")));
    EXPECT_TRUE(text.contains(QStringLiteral("Il et ")) || text.contains(QStringLiteral("Elle et ")));
    Prefs::outputLanguageId.clear();
    LangUnloadCurrent();
}

// A format the pack does not translate stays English in the report, drawn in
// the "Untranslated (Miscellaneous)" colour while the report's "Mark Untrans
// Misc" is on; what the pack translates is drawn plain. The colour reaches
// the RTF's colour table and highlights the English words there.
TEST_F(LanguagePacksJourney, UntranslatedFormatIsMarkedInTheNarrative)
{
    ASSERT_TRUE(StartAppOnSmith());
    const QString pack = LangPackFolder(QStringLiteral("DEU"));
    ASSERT_FALSE(pack.isEmpty());
    ASSERT_TRUE(QDir().mkpath(pack));
    const auto write = [&pack](const char *name, const QByteArray &bytes) {
        QFile file(pack + u'/' + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    };
    write("lang_main.qka", "[lang]\nname=German\nendonym=Deutsch\n");
    // "%s had the following children" is missing on purpose.
    write("lang.qk_lua", "--[[\n@title: Phrases\n@type: language\n]]\n"
                         "local words = { he = 'er', she = 'sie', ['and'] = 'und', ['son of'] = 'Sohn von',\n"
                         "  ['daughter of'] = 'Tochter von', ['child of'] = 'Kind von' }\n"
                         "function QK_GetMiscellaneousText(s, flags) return words[s] end\n");

    CIndRec *ancestor = FirstPersonWithChildren();
    ASSERT_NE(ancestor, nullptr);
    CReportSubView::SetPendingSubject(ancestor);
    auto *sub = dynamic_cast<CReportSubView *>(m_app->OpenWindow({.kind = SubViewKind::Report, .verb = WindowVerb::ShowReport, .name = QStringLiteral("Descendants By Generation")}));
    ASSERT_NE(sub, nullptr);
    CNewReport *report = sub->Window()->Report();
    ASSERT_NE(report, nullptr);
    report->options.languageId = QStringLiteral("DEU");
    report->options.includeSources = false;
    for (bool &mark : report->options.untranslatedMarkers)
        mark = false;

    const QString misc = QStringLiteral("<dh=\"FFCCFF\">");
    // Whether the text at `at` lies inside a span in the miscellaneous colour.
    const auto insideMisc = [&misc](const QString &text, qsizetype at) {
        const qsizetype open = text.lastIndexOf(misc, at);
        return open >= 0 && text.indexOf(QStringLiteral("</dh>"), open) > at;
    };
    const auto build = [&](bool markMisc) {
        report->options.untranslatedMarkers[1] = markMisc;
        EXPECT_TRUE(sub->Window()->RebuildReport());
        QString text;
        for (int i = 0; i < report->EntryCount(); ++i)
            CollectText(report->Entry(i)->Sections(), text);
        return text;
    };

    struct Case { bool markMisc; bool marked; };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.markMisc ? "Mark Untrans Misc on" : "Mark Untrans Misc off");
        const QString text = build(c.markMisc);
        SCOPED_TRACE(text.left(3000).toStdString());
        const qsizetype english = text.indexOf(QStringLiteral("had the following children:"));
        ASSERT_GE(english, 0);
        EXPECT_EQ(insideMisc(text, english), c.marked);
        // Every children lead-in the same way.
        for (qsizetype at = english; at >= 0; at = text.indexOf(QStringLiteral("had the following children:"), at + 1))
            EXPECT_EQ(insideMisc(text, at), c.marked) << at;
        // Translated words are never drawn as untranslated.
        int plain = 0, marked = 0;
        for (const QString &german : {QStringLiteral(" und "), QStringLiteral("Tochter von"), QStringLiteral("Sohn von")})
            for (qsizetype at = text.indexOf(german); at >= 0; at = text.indexOf(german, at + 1))
                ++(insideMisc(text, at) ? marked : plain);
        EXPECT_GT(plain, 0);
        EXPECT_EQ(marked, 0);
        if (!c.markMisc)
            EXPECT_FALSE(text.contains(misc));
    }

    // The RTF: the colour in the table, the English words highlighted with it.
    build(true);
    const QString rtf = Home() + QStringLiteral("/out/untranslated.rtf");
    QDir().mkpath(Home() + QStringLiteral("/out"));
    QString error;
    ASSERT_TRUE(sub->ExportReport(rtf, RptExportKind::Rtf, error)) << error.toStdString();
    const QString written = QString::fromLatin1(AppTestReadFile(rtf));
    const qsizetype table = written.indexOf(QStringLiteral("{\\colortbl;"));
    ASSERT_GE(table, 0);
    const QStringList colours =
        written.mid(table + 11, written.indexOf(u'}', table) - table - 11).split(u';', Qt::SkipEmptyParts);
    const int index = int(colours.indexOf(QStringLiteral("\\red255\\green204\\blue255"))) + 1;
    ASSERT_GT(index, 0) << written.left(2000).toStdString();
    const qsizetype words = written.indexOf(QStringLiteral("had the following children"));
    ASSERT_GE(words, 0);
    const QString on = QStringLiteral("\\highlight%1 ").arg(index);
    EXPECT_GT(written.lastIndexOf(on, words), written.lastIndexOf(QStringLiteral("\\highlight0 "), words))
        << written.mid(qMax<qsizetype>(0, words - 300), 400).toStdString();
    LangUnloadCurrent();
}

} // namespace
