// The named-lists pane inside the Records Window over the small family:
// Delete in an editable and a plain list, Keep Current List Order with a
// record listed twice, records dropped on the items grid (and foreign drag
// data), an item note stored, F4's adding of the selected records, and the
// three small dialogs driven by control id.

#include "recordlists/ui/namedlistdlgs.h"
#include "recordlists/ui/namedlistswnd.h"
#include "recordlists/ui/reclistswnd.h"
#include "recordlists/ui/tests/recwndfixture.h"

#include "core/startup.h"
#include "model/tree/recordids.h"
#include "model/tree/recordkind.h"
#include "model/tree/recordnode.h"
#include "model/tree/recordrefs.h"
#include "prefs/prefvalues.h"
#include "recordlists/ui/recdlgbase.h"
#include "recordlists/ui/recordwindowoptions.h"
#include "recordlists/ui/taggrid.h"
#include "ui/clipformats.h"
#include "ui/commands/commandids.h"
#include "ui/commands/commandregistry.h"
#include "ui/tests/uitestsupport.h"
#include "ui/colbox.h"
#include "ui/treebox.h"
#include "testing/modalscript.h"

#include <QApplication>
#include <QScrollBar>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

using RecordsTest::FamilyBytes;
using RecordsTest::ReadRecordsGedcom;
using RecordsTest::StartRecordsModel;
using RecordsTest::StopRecordsModel;

CRecordNode *Person(int id)
{
    return FindRecordById(int(RecordKind::Individual), id);
}

QList<int> ItemIds(const CNamedList *list)
{
    QList<int> ids;
    for (const CNamedListItem &item : list->GetItems())
        ids.append(item.record ? item.record->GetRecordId() : -1);
    return ids;
}

class NamedListsPaneTest : public RecordsTest::FamilyWindowTest
{
protected:
    void SetUp() override
    {
        FamilyWindowTest::SetUp();
        Prefs::recWinPane = false;
        list = FindOrCreateNamedList(QStringLiteral("Research"), false);
        list->AddRecord(Person(1), false, true);
        list->AddRecord(Person(3), false, true);
    }
    void TearDown() override
    {
        delete window;
        TestModal().OnDialog({});
        TestModal().OnMenuId({});
    }

    CNamedListsWnd *Open(CRecListsWndSink *sink = nullptr)
    {
        window = new CRecordsWnd(nullptr, sink);
        window->resize(900, 500);
        window->show();
        QApplication::processEvents();
        window->ShowListsPane(true, true);
        QApplication::processEvents();
        pane = window->NamedListsPane();
        pane->SelectList(list);
        return pane;
    }
    CTagGrid *Items() const { return pane->Grid(); }
    int RowCount() const
    {
        int n = 0;
        for (CTreeBoxItem *row = Items()->Box()->HeadItem(); row; row = row->nextSibling)
            ++n;
        return n;
    }
    // Clicks a top-level row of the items grid (a real mouse press).
    void ClickItemRow(int index)
    {
        CTreeBox *box = Items()->Box();
        CTreeBoxItem *row = box->GetTopLevelItemAt(index);
        ASSERT_NE(row, nullptr);
        Rect r;
        ASSERT_TRUE(box->GetItemRect(row, &r, 0));
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(r.left + 4, (r.top + r.bottom) / 2));
        QApplication::processEvents();
    }
    static QMimeData *RecordDrag(const QList<CRecordNode *> &records)
    {
        auto *data = new QMimeData;
        data->setData(UtClipboardFormatName(kClipDataNodeList), EncodeRecordRefList(records));
        return data;
    }

    CRecordsWnd *window = nullptr;
    CNamedListsWnd *pane = nullptr;
    CNamedList *list = nullptr;
};

TEST_F(NamedListsPaneTest, ShowsTheListsAndTheItemsOfTheSelectedOne)
{
    Open();
    EXPECT_TRUE(window->IsListsPaneVisible());
    EXPECT_TRUE(Prefs::recWinPane);
    EXPECT_EQ(pane->GetCurrentList(), list);
    EXPECT_EQ(RowCount(), 2);
    // The box of lists fits its columns into its width: no sideways scrolling.
    EXPECT_EQ(pane->Box()->Tree()->horizontalScrollBar()->maximum(), 0);
    // The pane keeps its width when the window grows.
    const int width = pane->width();
    window->resize(1100, 500);
    QApplication::processEvents();
    EXPECT_EQ(pane->width(), width);
    window->ShowListsPane(false, true);
    EXPECT_FALSE(window->IsListsPaneVisible());
    EXPECT_FALSE(Prefs::recWinPane);
}

