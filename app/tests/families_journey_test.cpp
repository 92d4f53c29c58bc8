// Handling families in the running program, on the sample project: the
// children grid of the Property Box (Escape gives up a cell, the arrows move
// a child, the relationship list says what its letters mean), Edit > Unlink
// From > Spouse... for a man with two wives, the box's "How to Delete
// Records and Change Relationships..." page, a family left with nobody in
// it, and the Add menu on the person of the Focus Window. Each compares the
// file the program writes, and undo gives the file back.

#include "app/tests/appfixture.h"
#include "app/tests/propboxjourney.h"

#include "app/commandtable.h"
#include "focus/ui/focussubview.h"
#include "app/mainframe.h"
#include "app/propertyboxhost.h"
#include "app/qkapp.h"
#include "app/qkview.h"
#include "core/ui/messageservice.h"
#include "focus/ui/focuswnd.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"
#include "model/tree/undolog.h"
#include "prefs/prefvalues.h"
#include "propbox/datactl.h"
#include "propbox/datactlenum.h"
#include "propbox/pages/proppageindmain.h"
#include "propbox/panels/childgrid.h"
#include "propbox/panels/spousetab.h"
#include "propbox/propertydlg.h"
#include "propbox/proppage.h"
#include "ui/commands/commandids.h"
#include "ui/dlgtoolbar.h"
#include "ui/gridpane.h"
#include "ui/ubutton.h"
#include "recordlists/ui/recdlgbase.h"
#include "recordlists/ui/recselexdlg.h"
#include "recordlists/ui/taggrid.h"
#include "urlcatcher.h"
#include "workspace/workspacehost.h"
#include "testing/modalscript.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QFile>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QByteArray FamRead(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The records of a written file, change stamps included, without the header
// (which carries the time of writing).
QList<QByteArray> FamRecords(const QByteArray &bytes)
{
    QList<QByteArray> kept;
    bool skip = true;
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.startsWith("0 "))
            skip = line.startsWith("0 HEAD");
        if (!skip)
            kept << line;
    }
    return kept;
}

// The lines of one record (its level-0 line first), empty when missing.
QList<QByteArray> FamRecord(const QList<QByteArray> &records, const QByteArray &xref)
{
    QList<QByteArray> out;
    bool in = false;
    for (const QByteArray &line : records) {
        if (line.startsWith("0 "))
            in = line.startsWith("0 " + xref + " ");
        if (in)
            out << line;
    }
    return out;
}

class FamiliesJourney : public PropBoxJourneyTest
{
protected:
    void Start()
    {
        ASSERT_TRUE(StartApp());
        m_frame = m_app->GetMainFrame();
        ASSERT_NE(m_frame, nullptr);
        ASSERT_FALSE(m_app->GetDocPathName().isEmpty());
        m_frame->resize(1200, 800);
        m_frame->show();
        Settle();
    }

    bool Run(int id) { return RunEnabledCommand(m_frame, id); }

    // File > Save; the written records.
    QList<QByteArray> Saved()
    {
        EXPECT_TRUE(Run(CommandId::FileSave));
        return FamRecords(FamRead(m_app->GetDocPathName()));
    }

    // The Records Window on the person, and the Property Box on him.
    bool PersonInRecordsWindowAndBox(CIndRec *person) { return GoToRecordInBox(m_frame, person); }

