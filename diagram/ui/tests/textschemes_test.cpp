// The text-scheme windows: the Text page of the Diagram Options managing the
// program's schemes, the scheme editor (adding, editing, clipboard, name
// checks) and its small dialogs.

#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "diagram/ui/options/treeoptsdlg.h"
#include "diagram/ui/options/treepages.h"
#include "diagram/engine/rtpersonbox.h"
#include "diagram/ui/reltreeview.h"
#include "diagram/ui/textschemes/textschemedlgs.h"
#include "diagram/ui/textschemes/treepagetext.h"
#include "testing/diagramfixture.h"

#include "core/geometry.h"
#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "language/packs/langfiles.h"
#include "prefs/prefs.h"
#include "query/qkdataexpr.h"
#include "query/qkexpr.h"
#include "prefs/prefswndlayout.h"
#include "ui/ttfontdialog.h"

#include <QApplication>
#include <cstdlib>
#include <map>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

class NullSink : public CTreeOptsDlgSink
{
public:
    void OnBackgroundChanged() override {}
    void RefreshDiagram(bool, bool) override { ++refreshes; }
    void OnPicturesChanged() override {}
    void RebuildDiagram(bool) override {}
    void OnSpouseOptionChanged(int, int) override {}
    void OnConnectorStyleChanged() override {}
    bool RebuildLayout(bool) override { return true; }
    CTreeOpts *GetDefaultOptions() override { return nullptr; }
    int refreshes = 0;
};

template <class T> T *ctl(QWidget *w, int id)
{
    T *c = w->findChild<T *>(QString::number(id));
    EXPECT_NE(c, nullptr) << id;
    return c;
}

// Answers each inner dialog in turn: the step fills it, then OK (true) or Cancel.
class Runner
{
public:
    using Step = std::function<bool(QDialog *)>;
    void Push(Step step) { m_steps.push_back(std::move(step)); }
    TextSchemeDialogRunner Get()
    {
        return [this](QDialog *dlg) {
            opened << dlg->objectName();
            if (m_steps.empty())
                return false;
            Step step = std::move(m_steps.front());
            m_steps.erase(m_steps.begin());
            if (!step(dlg))
                return false;
            dlg->accept();
            return dlg->result() == QDialog::Accepted;
        };
    }
    QStringList opened;
    size_t Left() const { return m_steps.size(); }

private:
    std::vector<Step> m_steps;
};

class TextSchemeUiTest : public DiagramTest::DiagramFixture
{
protected:
    void SetUp() override
    {
        DiagramFixture::SetUp();
        for (int id : {6, 22, 23})
            QDir().mkpath(Folder(id));
        CTextTemplate t = CTextTemplate::DefaultScheme();
        ASSERT_TRUE(t.Save(File(6, GetDefaultTextSchemeName())));
        ASSERT_TRUE(t.Save(File(6, QStringLiteral("Name Only"))));
        m_folders.root = m_dir.path();
        SetTextSchemeFolderSink(&m_folders);
        m_target.SetDefaults(0);
        CWorkWithTextSchemesDlg::FreeHeldLines();
    }
    void TearDown() override
    {
        SetTextSchemeFolderSink(nullptr);
        DiagramFixture::TearDown();
    }
    QString Folder(int id) const { return m_dir.path() + QStringLiteral("/f%1").arg(id); }
    // The folders "f<id>" inside the test's folder.
    struct Folders final : CTextSchemeFolderSink
    {
        QString TextSchemeFolder(int folderId) override { return root + QStringLiteral("/f%1").arg(folderId); }
        QString root;
    } m_folders;
    QString File(int id, const QString &name) const { return Folder(id) + u'/' + name + QStringLiteral(".qkt"); }
    QStringList Rows(QTreeWidget *list) const
    {
        QStringList rows;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            rows << list->topLevelItem(i)->text(0).trimmed();
        return rows;
    }

    QTemporaryDir m_dir;
    CTreeOpts m_target;
    NullSink m_sink;
};

// The Text page: new, clone, edit and delete, each reaching the files, and
// the chosen scheme applied to the options.
TEST_F(TextSchemeUiTest, TextPageCreatesClonesEditsAndDeletes)
{
    CTreeOptsDlg sheet(QStringLiteral("Diagram Options"), &m_target, &m_sink, nullptr, CTreeOptsDlg::kPageText, false,
                       nullptr, false, false, false, false);
    sheet.Start();
    CTreePageText *page = sheet.TextPage();
    ASSERT_TRUE(page);
    Runner runner;
    page->runDialog = runner.Get();
    QTreeWidget *list = page->SchemesList();
    EXPECT_EQ(Rows(list), QStringList({QStringLiteral("Name Only"), QStringLiteral("Birth, Marr, Death")}));
    ASSERT_TRUE(page->SelectedEntry());
    EXPECT_EQ(page->SelectedEntry()->name, GetDefaultTextSchemeName());
    EXPECT_FALSE(ctl<QPushButton>(page, CTreePageText::kDelete)->isEnabled());

    // New: the editor with a name and one added item.
    runner.Push([&](QDialog *d) {
        auto *editor = static_cast<CWorkWithTextSchemesDlg *>(d);
        ctl<QLineEdit>(editor, CWorkWithTextSchemesDlg::kNameEdit)->setText(QStringLiteral("  Mine  "));
        editor->AddItem(CWorkWithTextSchemesDlg::kGap);
        return true;
    });
    page->OnNew();
    EXPECT_TRUE(QFileInfo::exists(File(23, QStringLiteral("Mine"))));
    ASSERT_TRUE(page->SelectedEntry());
    EXPECT_EQ(page->SelectedEntry()->name, QStringLiteral("Mine"));
    EXPECT_EQ(page->SelectedEntry()->GetLineCount(), 1);
    EXPECT_TRUE(ctl<QPushButton>(page, CTreePageText::kDelete)->isEnabled());

    // Clone the default scheme.
    ASSERT_TRUE(page->SelectScheme(GetDefaultTextSchemeName(), 1));
    runner.Push([&](QDialog *d) {
        ctl<QLineEdit>(d, CNewSchemeDlg::kNameEdit)->setText(QStringLiteral("Copy of BMD"));
        return true;
    });
    page->OnClone();
    CTextSchemeEntry *copy = TheTextSchemeList().Find(QStringLiteral("Copy of BMD"), TextSchemeCustom);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetLineCount(), CTextTemplate::DefaultScheme().GetLineCount());
    EXPECT_TRUE(QFileInfo::exists(File(23, QStringLiteral("Copy of BMD"))));

    // Edit it: delete its first line, OK saves.
    runner.Push([&](QDialog *d) {
        auto *editor = static_cast<CWorkWithTextSchemesDlg *>(d);
        editor->SelectRows({0});
        editor->DeleteSelection();
        return true;
    });
    page->OnEdit();
    CTextTemplate onDisk;
    ASSERT_TRUE(onDisk.ReadIni(File(23, QStringLiteral("Copy of BMD"))));
    EXPECT_EQ(onDisk.GetLineCount(), CTextTemplate::DefaultScheme().GetLineCount() - 1);

    // Applying takes the selected scheme into the target.
    ASSERT_TRUE(sheet.Apply());
    EXPECT_EQ(m_target.textScheme, QStringLiteral("Copy of BMD"));
    EXPECT_EQ(m_target.textSchemeType, 2);

    // Delete: asked first; Cancel keeps it, OK removes row and file.
    {
        CUtMessageScript script({kIdCancel});
        page->OnDelete();
        EXPECT_EQ(script.Texts(), QStringList({QStringLiteral("Text scheme will be deleted")}));
    }
    EXPECT_TRUE(QFileInfo::exists(File(23, QStringLiteral("Copy of BMD"))));
    {
        CUtMessageScript script({kIdOk});
        page->OnDelete();
    }
    EXPECT_FALSE(QFileInfo::exists(File(23, QStringLiteral("Copy of BMD"))));
    EXPECT_FALSE(Rows(list).contains(QStringLiteral("Copy of BMD (custom)")));
    // Standard schemes cannot be deleted.
    ASSERT_TRUE(page->SelectScheme(QStringLiteral("Name Only"), 1));
    {
        CUtMessageScript script;
        page->OnDelete();
        EXPECT_EQ(script.Texts(), QStringList({QStringLiteral("You cannot delete standard text schemes")}));
    }
    EXPECT_TRUE(QFileInfo::exists(File(22, QStringLiteral("Name Only"))));
    // With nothing selected the default scheme is chosen.
    list->clearSelection();
    ASSERT_TRUE(sheet.Apply());
    EXPECT_EQ(m_target.textScheme, GetDefaultTextSchemeName());
    EXPECT_EQ(m_target.textSchemeType, 1);
    EXPECT_EQ(runner.Left(), 0u);
}