// The window made with the pane on (the program started with the pane left
// open): the pane takes its width when the window shows, not the width a
// window without a size yet allows (it came out a sliver).
TEST_F(NamedListsPaneTest, PaneLeftOpenHasItsWidthWhenTheWindowOpens)
{
    const int kept = Prefs::windowPaneNorm[CRecordsWnd::kFirstPaneEntry + 1];
    struct Restore
    {
        int kept;
        ~Restore()
        {
            Prefs::windowPaneNorm[CRecordsWnd::kFirstPaneEntry + 1] = kept;
            Prefs::recWinPane = false;
        }
    } restore{kept};
    const struct
    {
        int stored;   // the width kept in the preferences; -1 none yet
        int first;    // the window's width when it shows; then 900
        int expected;
    } cases[] = {
        {-1, 900, 300},   // a third
        {250, 900, 250},  // the width the user left it at
        {-1, 150, 180},   // shown too narrow: the pane grows back with the window
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + " " + std::to_string(c.first));
        delete window;
        Prefs::recWinPane = true;
        Prefs::windowPaneNorm[CRecordsWnd::kFirstPaneEntry + 1] = c.stored;
        window = new CRecordsWnd(nullptr, nullptr);
        window->resize(c.first, 500);
        window->show();
        QApplication::processEvents();
        window->resize(900, 500);
        QApplication::processEvents();
        ASSERT_TRUE(window->IsListsPaneVisible());
        EXPECT_NEAR(window->NamedListsPane()->width(), c.expected, 2);   // less the pane's border
    }
}

TEST_F(NamedListsPaneTest, DeleteRemovesSelectedItemsAfterAskingInAPlainList)
{
    Open();
    ClickItemRow(0);
    ASSERT_FALSE(pane->BoxHasFocus());
    {
        CUtMessageScript script({kIdCancel});
        QTest::keyClick(Items()->Box()->viewport(), Qt::Key_Delete);
        ASSERT_EQ(script.Count(), 1);
        EXPECT_EQ(script.Texts()[0], QStringLiteral("Remove selected items from the list?"));
    }
    EXPECT_EQ(ItemIds(list), (QList<int>{1, 3}));
    CUtMessageScript script({kIdOk});
    QTest::keyClick(Items()->Box()->viewport(), Qt::Key_Delete);
    EXPECT_EQ(ItemIds(list), (QList<int>{3}));
    EXPECT_EQ(RowCount(), 1);
    // The record itself stays.
    EXPECT_FALSE(Person(1)->IsDeleted());
}

TEST_F(NamedListsPaneTest, DeleteOnAFieldRowOfAnEditableListDeletesTheField)
{
    list->SetEditable(true);
    Open();
    CTreeBox *box = Items()->Box();
    CTreeBoxItem *person = box->GetTopLevelItemAt(0);
    box->ExpandItem(person, true);
    box->Refresh();
    CTreeBoxItem *field = person->firstChild;
    ASSERT_NE(field, nullptr);
    CDataNode *node = Items()->RowObject(field);
    ASSERT_NE(node, nullptr);
    ASSERT_FALSE(node->IsRecord());
    CDataNode *record = node->GetParent();
    int before = 0;
    for (CDataNode *n = record->GetFirstChild(); n; n = n->GetNextSibling())
        ++before;
    Items()->SelectRow(field, false, true, true);
    Items()->FocusGrid();
    QApplication::processEvents();
    CUtMessageScript script({kIdOk});
    QTest::keyClick(box->viewport(), Qt::Key_Delete);
    ASSERT_EQ(script.Count(), 1);
    EXPECT_TRUE(script.Texts()[0].startsWith(QStringLiteral("The selected field")));
    int after = 0;
    for (CDataNode *n = record->GetFirstChild(); n; n = n->GetNextSibling())
        if (!n->IsDeleted())
            ++after;
    EXPECT_EQ(after, before - 1);
    EXPECT_EQ(ItemIds(list), (QList<int>{1, 3}));
}