    CIndRec *Root() const { return dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual()); }

    // The children grid of the person's first spouse family, on the box's main tab.
    CQkChildGrid *ChildGrid()
    {
        CPropertyDlg *box = Box();
        if (!box)
            return nullptr;
        box->SelectTab(box->FindTabByPageKind(kPropPageIndMain));
        auto *main = qobject_cast<CQkPropPageIndMain *>(box->GetCurrentPage());
        if (!main || !main->SpouseTab())
            return nullptr;
        main->SpouseTab()->SelectTab(0);
        Settle();
        return main->SpouseTab()->Children();
    }

    // A click into a cell of the grid, as the user's mouse does it.
    static void ClickCell(CQkChildGrid *grid, int row, int column)
    {
        Rect cell;
        ASSERT_TRUE(grid->Pane()->GetCellRect(&cell, row, column, true));
        QApplication::setActiveWindow(grid->window());
        QTest::mouseClick(grid->Pane(), Qt::LeftButton, {},
                          QPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
        Settle();
    }

    // Edit > Undo, as the menu runs it.
    bool Undo() { return Run(CommandId::EditUndoStep); }

    // The picker of one of several families answers with the family (null:
    // Cancel); the families it listed are kept.
    void AnswerFamilyPicker(CFamRec *family)
    {
        m_listed.clear();
        TestModal().OnDialog([this, family](QDialog *d) {
            auto *picker = dynamic_cast<CRecSelExDlg *>(d);
            if (!picker || !picker->Initialise())
                return int(QDialog::Rejected);
            m_prompt = picker->windowTitle();
            CTreeBoxItem *row = nullptr;
            while (CDataNode *object = picker->Grid()->NextRowObject(&row))
                m_listed << object;
            if (!family)
                return int(QDialog::Rejected);
            picker->Grid()->SelectObjectRow(family);
            picker->accept();
            return picker->result();
        });
    }

    void TearDown() override
    {
        TestModal().OnDialog({});
        AppTest::TearDown();
    }

    // Add > Spouse... on the person: a new wife in a new family; the family.
    CFamRec *AddNewWife(CIndRec *man)
    {
        m_app->OpenWindow({.kind = SubViewKind::Focus, .verb = WindowVerb::ShowRecord, .record = man});
        Settle();
        const int before = int(man->GetSpouseFamilies().size());
        CUtDialogScript create{QStringLiteral("create")};
        if (!Run(CommandId::AddSpouse) || man->GetSpouseFamilies().size() != before + 1)
            return nullptr;
        return man->GetSpouseFamilies().last();
    }

    static QByteArray Xref(const CRecordNode *record)
    {
        return record ? QByteArray(record->GetRecordKind() == 1 ? "@F" : "@I")
                            + QByteArray::number(record->GetRecordId()) + '@'
                      : QByteArray();
    }

    CMainFrame *m_frame = nullptr;
    QList<CDataNode *> m_listed;
    QString m_prompt;
};

// Escape in a cell of the children grid committed the cell: clicking into
// William's Birth and pressing Escape stamped his record as changed and put
// his death before his census. Escape closes the cell's control in every
// column and the file stays as it was.
TEST_F(FamiliesJourney, ChildrenGrid_EscapeGivesUpTheCellInEveryColumn)
{
    Start();
    CIndRec *thomas = Root();
    ASSERT_TRUE(PersonInRecordsWindowAndBox(thomas));
    CQkChildGrid *grid = ChildGrid();
    ASSERT_TRUE(grid && grid->ChildCount() >= 2);
    // The user's setting that re-sorts a child's events when a date is stored.
    const bool reorder = Prefs::enableAutoReorderEvents;
    Prefs::enableAutoReorderEvents = true;
    const QList<QByteArray> before = Saved();
    const int steps = CUndoLog::GetStepCount();

    // A click on a drop-down cell opens its list too: the first Escape
    // closes the list, the second the cell.
    const struct
    {
        const char *name;
        int column;
        int escapes;
    } cells[] = {{"Birth", CQkChildGrid::ColBirth, 1},
                 {"Children", CQkChildGrid::ColName, 1},
                 {"Sex", CQkChildGrid::ColSex, 2},
                 {"Rel.", CQkChildGrid::ColRel, 2}};
    for (const auto &cell : cells) {
        SCOPED_TRACE(cell.name);
        ClickCell(grid, 0, cell.column);
        ASSERT_NE(grid->CellEditor(), nullptr) << "the click opens the cell";
        for (int i = 0; i < cell.escapes; ++i) {
            EXPECT_NE(grid->CellEditor(), nullptr) << "closed by Escape " << i;
            QWidget *focused = QApplication::focusWidget();
            ASSERT_NE(focused, nullptr);
            QTest::keyClick(focused, Qt::Key_Escape);
            Settle();
        }
        EXPECT_EQ(grid->CellEditor(), nullptr) << "Escape closes the cell";
        // The user goes on elsewhere: the focus leaves the grid.
        Box()->GetCurrentPage()->setFocus();
        Settle();
        EXPECT_EQ(CUndoLog::GetStepCount(), steps) << "Escape changes nothing";
        EXPECT_EQ(Saved(), before);
    }
    Prefs::enableAutoReorderEvents = reorder;
}