// With an output language the page manages that language's variants: a
// variant without a scheme shows as "(language only)", editing a scheme's
// missing variant copies the scheme and saves edits only to the variant,
// deleting a base-level scheme with a variant leaves its language-only row,
// and leaving the language relabels the buttons when the page is shown again.
TEST_F(TextSchemeUiTest, TextPageManagesLanguageVariants)
{
    class PacksSink : public CLangHostSink
    {
    public:
        QString folder;
        QString LanguagePacksFolder() override { return folder; }
    } packs;
    packs.folder = m_dir.path() + QStringLiteral("/packs");
    const QString variants = packs.folder + QStringLiteral("/DEU/Text Schemes");
    ASSERT_TRUE(QDir().mkpath(variants));
    SetLangHostSink(&packs);
    struct Reset
    {
        ~Reset() { SetLangHostSink(nullptr); }
    } reset;
    ASSERT_TRUE(CTextTemplate::DefaultScheme().Save(variants + QStringLiteral("/Old One.qkt")));
    ReloadTheTextSchemeList();
    m_target.languageId = QStringLiteral("DEU");

    CTreeOptsDlg sheet(QStringLiteral("Diagram Options"), &m_target, &m_sink, nullptr, CTreeOptsDlg::kPageText, false,
                       nullptr, false, false, false, false);
    sheet.Start();
    CTreePageText *page = sheet.TextPage();
    Runner runner;
    page->runDialog = runner.Get();
    QTreeWidget *list = page->SchemesList();
    EXPECT_EQ(page->Language(), QStringLiteral("DEU"));
    EXPECT_EQ(ctl<QPushButton>(page, CTreePageText::kEdit)->text(), QStringLiteral("Edit Language Variant..."));
    EXPECT_FALSE(ctl<QPushButton>(page, CTreePageText::kEditBase)->isHidden());
    EXPECT_EQ(list->columnCount(), 2);
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(list->topLevelItem(2)->text(0), QStringLiteral("Old One (language only)"));
    EXPECT_EQ(list->topLevelItem(2)->text(1), QStringLiteral("Yes"));
    EXPECT_EQ(list->topLevelItem(0)->text(1), QString());

    // Editing the missing variant of "Name Only": asked, copied, then edited.
    ASSERT_TRUE(page->SelectScheme(QStringLiteral("Name Only"), 1));
    QString title;
    runner.Push([&](QDialog *d) {
        title = d->windowTitle();
        auto *editor = static_cast<CWorkWithTextSchemesDlg *>(d);
        editor->SelectRows({0});
        editor->DeleteSelection();
        return true;
    });
    {
        CUtMessageScript script({kIdOk});
        page->OnEdit();
        EXPECT_EQ(script.Texts().value(0),
                  QStringLiteral("No language variant found.  Create one by copying the selected text scheme?"));
    }
    EXPECT_EQ(title, QStringLiteral("Text Scheme Language Variant:  (DEU)"));
    const QString variant = variants + QStringLiteral("/Name Only.qkt");
    CTextTemplate onDisk;
    ASSERT_TRUE(onDisk.ReadIni(variant));
    EXPECT_EQ(onDisk.GetLineCount(), CTextTemplate::DefaultScheme().GetLineCount() - 1);
    ASSERT_TRUE(onDisk.ReadIni(File(22, QStringLiteral("Name Only"))));
    EXPECT_EQ(onDisk.GetLineCount(), CTextTemplate::DefaultScheme().GetLineCount());
    EXPECT_TRUE(page->Variants().contains(QStringLiteral("Name Only")));

    // A custom scheme with a variant: deleting the base keeps its variant row.
    runner.Push([&](QDialog *d) {
        ctl<QLineEdit>(d, CWorkWithTextSchemesDlg::kNameEdit)->setText(QStringLiteral("Mine"));
        return true;
    });
    page->OnNew();
    ASSERT_TRUE(page->SelectScheme(QStringLiteral("Mine"), 2));
    runner.Push([](QDialog *) { return false; });   // the variant made, its editor cancelled
    {
        CUtMessageScript script({kIdOk});
        page->OnEditVariant();
    }
    ASSERT_TRUE(QFileInfo::exists(variants + QStringLiteral("/Mine.qkt")));
    EXPECT_TRUE(ctl<QPushButton>(page, CTreePageText::kDelete)->isEnabled());
    {
        CUtMessageScript script({kIdOk});
        page->OnDeleteBase();
        EXPECT_TRUE(script.Texts().value(0).startsWith(QStringLiteral("The selected base-level text scheme has a "
                                                                      "language variant.")));
    }
    EXPECT_FALSE(QFileInfo::exists(File(23, QStringLiteral("Mine"))));
    EXPECT_TRUE(Rows(list).contains(QStringLiteral("Mine (language only)")));
    EXPECT_TRUE(page->SelectedIsLanguageOnly());
    ASSERT_TRUE(sheet.Apply());
    EXPECT_EQ(m_target.textScheme, QStringLiteral("Mine"));
    EXPECT_EQ(m_target.textSchemeType, 2);

    // Deleting that variant removes the file and the row.
    {
        CUtMessageScript script({kIdOk});
        page->OnDeleteVariant();
    }
    EXPECT_FALSE(QFileInfo::exists(variants + QStringLiteral("/Mine.qkt")));
    EXPECT_FALSE(Rows(list).contains(QStringLiteral("Mine (language only)")));

    // "Untranslated" on the Language page: back on the Text page the
    // variants are gone and the buttons read as without a language.
    sheet.ShowPage(CTreeOptsDlg::kPageLanguage);
    sheet.LanguagePage()->Ctl<QComboBox>(CTreePageLanguage::kLanguage)->setCurrentIndex(1);
    sheet.ShowPage(CTreeOptsDlg::kPageText);
    EXPECT_EQ(page->Language(), QString());
    EXPECT_EQ(ctl<QPushButton>(page, CTreePageText::kEdit)->text(), QStringLiteral("Edit Text Scheme..."));
    EXPECT_TRUE(ctl<QPushButton>(page, CTreePageText::kEditBase)->isHidden());
    EXPECT_EQ(list->topLevelItemCount(), 2);
}

