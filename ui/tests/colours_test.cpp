#include "ui/colours.h"

#include "core/profile.h"
#include "core/registry.h"
#include "core/startup.h"
#include "prefs/prefvalues.h"
#include "ui/syscolour.h"
#include "uitestsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

class ColoursTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir(sink.themes).removeRecursively();
        QDir(sink.preferences).removeRecursively();
        QDir().mkpath(sink.themes);
        QDir().mkpath(sink.preferences);
        Prefs::colourScheme.clear();
        Col_Init();
    }
    void TearDown() override { Prefs::colourScheme.clear(); }

    void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    UiTest::RecordingAppSink sink;
};

TEST_F(ColoursTest, SlotKeys_CarryPrefixAndNumber)
{
    const struct { int slot; const char *key; } cases[] = {
        {0, "PB-Active Tab"}, {15, "PB-Background"}, {19, "PB-Spouse Tab Active Fill 2"},
        {40, "FW-Descendant Spouse 1"}, {42, "FW-Descendant Spouse Link 1"}, {43, "FW-Link 1"},
        {44, "FW-Web Data Hint Link 1"}, {45, "FW-Web Data Hint Text 1"}, {51, "LK-Link"},
        {70, "PB-QryRowTab Active Fill"}, {121, "FS-Hover Fill"}, {122, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.slot);
        EXPECT_EQ(Col_SlotKey(Col_SlotTable()[c.slot]), QString::fromLatin1(c.key));
    }
}

TEST_F(ColoursTest, Defaults_FixedAndSystemSlots)
{
    EXPECT_EQ(Col_Get(15), Rgb(246, 246, 247));
    EXPECT_EQ(Col_Get(107), Rgb(255, 230, 87));
    EXPECT_EQ(Col_Get(86), UtGetSysColor(SysBtnShadow));   // follows the system
    EXPECT_EQ(Col_SlotTable()[86].curSysIndex, 16);
    EXPECT_EQ(Col_Get(ColDisFace), UtGetSysColor(SysBtnFace));
}

// A scheme that makes a slot follow a system colour writes back "S-"; once
// the user picks another colour the "C-" form is written.
TEST_F(ColoursTest, SchemeFile_SystemColourRoundTrip)
{
    const QString scheme = sink.themes + QStringLiteral("/Evening.qkcol");
    writeFile(scheme, "[cols]\r\nPB-Background=S-5\r\nPB-Link=C-1,2,3\r\n");
    Prefs::colourScheme = QStringLiteral("Evening");
    ApplyColourScheme();
    EXPECT_EQ(Col_Get(15), UtGetSysColor(SysWindow));
    EXPECT_EQ(Col_Get(14), Rgb(1, 2, 3));
    EXPECT_EQ(Col_Get(0), Rgb(246, 246, 247));   // not in the file: default

    const QString out = sink.themes + QStringLiteral("/out.qkcol");
    ASSERT_TRUE(SaveColourSchemeFile(out));
    EXPECT_EQ(UtGetProfileString(nullptr, out, QStringLiteral("cols"), QStringLiteral("PB-Background"), QString()),
              QStringLiteral("S-5"));
    EXPECT_EQ(UtGetProfileString(nullptr, out, QStringLiteral("cols"), QStringLiteral("PB-Link"), QString()),
              QStringLiteral("C-1,2,3"));
    EXPECT_EQ(UtGetProfileString(nullptr, out, QStringLiteral("cols"), QStringLiteral("QK-Shadow"), QString()),
              QString());   // derived slots are never written

    Col_Set(15, Rgb(9, 8, 7));
    ASSERT_TRUE(SaveColourSchemeFile(out));
    EXPECT_EQ(UtGetProfileString(nullptr, out, QStringLiteral("cols"), QStringLiteral("PB-Background"), QString()),
              QStringLiteral("C-9,8,7"));
}

TEST_F(ColoursTest, ReadColourFile_RecomputesDerivedSlots)
{
    const QString path = sink.themes + QStringLiteral("/dark.qkcol");
    writeFile(path, "[cols]\r\nFS-Lindorel Domain=C-200,100,50\r\nFS-FamilySearch Domain=C-10,20,200\r\n");
    std::vector<ColourSlot> table(Col_SlotTable(), Col_SlotTable() + kColourSlotCount);
    std::vector<ColorRef> values(kColourSlotCount, 0);
    ASSERT_TRUE(ReadColourFile(path, table.data(), values.data(), kColourSlotCount));
    std::vector<ColorRef> expected = values;
    DeriveColours(expected.data(), kColourSlotCount);
    for (int slot = ColQkShadow; slot <= ColFsDkShadow; ++slot)
        EXPECT_EQ(values[slot], expected[slot]) << slot;
    // Darker by lightness: the shadows are darker than their domains.
    EXPECT_LT(ColorRefToQColor(values[ColQkDkShadow]).lightness(), ColorRefToQColor(values[ColQkShadow]).lightness());
    EXPECT_LT(ColorRefToQColor(values[ColQkShadow]).lightness(), ColorRefToQColor(values[110]).lightness());
    EXPECT_NE(values[ColFsShadow], values[ColQkShadow]);
}

