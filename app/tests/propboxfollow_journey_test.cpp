// The Property Box, once open on one person, follows the person then picked
// in the Records Window: a click on another row, the arrow key, type-ahead
// and a selection the window makes itself, also after the user worked in
// the box.

#include "appfixture.h"
#include "propboxjourney.h"

#include "app/mainframe.h"
#include "model/records/indrec.h"
#include "model/tree/recordids.h"
#include "propbox/propertydlg.h"
#include "ui/treebox.h"

#include <QTest>

namespace {

const char kFollowFile[] = "0 HEAD\n1 CHAR UTF-8\n1 GEDC\n2 VERS 5.5.1\n"
                           "0 @I1@ INDI\n1 NAME Ann /Ash/\n1 SEX F\n1 BIRT\n2 DATE 1850\n"
                           "0 @I2@ INDI\n1 NAME Bea /Birch/\n1 SEX F\n1 BIRT\n2 DATE 1852\n"
                           "0 @I3@ INDI\n1 NAME Cy /Cole/\n1 SEX M\n1 BIRT\n2 DATE 1854\n"
                           "0 TRLR\n";

} // namespace

class PropBoxFollowJourney : public PropBoxJourneyTest
{
protected:
    CRecListsWnd *RecordPane() const
    {
        for (CQkView *v = m_app->FindNextView(nullptr, SubViewKind::Records); v;
             v = m_app->FindNextView(v, SubViewKind::Records))
            if (auto *records = dynamic_cast<CRecordsSubView *>(v->GetSubView()); records && records->Window())
                return records->Window()->RecordPane();
        return nullptr;
    }
    // A left click on the person's row label, as the user makes it.
    static bool ClickRow(CTagGrid *grid, CRecordNode *person)
    {
        CTreeBoxItem *row = nullptr;
        for (int i = 0; i < grid->Box()->ShownRowCount() && !row; ++i)
            if (CTreeBoxItem *r = grid->Box()->GetItemAtRow(i); r && grid->RowObject(r) == person)
                row = r;
        if (!row)
            return false;
        QApplication::setActiveWindow(grid->window());
        QTest::mouseClick(grid->Box()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(grid->GetLabelLeft(row) + 4 - grid->Box()->HorizontalPosition(),
                                 grid->Box()->RowTop(row) + grid->Box()->RowHeight() / 2));
        Settle();
        return true;
    }
};

TEST_F(PropBoxFollowJourney, BoxFollowsTheRecordsWindowSelection)
{
    const QString path = Home() + QStringLiteral("/follow.ged");
    AppTestWriteFile(path, kFollowFile);
    CMainFrame *frame = nullptr;
    StartAndOpenFile(path, &frame);
    ASSERT_NE(frame, nullptr);
    auto *ann = dynamic_cast<CIndRec *>(FindRecordById(0, 1));
    auto *bea = dynamic_cast<CIndRec *>(FindRecordById(0, 2));
    auto *cy = dynamic_cast<CIndRec *>(FindRecordById(0, 3));
    ASSERT_TRUE(ann && bea && cy);

    // Records Window, Ann selected, View > Properties.
    CPropertyDlg *box = ShowPersonInPropertyBox(frame, ann);
    ASSERT_NE(box, nullptr);
    CRecListsWnd *lists = RecordPane();
    ASSERT_NE(lists, nullptr);
    CTagGrid *grid = lists->Grid(0);
    ASSERT_NE(grid, nullptr);

    // A click on Bea's row.
    ASSERT_TRUE(ClickRow(grid, bea));
    EXPECT_EQ(lists->SelectedRecord(), bea);
    EXPECT_EQ(Box()->GetRecord(), bea);

    // The arrow key down to Cy.
    grid->Box()->setFocus();
    QTest::keyClick(grid->Box()->viewport(), Qt::Key_Down);
    Settle();
    EXPECT_EQ(lists->SelectedRecord(), cy);
    EXPECT_EQ(Box()->GetRecord(), cy);

    // The user works in the box (another tab, the focus in it), then
    // picks Ann in the grid again.
    if (Box()->TabCount() > 1)
        Box()->SelectTab(1);
    QApplication::setActiveWindow(Box()->window());
    Box()->setFocus();
    Settle();
    ASSERT_TRUE(ClickRow(grid, ann));
    EXPECT_EQ(lists->SelectedRecord(), ann);
    EXPECT_EQ(Box()->GetRecord(), ann);

    // Type-ahead: "C" picks Cy.
    grid->Box()->setFocus();
    QTest::keyClick(grid->Box()->viewport(), Qt::Key_C);
    Settle();
    EXPECT_EQ(lists->SelectedRecord(), cy);
    EXPECT_EQ(Box()->GetRecord(), cy);

    // The selection the window makes itself (Go To a record, a row
    // selected by the program): the box follows too.
    m_app->OpenWindow({.kind = SubViewKind::Records, .verb = WindowVerb::ShowRecord, .record = bea});
    Settle();
    EXPECT_EQ(lists->SelectedRecord(), bea);
    EXPECT_EQ(Box()->GetRecord(), bea);
    ASSERT_TRUE(grid->SelectObjectRow(ann));
    Settle();
    EXPECT_EQ(lists->SelectedRecord(), ann);
    EXPECT_EQ(Box()->GetRecord(), ann);
    ASSERT_TRUE(grid->SelectObjectRow(bea));
    Settle();
    EXPECT_EQ(lists->SelectedRecord(), bea);
    EXPECT_EQ(Box()->GetRecord(), bea);
}
