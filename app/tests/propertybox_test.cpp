// The Property Box inside the application: it follows the Records Window's
// selection, its edits reach the record tree as one undo step each and are
// broadcast, Undo brings the old value back into the box, and docking keeps
// what is shown.

#include "app/tests/appfixture.h"

#include "app/broadcastsink.h"
#include "app/gedcomio.h"
#include "app/qkdoc.h"
#include "app/propertyboxhost.h"
#include "app/qkapp.h"
#include "app/qkview.h"
#include "recordlists/ui/recordssubview.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"
#include "propbox/datactledit.h"
#include "propbox/datactlenum.h"
#include "propbox/propertydlg.h"
#include "recordlists/ui/reclistswnd.h"
#include "ui/treegrid.h"
#include "ui/treegridheaddlg.h"
#include "recordlists/ui/taggrid.h"
#include "ui/treebox.h"
#include "workspace/workspacehost.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QLineEdit>
#include <QToolBar>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

struct HintRecorder : CQkBroadcastSink
{
    void OnBroadcastUpdate(CQkView *, BroadcastHint hint, void *) override { hints.push_back(hint); }
    int Count(BroadcastHint hint) const { return int(std::count(hints.begin(), hints.end(), hint)); }
    std::vector<BroadcastHint> hints;
};

QString FieldText(CDataNode *record, int typeId)
{
    CDataNode *node = record ? record->FindChild(typeId) : nullptr;
    QString out;
    if (node)
        node->GetText(out);
    return out;
}

class PropertyBoxInApp : public AppTest
{
protected:
    CDataCtl *Field(CPropertyDlg *box, const char *path) const
    {
        auto *ctl = box->findChild<CDataCtl *>(QString::fromLatin1(path));
        return ctl && ctl->GetEditWnd() ? ctl : nullptr;
    }
};

} // namespace