TEST_F(NamedListsPaneTest, KeepCurrentListOrderWritesTheScreenOrderAndRefusesARecordListedTwice)
{
    Open();
    // Move the second row up on screen, then keep that order.
    CTreeBox *box = Items()->Box();
    ASSERT_TRUE(box->MoveItem(box->GetTopLevelItemAt(1), nullptr, nullptr));
    box->Refresh();
    ASSERT_EQ(Items()->RowObject(box->GetTopLevelItemAt(0)), Person(3));
    CUtMessageScript script;
    pane->KeepCurrentListOrder(list);
    ASSERT_EQ(script.Count(), 1);
    EXPECT_TRUE(script.Texts()[0].startsWith(QStringLiteral("The current order of items in list \"Research\"")));
    EXPECT_EQ(ItemIds(list), (QList<int>{3, 1}));

    list->AddRecord(Person(3), false, false);
    pane->SelectList(list);
    pane->KeepCurrentListOrder(list);
    ASSERT_EQ(script.Count(), 2);
    EXPECT_EQ(script.Texts()[1], QStringLiteral("Cannot save list order"));
    EXPECT_EQ(ItemIds(list), (QList<int>{3, 1, 3}));
}

TEST_F(NamedListsPaneTest, DroppedRecordsJoinTheListAndForeignDataAddsNothing)
{
    Open();
    const int before = RowCount();
    std::unique_ptr<QMimeData> foreign(new QMimeData);
    foreign->setText(QStringLiteral("I2,I4"));
    EXPECT_FALSE(Items()->OnDrop(Items()->Box()->viewport(), foreign.get(), 4, QPoint(5, 5)));
    EXPECT_EQ(RowCount(), before);
    EXPECT_EQ(ItemIds(list), (QList<int>{1, 3}));

    std::unique_ptr<QMimeData> drag(RecordDrag({Person(2), Person(1), Person(4)}));
    EXPECT_TRUE(Items()->OnDrop(Items()->Box()->viewport(), drag.get(), 4, QPoint(5, 5)));
    // Person 1 was listed already: no second item, its row selected with the new ones.
    EXPECT_EQ(ItemIds(list), (QList<int>{1, 3, 2, 4}));
    EXPECT_EQ(RowCount(), 4);
    int selected = 0;
    for (CTreeBoxItem *row = Items()->Box()->GetNextSelectedItem(nullptr); row;
         row = Items()->Box()->GetNextSelectedItem(row))
        ++selected;
    EXPECT_EQ(selected, 3);
}

TEST_F(NamedListsPaneTest, AnEditedItemNoteIsStoredWhenTheRowChanges)
{
    Open();
    ClickItemRow(0);
    ASSERT_EQ(pane->ShownRecord(), Person(1));
    QPlainTextEdit *note = pane->NoteEditor();
    ASSERT_FALSE(note->isReadOnly());
    note->setFocus();
    QApplication::processEvents();
    QTest::keyClicks(note, QStringLiteral("Ask cousin"));
    QTest::keyClick(note, Qt::Key_Return);
    QTest::keyClicks(note, QStringLiteral("about letters"));
    ClickItemRow(1);
    EXPECT_EQ(list->FindItem(Person(1))->text, QStringLiteral("Ask cousin\nabout letters"));
    EXPECT_EQ(pane->ShownRecord(), Person(3));
    EXPECT_TRUE(note->toPlainText().isEmpty());
}