// Lines copied in one editor paste into a second one; another program
// taking the clipboard drops the held copy.
TEST_F(TextSchemeUiTest, EditorCopiesLinesToASecondEditor)
{
    CTextSchemeEntry *bmd = TheTextSchemeList().FindDefault();
    ASSERT_TRUE(bmd);
    CWorkWithTextSchemesDlg first(nullptr, bmd);
    CWorkWithTextSchemesDlg second(nullptr, nullptr);
    EXPECT_FALSE(ctl<QWidget>(&second, CWorkWithTextSchemesDlg::kPaste)->isEnabled());
    first.SelectRows({1, 3});
    first.CopySelection();
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(mime);
    EXPECT_TRUE(mime->hasFormat(TextSchemeClipboardFormat()));
    EXPECT_TRUE(ctl<QWidget>(&second, CWorkWithTextSchemesDlg::kPaste)->isEnabled());
    second.Paste();
    ASSERT_EQ(second.Working().GetLineCount(), 2);
    QString a, b;
    second.Working().lines[0]->GetTemplateText(a, true);
    bmd->lines[1]->GetTemplateText(b, true);
    EXPECT_EQ(a, b);
    EXPECT_EQ(second.SelectedRows(), (std::vector<int>{0, 1}));
    EXPECT_TRUE(second.Working().modified);
    // The copy is deep: changing the pasted line leaves the scheme alone.
    second.Working().lines[0]->label = QStringLiteral("changed");
    EXPECT_NE(bmd->lines[1]->label, QStringLiteral("changed"));

    QApplication::clipboard()->setText(QStringLiteral("another program"));
    second.Paste();
    EXPECT_EQ(second.Working().GetLineCount(), 2);
    EXPECT_FALSE(CWorkWithTextSchemesDlg::HasHeldLines());
}

// OK on a new scheme refuses an empty name, a custom scheme's name (any
// case) and a name that cannot be a file name.
TEST_F(TextSchemeUiTest, NewSchemeNameIsChecked)
{
    CTextTemplate t = CTextTemplate::DefaultScheme();
    ASSERT_TRUE(t.Save(File(23, QStringLiteral("Mine"))));
    ReloadTheTextSchemeList();
    const struct { const char *name; const char *message; } cases[] = {
        {"   ", "Scheme name must be supplied"},
        {"MINE", "Another custom text scheme already has the entered scheme name.  Please change the name to make it "
                 "unique."},
        {"a:b", nullptr},
    };
    for (const auto &c : cases) {
        CWorkWithTextSchemesDlg dlg(nullptr, nullptr);
        ctl<QLineEdit>(&dlg, CWorkWithTextSchemesDlg::kNameEdit)->setText(QString::fromLatin1(c.name));
        CUtMessageScript script;
        dlg.accept();
        EXPECT_EQ(dlg.result(), QDialog::Rejected) << c.name;
        ASSERT_EQ(script.Count(), 1) << c.name;
        if (c.message)
            EXPECT_EQ(script.Texts()[0], QString::fromLatin1(c.message));
    }
    // A standard scheme's name is fine for a custom one.
    CWorkWithTextSchemesDlg ok(nullptr, nullptr);
    ctl<QLineEdit>(&ok, CWorkWithTextSchemesDlg::kNameEdit)->setText(QStringLiteral("Name Only"));
    CUtMessageScript script;
    ok.accept();
    EXPECT_EQ(ok.result(), QDialog::Accepted);
    EXPECT_EQ(script.Count(), 0);
}

