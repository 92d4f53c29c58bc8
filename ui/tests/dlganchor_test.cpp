#include "ui/dlganchor.h"

#include "uitestsupport.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QPushButton>
#include <QSizeGrip>

namespace {

// A parent of 200 x 100 with one control at (20, 30, 60 x 20).
struct AnchorCase
{
    const char *name;
    CDlgAnchorSpec spec;
    QSize newSize;
    QRect expected;
};

class DlgAnchorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        parent.resize(200, 100);
        control = new QWidget(&parent);
        control->setGeometry(20, 30, 60, 20);
    }
    QWidget parent;
    QWidget *control = nullptr;
};

TEST_F(DlgAnchorTest, Relayout_FollowsEachRule)
{
    // Each row: the control's rectangle after the parent grows or shrinks.
    const AnchorCase cases[] = {
        {"moves with the right edge", {0, nullptr, AnchorRight, nullptr, 0, nullptr, AnchorRight, nullptr},
         QSize(300, 150), QRect(120, 30, 60, 20)},
        {"moves with the bottom-right corner",
         {AnchorBottom, nullptr, AnchorRight, nullptr, AnchorBottom, nullptr, AnchorRight, nullptr},
         QSize(300, 150), QRect(120, 80, 60, 20)},
        {"grows in both directions", {0, nullptr, 0, nullptr, AnchorBottom, nullptr, AnchorRight, nullptr},
         QSize(300, 150), QRect(20, 30, 160, 70)},
        {"stays horizontally centred", {0, nullptr, AnchorHCentre, nullptr, 0, nullptr, AnchorHCentre, nullptr},
         QSize(300, 150), QRect(70, 30, 60, 20)},
        {"stays at the centre",
         {AnchorVCentre, nullptr, AnchorHCentre, nullptr, AnchorVCentre, nullptr, AnchorHCentre, nullptr},
         QSize(300, 150), QRect(70, 55, 60, 20)},
        {"grows to the horizontal centre", {0, nullptr, 0, nullptr, 0, nullptr, AnchorHCentre, nullptr},
         QSize(400, 100), QRect(20, 30, 160, 20)},
        // 80 * 1000 / 200 = 400 thousandths; 333 * 400 / 1000 = 133 (truncated).
        {"proportional right edge", {0, nullptr, 0, nullptr, 0, nullptr, AnchorProportional, nullptr},
         QSize(333, 100), QRect(20, 30, 113, 20)},
        {"shrinking keeps the right distance", {0, nullptr, 0, nullptr, 0, nullptr, AnchorRight, nullptr},
         QSize(150, 100), QRect(20, 30, 10, 20)},
        {"left anchored keeps its place", {0, nullptr, AnchorLeft, nullptr, 0, nullptr, AnchorLeft, nullptr},
         QSize(300, 150), QRect(20, 30, 60, 20)},
    };
    for (const AnchorCase &c : cases) {
        SCOPED_TRACE(c.name);
        control->setGeometry(20, 30, 60, 20);
        CDlgAnchor anchor;
        ASSERT_NE(anchor.AddControl(&parent, control, Rect(0, 0, 200, 100), c.spec), nullptr);
        anchor.Relayout(&parent, c.newSize.width(), c.newSize.height());
        EXPECT_EQ(control->geometry(), c.expected);
    }
}

// A wrong kind for an edge's axis, a reference where none is allowed, or none
// where one is required: nothing is registered.
TEST_F(DlgAnchorTest, AddControl_RefusesBadAnchors)
{
    QWidget other(&parent);
    other.setGeometry(0, 0, 10, 10);
    const CDlgAnchorSpec refused[] = {
        {AnchorRefTop, nullptr, 0, nullptr, 0, nullptr, 0, nullptr},   // kind 2 without a reference
        {AnchorLeft, nullptr, 0, nullptr, 0, nullptr, 0, nullptr},     // kind 4 on a top edge
        {0, &other, 0, nullptr, 0, nullptr, 0, nullptr},               // kind 0 with a reference
        {0, nullptr, AnchorBottom, nullptr, 0, nullptr, 0, nullptr},   // kind 3 on a left edge
        {0, nullptr, 0, nullptr, 0, nullptr, AnchorProportional, &other},
        {0, nullptr, 0, nullptr, 0, nullptr, 9, nullptr},
    };
    CDlgAnchor anchor;
    for (const CDlgAnchorSpec &spec : refused)
        EXPECT_EQ(anchor.AddControl(&parent, control, Rect(0, 0, 200, 100), spec), nullptr);
    EXPECT_EQ(anchor.Count(), 0);
}

