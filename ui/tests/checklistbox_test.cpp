// Check list boxes: toggling by mouse and Space in the automatic styles,
// manual styles left to the program, disabled items, the owner sink.

#include "ui/checklistbox.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

namespace {

class CheckListTest : public ::testing::Test
{
protected:
    template <typename T>
    T *Make(int style, bool extended = false)
    {
        auto *list = new T;
        EXPECT_TRUE(list->Create(&host, 1200, false, extended));
        list->SetCheckStyle(style);
        for (int i = 0; i < 4; ++i)
            list->AddString(QStringLiteral("Item %1").arg(i), quintptr(100 + i));
        list->resize(200, 150);
        host.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
        return list;
    }
    QPoint checkPoint(CUACheckListBox *l, int i) const
    {
        const QRect r = l->visualItemRect(l->item(i));
        return QPoint(r.left() + 4, r.center().y());
    }
    QPoint textPoint(CUACheckListBox *l, int i) const
    {
        const QRect r = l->visualItemRect(l->item(i));
        return QPoint(r.left() + 60, r.center().y());
    }
    QWidget host;
};

} // namespace

TEST(CUACheckListBox_NextState, TwoAndThreeStates)
{
    CUACheckListBox two;
    two.SetCheckStyle(CUACheckListBox::kAuto2);
    EXPECT_EQ(two.NextState(0), 1);
    EXPECT_EQ(two.NextState(1), 0);
    CUACheckListBox three;
    three.SetCheckStyle(CUACheckListBox::kAuto3);
    EXPECT_EQ(three.NextState(0), 1);
    EXPECT_EQ(three.NextState(1), 2);
    EXPECT_EQ(three.NextState(2), 0);
}

TEST_F(CheckListTest, Automatic_ClickCheckToggles_TextOnlySelects)
{
    auto *l = Make<CUACheckListBox>(CUACheckListBox::kAuto2);
    QSignalSpy spy(l, &CUACheckListBox::checkChanged);
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, checkPoint(l, 1));
    EXPECT_EQ(l->GetCheck(1), 1);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(l->item(1)->data(Qt::CheckStateRole).toInt(), int(Qt::Checked)); // what screen readers see
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, textPoint(l, 2));
    EXPECT_EQ(l->GetCheck(2), 0);
    EXPECT_EQ(l->currentRow(), 2);
    QTest::keyClick(l, Qt::Key_Space);
    EXPECT_EQ(l->GetCheck(2), 1);
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(CheckListTest, Manual_NeverTogglesAndTwoStateRefusesThird)
{
    auto *l = Make<CUACheckListBox>(CUACheckListBox::kManual2);
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, checkPoint(l, 0));
    l->setCurrentRow(0);
    QTest::keyClick(l, Qt::Key_Space);
    EXPECT_EQ(l->GetCheck(0), 0);
    l->SetCheck(0, 2);
    EXPECT_EQ(l->GetCheck(0), 0);
    l->SetCheck(0, 1);
    EXPECT_EQ(l->GetCheck(0), 1);
}

// Toggling one selected item of an extended selection gives all selected
// enabled items its new state, and skips the disabled one.
TEST_F(CheckListTest, Extended_ToggleAppliesToSelectedEnabled)
{
    auto *l = Make<CUACheckListBox>(CUACheckListBox::kAuto2, true);
    l->Enable(2, false);
    for (int i : {0, 2, 3})
        l->item(i)->setSelected(true);
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, checkPoint(l, 0));
    EXPECT_EQ(l->GetCheck(0), 1);
    EXPECT_EQ(l->GetCheck(2), 0);
    EXPECT_EQ(l->GetCheck(3), 1);
    EXPECT_EQ(l->GetCheck(1), 0);
    // A disabled item ignores clicks.
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, checkPoint(l, 2));
    EXPECT_EQ(l->GetCheck(2), 0);
    EXPECT_FALSE(l->IsEnabled(2));
}

namespace {
struct ListSink : CUCheckListBoxSink
{
    std::vector<int> clicks;
    bool allowDbl = true;
    int dbl = 0;
    void OnCheckListClick(int i) override { clicks.push_back(i); }
    bool OnCheckListDblClk(CUCheckListBox *, int, bool) override { ++dbl; return allowDbl; }
};
} // namespace

// The derived list toggles on its check box even in the manual styles, a
// click on an indeterminate item checks it, and the sink hears the click.
TEST_F(CheckListTest, Derived_ClickTogglesAndReports)
{
    auto *l = Make<CUCheckListBox>(CUACheckListBox::kManual3);
    ListSink sink;
    l->SetSink(&sink);
    l->SetCheck(1, 2);
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, checkPoint(l, 1));
    EXPECT_EQ(l->GetCheck(1), 1);
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, checkPoint(l, 1));
    EXPECT_EQ(l->GetCheck(1), 0);
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, textPoint(l, 3));
    EXPECT_EQ(l->GetCheck(3), 0);
    EXPECT_EQ(sink.clicks, std::vector<int>({1, 1, 3}));
    sink.allowDbl = false;
    QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, textPoint(l, 0));
    EXPECT_GE(sink.dbl, 1);

    EXPECT_EQ(l->FindItemData(102), 2);
    EXPECT_EQ(l->FindItemData(7), -1);
    CUCheckListBox empty;
    EXPECT_EQ(empty.FindItemData(0), -1);
    EXPECT_EQ(l->GetItemData(3), quintptr(103));
}