TEST_F(TextSchemeUiTest, CloneDialogChecksTheName)
{
    CTextTemplate t = CTextTemplate::DefaultScheme();
    ASSERT_TRUE(t.Save(File(23, QStringLiteral("Mine"))));
    ReloadTheTextSchemeList();
    CTextSchemeList &list = TheTextSchemeList();
    CTextSchemeEntry *mine = list.Find(QStringLiteral("Mine"), TextSchemeCustom);
    ASSERT_TRUE(mine);
    {
        // A custom scheme selected: its name without " (custom)" is proposed.
        CNewSchemeDlg dlg(&list, mine);
        EXPECT_EQ(ctl<QLineEdit>(&dlg, CNewSchemeDlg::kNameEdit)->text(), QStringLiteral("Mine"));
        EXPECT_FALSE(dlg.edited);
    }
    const struct { const char *name; bool accepted; const char *message; } cases[] = {
        {"  ", false, "Scheme name must be supplied"},
        {"mine", false, "Please modify the name for the new scheme to make it unique - another custom text scheme "
                        "already has the name currently specified."},
        {"Name Only", true, nullptr},
        {"x:y", false, nullptr},
        {" New one ", true, nullptr},
    };
    for (const auto &c : cases) {
        CNewSchemeDlg dlg(&list, mine);
        ctl<QLineEdit>(&dlg, CNewSchemeDlg::kNameEdit)->setText(QString::fromLatin1(c.name));
        CUtMessageScript script;
        dlg.accept();
        EXPECT_EQ(dlg.result() == QDialog::Accepted, c.accepted) << c.name;
        if (c.message) {
            ASSERT_EQ(script.Count(), 1);
            EXPECT_EQ(script.Texts()[0], QString::fromLatin1(c.message));
        }
        if (c.accepted) {
            EXPECT_EQ(dlg.newName, QString::fromLatin1(c.name).trimmed());
            EXPECT_EQ(dlg.source, mine);
        }
    }
    // A custom scheme marked deleted no longer blocks its name.
    mine->deleted = true;
    CNewSchemeDlg dlg(&list, nullptr);
    ctl<QComboBox>(&dlg, CNewSchemeDlg::kSchemeCombo)->setCurrentIndex(0);
    ctl<QLineEdit>(&dlg, CNewSchemeDlg::kNameEdit)->setText(QStringLiteral("Mine"));
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

// Items added through the small dialogs, and the fact dialog's checks.
TEST_F(TextSchemeUiTest, EditorAddsItems)
{
    CWorkWithTextSchemesDlg editor(nullptr, nullptr);
    Runner runner;
    editor.runDialog = runner.Get();
    runner.Push([](QDialog *) { return true; });
    editor.AddItem(CWorkWithTextSchemesDlg::kName);
    ASSERT_EQ(editor.Working().GetLineCount(), 1);
    const CTextTemplateLine &name = *editor.Working().lines[0];
    EXPECT_EQ(name.type, kLineText);
    EXPECT_EQ(name.label, QStringLiteral("Name"));
    EXPECT_EQ(name.align, 1);
    ASSERT_EQ(name.items.size(), 1u);
    EXPECT_EQ(name.items[0].kind, kItemExpr);
    for (const auto &c : name.boxKinds)
        EXPECT_TRUE(c.enabled);

    // Cancel adds nothing.
    runner.Push([](QDialog *) { return false; });
    editor.AddItem(CWorkWithTextSchemesDlg::kSex);
    EXPECT_EQ(editor.Working().GetLineCount(), 1);

    // The EVNATT and gap items need no dialog.
    editor.AddItem(CWorkWithTextSchemesDlg::kEvAtt);
    editor.AddItem(CWorkWithTextSchemesDlg::kGap);
    ASSERT_EQ(editor.Working().GetLineCount(), 3);
    EXPECT_EQ(editor.Working().lines[1]->indentPara, 250);
    EXPECT_FALSE(editor.Working().lines[1]->boxKinds[5].enabled);
    EXPECT_EQ(editor.Working().lines[2]->gapSize, 60);
    EXPECT_EQ(editor.SelectedRows(), (std::vector<int>{2}));

    // Editing several lines that include a gap is refused.
    editor.SelectRows({0, 2});
    CUtMessageScript script;
    editor.EditSelection();
    ASSERT_EQ(script.Count(), 1);
    EXPECT_TRUE(script.Texts()[0].startsWith(QStringLiteral("You can edit multiple items")));
    EXPECT_EQ(runner.opened.size(), 2);
}

// The "Ahnentafel Number" item counts from the diagram's root: in an
// ancestors diagram drawn with it the root shows 1, his father 2 and his
// mother 3; the item's line asks for nothing.
TEST_F(TextSchemeUiTest, AhnentafelItemCountsFromTheDiagramRoot)
{
    CWorkWithTextSchemesDlg editor(nullptr, nullptr);
    Runner runner;
    editor.runDialog = runner.Get();
    runner.Push([](QDialog *) { return true; });
    {
        CUtMessageScript script;
        editor.AddItem(CWorkWithTextSchemesDlg::kAhnentafel);
        EXPECT_EQ(script.Count(), 0) << script.Texts().join(u'|').toStdString();
    }
    ASSERT_EQ(editor.Working().GetLineCount(), 1);
    const CTextTemplateLine &line = *editor.Working().lines[0];
    QString text;
    line.GetTemplateText(text, true);
    EXPECT_EQ(text, QStringLiteral("Ahnentafel: =AhnentafelNumber(%CUR_DGM_ROOT%,%INDI%,31)"));
    ASSERT_EQ(line.items.size(), 2u);
    ASSERT_TRUE(line.items[1].expr && line.items[1].expr->Expr());
    EXPECT_EQ(line.items[1].expr->Expr()->CountParameters(), 0);

    // A scheme of that line, drawn in an ancestors diagram of a pedigree.
    auto entry = std::make_unique<CTextSchemeEntry>();
    entry->Assign(editor.Working());
    entry->name = QStringLiteral("Ahnentafel Only");
    entry->standard = false;
    CTextSchemeEntry *added = TheTextSchemeList().Add(std::move(entry));
    const auto unlink = qScopeGuard([added] { added->Unlink(); });
    Load(DiagramTest::Pedigree(3));
    CRelTreeView::DefaultOptions() = CTreeOpts();
    CRelTreeView::DefaultOptions().SetDefaults(0);
    CRelTreeView::DefaultOptions().textScheme = added->name;
    CRelTreeView::DefaultOptions().textSchemeType = TextSchemeCustom;
    CRelTreeView view;
    ASSERT_TRUE(view.BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    ASSERT_EQ(view.Options().textScheme, added->name);
    std::map<const CDataNode *, QString> shown;
    for (CRtTree *t : view.MainTree()->treeList)
        t->ForEachBox([&](CRtNode *b) {
            if (const CDataNode *r = b->GetRecord(); r && !view.PersonBoxes()->BoxText(*b).empty())
                shown[r] = view.PersonBoxes()->BoxText(*b).front().text;
        });
    EXPECT_EQ(shown[Ind(1)], QStringLiteral("Ahnentafel: 1"));
    EXPECT_EQ(shown[Ind(2)], QStringLiteral("Ahnentafel: 2")) << "the root's father";
    EXPECT_EQ(shown[Ind(3)], QStringLiteral("Ahnentafel: 3")) << "the root's mother";
    EXPECT_EQ(shown[Ind(7)], QStringLiteral("Ahnentafel: 7"));
    CRelTreeView::DefaultOptions() = CTreeOpts();
}

// The format combos show the formats in use and change them together;
// formats outside the combo's set stay.
TEST_F(TextSchemeUiTest, EditorFormatsFollowTheScheme)
{
    auto scheme = [](std::initializer_list<const char *> texts) {
        auto e = std::make_unique<CTextSchemeEntry>();
        for (const char *t : texts) {
            CTextTemplateLine l;
            QString error;
            EXPECT_TRUE(l.CheckText(QString::fromLatin1(t), error)) << t << error.toStdString();
            l.type = kLineText;
            e->AddLine(l);
        }
        return e;
    };
    auto compact = scheme({"b. %INDI.BIRT.DATE:COMPACT%", "d. %INDI.DEAT.DATE:COMPACT%"});
    {
        CWorkWithTextSchemesDlg dlg(nullptr, compact.get());
        EXPECT_EQ(ctl<QComboBox>(&dlg, CWorkWithTextSchemesDlg::kDateFormat)->currentText(), QStringLiteral("Compact"));
    }
    auto mixed = scheme({"b. %INDI.BIRT.DATE:LONG%", "d. %INDI.DEAT.DATE:YEAR%", "day %INDI.BURI.DATE:DAY%"});
    CWorkWithTextSchemesDlg dlg(nullptr, mixed.get());
    auto *dates = ctl<QComboBox>(&dlg, CWorkWithTextSchemesDlg::kDateFormat);
    EXPECT_EQ(dates->currentText(), QStringLiteral("<multiple>"));
    dates->setCurrentIndex(dates->findData(6));
    dlg.ChooseFormat(CWorkWithTextSchemesDlg::kDateFormat);
    EXPECT_EQ(dates->findText(QStringLiteral("<multiple>")), -1);
    QStringList texts;
    for (const auto &l : dlg.Working().lines) {
        QString t;
        l->GetTemplateText(t, true);
        texts << t;
    }
    EXPECT_EQ(texts, QStringList({QStringLiteral("b. %INDI.BIRT.DATE:YEAR%"), QStringLiteral("d. %INDI.DEAT.DATE:YEAR%"),
                                  QStringLiteral("day %INDI.BURI.DATE:DAY%")}));
    EXPECT_TRUE(dlg.Working().modified);
    // The scheme itself waits for OK or Apply.
    QString original;
    mixed->lines[0]->GetTemplateText(original, true);
    EXPECT_EQ(original, QStringLiteral("b. %INDI.BIRT.DATE:LONG%"));
}

// The item editor: one line edited in place; several lines get only what
// the user changed.
TEST_F(TextSchemeUiTest, EditorEditsOneOrSeveralLines)
{
    auto e = std::make_unique<CTextSchemeEntry>();
    for (const char *t : {"%INDI.NAME%", "b. %INDI.BIRT.DATE%"}) {
        CTextTemplateLine l;
        QString error;
        l.CheckText(QString::fromLatin1(t), error);
        l.type = kLineText;
        l.EnableAllBoxKinds();
        e->AddLine(l);
    }
    e->lines[1]->align = 2;
    CWorkWithTextSchemesDlg editor(nullptr, e.get());
    Runner runner;
    editor.runDialog = runner.Get();

    // A faulty template is refused with the check's message; a good one taken.
    editor.SelectRows({0});
    runner.Push([](QDialog *d) {
        ctl<QLineEdit>(d, 1538)->setText(QStringLiteral("x %%"));
        CUtMessageScript script;
        d->accept();
        EXPECT_EQ(d->result(), QDialog::Rejected);
        EXPECT_EQ(script.Count(), 1);
        ctl<QLineEdit>(d, 1538)->setText(QStringLiteral("Name: %INDI.NAME%"));
        ctl<QLineEdit>(d, 2045)->setText(QStringLiteral("Name"));
        ctl<QCheckBox>(d, 2046)->setChecked(false);   // not for ancestors
        return true;
    });
    editor.EditSelection();
    QString text;
    editor.Working().lines[0]->GetTemplateText(text, true);
    EXPECT_EQ(text, QStringLiteral("Name: %INDI.NAME%"));
    EXPECT_EQ(editor.Working().lines[0]->label, QStringLiteral("Name"));
    EXPECT_FALSE(editor.Working().lines[0]->boxKinds[1].enabled);

    // Both lines: alignments differ, so the alignment is left alone; the
    // group flag changed by the user goes to both.
    editor.SelectRows({0, 1});
    runner.Push([](QDialog *d) {
        EXPECT_EQ(ctl<QComboBox>(d, 2044)->currentIndex(), -1);
        ctl<QCheckBox>(d, 2043)->setChecked(true);
        return true;
    });
    editor.EditSelection();
    EXPECT_EQ(editor.Working().lines[0]->align, 0);
    EXPECT_EQ(editor.Working().lines[1]->align, 2);
    EXPECT_FALSE(editor.Working().lines[0]->group);
    EXPECT_FALSE(editor.Working().lines[1]->group);
    // The ancestor row differed too and was not touched.
    EXPECT_FALSE(editor.Working().lines[0]->boxKinds[1].enabled);
    EXPECT_TRUE(editor.Working().lines[1]->boxKinds[1].enabled);
    // The second line's template stays its own.
    editor.Working().lines[1]->GetTemplateText(text = QString(), true);
    EXPECT_EQ(text, QStringLiteral("b. %INDI.BIRT.DATE%"));
}

// The item editor on its own: the template check ("Template is empty" on OK
// and Test), the flag-condition question, the row buttons and their
// enabling, a negative gap, the 'No Record' layout, and a multiple edit's
// mixed row written unchecked into every line after its first click.
TEST_F(TextSchemeUiTest, ItemEditorChecksAndConditions)
{
    using D = CEditTempLineDlg;
    CTextTemplateLine text;
    text.type = kLineText;
    text.EnableAllBoxKinds();
    {
        D dlg(text);
        dlg.Load();
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Edit Text Scheme Item"));
        ctl<QLineEdit>(&dlg, D::kTemplate)->setText(QStringLiteral("   "));
        CUtMessageScript script({kIdOk, kIdOk});
        dlg.accept();
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
        dlg.OnTest();
        EXPECT_EQ(script.Texts(), QStringList({QStringLiteral("Template is empty"), QStringLiteral("Template is empty")}));
        ctl<QLineEdit>(&dlg, D::kTemplate)->setText(QStringLiteral("%INDI.NAME%"));
        CUtMessageScript valid({kIdOk});
        dlg.OnTest();
        EXPECT_EQ(valid.Texts(), QStringList({QStringLiteral("Template is valid")}));

        // The sex button of the descendant row cycles; unchecking the row disables it.
        auto *sex = ctl<QPushButton>(&dlg, D::ButtonId(1, 2));
        QStringList seen;
        for (int i = 0; i < 4; ++i) {
            seen << sex->text();
            sex->click();
        }
        EXPECT_EQ(seen, QStringList({QStringLiteral("any"), QStringLiteral("males only"),
                                     QStringLiteral("females only"), QStringLiteral("any")}));
        // Settings made on a row are kept when the row is then unticked.
        sex->click();   // four clicks left it on "males only"
        ctl<QPushButton>(&dlg, D::ButtonId(2, 2))->click();
        ctl<QCheckBox>(&dlg, D::RowCheckId(2))->click();
        EXPECT_FALSE(sex->isEnabled());
        EXPECT_EQ(sex->text(), QStringLiteral("females only"));
        // Ancestors have no display buttons.
        EXPECT_EQ(D::ButtonId(2, 1), 0);
        // "Only output if previous item blank" takes the conditions away.
        ctl<QCheckBox>(&dlg, D::kAlternative)->click();
        EXPECT_FALSE(ctl<QWidget>(&dlg, D::RowCheckId(1))->isEnabled());
        EXPECT_FALSE(ctl<QWidget>(&dlg, D::kFlagCheck)->isEnabled());
        ctl<QCheckBox>(&dlg, D::kAlternative)->click();
        EXPECT_TRUE(ctl<QWidget>(&dlg, D::RowCheckId(1))->isEnabled());

        // A flag condition without a flag: asked; Cancel stays, OK closes without one.
        ctl<QCheckBox>(&dlg, D::kFlagCheck)->click();
        ctl<QComboBox>(&dlg, D::kFlagName)->setEditText(QStringLiteral("  "));
        {
            CUtMessageScript ask({kIdCancel});
            dlg.accept();
            EXPECT_EQ(dlg.result(), QDialog::Rejected);
            EXPECT_EQ(ask.Texts().value(0),
                      QStringLiteral("You have not specified a record flag. No flag condition will be set"));
        }
        CUtMessageScript ask({kIdOk});
        dlg.accept();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_TRUE(dlg.line.flagName.isEmpty());
        EXPECT_EQ(dlg.line.boxKinds[2], (CTextBoxCondition{false, 2, 1, 0}));
    }
    {
        CTextTemplateLine gap;
        gap.type = kLineGap;
        D dlg(gap);
        dlg.Load();
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Edit Text Scheme Item - Vertical Gap"));
        EXPECT_FALSE(ctl<QWidget>(&dlg, D::kTest)->isEnabled());
        ctl<QLineEdit>(&dlg, D::kGap)->setText(QStringLiteral("-0.2"));
        dlg.accept();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.line.gapSize, 0);
    }
    {
        CTextTemplateLine none;
        none.SetNoRecordText(QStringLiteral("(unknown)"));
        D dlg(none);
        dlg.Load();
        EXPECT_FALSE(ctl<QWidget>(&dlg, D::kTextLabel)->isHidden());
        EXPECT_TRUE(ctl<QWidget>(&dlg, D::kNoData)->isEnabled());
        EXPECT_TRUE(ctl<QWidget>(&dlg, D::kFlagFrame)->isHidden());
    }
    // Several lines whose ancestor rows differ.
    CTextTemplateLine other(text);
    other.boxKinds[1].enabled = false;
    {
        D dlg(text);
        dlg.multiple = true;
        dlg.applyBoxKind[1] = false;
        dlg.Load();
        auto *row = ctl<QCheckBox>(&dlg, D::RowCheckId(1));
        EXPECT_EQ(row->checkState(), Qt::PartiallyChecked);
        EXPECT_EQ(ctl<QPushButton>(&dlg, D::ButtonId(1, 1))->text(), QString());
        row->click();
        EXPECT_EQ(row->checkState(), Qt::Unchecked);
        EXPECT_FALSE(row->isTristate());
        EXPECT_FALSE(ctl<QWidget>(&dlg, D::ButtonId(1, 1))->isEnabled());
        dlg.accept();
        ASSERT_EQ(dlg.result(), QDialog::Accepted);
        CTextTemplateLine a(text), b(other);
        dlg.ApplyTo(a);
        dlg.ApplyTo(b);
        EXPECT_FALSE(a.boxKinds[1].enabled);
        EXPECT_FALSE(b.boxKinds[1].enabled);
        EXPECT_TRUE(a.boxKinds[2].enabled);
    }
    // A mixed row whose lines also differ in sex: the first click leaves it
    // unchecked and disabled but keeps the first line's sex, which its button
    // shows; ticked again, every line gets the row as the first line has it.
    {
        CTextTemplateLine first(text), second(other);
        first.boxKinds[1] = CTextBoxCondition{true, 2, 0, 0};
        second.boxKinds[1] = CTextBoxCondition{false, 1, 0, 0};
        D dlg(first);
        dlg.multiple = true;
        dlg.applyBoxKind[1] = false;
        dlg.Load();
        auto *row = ctl<QCheckBox>(&dlg, D::RowCheckId(1));
        auto *sex = ctl<QPushButton>(&dlg, D::ButtonId(1, 1));
        ASSERT_EQ(row->checkState(), Qt::PartiallyChecked);
        row->click();
        EXPECT_EQ(row->checkState(), Qt::Unchecked);
        EXPECT_FALSE(sex->isEnabled());
        EXPECT_EQ(sex->text(), QStringLiteral("females only"));
        row->click();
        EXPECT_EQ(row->checkState(), Qt::Checked);
        EXPECT_TRUE(sex->isEnabled());
        dlg.accept();
        ASSERT_EQ(dlg.result(), QDialog::Accepted);
        CTextTemplateLine a(first), b(second);
        dlg.ApplyTo(a);
        dlg.ApplyTo(b);
        EXPECT_EQ(a.boxKinds[1], (CTextBoxCondition{true, 2, 0, 0}));
        EXPECT_EQ(b.boxKinds[1], (CTextBoxCondition{true, 2, 0, 0}));
    }
}

// The scheme editor opens where it was last left, at its size, with the used
// list's column widths, and keeps what the user changes in its window layout.
TEST_F(TextSchemeUiTest, EditorKeepsItsWindowLayout)
{
    CPrefsWndLayout *layout = CPrefs::GetWndLayout(4, 0);
    ASSERT_NE(layout, nullptr);
    const CPrefsWndLayout saved = *layout;
    struct Restore
    {
        CPrefsWndLayout *layout;
        CPrefsWndLayout saved;
        ~Restore() { *layout = saved; }
    } restore{layout, saved};
    layout->rect = Rect(40, 30, 40 + 1080, 30 + 640);
    layout->fitToScreen = false;
    layout->SetColumnWidths({123, 77, 50}, 1);
    {
        CWorkWithTextSchemesDlg editor(nullptr, nullptr);
        EXPECT_EQ(editor.UsedList()->header()->sectionSize(0), 123);
        editor.show();
        EXPECT_EQ(editor.geometry().size(), QSize(1080, 640));
        editor.resize(1100, 700);
        editor.UsedList()->header()->resizeSection(1, 90);
        editor.hide();
    }
    EXPECT_EQ(layout->rect.Width(), 1100);
    EXPECT_EQ(layout->rect.Height(), 700);
    EXPECT_EQ(layout->GetColumnWidths(1).value(1), 90);
    // A second editor opens at the new size.
    CWorkWithTextSchemesDlg again(nullptr, nullptr);
    again.show();
    EXPECT_EQ(again.geometry().size(), QSize(1100, 700));
    again.hide();
}

// Fact rows: a marriage with date, place and age gives the FactText line and
// the husband's and wife's age lines, grouped with it, and the spouse's name
// for boxes of one person per marriage; a death with its cause and notes;
// every line reads without faults.
TEST_F(TextSchemeUiTest, EditorAddsFactLines)
{
    CWorkWithTextSchemesDlg editor(nullptr, nullptr);
    Runner runner;
    editor.runDialog = runner.Get();
    auto row = [&](const QString &name, int kind) {
        QTreeWidget *list = editor.AvailableList();
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(0) == name && list->topLevelItem(i)->data(0, Qt::UserRole).toInt() == kind)
                return i;
        return -1;
    };
    const int marriage = row(QStringLiteral("Marriage"), CWorkWithTextSchemesDlg::kFamFact);
    const int death = row(QStringLiteral("Death"), CWorkWithTextSchemesDlg::kIndFact);
    ASSERT_GE(marriage, 0);
    ASSERT_GE(death, 0);
    runner.Push([](QDialog *d) {
        EXPECT_FALSE(ctl<QComboBox>(d, 1998)->isVisibleTo(d));   // no instance for family facts
        ctl<QCheckBox>(d, 1736)->setChecked(true);               // Age
        ctl<QCheckBox>(d, 1734)->setChecked(false);              // Notes
        return true;
    });
    {
        CUtMessageScript script;
        editor.AddAvailableRow(marriage);
        EXPECT_EQ(script.Count(), 0) << script.Texts().join(u'|').toStdString();
    }
    ASSERT_EQ(editor.Working().GetLineCount(), 4);
    const auto &lines = editor.Working().lines;
    QString t;
    lines[0]->GetTemplateText(t, true);
    EXPECT_TRUE(t.startsWith(QStringLiteral("=FactText("))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("\"E_Marriage: _ in _\""))) << t.toStdString();
    EXPECT_TRUE(lines[0]->group);
    EXPECT_EQ(lines[1]->label, QStringLiteral("Marriage, his age at"));
    EXPECT_EQ(lines[2]->label, QStringLiteral("Marriage, her age at"));
    EXPECT_FALSE(lines[1]->group);
    EXPECT_FALSE(lines[2]->group);
    // Family items: female ancestors, descendants without spouse boxes as duplicates, remarriages.
    EXPECT_EQ(lines[0]->boxKinds[1], (CTextBoxCondition{true, 2, 0, 0}));
    EXPECT_EQ(lines[0]->boxKinds[2], (CTextBoxCondition{true, 0, 2, 1}));
    EXPECT_EQ(lines[0]->boxKinds[4], (CTextBoxCondition{true, 0, 2, 0}));
    EXPECT_FALSE(lines[0]->boxKinds[5].enabled);
    // The spouse of each marriage: descendants without spouse boxes (as
    // duplicates) and remarriages only.
    EXPECT_EQ(lines[3]->label, QStringLiteral("Spouse Name if 'One Box Per Marriage'"));
    t.clear();
    lines[3]->GetTemplateText(t, true);
    EXPECT_TRUE(t.startsWith(QStringLiteral("Spouse: %CUR~SPOU>NAME"))) << t.toStdString();
    EXPECT_FALSE(lines[3]->group);
    EXPECT_EQ(lines[3]->boxKinds[2], (CTextBoxCondition{true, 0, 2, 1}));
    EXPECT_EQ(lines[3]->boxKinds[4], (CTextBoxCondition{true, 0, 2, 0}));
    for (int k : {0, 1, 3, 5})
        EXPECT_FALSE(lines[3]->boxKinds[k].enabled) << k;

    runner.Push([](QDialog *d) {
        EXPECT_TRUE(ctl<QCheckBox>(d, 1735)->isChecked());   // the cause of a death
        return true;
    });
    {
        CUtMessageScript script;
        editor.AddAvailableRow(death);
        EXPECT_EQ(script.Count(), 0) << script.Texts().join(u'|').toStdString();
    }
    ASSERT_EQ(editor.Working().GetLineCount(), 7);
    EXPECT_EQ(lines[5]->label, QStringLiteral("Death Cause"));
    EXPECT_EQ(lines[6]->label, QStringLiteral("Death Notes"));
    EXPECT_EQ(editor.SelectedRows(), (std::vector<int>{4, 5, 6}));
    for (const auto &l : lines)
        EXPECT_FALSE(l->items.empty());
}