// A top edge of kind 3 with a reference keeps the same distance below the
// reference's bottom, which itself follows the parent's bottom.
TEST_F(DlgAnchorTest, ReferenceBottom_FollowsMovedReference)
{
    auto *list = new QWidget(&parent);
    list->setGeometry(10, 10, 100, 40);   // bottom 50
    control->setGeometry(10, 60, 60, 20); // 10 below the list
    CDlgAnchor anchor;
    // Registered first, so the reference's new place is evaluated, not read.
    ASSERT_NE(anchor.AddControl(&parent, control, Rect(0, 0, 200, 100),
                                {AnchorBottom, list, 0, nullptr, AnchorBottom, list, 0, nullptr}),
              nullptr);
    ASSERT_NE(anchor.AddControl(&parent, list, Rect(0, 0, 200, 100),
                                {0, nullptr, 0, nullptr, AnchorBottom, nullptr, 0, nullptr}),
              nullptr);
    anchor.Relayout(&parent, 200, 180);
    EXPECT_EQ(list->geometry(), QRect(10, 10, 100, 120));
    EXPECT_EQ(control->geometry(), QRect(10, 140, 60, 20));
}

// A left edge of kind 4 referring to a control whose left edge is anchored
// to the right follows that control's new left edge.
TEST_F(DlgAnchorTest, ReferenceLeft_FollowsAnchoredReference)
{
    auto *button = new QWidget(&parent);
    button->setGeometry(150, 10, 40, 20);
    control->setGeometry(100, 10, 40, 20);   // 50 left of the button
    CDlgAnchor anchor;
    anchor.AddControl(&parent, button, Rect(0, 0, 200, 100),
                      {0, nullptr, AnchorRight, nullptr, 0, nullptr, AnchorRight, nullptr});
    anchor.AddControl(&parent, control, Rect(0, 0, 200, 100),
                      {0, nullptr, AnchorLeft, button, 0, nullptr, AnchorLeft, button});
    anchor.Relayout(&parent, 260, 100);
    EXPECT_EQ(button->geometry(), QRect(210, 10, 40, 20));
    EXPECT_EQ(control->geometry(), QRect(160, 10, 40, 20));
}

// Two controls that refer to each other must not recurse without end.
TEST_F(DlgAnchorTest, ReferenceCycle_DoesNotHang)
{
    auto *a = new QWidget(&parent);
    a->setGeometry(10, 10, 40, 20);
    auto *b = new QWidget(&parent);
    b->setGeometry(60, 10, 40, 20);
    CDlgAnchor anchor;
    ASSERT_NE(anchor.AddControl(&parent, a, Rect(0, 0, 200, 100),
                                {0, nullptr, AnchorLeft, b, 0, nullptr, AnchorLeft, b}), nullptr);
    ASSERT_NE(anchor.AddControl(&parent, b, Rect(0, 0, 200, 100),
                                {0, nullptr, AnchorLeft, a, 0, nullptr, AnchorLeft, a}), nullptr);
    anchor.Relayout(&parent, 300, 100);
    SUCCEED();
}

// SetAnchors after a control was widened measures from its new rectangle.
TEST_F(DlgAnchorTest, SetAnchors_RemeasuresAfterResize)
{
    CDlgAnchor anchor;
    CDlgAnchorEntry *entry = anchor.AddControl(&parent, control, Rect(0, 0, 200, 100),
                                               {0, nullptr, AnchorRight, nullptr, 0, nullptr, AnchorRight, nullptr});
    ASSERT_NE(entry, nullptr);
    control->setGeometry(20, 30, 100, 20);
    ASSERT_TRUE(anchor.SetAnchors(entry, &parent, control, Rect(0, 0, 200, 100),
                                  {0, nullptr, AnchorRight, nullptr, 0, nullptr, AnchorRight, nullptr}));
    anchor.Relayout(&parent, 300, 100);
    EXPECT_EQ(control->geometry(), QRect(120, 30, 100, 20));
}

// The resizable-dialog pattern: minimum size, size grip 1875 in the corner,
// controls follow real resizes, the grip hides while maximised.
TEST(DlgAnchorResizing, Dialog_FollowsResizeEvents)
{
    QDialog dialog;
    dialog.resize(300, 200);
    auto *ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setGeometry(200, 160, 80, 24);
    CDlgAnchor anchor;
    anchor.AddControl(&dialog, ok, Rect(0, 0, 300, 200),
                      {AnchorBottom, nullptr, AnchorRight, nullptr, AnchorBottom, nullptr, AnchorRight, nullptr});
    QWidget *grip = anchor.InstallResizing(&dialog);
    ASSERT_NE(grip, nullptr);
    EXPECT_EQ(grip->objectName(), QStringLiteral("1875"));
    EXPECT_EQ(dialog.minimumSize(), QSize(300, 200));
    dialog.show();
    dialog.resize(400, 260);
    QApplication::processEvents();
    EXPECT_EQ(ok->geometry(), QRect(300, 220, 80, 24));
    EXPECT_EQ(grip->geometry().bottomRight(), QPoint(399, 259));
    dialog.showMaximized();
    QApplication::processEvents();
    if (dialog.isMaximized())
        EXPECT_FALSE(grip->isVisible());
}

} // namespace
