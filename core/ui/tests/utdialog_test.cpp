#include "core/ui/utdialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "core/geometry.h"

namespace {

class UtDialog : public ::testing::Test
{
protected:
    QDialog dialog;
    QCheckBox *check = new QCheckBox(&dialog);
    QComboBox *comboA = new QComboBox(&dialog);
    QComboBox *comboB = new QComboBox(&dialog);
    QLineEdit *edit = new QLineEdit(&dialog);
    QLabel *label = new QLabel(&dialog);

    void SetUp() override
    {
        check->setObjectName("101");
        comboA->setObjectName("102");
        comboB->setObjectName("103");
        edit->setObjectName("104");
        label->setObjectName("105");
    }
};

TEST_F(UtDialog, DDXCheckBool_BothWaysMissingControlIgnored)
{
    bool value = true;
    UtDDXCheckBool(&dialog, false, 101, &value);
    EXPECT_TRUE(check->isChecked());
    check->setChecked(false);
    UtDDXCheckBool(&dialog, true, 101, &value);
    EXPECT_FALSE(value);
    value = true;
    UtDDXCheckBool(&dialog, true, 999, &value);
    EXPECT_TRUE(value);
}

// An index out of range shows the first item instead of nothing.
TEST_F(UtDialog, DDXComboIndex_OutOfRangeSelectsFirst)
{
    comboA->addItems({"a", "b", "c"});
    for (int shown : {2, 7, -1}) {
        SCOPED_TRACE(shown);
        int value = shown;
        UtDDXComboIndex(&dialog, false, 102, &value);
        EXPECT_EQ(comboA->currentIndex(), shown == 2 ? 2 : 0);
    }
    comboA->setCurrentIndex(1);
    int value = -5;
    UtDDXComboIndex(&dialog, true, 102, &value);
    EXPECT_EQ(value, 1);
}

TEST_F(UtDialog, FixedPoint_ShowAndReadTable)
{
    struct Show { int value; int decimals; const char *text; };
    const Show shows[] = {{1250, 2, "12.5%"}, {1200, 2, "12%"}, {5, 2, "0.05%"},
                          {7, 0, "7%"},       {-150, 2, "-1.5%"}};
    for (const Show &s : shows) {
        SCOPED_TRACE(s.text);
        int v = s.value;
        UtDDXFixedPoint(&dialog, false, 104, s.decimals, "%", &v);
        EXPECT_EQ(edit->text(), QString(s.text));
    }
    struct Read { const char *text; int decimals; int value; };
    const Read reads[] = {{"12.5%", 2, 1250}, {"  12", 2, 1200},  {"12.345", 2, 1234},
                          {".5", 2, 50},      {"abc", 2, 0},      {"3.", 2, 300},
                          {"99999999999999", 2, INT_MAX}};
    for (const Read &r : reads) {
        SCOPED_TRACE(r.text);
        edit->setText(r.text);
        int v = -1;
        UtDDXFixedPoint(&dialog, true, 104, r.decimals, "%", &v);
        EXPECT_EQ(v, r.value);
    }
}

// Tables fill several combos; each combo is emptied once; data by index or given.
TEST_F(UtDialog, FillComboBoxes_TablesAndData)
{
    comboA->addItem("stale");
    const UtComboItem items[] = {{102, "Colour"}, {103, "Left"}, {102, "Centre"}, {999, "lost"}};
    UtFillComboBoxes(&dialog, items, 4, true, true);
    ASSERT_EQ(comboA->count(), 2);
    EXPECT_EQ(comboA->itemText(0), QString("Color"));
    EXPECT_EQ(comboA->itemText(1), QString("Center"));
    EXPECT_EQ(comboA->itemData(1).toLongLong(), 1);
    EXPECT_EQ(comboB->count(), 1);

    const UtComboDataItem data[] = {{103, "Ten", 10}, {103, "Twenty", 20}};
    UtFillComboBoxesWithData(&dialog, data, 2, false);
    EXPECT_EQ(comboB->count(), 2);
    EXPECT_EQ(UtFindComboItemByData(comboB, 20), 1);
    EXPECT_EQ(UtFindComboItemByData(comboB, 30), -1);
    EXPECT_TRUE(UtSelectComboByData(comboB, 20));
    qint64 sel = 0;
    EXPECT_TRUE(UtGetComboSelData(comboB, &sel));
    EXPECT_EQ(sel, 20);
    EXPECT_FALSE(UtSelectComboByData(comboB, 30));
    comboB->setCurrentIndex(-1);
    EXPECT_FALSE(UtGetComboSelData(comboB, &sel));
}

TEST_F(UtDialog, WindowTextAndSpelling)
{
    label->setText("Box Colour Behaviour");
    UtDlgItemToAmericanSpelling(&dialog, 105);
    EXPECT_EQ(label->text(), QString("Box Color Behavior"));
    UtSetWindowTextIfChanged(label, "Same");
    EXPECT_EQ(UtGetWindowText(label), QString("Same"));
    UtSetWindowTextIfChanged(&dialog, "Title");
    EXPECT_EQ(dialog.windowTitle(), QString("Title"));
}

TEST_F(UtDialog, ShowFocusAndPlace)
{
    dialog.resize(300, 200);
    dialog.show();
    UtShowWindow(label, false);
    EXPECT_TRUE(label->isHidden());
    UtShowWindow(label, true);
    EXPECT_FALSE(label->isHidden());

    dialog.activateWindow();
    edit->setFocus();
    QApplication::processEvents();
    if (QApplication::focusWidget() == edit) {
        EXPECT_TRUE(UtFocusIsWithin(&dialog));
        EXPECT_TRUE(UtFocusIsWithin(edit));
        EXPECT_FALSE(UtFocusIsWithin(label));
    }

    label->resize(100, 50);
    UtPlaceChildWindow(&dialog, label, -10, 500);
    EXPECT_EQ(label->pos(), QPoint(0, 150));
    UtPlaceChildWindow(&dialog, label, 20, 30);
    EXPECT_EQ(label->pos(), QPoint(20, 30));
}


// Tracking ends with the button release inside, or without a click when the mouse leaves.
TEST(UtTrackMouse, ReleaseInsideOrLeave)
{
    QWidget w;
    w.resize(100, 100);
    w.show();
    auto post = [&](QEvent::Type type, QPoint local, Qt::MouseButton button) {
        const QPointF global = w.mapToGlobal(QPointF(local));
        QCoreApplication::postEvent(&w, new QMouseEvent(type, QPointF(local), global, button,
                                                        type == QEvent::MouseMove ? Qt::NoButton : button,
                                                        Qt::NoModifier));
    };
    post(QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton); // swallowed
    post(QEvent::MouseMove, {20, 20}, Qt::NoButton);
    post(QEvent::MouseButtonRelease, {20, 21}, Qt::RightButton);
    int message = 0;
    QPoint point;
    EXPECT_TRUE(UtTrackMouseInRect(&w, Rect(0, 0, 50, 50), &message, &point));
    EXPECT_EQ(message, kWmRButtonUp);
    EXPECT_EQ(point, QPoint(20, 21));

    post(QEvent::MouseMove, {70, 10}, Qt::NoButton);
    post(QEvent::MouseButtonRelease, {20, 20}, Qt::LeftButton);
    message = 0;
    EXPECT_FALSE(UtTrackMouseInRect(&w, Rect(0, 0, 50, 50), &message, &point));
    EXPECT_EQ(message, 0);
    QCoreApplication::processEvents(); // the stray release
}

} // namespace