// The fact dialog offers Cause only for a fact whose records have a cause
// field: every fact row of the list, against the schema (whose facts all
// have one; a fact without it has Cause cleared and disabled).
TEST_F(TextSchemeUiTest, FactDialogOffersCauseOnlyWithACauseField)
{
    CWorkWithTextSchemesDlg editor(nullptr, nullptr);
    Runner runner;
    editor.runDialog = runner.Get();
    QTreeWidget *list = editor.AvailableList();
    int withCause = 0, without = 0;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = list->topLevelItem(i);
        const int kind = item->data(0, Qt::UserRole).toInt();
        if (kind != CWorkWithTextSchemesDlg::kIndFact && kind != CWorkWithTextSchemesDlg::kFamFact)
            continue;
        const CTypeNode *record = CTypeNode::FindRecordType(
            kind == CWorkWithTextSchemesDlg::kFamFact ? QStringLiteral("FAM") : QStringLiteral("INDI"));
        ASSERT_NE(record, nullptr);
        const CTypeNode *fact = record->FindChildById(item->data(0, Qt::UserRole + 5).toInt());
        if (!fact)
            continue;
        const bool hasCause = fact->FindChildById(TypeId::CAUS) != nullptr;
        (hasCause ? withCause : without)++;
        SCOPED_TRACE(item->text(0).toStdString());
        bool asked = false;
        runner.Push([&](QDialog *d) {
            asked = true;
            EXPECT_EQ(ctl<QCheckBox>(d, 1735)->isEnabled(), hasCause);
            if (!hasCause)
                EXPECT_FALSE(ctl<QCheckBox>(d, 1735)->isChecked());
            return false;   // Cancel
        });
        editor.AddAvailableRow(i);
        EXPECT_TRUE(asked);
    }
    EXPECT_GT(withCause + without, 10) << "the fact rows were not all found in the schema";
}