// Window > Refresh in the Records Window fills the box of lists again: a list
// made and items added without a notice show, the list the user was looking
// at stays current, and the rest of the program is refreshed after.
TEST_F(NamedListsPaneTest, WindowRefreshRefillsTheBoxOfLists)
{
    struct RefreshSink : CRecListsWndSink
    {
        int refreshes = 0;
        void RefreshAllWindows() override { ++refreshes; }
    } sink;
    Open(&sink);
    auto boxRows = [this] {
        QStringList rows;
        for (int i = 0; CTreeBoxItem *row = pane->Box()->Tree()->GetTopLevelItemAt(i); ++i)
            rows << row->text.section(QLatin1Char('\t'), 0, 1);
        return rows;
    };
    ASSERT_EQ(pane->GetCurrentList(), list);
    ASSERT_TRUE(boxRows().contains(QStringLiteral("Research\t2")));
    // Changes that announce nothing.
    CNamedList *later = FindOrCreateNamedList(QStringLiteral("Zeta letters"), false);
    later->AddRecord(Person(2), false, true);
    list->AddRecord(Person(4), false, true);
    ASSERT_FALSE(boxRows().contains(QStringLiteral("Zeta letters\t1")));

    CCmdUI ui;
    ASSERT_TRUE(window->UpdateCommand(CommandId::WindowRefresh, ui));
    EXPECT_TRUE(ui.enabled);
    EXPECT_TRUE(window->RunCommand(CommandId::WindowRefresh));
    const QStringList rows = boxRows();
    EXPECT_TRUE(rows.contains(QStringLiteral("Zeta letters\t1"))) << rows.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("Research\t3"))) << rows.join(QLatin1Char('|')).toStdString();
    EXPECT_NE(rows.first(), QStringLiteral("Research\t3"));   // not simply the first row again
    EXPECT_EQ(pane->GetCurrentList(), list);
    EXPECT_EQ(RowCount(), 3);
    EXPECT_EQ(sink.refreshes, 1);

    // With the pane hidden the box stays empty; the program is still refreshed.
    window->ShowListsPane(false, true);
    window->RunCommand(CommandId::WindowRefresh);
    EXPECT_TRUE(boxRows().isEmpty());
    EXPECT_EQ(sink.refreshes, 2);
}

TEST_F(NamedListsPaneTest, F4AddsTheSelectedRecordsOfTheRecordGrid)
{
    Open();
    CTagGrid *records = window->RecordPane()->CurrentGrid();
    ASSERT_NE(records, nullptr);
    records->SelectObjectRow(Person(4));
    records->FocusGrid();
    QApplication::processEvents();
    ASSERT_TRUE(window->IsRecordPaneActive());
    CCmdUI ui;
    ASSERT_TRUE(window->UpdateCommand(CommandId::ListsAddToNamedList, ui));
    EXPECT_TRUE(ui.enabled);
    EXPECT_TRUE(window->RunCommand(CommandId::ListsAddToNamedList));
    EXPECT_EQ(ItemIds(list), (QList<int>{1, 3, 4}));
    // Again: the record is listed already, nothing added.
    window->RunCommand(CommandId::ListsAddToNamedList);
    EXPECT_EQ(ItemIds(list), (QList<int>{1, 3, 4}));
    // With the focus in the items grid F4 does nothing.
    ClickItemRow(0);
    CCmdUI fromItems;
    window->UpdateCommand(CommandId::ListsAddToNamedList, fromItems);
    EXPECT_FALSE(fromItems.enabled);
}

TEST(NamedListDialogsTest, NewListRefusesEmptyTakenAndOverlongNames)
{
    ASSERT_TRUE(StartRecordsModel());
    ASSERT_TRUE(ReadRecordsGedcom(FamilyBytes()));
    const struct
    {
        QString typed;
        QString message;   // empty: accepted
    } cases[] = {
        {QStringLiteral("   "), QStringLiteral("Please supply a name for the new list")},
        {QStringLiteral("bookmarks"), QStringLiteral("This name is already being used by an existing list")},
        {QString(201, QLatin1Char('n')),
         QStringLiteral("Name is too long.  The maximum allowed length is 200 characters, including spaces.")},
        {QString(200, QLatin1Char('n')), QString()},
        {QStringLiteral("  Family   letters "), QString()},
    };
    for (const auto &c : cases) {
        CNewNamedListDlg dialog;
        ASSERT_TRUE(dialog.Initialise());
        dialog.show();
        auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("1178"));
        auto *create = dialog.findChild<QPushButton *>(QStringLiteral("1"));
        ASSERT_TRUE(edit && create);
        EXPECT_FALSE(create->isEnabled());
        edit->setText(c.typed);
        ASSERT_TRUE(create->isEnabled());
        CUtMessageScript script;
        QTest::mouseClick(create, Qt::LeftButton);
        if (c.message.isEmpty()) {
            EXPECT_EQ(script.Count(), 0) << c.typed.toStdString();
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            QString collapsed = c.typed.simplified();
            EXPECT_EQ(dialog.listName, collapsed);
        } else {
            ASSERT_EQ(script.Count(), 1);
            EXPECT_EQ(script.Texts()[0], c.message);
            EXPECT_TRUE(dialog.isVisible());
        }
    }
    StopRecordsModel();
}

