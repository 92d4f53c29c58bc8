// The Customize Property Box dialog driven by its controls: items added,
// removed and moved on the main tab, the spouse area's order, new, deleted,
// disabled and placed tabs, Restore Defaults, its refusals, OK writing only
// what changed, and a tab made in the dialog shown by the box.

#include "propbox/proppage.h"
#include "propbox/custom/pdcustomizedlg.h"
#include "propbox/propboxhost.h"
#include "propbox/tests/propboxfixture.h"
#include "propbox/proppage.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

namespace {

using PropBoxTest::BoxFixture;

const char kProgramFolder[] = LINDOREL_BUILD_DATA_DIR "/Property Box";

class PdCustomizeTest : public BoxFixture
{
protected:
    void SetUp() override
    {
        BoxFixture::SetUp();
        ASSERT_TRUE(m_shared.isValid());
        // The user's layouts start as copies of the installed ones.
        const QDir program(QString::fromUtf8(kProgramFolder));
        for (const QString &name : program.entryList({QStringLiteral("PB-*.qkdata")}, QDir::Files))
            ASSERT_TRUE(QFile::copy(program.filePath(name), SharedFile(name)));
        CPropertyDlg::FreeTabCaches();
        box->SetLayoutFolder(m_shared.path());
        box->SetProgramLayoutFolder(QString::fromUtf8(kProgramFolder));
    }
    void TearDown() override
    {
        CPropertyDlg::FreeTabCaches();
        BoxFixture::TearDown();
    }
    QString SharedFile(const QString &name) const { return m_shared.filePath(name); }
    std::unique_ptr<CPdCustomizeDlg> Open(int kind, int tab = -1, bool usesTemplate = false)
    {
        auto dlg = std::make_unique<CPdCustomizeDlg>(nullptr, kind, tab, usesTemplate, false);
        dlg->SetFolders(m_shared.path(), QString::fromUtf8(kProgramFolder));
        EXPECT_TRUE(dlg->Initialise());
        return dlg;
    }
    static QStringList Rows(const QListWidget *list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    static void Click(QWidget *dlg, int id)
    {
        auto *button = dlg->findChild<QPushButton *>(QString::number(id));
        ASSERT_NE(button, nullptr) << id;
        button->click();
    }
    static bool Enabled(QWidget *dlg, int id)
    {
        auto *w = dlg->findChild<QWidget *>(QString::number(id));
        return w && w->isEnabled();
    }
    static void SelectRow(QListWidget *list, const QString &text)
    {
        const auto found = list->findItems(text, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << text.toStdString() << " in " << Rows(list).join(QLatin1Char('|')).toStdString();
        list->setCurrentItem(found.first());
    }
    static void RunTabTask(CPdCustomizeDlg *dlg, const char *name)
    {
        auto *button = dlg->findChild<QPushButton *>(QStringLiteral("2352"));
        ASSERT_NE(button, nullptr);
        QMenu *menu = button->menu();
        ASSERT_NE(menu, nullptr);
        emit menu->aboutToShow();
        auto *action = menu->findChild<QAction *>(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr) << name;
        ASSERT_TRUE(action->isEnabled()) << name;
        action->trigger();
    }
    // The tabs of a kind as the user's file now holds them: "name:id:position:items".
    QStringList StoredTabs(int kind) const
    {
        QStringList out;
        const QString file = MakePropLayoutFileNameIn(m_shared.path(), kind, false);
        for (const CQkPropTabDef &tab : ReadPropTabDefs(kind, file, true)) {
            QStringList items;
            for (const CQkPropItemDef *def = tab.items ? tab.items->First() : nullptr; def; def = def->next)
                items << def->WriteText();
            out << QStringLiteral("%1:%2:%3:%4").arg(tab.name).arg(tab.id).arg(tab.position).arg(items.join(u' '));
        }
        return out;
    }
    QByteArray FileBytes(const QString &name) const
    {
        QFile f(SharedFile(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir m_shared;
};

// Add, remove and move on an individual's main tab; OK writes the new order,
// which reads back item by item.
TEST_F(PdCustomizeTest, MainTabEditedAndWritten)
{
    auto dlg = Open(0, 1);
    ASSERT_EQ(dlg->CurrentKind(), 0);
    QListWidget *selected = dlg->SelectedList();
    const QStringList before = Rows(selected);
    ASSERT_GE(before.size(), 6);
    EXPECT_EQ(before.mid(0, 2), (QStringList{QStringLiteral("Name"), QStringLiteral("Sex & Occupation")}));
    // Nothing selected: the row buttons are off.
    selected->setCurrentRow(-1);
    EXPECT_FALSE(Enabled(dlg.get(), 1544));
    EXPECT_FALSE(Enabled(dlg.get(), 1022));

    // The most common items for individuals; clearing the check offers the rest.
    auto *common = dlg->findChild<QCheckBox *>(QStringLiteral("2351"));
    ASSERT_NE(common, nullptr);
    EXPECT_TRUE(common->isChecked());
    const int commonCount = dlg->AvailableList()->count();
    common->setChecked(false);
    EXPECT_GT(dlg->AvailableList()->count(), commonCount);
    EXPECT_FALSE(dlg->AvailableList()->findItems(QStringLiteral("<Separator>"), Qt::MatchExactly).isEmpty());

    // Remove "Sex & Occupation", add it back at the end of the main area
    // (before the spouse rows), then move it up one place.
    SelectRow(selected, QStringLiteral("Sex & Occupation"));
    Click(dlg.get(), 1544);
    EXPECT_TRUE(selected->findItems(QStringLiteral("Sex & Occupation"), Qt::MatchExactly).isEmpty());
    SelectRow(dlg->AvailableList(), QStringLiteral("Sex & Occupation"));
    Click(dlg.get(), 1537);
    ASSERT_NE(selected->currentItem(), nullptr);
    EXPECT_EQ(selected->currentItem()->text(), QStringLiteral("Sex & Occupation"));
    const int mainCount = dlg->Tabs(0)[0].items->Count();
    EXPECT_EQ(selected->currentRow(), mainCount - 1);
    Click(dlg.get(), 1022);
    EXPECT_EQ(selected->currentRow(), mainCount - 2);
    EXPECT_TRUE(dlg->IsChanged(0));

    dlg->accept();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    const QStringList stored = StoredTabs(0);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_TRUE(stored[0].startsWith(QStringLiteral("Main:1:0:NAME IND_EVENT-BIRT IND_EVENT-CHR IND_EVENT-DEAT "
                                                     "SEX+OCCUP IND_EVENT-BURI")))
        << stored[0].toStdString();
    // Only the changed kind was written.
    QFile installed(QString::fromUtf8(kProgramFolder) + QStringLiteral("/PB-FAM.qkdata"));
    ASSERT_TRUE(installed.open(QIODevice::ReadOnly));
    EXPECT_EQ(FileBytes(QStringLiteral("PB-FAM.qkdata")), installed.readAll());
}

// The spouse area: a separator asked into it goes before the first shared
// detail; its first row cannot move up out of its group.
TEST_F(PdCustomizeTest, SpouseAreaOrderAndRefusedMove)
{
    auto dlg = Open(0, 1);
    dlg->findChild<QCheckBox *>(QStringLiteral("2351"))->setChecked(false);
    QListWidget *selected = dlg->SelectedList();
    const QStringList rows = Rows(selected);
    const qsizetype firstSpouse = rows.indexOf(QStringLiteral("Spouse Details: Name"));
    const qsizetype firstShared = rows.indexOf(QRegularExpression(QStringLiteral("Shared Details: .*")));
    ASSERT_GT(firstSpouse, 0);
    ASSERT_GT(firstShared, firstSpouse);

    {
        CUtDialogScript area({QStringLiteral("1")});
        SelectRow(dlg->AvailableList(), QStringLiteral("<Separator>"));
        Click(dlg.get(), 1537);
    }
    EXPECT_EQ(selected->currentRow(), firstShared);
    EXPECT_EQ(selected->currentItem()->text(), QStringLiteral("Spouse Details: <Separator>"));
    // Cancel in the area dialog adds nothing.
    {
        CUtDialogScript area({QString()});
        SelectRow(dlg->AvailableList(), QStringLiteral("<Separator>"));
        Click(dlg.get(), 1537);
    }
    EXPECT_EQ(selected->count(), rows.size() + 1);

    CUtMessageScript messages({kIdOk});
    selected->setCurrentRow(int(firstSpouse));
    EXPECT_FALSE(dlg->MoveSelected(true));
    ASSERT_EQ(messages.Count(), 1);
    EXPECT_TRUE(messages.Texts()[0].contains(QStringLiteral("outside its group")));
    EXPECT_EQ(selected->currentRow(), int(firstSpouse));
}

// Tabs: a new tab, its placement, disabling greys the lists, deleting the
// only custom tab selects the last one left; the file keeps what was made.
TEST_F(PdCustomizeTest, CustomTabsMadePlacedAndDeleted)
{
    auto dlg = Open(0, 1);
    {
        CUtDialogScript names({QStringLiteral("  Research  "), QStringLiteral("Census")});
        RunTabTask(dlg.get(), "newTab");
        RunTabTask(dlg.get(), "newTab");
    }
    ASSERT_EQ(dlg->Tabs(0).size(), 3u);
    EXPECT_EQ(dlg->TabCombo()->currentText(), QStringLiteral("Census"));
    EXPECT_EQ(dlg->Tabs(0)[1].name, QStringLiteral("Research"));
    EXPECT_EQ(dlg->Tabs(0)[1].id, 101);
    EXPECT_EQ(dlg->Tabs(0)[2].id, 102);
    EXPECT_TRUE(dlg->SelectedList()->isEnabled());
    EXPECT_TRUE(Enabled(dlg.get(), 2817));

    // Position 1 does nothing; position 3 puts Research after Census.
    dlg->SelectTabIndex(1);
    const int position = dlg->Tabs(0)[1].position;
    dlg->SetPosition(1);
    EXPECT_EQ(dlg->Tabs(0)[1].position, position);
    EXPECT_EQ(dlg->Tabs(0)[1].name, QStringLiteral("Research"));
    auto *spin = dlg->findChild<QSpinBox *>(QStringLiteral("2817"));
    spin->setValue(3);
    emit spin->editingFinished();
    EXPECT_EQ(dlg->Tabs(0)[1].name, QStringLiteral("Census"));
    EXPECT_EQ(dlg->Tabs(0)[2].name, QStringLiteral("Research"));
    EXPECT_EQ(dlg->Tabs(0)[2].position, 3);
    EXPECT_EQ(dlg->TabCombo()->currentText(), QStringLiteral("Research"));
    dlg->SelectTabIndex(1);

    // A disabled tab greys its lists; enabling makes them editable again.
    auto *enabled = dlg->findChild<QCheckBox *>(QStringLiteral("2539"));
    enabled->setChecked(false);
    EXPECT_FALSE(dlg->SelectedList()->isEnabled());
    EXPECT_FALSE(dlg->AvailableList()->isEnabled());
    enabled->setChecked(true);
    EXPECT_TRUE(dlg->SelectedList()->isEnabled());
    SelectRow(dlg->AvailableList(), QStringLiteral("Sex & Occupation"));
    Click(dlg.get(), 1537);
    enabled->setChecked(false);

    // Delete Research (Cancel first keeps it).
    dlg->SelectTabIndex(2);
    {
        CUtMessageScript messages({kIdCancel, kIdOk});
        RunTabTask(dlg.get(), "deleteTab");
        EXPECT_EQ(dlg->Tabs(0).size(), 3u);
        RunTabTask(dlg.get(), "deleteTab");
        EXPECT_EQ(messages.Texts().value(1), QStringLiteral("Delete tab \"Research\"?"));
    }
    ASSERT_EQ(dlg->Tabs(0).size(), 2u);
    EXPECT_EQ(dlg->TabCombo()->currentText(), QStringLiteral("Census"));
    dlg->accept();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    const QStringList stored = StoredTabs(0);
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[1], QStringLiteral("Census:101:2:SEX+OCCUP"));
    // Written disabled, and so not on the box's row.
    auto again = Open(0, 101);
    EXPECT_EQ(again->TabCombo()->currentText(), QStringLiteral("Census"));
    EXPECT_FALSE(again->findChild<QCheckBox *>(QStringLiteral("2539"))->isChecked());
    EXPECT_FALSE(again->SelectedList()->isEnabled());

    // Deleting the only custom tab selects the last tab left: Main.
    {
        CUtMessageScript messages({kIdOk});
        RunTabTask(again.get(), "deleteTab");
    }
    EXPECT_EQ(again->TabCombo()->count(), 1);
    EXPECT_EQ(again->TabCombo()->currentText(), QStringLiteral("Main"));
    // Main tabs cannot be renamed, deleted or placed.
    emit again->findChild<QPushButton *>(QStringLiteral("2352"))->menu()->aboutToShow();
    EXPECT_FALSE(again->findChild<QAction *>(QStringLiteral("deleteTab"))->isEnabled());
    EXPECT_FALSE(Enabled(again.get(), 2817));
}

// Restore Defaults brings back the installed layout (after Yes only); OK
// without a change ends with Cancel and writes nothing.
TEST_F(PdCustomizeTest, RestoreDefaultsAndOkWithoutChange)
{
    {
        auto dlg = Open(0, 1);
        const QByteArray before = FileBytes(QStringLiteral("PB-INDI.qkdata"));
        dlg->accept();
        EXPECT_EQ(dlg->result(), QDialog::Rejected);
        EXPECT_EQ(FileBytes(QStringLiteral("PB-INDI.qkdata")), before);
    }
    auto dlg = Open(0, 1);
    const QStringList installed = Rows(dlg->SelectedList());
    dlg->SelectedList()->setCurrentRow(0);
    Click(dlg.get(), 1544);
    {
        CUtDialogScript names({QStringLiteral("Extra")});
        RunTabTask(dlg.get(), "newTab");
    }
    {
        CUtMessageScript messages({kIdNo});
        Click(dlg.get(), 1514);
        ASSERT_EQ(messages.Count(), 1);
        EXPECT_TRUE(messages.Texts()[0].startsWith(QStringLiteral("This will reset settings")));
    }
    EXPECT_EQ(dlg->Tabs(0).size(), 2u);
    {
        CUtMessageScript messages({kIdYes});
        Click(dlg.get(), 1514);
    }
    EXPECT_EQ(dlg->Tabs(0).size(), 1u);
    EXPECT_EQ(dlg->TabCombo()->currentText(), QStringLiteral("Main"));
    EXPECT_EQ(Rows(dlg->SelectedList()), installed);
    EXPECT_TRUE(dlg->IsChanged(0));
}

// Sources: the template main tab is opened for a templated source; the
// template fields item belongs on it alone.
TEST_F(PdCustomizeTest, SourceTabsAndTemplateFields)
{
    auto dlg = Open(3, 1, true);
    EXPECT_EQ(dlg->TabCombo()->currentText(), QStringLiteral("Main (template)"));
    dlg->SelectTabIndex(0);
    EXPECT_EQ(dlg->TabCombo()->currentText(), QStringLiteral("Main (generic)"));
    const int count = dlg->SelectedList()->count();
    CUtMessageScript messages({kIdOk});
    SelectRow(dlg->AvailableList(), QStringLiteral("<Template Fields>"));
    EXPECT_FALSE(dlg->AddSelected());
    ASSERT_EQ(messages.Count(), 1);
    EXPECT_EQ(messages.Texts()[0], QStringLiteral("This item can only be added to the \"Main (template)\" tab"));
    EXPECT_EQ(dlg->SelectedList()->count(), count);
    EXPECT_FALSE(dlg->IsChanged(3));
}

// The available list merges the installed layout with the rows a kind always
// offers; an item in both is one row, on every kind and tab.
TEST_F(PdCustomizeTest, AvailableRowsShownOnce)
{
    const struct {
        int kind;
        bool usesTemplate;
        QStringList wanted;
    } cases[] = {
        {3, true, {QStringLiteral("Template"), QStringLiteral("<Template Fields>"), QStringLiteral("Text from Source")}},
        {3, false, {QStringLiteral("Template"), QStringLiteral("Text from Source")}},
        {0, false, {}},
        {1, false, {}},
        {10, false, {QStringLiteral("Name"), QStringLiteral("Title")}},   // source templates
    };
    for (const auto &c : cases) {
        auto dlg = Open(c.kind, 1, c.usesTemplate);
        for (int tab = 0; tab < dlg->TabCombo()->count(); ++tab) {
            dlg->SelectTabIndex(tab);
            const QStringList rows = Rows(dlg->AvailableList());
            for (const QString &text : c.wanted)
                EXPECT_EQ(rows.count(text), 1) << c.kind << " " << text.toStdString() << " in "
                                               << rows.join(QLatin1Char('|')).toStdString();
            for (int i = 0; i < dlg->AvailableList()->count(); ++i) {
                const QListWidgetItem *row = dlg->AvailableList()->item(i);
                EXPECT_EQ(rows.count(row->text()), 1) << c.kind << " tab " << tab << ": " << row->text().toStdString();
            }
        }
    }
}

// From the box's menu: a tab made and filled in the dialog is on the box's
// tab row after OK, its field shown.
TEST_F(PdCustomizeTest, MenuOpensDialogAndTheBoxShowsTheNewTab)
{
    box->ShowRecord(Ind(3));
    QMenu menu;
    box->BuildMenu(&menu);
    QAction *customize = nullptr;
    for (QAction *a : menu.actions())
        if (a->data().toInt() == CPropertyDlg::MenuCustomize)
            customize = a;
    ASSERT_NE(customize, nullptr);
    EXPECT_TRUE(customize->isEnabled());

    bool driven = false;
    QTimer::singleShot(0, [&] {
        auto *dlg = qobject_cast<CPdCustomizeDlg *>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Customize Property Box"));
        EXPECT_EQ(dlg->CurrentKind(), 0);
        {
            CUtDialogScript names({QStringLiteral("Work")});
            RunTabTask(dlg, "newTab");
        }
        SelectRow(dlg->AvailableList(), QStringLiteral("Sex & Occupation"));
        Click(dlg, 1537);
        driven = true;
        Click(dlg, 1);
    });
    box->RunMenuCommand(CPropertyDlg::MenuCustomize);
    EXPECT_TRUE(driven);
    QStringList captions;
    for (int i = 0; i < box->TabCount(); ++i)
        captions << box->TabText(i);
    ASSERT_TRUE(captions.contains(QStringLiteral("Work"))) << captions.join(u'|').toStdString();
    box->SelectTab(int(captions.indexOf(QStringLiteral("Work"))));
    ASSERT_NE(box->GetCurrentPage(), nullptr);
    // The occupation field of the person is on the new tab.
    EXPECT_NE(box->GetCurrentPage()->findChild<QWidget *>(QStringLiteral("INDI.OCCU[preferred]")), nullptr);
}

// A tab exported from one dialog is installed by another after OK to the
// question (Cancel first leaves everything), selected, and written on OK.
TEST_F(PdCustomizeTest, ExportedTabImportsIntoAnotherDialog)
{
    const QString file = SharedFile(QStringLiteral("research.qkpbt"));
    {
        auto dlg = Open(0, 1);
        {
            CUtDialogScript names({QStringLiteral("Research/Notes")});
            RunTabTask(dlg.get(), "newTab");
        }
        SelectRow(dlg->AvailableList(), QStringLiteral("Sex & Occupation"));
        Click(dlg.get(), 1537);
        CUtDialogScript files({file});
        RunTabTask(dlg.get(), "exportTab");
        ASSERT_EQ(files.Starts().size(), 1);
        EXPECT_TRUE(files.Starts()[0].endsWith(QStringLiteral("/QK Property Box - Research_Notes tab for Individuals.qkpbt")))
            << files.Starts()[0].toStdString();
    }
    ASSERT_TRUE(QFile::exists(file));

    auto dlg = Open(0, 1);
    {
        CUtDialogScript files({file});
        CUtMessageScript messages({kIdCancel});
        RunTabTask(dlg.get(), "importTab");
        ASSERT_EQ(messages.Count(), 1);
        EXPECT_EQ(messages.Texts()[0], QStringLiteral("You have opted to install a custom Property Box tab named "
                                                      "\"Research/Notes\" for Record Type 'Individual'.  Do you wish "
                                                      "to proceed?"));
    }
    EXPECT_EQ(dlg->Tabs(0).size(), 1u);
    EXPECT_FALSE(dlg->IsChanged(0));
    {
        CUtDialogScript files({file});
        CUtMessageScript messages({kIdOk});
        RunTabTask(dlg.get(), "importTab");
    }
    ASSERT_EQ(dlg->Tabs(0).size(), 2u);
    EXPECT_EQ(dlg->TabCombo()->currentText(), QStringLiteral("Research/Notes"));
    EXPECT_EQ(Rows(dlg->SelectedList()), QStringList{QStringLiteral("Sex & Occupation")});
    EXPECT_TRUE(dlg->IsChanged(0));
    dlg->accept();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(StoredTabs(0).value(1), QStringLiteral("Research/Notes:101:2:SEX+OCCUP"));
}

// A main tab travels too: the other dialog's main tab takes its rows, and
// the dialog opened on a kind other than the file's switches to that kind.
TEST_F(PdCustomizeTest, MainTabImportReplacesTheRowsOfItsKind)
{
    const QString file = SharedFile(QStringLiteral("main.qkpbt"));
    QStringList rows;
    {
        auto dlg = Open(0, 1);
        dlg->SelectedList()->setCurrentRow(0);
        Click(dlg.get(), 1544);
        rows = Rows(dlg->SelectedList());
        ASSERT_TRUE(dlg->ExportTabFile(file));
    }
    auto dlg = Open(2, 1);
    CUtMessageScript messages({kIdOk});
    ASSERT_TRUE(dlg->ImportTabFile(file));
    EXPECT_TRUE(messages.Texts().value(0).startsWith(QStringLiteral("You have opted to install a replacement 'Main' tab "
                                                                     "for record type 'Individual'")));
    EXPECT_EQ(dlg->CurrentKind(), 0);
    EXPECT_EQ(Rows(dlg->SelectedList()), rows);
    EXPECT_TRUE(dlg->IsChanged(0));
    EXPECT_FALSE(dlg->IsChanged(2));
}

// Catches a damaged or foreign tab file changing anything: each is refused
// with its message and no kind is marked changed; at opening, a refused file
// ends the dialog before it shows.
TEST_F(PdCustomizeTest, RefusedTabFiles)
{
    const struct {
        const char *name;
        QByteArray bytes;   // none: the file is missing
        const char *message;
    } cases[] = {
        {"newer", "[.index]\r\nVer1=2\r\nVer2=0\r\nRecType=INDI\r\n", "This file was created by a more recent version"},
        {"newer minor", "[.index]\r\nVer1=1\r\nVer2=3\r\nRecType=INDI\r\n", "This file was created by a more recent version"},
        {"no version", "[.index]\r\nRecType=INDI\r\n", "Unrecognised file format"},
        {"unknown type", "[.index]\r\nVer1=1\r\nVer2=0\r\nRecType=NOPE\r\n", "Unrecognised file format"},
        {"two pages", "[.index]\r\nVer1=1\r\nVer2=0\r\nRecType=INDI\r\nCustom Page Count=2\r\n", "Unrecognised file format"},
        {"nameless tab", "[.index]\r\nVer1=1\r\nVer2=0\r\nRecType=INDI\r\nCustom Page Count=1\r\nCustomPage1=\"  \"\r\n",
         "Unrecognised file format"},
        {"missing", QByteArray(), "An error has occurred."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = SharedFile(QString::fromLatin1(c.name) + QStringLiteral(".qkpbt"));
        if (!c.bytes.isEmpty()) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.bytes);
        }
        auto dlg = Open(0, 1);
        CUtMessageScript messages;
        EXPECT_FALSE(dlg->ImportTabFile(file));
        ASSERT_EQ(messages.Count(), 1);
        EXPECT_TRUE(messages.Texts()[0].startsWith(QString::fromLatin1(c.message))) << messages.Texts()[0].toStdString();
        EXPECT_EQ(dlg->Tabs(0).size(), 1u);
        for (int kind = 0; kind < 12; ++kind)
            EXPECT_FALSE(dlg->IsChanged(kind)) << kind;
    }
    auto dlg = std::make_unique<CPdCustomizeDlg>(nullptr, -1, -1, false, false);
    dlg->SetFolders(m_shared.path(), QString::fromUtf8(kProgramFolder));
    dlg->SetImportFile(SharedFile(QStringLiteral("newer.qkpbt")));
    CUtMessageScript messages;
    EXPECT_EQ(dlg->DoModal(), QDialog::Rejected);
    EXPECT_EQ(messages.Count(), 1);
}

// Old Versions lists the kind's older copies and restores one after OK to
// the question, with the extra caution for sources older than version 7.
TEST_F(PdCustomizeTest, OldVersionsListedAndRestored)
{
    QTemporaryDir old;
    ASSERT_TRUE(old.isValid());
    const QDir program(QString::fromUtf8(kProgramFolder));
    ASSERT_TRUE(QFile::copy(program.filePath(QStringLiteral("PB-INDI.qkdata")),
                            old.filePath(QStringLiteral("PB-INDI v6.0.1.qkdata"))));
    ASSERT_TRUE(QFile::copy(program.filePath(QStringLiteral("PB-SOUR.qkdata")),
                            old.filePath(QStringLiteral("PB-SOUR v6.2.0.qkdata"))));
    auto dlg = Open(0, 1);
    dlg->SetOldVersionsFolder(old.path());
    const QStringList installed = Rows(dlg->SelectedList());
    dlg->SelectedList()->setCurrentRow(0);
    Click(dlg.get(), 1544);
    {
        CUtDialogScript names({QStringLiteral("Extra")});
        RunTabTask(dlg.get(), "newTab");
    }
    QMenu *menu = dlg->findChild<QPushButton *>(QStringLiteral("1515"))->menu();
    ASSERT_NE(menu, nullptr);
    emit menu->aboutToShow();
    ASSERT_EQ(menu->actions().size(), 1);
    QAction *restore = menu->actions()[0];
    EXPECT_EQ(restore->text(), QStringLiteral("Restore v6.0.1 Individual Tab(s)"));
    EXPECT_EQ(restore->data().toInt(), 4001);
    {
        CUtMessageScript messages({kIdCancel});
        restore->trigger();
        ASSERT_EQ(messages.Count(), 1);
        EXPECT_TRUE(messages.Texts()[0].startsWith(QStringLiteral("This will replace all settings")));
        EXPECT_FALSE(messages.Texts()[0].contains(QStringLiteral("Caution")));
    }
    EXPECT_EQ(dlg->Tabs(0).size(), 2u);
    {
        CUtMessageScript messages({kIdOk});
        restore->trigger();
    }
    EXPECT_EQ(dlg->Tabs(0).size(), 1u);
    EXPECT_EQ(Rows(dlg->SelectedList()), installed);
    EXPECT_TRUE(dlg->IsChanged(0));

    // Sources before version 7 get the caution; a kind without copies says so.
    dlg->SelectKind(3);
    {
        CUtMessageScript messages({kIdCancel});
        EXPECT_FALSE(dlg->RestoreOldVersion(QStringLiteral("PB-SOUR v6.2.0")));
        EXPECT_TRUE(messages.Texts().value(0).contains(QStringLiteral("Caution: We do not recommend restoring")));
    }
    EXPECT_FALSE(dlg->RestoreOldVersion(QStringLiteral("PB-SOUR v9")));
    dlg->SelectKind(1);
    emit menu->aboutToShow();
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("(no old versions found)"));
    EXPECT_FALSE(menu->actions()[0]->isEnabled());
}

} // namespace

namespace {

class CustomizeHelpHost final : public CPropBoxHost
{
public:
    CustomizeHelpHost() { SetPropBoxHost(this); }
    ~CustomizeHelpHost() override { SetPropBoxHost(nullptr); }
    int TrackPopupMenuWithData(QMenu *, const QPoint &) override { return 0; }
    void GoToRecord(CRecordNode *) override {}
    void ShowInFocusWindow(CRecordNode *) override {}
    void PostFrameMessage(int) override {}
    void Broadcast(BroadcastHint) override {}
    QString HelpUnavailableReason() const override { return reason; }
    void ShowHelpTopic(const QString &topic) override { topics << topic; }
    QString reason;
    QStringList topics;
};

// Help opens the Property Box page at its part on this dialog; without the
// help pages the button is off and says why.
TEST_F(PdCustomizeTest, HelpOpensTheCustomizePartOrSaysWhyNot)
{
    CustomizeHelpHost host;
    const struct
    {
        const char *reason;
        bool enabled;
    } cases[] = {{"", true}, {"The help pages are not installed.", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reason);
        host.reason = QString::fromLatin1(c.reason);
        host.topics.clear();
        auto dlg = Open(0, 1);
        auto *help = dlg->findChild<QPushButton *>(QStringLiteral("57670"));
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(help->text(), QStringLiteral("Help"));
        EXPECT_EQ(help->isEnabled(), c.enabled);
        EXPECT_EQ(help->toolTip(), host.reason);
        help->click();
        EXPECT_EQ(host.topics, c.enabled ? QStringList{QStringLiteral("propertybox.html#customize")} : QStringList{});
    }
}

} // namespace