// The arrows over the children grid did nothing: a click on one moved the
// cell to the first child. Down moves the current child after the next one,
// up before the one above, one undo step each, as the file shows.
TEST_F(FamiliesJourney, ChildrenGrid_ArrowsMoveTheCurrentChild)
{
    Start();
    CIndRec *thomas = Root();
    ASSERT_TRUE(PersonInRecordsWindowAndBox(thomas));
    CQkChildGrid *grid = ChildGrid();
    ASSERT_TRUE(grid && grid->ChildCount() == 4);
    const QList<CIndRec *> children{grid->ChildAt(0), grid->ChildAt(1), grid->ChildAt(2), grid->ChildAt(3)};
    CFamRec *family = grid->Family();
    ASSERT_NE(family, nullptr);
    auto childLines = [&](const QList<QByteArray> &records) {
        QList<QByteArray> out;
        for (const QByteArray &line : FamRecord(records, Xref(family)))
            if (line.startsWith("1 CHIL"))
                out << line;
        return out;
    };
    auto expected = [&](std::initializer_list<int> order) {
        QList<QByteArray> out;
        for (int i : order)
            out << "1 CHIL " + Xref(children[i]);
        return out;
    };
    const QList<QByteArray> before = Saved();
    ASSERT_EQ(childLines(before), expected({0, 1, 2, 3}));

    const struct
    {
        const char *name;
        int row;      // the row clicked into first
        bool up;
        std::initializer_list<int> order;
    } moves[] = {{"the second child down", 1, false, {0, 2, 1, 3}},
                 {"the last child up", 3, true, {0, 2, 3, 1}},
                 {"the second child up", 1, true, {2, 0, 3, 1}}};
    for (const auto &move : moves) {
        SCOPED_TRACE(move.name);
        ClickCell(grid, move.row, CQkChildGrid::ColName);
        CUButton *arrow = grid->MoveButton(move.up);
        ASSERT_NE(arrow, nullptr);
        ASSERT_TRUE(arrow->isEnabled());
        QTest::mouseClick(arrow, Qt::LeftButton, {}, arrow->rect().center());
        Settle();
        EXPECT_EQ(childLines(Saved()), expected(move.order));
        const int row = move.row + (move.up ? -1 : 1);
        EXPECT_EQ(grid->CurrentChild(), children[move.order.begin()[row]]) << "the moved child stays current";
    }
    for (size_t i = 0; i < std::size(moves); ++i)
        ASSERT_TRUE(Undo());
    EXPECT_EQ(childLines(Saved()), expected({0, 1, 2, 3}));
}