// Remembered window rectangles come back where they can be seen: saved at a
// larger scale (title bar above the screen), off to the right of a screen
// since removed, larger than the screen; a rectangle on screen stays put.
TEST(UtFitOnScreens, BringsRememberedWindowsOntoTheScreen)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect area = screen->availableGeometry();
    struct Case
    {
        const char *name;
        QRect saved;
        bool unchanged;
    };
    const Case cases[] = {
        {"on screen", QRect(area.left() + 10, area.top() + 10, area.width() / 2, area.height() / 2), true},
        {"title bar above the top", QRect(area.left() + 10, area.top() - 120, area.width() / 2, area.height() / 2), false},
        {"left of the screen", QRect(area.left() - 300, area.top() + 10, 400, 300), false},
        {"on a screen since removed", QRect(area.right() + 500, area.top() + 10, 400, 300), false},
        {"larger than the screen",
         QRect(area.left() - 50, area.top() - 50, area.width() * 3 / 2, area.height() * 3 / 2), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QRect fitted = UtFitOnScreens(c.saved);
        EXPECT_TRUE(area.contains(fitted)) << fitted.x() << "," << fitted.y() << " " << fitted.width() << "x"
                                           << fitted.height();
        EXPECT_EQ(fitted.size(), c.saved.size().boundedTo(area.size()));
        if (c.unchanged)
            EXPECT_EQ(fitted, c.saved);
    }
}