TEST_F(PropertyBoxInApp, FollowsSelection_EditsAreUndoStepsAndBroadcast)
{
    ASSERT_TRUE(StartAppOnSmith());
    CQkView *view = m_app->OpenView(SubViewKind::Records);
    ASSERT_NE(view, nullptr);
    auto *sub = dynamic_cast<CRecordsSubView *>(view->GetSubView());
    ASSERT_NE(sub, nullptr);

    m_app->OpenWindow({.kind = WindowKind::PropertyBox});
    CPropertyDlg *box = FindPropertyBox(m_app.get());
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(IsPropertyBoxShown(box));

    // Moving the selection in the Records Window shows the record in the box
    // once the selection has settled (idle time).
    CRecListsWnd *lists = sub->Window()->RecordPane();
    ASSERT_TRUE(lists->SelectKindTab(0));
    CTagGrid *grid = lists->Grid(0);
    ASSERT_NE(grid, nullptr);
    ASSERT_GE(grid->Box()->ShownRowCount(), 2);
    CTreeBoxItem *row = grid->Box()->GetItemAtRow(1);
    const QPoint at(grid->GetLabelLeft(row) + 4 - grid->Box()->HorizontalPosition(),
                    grid->Box()->RowTop(row) + grid->Box()->RowHeight() / 2);
    QTest::mouseClick(grid->Box()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    SpinIdle();
    CRecordNode *second = lists->SelectedRecord();
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(box->GetRecord(), second);

    // Typing an occupation and leaving the field: one undo step, DataChanged to
    // every listener, the Records Window among them.
    HintRecorder recorder;
    const QString oldOccupation = FieldText(second, TypeId::OCCU);
    CDataCtl *occupation = Field(box, "INDI.OCCU[preferred]");
    ASSERT_NE(occupation, nullptr);
    const int steps = CUndoLog::GetStepCount();
    QApplication::setActiveWindow(box->window());
    occupation->GetEditWnd()->setFocus();
    occupation->SelectAll();
    QTest::keyClicks(occupation->GetEditWnd(), QStringLiteral("Wheelwright"));
    QTest::keyClick(occupation->GetEditWnd(), Qt::Key_Tab);
    EXPECT_EQ(FieldText(second, TypeId::OCCU), QStringLiteral("Wheelwright"));
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    EXPECT_GE(recorder.Count(BroadcastHint::DataChanged), 1);
    SpinIdle();
    EXPECT_EQ(lists->SelectedRecord(), second);
    EXPECT_EQ(box->GetRecord(), second);

    // Undo puts the old value back in the tree and in the box.
    ASSERT_TRUE(CUndoLog::Undo());
    CDataNode::BroadcastAndCommit();
    SpinIdle();
    EXPECT_EQ(FieldText(second, TypeId::OCCU), oldOccupation);
    EXPECT_EQ(lists->SelectedRecord(), second);
    EXPECT_EQ(box->GetRecord(), second);
    occupation = Field(box, "INDI.OCCU[preferred]");
    ASSERT_NE(occupation, nullptr);
    EXPECT_EQ(occupation->GetText(), oldOccupation);

    // Floating and docking again keep the record shown.
    QAction *floatButton = box->ToolBar()->findChild<QAction *>(QString::number(CPropertyDlg::CmdFloat));
    ASSERT_NE(floatButton, nullptr);
    const bool docked = box->IsDocked();
    floatButton->trigger();
    EXPECT_NE(box->IsDocked(), docked);
    floatButton->trigger();
    EXPECT_EQ(box->IsDocked(), docked);
    EXPECT_EQ(box->GetRecord(), second);
}

// Catches a drop-down in the box that needed two clicks: one click on the
// Sex field (coming from the Records Window) opens its list, and a click on
// an entry picks it, as one undo step.
TEST_F(PropertyBoxInApp, SexDropDown_OneClickOpensTheList)
{
    ASSERT_TRUE(StartAppOnSmith());
    CQkView *view = m_app->OpenView(SubViewKind::Records);
    auto *sub = view ? dynamic_cast<CRecordsSubView *>(view->GetSubView()) : nullptr;
    ASSERT_NE(sub, nullptr);
    m_app->OpenWindow({.kind = WindowKind::PropertyBox});
    CPropertyDlg *box = FindPropertyBox(m_app.get());
    ASSERT_NE(box, nullptr);
    CRecListsWnd *lists = sub->Window()->RecordPane();
    ASSERT_TRUE(lists->SelectKindTab(0));
    CTagGrid *grid = lists->Grid(0);
    CTreeBoxItem *row = grid->Box()->GetItemAtRow(0);
    ASSERT_NE(row, nullptr);
    QApplication::setActiveWindow(grid->window());
    QTest::mouseClick(grid->Box()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(grid->GetLabelLeft(row) + 4 - grid->Box()->HorizontalPosition(),
                             grid->Box()->RowTop(row) + grid->Box()->RowHeight() / 2));
    SpinIdle();
    CRecordNode *person = lists->SelectedRecord();
    ASSERT_EQ(box->GetRecord(), person);
    auto *sex = box->findChild<CDataCtlEnum *>(QStringLiteral("INDI.SEX"));
    ASSERT_NE(sex, nullptr);
    const QString before = FieldText(person, TypeId::SEX);
    const int steps = CUndoLog::GetStepCount();

    QTest::mouseClick(sex, Qt::LeftButton, {}, QPoint(5, sex->height() / 2));
    SpinIdle();
    CDCE_DropListBox *list = sex->DropList();
    ASSERT_TRUE(list && list->isVisible()) << "the first click did not leave the list open";
    const int pick = sex->GetCurSel() == 1 ? 0 : 1;
    const QPoint at = list->visualItemRect(list->item(pick)).center();
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
    SpinIdle();
    EXPECT_EQ(sex->DropList(), nullptr);
    EXPECT_NE(FieldText(person, TypeId::SEX), before);
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
}

// A closed box is not opened by a selection: the selection only follows into
// a box the user has open.
TEST_F(PropertyBoxInApp, ClosedBox_StaysClosedWhenTheSelectionMoves)
{
    ASSERT_TRUE(StartAppOnSmith());
    CQkView *view = m_app->OpenView(SubViewKind::Records);
    auto *sub = view ? dynamic_cast<CRecordsSubView *>(view->GetSubView()) : nullptr;
    ASSERT_NE(sub, nullptr);
    m_app->CloseToolWindow(ToolWindow::PropertyBox);
    SpinIdle();
    sub->Window()->RecordPane()->ShowRecord(CDataNode::GetRecordRoot(0)->GetFirstChild());
    SpinIdle();
    CPropertyDlg *box = FindPropertyBox(m_app.get());
    EXPECT_FALSE(IsPropertyBoxShown(box));

    // Opened again, the box shows what the Records Window has selected.
    m_app->OpenWindow({.kind = WindowKind::PropertyBox});
    box = FindPropertyBox(m_app.get());
    ASSERT_TRUE(IsPropertyBoxShown(box));
    EXPECT_EQ(box->GetRecord(), sub->Window()->RecordPane()->SelectedRecord());
    EXPECT_NE(box->GetRecord(), nullptr);
}

// A box that showed a person of one file writes nothing into the next file:
// the user types in the Records Window's filter of file B while the box still
// held a person of file A (with its Sex field active), then saves B. B must be
// written exactly as it is written when no box was ever about.
TEST_F(PropertyBoxInApp, AnotherFileOpened_BoxWritesNothingIntoIt)
{
    const QString other = Home() + QStringLiteral("/files/Penhale.ged");
    AppTestWriteFile(other, "0 HEAD\n1 SOUR LINDOREL\n2 VERS 7.0.7\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n"
                            "1 CHAR UTF-8\n"
                            "0 @I1@ INDI\n1 NAME Rose /Penhale/\n1 SEX F\n1 FAMS @F1@\n"
                            "0 @I2@ INDI\n1 NAME Jory /Penhale/\n1 SEX M\n1 FAMS @F1@\n"
                            "0 @I3@ INDI\n1 NAME Tamsin /Penhale/\n1 SEX F\n1 FAMC @F1@\n"
                            "0 @I4@ INDI\n1 NAME Kitto /Penhale/\n1 SEX M\n1 FAMC @F1@\n"
                            "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n1 CHIL @I3@\n1 CHIL @I4@\n0 TRLR\n");
    ASSERT_TRUE(StartAppOnSmith());
    const QString smith = m_app->ProjectFilePath();
    auto written = [this](const QString &name) {
        const QString out = Home() + QLatin1Char('/') + name;
        QString error;
        bool exception = false;
        EXPECT_TRUE(m_app->GetGedcomIo().Write(out, m_app->GetDocPathName(), &error, &exception));
        QFile file(out);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QList<QByteArray> lines = file.readAll().split('\n');
        // The header's date and time change from one write to the next.
        lines.erase(std::remove_if(lines.begin(), lines.end(),
                                   [](const QByteArray &l) { return l.startsWith("1 DATE") || l.startsWith("2 TIME"); }),
                    lines.end());
        return lines;
    };
    // What B writes with no box about.
    m_app->CloseToolWindow(ToolWindow::PropertyBox);
    m_app->OpenDocumentFile(other);
    ASSERT_EQ(m_app->GetDocPathName(), other);
    const QList<QByteArray> expected = written(QStringLiteral("expected.ged"));

    // File A with the box showing a person and its Sex field in use. The box
    // is opened in the Focus Window too: that window remembers the box as it
    // was there ("Remember Property Box State"), and it becomes active again
    // while file B replaces A.
    m_app->OpenDocumentFile(smith);
    m_app->OpenWindow({.kind = WindowKind::PropertyBox});
    CQkView *view = m_app->OpenView(SubViewKind::Records);
    auto *sub = view ? dynamic_cast<CRecordsSubView *>(view->GetSubView()) : nullptr;
    ASSERT_NE(sub, nullptr);
    m_app->OpenWindow({.kind = WindowKind::PropertyBox});
    CPropertyDlg *box = FindPropertyBox(m_app.get());
    ASSERT_TRUE(IsPropertyBoxShown(box));
    CDataNode *person = CDataNode::GetRecordRoot(0)->GetFirstChild();
    box->ShowRecord(person);
    SpinIdle();
    auto *sex = box->findChild<CDataCtlEnum *>(QStringLiteral("INDI.SEX"));
    ASSERT_NE(sex, nullptr);
    QApplication::setActiveWindow(box->window());
    sex->setFocus();
    SpinIdle();

    // File B, then the filter.
    m_app->OpenDocumentFile(other);
    ASSERT_EQ(m_app->GetDocPathName(), other);
    // The box let go of A's person; following the selection, it shows B's
    // current person.
    EXPECT_EQ(box->GetRecord(), WorkspaceHost()->CurrentRecord());
    view = m_app->OpenView(SubViewKind::Records, nullptr, true);
    sub = view ? dynamic_cast<CRecordsSubView *>(view->GetSubView()) : nullptr;
    ASSERT_NE(sub, nullptr);
    CRecListsWnd *lists = sub->Window()->RecordPane();
    ASSERT_TRUE(lists->SelectKindTab(0));
    CTagGrid *grid = lists->Grid(0);
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(grid->FilterBar(), nullptr);
    QLineEdit *filter = grid->FilterBar()->Field(0);
    ASSERT_NE(filter, nullptr);
    QApplication::setActiveWindow(filter->window());
    filter->setFocus();
    QTest::keyClicks(filter, QStringLiteral("Pen"));
    SpinIdle();
    filter->clear();
    SpinIdle();

    EXPECT_FALSE(m_app->GetDocument()->IsModified());
    EXPECT_EQ(written(QStringLiteral("after.ged")), expected);
}