// The relationship list of the children grid showed bare letters. It says
// what each means ("a=adopted"), and the pick stores the code as before.
TEST_F(FamiliesJourney, ChildrenGrid_RelationshipListSaysWhatEachCodeMeans)
{
    Start();
    CIndRec *thomas = Root();
    ASSERT_TRUE(PersonInRecordsWindowAndBox(thomas));
    CQkChildGrid *grid = ChildGrid();
    ASSERT_TRUE(grid && grid->ChildCount() > 0);
    CIndRec *william = grid->ChildAt(0);
    const QList<QByteArray> before = Saved();

    ClickCell(grid, 0, CQkChildGrid::ColRel);
    auto *editor = qobject_cast<CDataCtlEnum *>(grid->CellEditor());
    ASSERT_NE(editor, nullptr);
    if (!editor->IsDropListOpen())
        editor->OpenDropList();
    QListWidget *list = editor->DropList();
    ASSERT_NE(list, nullptr);
    QStringList rows;
    for (int i = 0; i < list->count(); ++i)
        rows << list->item(i)->text();
    EXPECT_EQ(rows, (QStringList{"a=adopted", "b=birth", "d=de facto", "f=foster", "i=illegitimate",
                                 "l=lds sealing", "s=step", "<more options...>", "<clear>"}));

    // The user picks "a=adopted": the cell shows the code, the file keeps it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    Settle();
    EXPECT_EQ(grid->CellText(0, CQkChildGrid::ColRel), QStringLiteral("a"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    Settle();
    const QList<QByteArray> william1 = FamRecord(Saved(), Xref(william));
    const int famc = int(william1.indexOf("1 FAMC " + Xref(grid->Family())));
    ASSERT_GE(famc, 0);
    EXPECT_EQ(william1.value(famc + 1), QByteArray("2 PEDI adopted"));
    ASSERT_TRUE(Undo());
    EXPECT_EQ(FamRecord(Saved(), Xref(william)), FamRecord(before, Xref(william)));
}

// Edit > Unlink From > Spouse... was disabled for a man with two spouse
// families. The family picker lists his families; the one picked loses him
// (one undo step) and the other stays. The one he left holds his wife alone
// and nothing else: it goes with his link, the wife stays.
TEST_F(FamiliesJourney, UnlinkFromSpouse_PicksOneOfTwoFamilies)
{
    Start();
    CIndRec *thomas = Root();
    ASSERT_NE(thomas, nullptr);
    CFamRec *first = thomas->GetSpouseFamilies().value(0);
    CFamRec *second = AddNewWife(thomas);
    ASSERT_TRUE(first && second);
    CIndRec *wife = thomas->GetSpouseInFamily(second);
    ASSERT_NE(wife, nullptr);
    m_app->OpenWindow({.kind = SubViewKind::Focus, .verb = WindowVerb::ShowRecord, .record = thomas});
    Settle();
    const QList<QByteArray> before = Saved();

    AnswerFamilyPicker(nullptr);
    ASSERT_TRUE(Run(CommandId::EditUnlinkFromSpouse)) << "enabled for a man with two wives";
    EXPECT_EQ(m_prompt, QStringLiteral("Select spouse family to unlink from"));
    EXPECT_EQ(m_listed, (QList<CDataNode *>{first, second}));
    EXPECT_EQ(Saved(), before) << "Cancel unlinks nothing";

    AnswerFamilyPicker(second);
    ASSERT_TRUE(Run(CommandId::EditUnlinkFromSpouse));
    const QList<QByteArray> after = Saved();
    EXPECT_FALSE(FamRecord(after, Xref(thomas)).contains("1 FAMS " + Xref(second)));
    EXPECT_TRUE(FamRecord(after, Xref(thomas)).contains("1 FAMS " + Xref(first)));
    EXPECT_TRUE(FamRecord(after, Xref(second)).isEmpty()) << "a family of one partner and nothing else stayed";
    EXPECT_FALSE(FamRecord(after, Xref(wife)).isEmpty()) << "his wife stays";
    EXPECT_FALSE(FamRecord(after, Xref(wife)).contains("1 FAMS ")) << "a link to the family that went";
    ASSERT_TRUE(Undo());
    EXPECT_EQ(Saved(), before);
}

// A family left with nobody but one partner showed as "Marriage to <no
// spouse>" and could not be got rid of. Unlinking a partner of a childless
// couple (Edit > Unlink From > Spouse...) leaves a family of one with nothing
// of its own: it is deleted with the link, in the same undo step.
TEST_F(FamiliesJourney, FamilyLeftWithNobodyIsDeleted)
{
    Start();
    CIndRec *thomas = Root();
    ASSERT_NE(thomas, nullptr);
    CFamRec *second = AddNewWife(thomas);
    ASSERT_NE(second, nullptr);
    CIndRec *wife = thomas->GetSpouseInFamily(second);
    ASSERT_NE(wife, nullptr);
    const QByteArray family = Xref(second);
    const QList<QByteArray> before = Saved();
    ASSERT_FALSE(FamRecord(before, family).isEmpty());

    // The wife leaves: Thomas is not left married to <no spouse>.
    m_app->OpenWindow({.kind = SubViewKind::Focus, .verb = WindowVerb::ShowRecord, .record = wife});
    Settle();
    Script().Push(kIdOk);
    const int steps = CUndoLog::GetStepCount();
    ASSERT_TRUE(Run(CommandId::EditUnlinkFromSpouse));
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    const QList<QByteArray> after = Saved();
    EXPECT_TRUE(FamRecord(after, family).isEmpty()) << "the family of one is deleted";
    EXPECT_FALSE(FamRecord(after, Xref(thomas)).contains("1 FAMS " + family));
    ASSERT_TRUE(Undo());
    EXPECT_EQ(Saved(), before);
}

// Add > Child, Parent and Spouse were disabled while the Focus Window showed
// a person with nothing selected in it. They act on that person.
TEST_F(FamiliesJourney, AddMenuActsOnTheFocusWindowsPerson)
{
    Start();
    CIndRec *thomas = Root();
    ASSERT_NE(thomas, nullptr);
    CQkView *view = nullptr;
    auto *sub = dynamic_cast<CSubViewRelship *>(SubViewOf(view = m_app->FindOrOpenSubView(SubViewKind::Focus, true)));
    ASSERT_NE(sub, nullptr);
    sub->Window()->SetRoot(thomas, 0, 0, false);   // focused, nothing selected
    Settle();
    ASSERT_EQ(sub->Window()->FocusPerson(), thomas);
    ASSERT_EQ(WorkspaceHost()->CurrentIndividual(), nullptr);
    m_frame->Commands()->UpdateAll();
    for (int id : {CommandId::AddParent, CommandId::AddSpouse, CommandId::AddChild})
        EXPECT_TRUE(m_frame->Commands()->Action(id)->isEnabled()) << id;

    const QList<QByteArray> before = Saved();
    const QList<CIndRec *> children = thomas->GetSpouseFamilies().value(0)->GetChildren();
    {
        CUtDialogScript firstFamily{QStringLiteral("0")};
        ASSERT_TRUE(Run(CommandId::AddChild));
    }
    const QList<CIndRec *> now = thomas->GetSpouseFamilies().value(0)->GetChildren();
    ASSERT_EQ(now.size(), children.size() + 1) << "a child of Thomas";
    EXPECT_TRUE(FamRecord(Saved(), Xref(thomas->GetSpouseFamilies().value(0))).contains("1 CHIL " + Xref(now.last())));
    ASSERT_TRUE(Undo());
    EXPECT_EQ(Saved(), before);
}

// The Property Box menu's "How to Delete Records and Change
// Relationships..." was disabled. It opens its help page.
TEST_F(FamiliesJourney, PropertyBoxMenu_HowToDeleteOpensItsHelpPage)
{
    Start();
    ASSERT_TRUE(PersonInRecordsWindowAndBox(Root()));
    CPropertyDlg *box = Box();
    bool enabled = false;
    TestModal().OnMenuId([&enabled](QMenu *menu) -> int {
        for (QAction *a : menu->actions())
            if (a->data().toInt() == CPropertyDlg::MenuHowToDelete) {
                enabled = a->isEnabled();
                return CPropertyDlg::MenuHowToDelete;
            }
        return 0;
    });
    ScopedUrlCatcher files(QStringLiteral("file"));
    auto *menuButton = box->ToolBar()->findChild<QAction *>(QString::number(CPropertyDlg::CmdMenu));
    ASSERT_NE(menuButton, nullptr);
    menuButton->trigger();
    TestModal().OnMenuId(nullptr);
    Settle();
    EXPECT_TRUE(enabled);
    ASSERT_EQ(files.urls.size(), 1);
    EXPECT_TRUE(files.urls.first().endsWith(QStringLiteral("/howto_deleterecordsandchangerelationships.html")))
        << files.urls.first().toStdString();
}

} // namespace