// Damaged colour files leave the defaults and say so.
TEST_F(ColoursTest, DamagedFile_GivesDefaultsAndMessage)
{
    const struct { const char *name; QByteArray bytes; } cases[] = {
        {"binary garbage", QByteArray("\x00\x01\x02\xff\xfe garbage\x00\x00", 16)},
        {"no cols section", "[colours]\r\nPB-Background=C-1,2,3\r\n"},
        {"value of neither form", "[cols]\r\nPB-Link=C-1,2,3\r\nPB-Background=blue\r\n"},
        {"too few parts", "[cols]\r\nPB-Background=C-1,2\r\n"},
        {"bad system index", "[cols]\r\nPB-Background=S-x\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Col_Init();
        Col_Set(14, Rgb(5, 5, 5));
        writeFile(sink.preferences + QStringLiteral("/prefs.dat"), c.bytes);
        CUtMessageScript script;
        EXPECT_FALSE(LoadUserColours());
        ASSERT_EQ(script.Count(), 1);
        EXPECT_TRUE(script.Texts().front().contains(QStringLiteral("prefs.dat")));
        EXPECT_TRUE(script.Texts().front().contains(QStringLiteral("default colours")));
        EXPECT_EQ(Col_Get(14), Rgb(53, 53, 106));   // nothing of the file, not even the good line
        EXPECT_EQ(Col_Get(15), Rgb(246, 246, 247));
    }
    // The same for a scheme file.
    writeFile(sink.themes + QStringLiteral("/Broken.qkcol"), "not an ini file at all");
    Prefs::colourScheme = QStringLiteral("Broken");
    CUtMessageScript script;
    ApplyColourScheme();
    EXPECT_EQ(script.Count(), 1);
    EXPECT_EQ(Col_Get(15), Rgb(246, 246, 247));
}

TEST_F(ColoursTest, MissingFiles_LeaveDefaultsSilently)
{
    CUtMessageScript script;
    EXPECT_TRUE(LoadUserColours());
    Prefs::colourScheme = QStringLiteral("Nowhere");
    ApplyColourScheme();
    EXPECT_EQ(script.Count(), 0);
    EXPECT_EQ(Col_Get(15), Rgb(246, 246, 247));
}

// The user's colours survive a restart: saved, state forgotten, read again.
TEST_F(ColoursTest, UserColours_SurviveRestart)
{
    Col_Set(0, Rgb(1, 2, 3));
    Col_Set(110, Rgb(200, 10, 10));
    ASSERT_TRUE(SaveUserColours());
    Col_Init();
    ASSERT_EQ(Col_Get(0), Rgb(246, 246, 247));
    ASSERT_TRUE(LoadUserColours());
    EXPECT_EQ(Col_Get(0), Rgb(1, 2, 3));
    EXPECT_EQ(Col_Get(110), Rgb(200, 10, 10));
    std::vector<ColorRef> values(Col_Values(), Col_Values() + kColourSlotCount);
    DeriveColours(values.data(), kColourSlotCount);
    EXPECT_EQ(Col_Get(ColQkShadow), values[ColQkShadow]);
}

// LoadColourScheme fills the caller's array but leaves the table alone.
TEST_F(ColoursTest, LoadColourScheme_DoesNotTouchCurrentColours)
{
    writeFile(sink.themes + QStringLiteral("/Sea.qkcol"), "[cols]\r\nPB-Background=C-0,0,255\r\n");
    Prefs::colourScheme = QStringLiteral("Sea");
    Col_Set(15, Rgb(7, 7, 7));
    std::vector<ColorRef> values(kColourSlotCount, 0);
    LoadColourScheme(values.data(), kColourSlotCount);
    EXPECT_EQ(values[15], Rgb(0, 0, 255));
    EXPECT_EQ(values[0], Rgb(246, 246, 247));
    EXPECT_EQ(Col_Get(15), Rgb(7, 7, 7));
}

TEST(ColourParse, ParseRgbString)
{
    const ColorRef def = Rgb(1, 1, 1);
    const struct { const char *text; ColorRef expected; } cases[] = {
        {"10,20,30", Rgb(10, 20, 30)}, {"10,20,", Rgb(10, 20, 0)}, {"10,20", def}, {"", def},
        {"300,20,30", Rgb(300 & 0xFF, 20, 30)}, {" 5 , 6 , 7 ", Rgb(5, 6, 7)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Col_ParseRgbString(QString::fromLatin1(c.text), def), c.expected);
    }
}

// A brush stays what it was until the brushes are marked stale.
TEST_F(ColoursTest, SchemeBrushes_RenewedOnlyWhenStale)
{
    EXPECT_EQ(Col_BrushRowSlot(3), 19);
    EXPECT_EQ(Col_BrushRowSlot(19), 68);
    EXPECT_EQ(GetSchemeBrush(0).color(), Col_QColor(7));
    Col_Set(7, Rgb(10, 20, 30));
    EXPECT_NE(GetSchemeBrush(0).color(), QColor(10, 20, 30));
    MarkSchemeBrushesStale();
    EXPECT_EQ(GetSchemeBrush(0).color(), QColor(10, 20, 30));
    EXPECT_EQ(GetSchemeBrush(2).color(), QColor(10, 20, 30));   // rows 0 and 2 share slot 7
}

// Custom colours default to a grey ramp and survive a fresh registry store.
TEST_F(ColoursTest, CustomColours_SurviveFreshStore)
{
    EXPECT_EQ(Col_CustomColours()[0], Rgb(255, 255, 255));
    EXPECT_EQ(Col_CustomColours()[15], Rgb(15, 15, 15));
    Col_CustomColours()[3] = Rgb(12, 34, 56);
    Col_SaveCustomColours();
    UtRegResetStore();
    Col_Init();
    EXPECT_EQ(Col_CustomColours()[3], Rgb(12, 34, 56));
    EXPECT_EQ(Col_CustomColours()[4], Rgb(191, 191, 191));
}

} // namespace