TEST(NamedListDialogsTest, PropertiesAndDeleteRecordsDialogs)
{
    ASSERT_TRUE(StartRecordsModel());
    ASSERT_TRUE(ReadRecordsGedcom(FamilyBytes()));
    CNamedList *list = FindOrCreateNamedList(QStringLiteral("Letters"), false);
    list->SetText(QStringLiteral("one\ntwo"));
    {
        CNamedListPropertiesDlg dialog(nullptr, list);
        ASSERT_TRUE(dialog.Initialise());
        dialog.show();
        auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("1536"));
        auto *note = dialog.findChild<QPlainTextEdit *>(QStringLiteral("1333"));
        auto *editable = dialog.findChild<QCheckBox *>(QStringLiteral("1901"));
        auto *ok = dialog.findChild<QPushButton *>(QStringLiteral("1"));
        ASSERT_TRUE(name && note && editable && ok);
        EXPECT_EQ(note->toPlainText(), QStringLiteral("one\ntwo"));
        name->setText(QStringLiteral("Bookmarks"));
        CUtMessageScript script;
        QTest::mouseClick(ok, Qt::LeftButton);
        ASSERT_EQ(script.Count(), 1);
        EXPECT_EQ(script.Texts()[0], QStringLiteral("This name is already being used by another list"));
        EXPECT_EQ(list->GetName(), QStringLiteral("Letters"));
        name->setText(QStringLiteral("Old   letters"));
        editable->setChecked(true);
        note->setPlainText(QStringLiteral("three"));
        QTest::mouseClick(ok, Qt::LeftButton);
        EXPECT_EQ(script.Count(), 1);
        EXPECT_EQ(list->GetName(), QStringLiteral("Old letters"));
        EXPECT_TRUE(list->IsEditable());
        EXPECT_EQ(list->GetText(), QStringLiteral("three"));
    }
    {
        CNamedListDelRecsDlg dialog(nullptr, QStringLiteral("Old letters"), 7);
        ASSERT_TRUE(dialog.Initialise());
        dialog.show();
        auto *confirm = dialog.findChild<QCheckBox *>(QStringLiteral("1642"));
        auto *remove = dialog.findChild<QPushButton *>(QStringLiteral("1"));
        ASSERT_TRUE(confirm && remove);
        EXPECT_EQ(confirm->text(), QStringLiteral("I understand that 7 records will be deleted"));
        EXPECT_FALSE(remove->isEnabled());
        QTest::mouseClick(confirm, Qt::LeftButton);
        EXPECT_TRUE(remove->isEnabled());
        QTest::mouseClick(remove, Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    StopRecordsModel();
}

} // namespace

// "Named Lists and Record Flags..." given in the Records Window starts on the
// pane's current list; with the pane hidden the list field stays empty.
TEST_F(NamedListsPaneTest, NamedListsAndFlagsStartsOnThePanesCurrentList)
{
    Open();
    QString shown;
    TestModal().OnDialog([&shown](QDialog *d) {
        if (auto *base = dynamic_cast<CRecDlgBase *>(d))
            base->Initialise();
        if (auto *combo = d->findChild<QComboBox *>(QStringLiteral("1840")))
            shown = combo->currentText();
        return int(QDialog::Rejected);
    });
    CCmdUI ui;
    ASSERT_TRUE(window->UpdateCommand(CommandId::ToolsNamedListsAndFlags, ui));
    EXPECT_TRUE(ui.enabled);
    EXPECT_TRUE(window->RunCommand(CommandId::ToolsNamedListsAndFlags));
    EXPECT_EQ(shown, QStringLiteral("Research"));

    window->ShowListsPane(false, true);
    QApplication::processEvents();
    shown = QStringLiteral("?");
    EXPECT_TRUE(window->RunCommand(CommandId::ToolsNamedListsAndFlags));
    EXPECT_EQ(shown, QString());
}