TEST_F(TextSchemeUiTest, AddItemDialogsCheckAndMap)
{
    {
        CTextTempAddDlg dlg;
        dlg.Load();
        const struct { bool date, place, cause, age, notes, noData; const char *message; } cases[] = {
            {false, false, false, false, true, false, nullptr},
            {false, false, false, false, false, false, "Please select at least one item of information to include."},
            {false, false, false, true, false, true,
             "If you check the 'No Data' Text option you must also check Date and/or Place."},
        };
        for (const auto &c : cases) {
            ctl<QCheckBox>(&dlg, 1657)->setChecked(c.date);
            ctl<QCheckBox>(&dlg, 1733)->setChecked(c.place);
            ctl<QCheckBox>(&dlg, 1735)->setChecked(c.cause);
            ctl<QCheckBox>(&dlg, 1736)->setChecked(c.age);
            ctl<QCheckBox>(&dlg, 1734)->setChecked(c.notes);
            ctl<QCheckBox>(&dlg, 2042)->setChecked(c.noData);
            dlg.setResult(QDialog::Rejected);
            CUtMessageScript script;
            dlg.accept();
            EXPECT_EQ(dlg.result() == QDialog::Accepted, c.message == nullptr);
            EXPECT_EQ(script.Texts(), c.message ? QStringList({QString::fromLatin1(c.message)}) : QStringList());
        }
        // 'No Data' text edit follows its box.
        ctl<QCheckBox>(&dlg, 2042)->setChecked(false);
        EXPECT_FALSE(ctl<QLineEdit>(&dlg, 2229)->isEnabled());
    }
    {
        CTextTempAddSmlDlg dlg;
        dlg.instance = 2;
        dlg.hideInstance = false;
        dlg.Load();
        EXPECT_EQ(ctl<QComboBox>(&dlg, 1998)->currentText(), QStringLiteral("First"));
        ctl<QComboBox>(&dlg, 1998)->setCurrentIndex(2);
        dlg.accept();
        EXPECT_EQ(dlg.instance, 3);
    }
}

} // namespace

