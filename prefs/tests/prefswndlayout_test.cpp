#include "prefs/prefswndlayout.h"

#include "prefs/prefscoldata.h"
#include "prefs/prefvalues.h"
#include "prefs/tests/qstringprint.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QRect>
#include <QVariant>

namespace {

// A list with settable column widths that records whether it was refreshed.
class FakeBox : public CPrefsColumnBox
{
public:
    explicit FakeBox(QList<int> widths) : m_widths(std::move(widths)) {}
    int ColumnCount() const override { return int(m_widths.size()); }
    int ColumnWidth(int column) const override { return m_widths.at(column); }
    void SetColumnWidth(int column, int width) override { m_widths[column] = width; }
    void ColumnWidthsChanged() override { ++refreshed; }

    QList<int> m_widths;
    int refreshed = 0;
};

// Catches group replacement that loses the text after the group or miscounts
// the bars when the group does not exist yet.
TEST(CPrefsWndLayout_ReplaceGroup_KeepsOtherGroups, Table)
{
    struct Case
    {
        const char *text;
        int group;
        QList<int> widths;
        const char *expected;
    };
    const Case cases[] = {
        {"10,20|30", 3, {5, 6}, "10,20|30||5,6|"},
        {"10,20|30", 0, {1, 2}, "1,2|30"},
        {"10,20|30", 1, {5}, "10,20|5|"},
        {"10,20|30|40", 1, {7}, "10,20|7|40"},
        {"", 0, {1}, "1|"},
        {"", 2, {1}, "||1|"},
        {"10,20|30", -1, {8, 9}, "8,9"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " group " << c.group);
        EXPECT_EQ(CPrefsWndLayout::ReplaceGroup(QString::fromUtf8(c.text), c.group, c.widths),
                  QString::fromUtf8(c.expected));
    }
}

// Catches reading the wrong group, or widths of a missing group.
TEST(CPrefsWndLayout_GroupWidths_FindsGroup, Table)
{
    const QString text = QStringLiteral("120,80|60,60,200||7");
    EXPECT_EQ(CPrefsWndLayout::GroupWidths(text, 0), (QList<int>{120, 80}));
    EXPECT_EQ(CPrefsWndLayout::GroupWidths(text, 1), (QList<int>{60, 60, 200}));
    EXPECT_TRUE(CPrefsWndLayout::GroupWidths(text, 2).isEmpty());
    EXPECT_EQ(CPrefsWndLayout::GroupWidths(text, 3), (QList<int>{7}));
    EXPECT_TRUE(CPrefsWndLayout::GroupWidths(text, 4).isEmpty());
    EXPECT_TRUE(CPrefsWndLayout::GroupWidths(QString(), 0).isEmpty());
}

// Catches width lists that grow past the stored 80-character limit.
TEST(CPrefsWndLayout_FormatWidths_StaysWithinLimit, ManyColumns)
{
    const QList<int> widths(40, 1234);
    const QString text = CPrefsWndLayout::FormatWidths(widths);
    EXPECT_LE(text.size(), 80);
    EXPECT_GT(text.size(), 60);
    EXPECT_TRUE(CPrefsWndLayout::FormatWidths({1, 2, 3}) == QStringLiteral("1,2,3"));
}

// Catches restored widths that are unusably small or wider than the screen.
TEST(CPrefsWndLayout_ApplyColumnWidths_ClampsToScreen, SmallAndHuge)
{
    const int saved = Prefs::maxColumnWidth;
    Prefs::maxColumnWidth = 1000;
    CPrefsWndLayout layout;
    layout.SetColumnWidths({2, 5000, 150}, 1);
    FakeBox box({50, 50});
    layout.ApplyColumnWidths(box, 1);
    EXPECT_EQ(box.m_widths, (QList<int>{4, 1000}));
    EXPECT_EQ(box.refreshed, 1);

    FakeBox source({11, 22, 33});
    layout.SaveColumnWidths(source, 0);
    EXPECT_EQ(layout.columnWidths, QStringLiteral("11,22,33|2,5000,150|"));
    Prefs::maxColumnWidth = saved;
}

// Catches windows restored off screen, or a fit applied a second time to a
// rectangle set during the run.
TEST(CPrefsWndLayout_PlaceWindow_FitsOnceThenKeeps, OffScreen)
{
    const Rect screen(0, 0, 1920, 1080);
    CPrefsWndLayout layout;
    layout.rect = Rect(3000, 100, 3400, 400); // on a monitor that is gone
    auto place = layout.PlaceWindow(Rect(), Rect(), screen, false);
    ASSERT_TRUE(place.has_value());
    EXPECT_EQ(*place, Rect(1520, 100, 1920, 400));
    EXPECT_FALSE(layout.fitToScreen);

    layout.rect = Rect(3000, 100, 3400, 400); // set during this run: used as is
    place = layout.PlaceWindow(Rect(), Rect(), screen, false);
    EXPECT_EQ(*place, Rect(3000, 100, 3400, 400));

    CPrefsWndLayout empty;
    EXPECT_FALSE(empty.PlaceWindow(Rect(0, 0, 200, 100), Rect(), screen, false).has_value());
    place = empty.PlaceWindow(Rect(0, 0, 200, 100), Rect(100, 100, 500, 300), screen, true);
    EXPECT_EQ(*place, Rect(200, 150, 400, 250));
}

// Catches ApplyTo writing the wrong geometry into the window.
TEST(CPrefsWndLayout_ApplyTo_SetsGeometry, PropertyWindow)
{
    QObject window;
    window.setProperty("geometry", QRect(0, 0, 50, 40));
    CPrefsWndLayout layout;
    layout.fitToScreen = false;
    layout.rect = Rect(10, 20, 110, 220);
    layout.ApplyTo(&window);
    EXPECT_EQ(window.property("geometry").toRect(), QRect(10, 20, 100, 200));
}

} // namespace