namespace {
// Writes pictures of the page and the editor when LINDOREL_SHOTS names a folder.
TEST_F(TextSchemeUiTest, Pictures)
{
    const QString folder = qEnvironmentVariable("LINDOREL_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "LINDOREL_SHOTS not set";
    CTreeOptsDlg sheet(QStringLiteral("Diagram Options"), &m_target, &m_sink, nullptr, CTreeOptsDlg::kPageText, false,
                       nullptr, false, false, false, false);
    sheet.Start();
    sheet.resize(640, 480);
    sheet.grab().save(folder + QStringLiteral("/textpage.png"));
    CWorkWithTextSchemesDlg editor(nullptr, TheTextSchemeList().FindDefault());
    editor.grab().save(folder + QStringLiteral("/editor.png"));
    CTextTempAddDlg add;
    add.Load();
    add.grab().save(folder + QStringLiteral("/add.png"));
    // The item editor for each kind of item, and for several lines.
    const struct { int kind; const char *name; } kinds[] = {
        {kLineText, "line-text"}, {kLineFont, "line-font"}, {kLinePicture, "line-picture"}, {kLineGap, "line-gap"},
        {kLineEvAtt, "line-evatt"}, {kLineNoRec, "line-norec"}};
    for (const auto &k : kinds) {
        CTextTemplateLine l = *TheTextSchemeList().FindDefault()->lines[1];
        l.type = k.kind;
        if (k.kind == kLineFont)
            l.font = std::make_unique<CTextFont>();
        CEditTempLineDlg line(l);
        line.Load();
        line.show();
        QApplication::processEvents();
        line.grab().save(folder + u'/' + QLatin1String(k.name) + QStringLiteral(".png"));
    }
    CTextTemplateLine l = *TheTextSchemeList().FindDefault()->lines[1];
    CEditTempLineDlg several(l);
    several.multiple = true;
    several.applyBoxKind[1] = several.applyIndents = several.applyGroup = false;
    several.Load();
    several.show();
    QApplication::processEvents();
    several.grab().save(folder + QStringLiteral("/line-multiple.png"));
    editor.show();
    QApplication::processEvents();
    editor.grab().save(folder + QStringLiteral("/editor-shown.png"));
}
} // namespace

// The scheme font chooser opens at the font's size in points (the scheme
// keeps twips) and an unchanged choice goes back as the same twips.
TEST_F(TextSchemeUiTest, FontChooserStartsAtTheFontsPointSize)
{
    CTextFont font;
    ASSERT_TRUE(UtParseLogFont(QStringLiteral("160,0,0,0,700,0,0,0,0,3,2,5,34,Tahoma"), font.logFont));
    double started = 0;
    const bool chosen = chooseTextSchemeFont(nullptr, font, [&started](QDialog *dialog) {
        auto *chooser = qobject_cast<CTTFontDialog *>(dialog);
        if (!chooser)
            return false;
        started = chooser->SelectedFont().pointSizeF();
        return true;
    });
    ASSERT_TRUE(chosen);
    EXPECT_DOUBLE_EQ(started, 8.0);
    EXPECT_EQ(std::abs(font.logFont.lfHeight), 160);
}
