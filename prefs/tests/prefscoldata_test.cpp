#include "prefs/prefscoldata.h"

#include "prefs/tests/qstringprint.h"

#include "core/registry.h"

#include <gtest/gtest.h>

namespace {

const QString kTestKey = QStringLiteral("Software\\Brindlemoth\\Lindorel\\2.0\\Test\\ColData");

// Catches columns whose stored text reads back differently (letters swapped,
// quotes not doubled, check mark lost).
TEST(CPrefsColData_Text_RoundTrips, Table)
{
    CPrefsColData born(QStringLiteral("Born"), QStringLiteral("INDI.BIRT.DATE"), 12, false);
    born.alignment = CPrefsColData::AlignRight;
    EXPECT_EQ(born.ToText(), QStringLiteral("\"Born\",\"INDI.BIRT.DATE\",R,D,12,N"));

    CPrefsColData quoted(QStringLiteral("Say \"hi\""), QStringLiteral("=IsInList(,\"Bookmarks\")"), 4, true);
    quoted.alignment = CPrefsColData::AlignCentre;
    quoted.checkColumn = true;
    EXPECT_EQ(quoted.ToText(),
              QStringLiteral("\"Say \"\"hi\"\"\",\"=IsInList(,\"\"Bookmarks\"\")\",C,U,4,C"));

    for (const CPrefsColData &column : {born, quoted}) {
        CPrefsColData back;
        ASSERT_TRUE(back.FromText(column.ToText()));
        EXPECT_EQ(back, column);
    }
}

// Catches lenient parsing that turns a damaged text into a wrong column, and
// strict parsing that rejects the forms older versions wrote.
TEST(CPrefsColData_FromText_AcceptsOnlyWellFormed, Table)
{
    struct Case
    {
        const char *text;
        bool ok;
        int width;
    };
    const Case cases[] = {
        {"\"Born\",\"INDI.BIRT.DATE\",R,D,12,N", true, 12},
        {"  \t\"A\",\"B\",L,U,7,C", true, 7},
        {"\"A\",\"B\",L,U,-5,N", true, 0},      // a negative width becomes 0
        {"\"A\",\"B\",L,U,12-40,N", true, 12},  // an older "-digits" suffix is skipped
        {"\"A\",\"B\",X,U,12,N", false, 0},     // unknown alignment
        {"\"A\",\"B\",L,U,12", false, 0},       // no check letter
        {"\"A\",\"B,L,U,12,N", false, 0},       // unterminated quote
        {"A,\"B\",L,U,12,N", false, 0},         // heading not quoted
        {"\"A\",\"B\",L,U,,N", false, 0},       // no width
        {"", false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        CPrefsColData column;
        EXPECT_EQ(column.FromText(QString::fromUtf8(c.text)), c.ok);
        if (c.ok)
            EXPECT_EQ(column.width, c.width);
    }
}

// Catches sort keys that lose their reverse flag or read an empty key as column 0.
TEST(CPrefsSortKey_Text_RoundTrips, Table)
{
    EXPECT_EQ(CPrefsSortKey::FromText(QStringLiteral("3,Alt")), (CPrefsSortKey{3, true}));
    EXPECT_EQ(CPrefsSortKey::FromText(QStringLiteral("2")), (CPrefsSortKey{2, false}));
    EXPECT_EQ(CPrefsSortKey::FromText(QString()), (CPrefsSortKey{-1, false}));
    EXPECT_EQ(CPrefsSortKey::FromText(QStringLiteral("4,Other")), (CPrefsSortKey{4, false}));
    EXPECT_EQ((CPrefsSortKey{3, true}).ToText(), QStringLiteral("3,Alt"));
    EXPECT_EQ((CPrefsSortKey{5, false}).ToText(), QStringLiteral("5"));
}

// Catches a bad stored column shifting or corrupting its neighbours, and later
// columns without an expression surviving.
TEST(PrefsReadColumnSet_DamagedColumns_AreDroppedAndRestCloseUp, FromRegistry)
{
    CRegKey key;
    ASSERT_TRUE(key.Create(RegHive::CurrentUser, kTestKey));
    key.RecurseDeleteKey(QStringLiteral("Set"));
    CRegKey set;
    ASSERT_TRUE(set.Create(key, QStringLiteral("Set")));
    UtRegSetDword(set, QStringLiteral("Column count"), 5);
    UtRegSetString(set, QStringLiteral("Col1"), QStringLiteral("\"\",\"\",L,U,30,N"));
    UtRegSetString(set, QStringLiteral("Col2"), QStringLiteral("\"Id\",\"=RecordId()\",L,U,11,N"));
    UtRegSetString(set, QStringLiteral("Col3"), QStringLiteral("garbage"));
    UtRegSetString(set, QStringLiteral("Col4"), QStringLiteral("\"Born\",\"INDI.BIRT.DATE\",R,D,12,N"));
    UtRegSetString(set, QStringLiteral("Col5"), QStringLiteral("\"Empty\",\"\",L,U,5,N"));
    UtRegSetDword(set, QStringLiteral("ColWidth2"), 80);
    UtRegSetDword(set, QStringLiteral("ColWidth4"), 120);

    CPrefsColumnSet columns;
    PrefsReadColumnSet(set, columns);
    ASSERT_EQ(columns.size(), 3);
    EXPECT_EQ(columns[0].width, 30);
    EXPECT_EQ(columns[0].pixelWidth, -1);
    EXPECT_EQ(columns[1].expression, QStringLiteral("=RecordId()"));
    EXPECT_EQ(columns[1].pixelWidth, 80);
    EXPECT_EQ(columns[2].heading, QStringLiteral("Born"));
    EXPECT_EQ(columns[2].pixelWidth, 120);
    EXPECT_EQ(columns[2].alignment, CPrefsColData::AlignRight);
    EXPECT_FALSE(columns[2].ascending);
}

// Catches widths-only saves that overwrite the column definitions, and full
// saves that lose a field.
TEST(PrefsWriteColumnSet_WidthsOnly_KeepsDefinitions, FromRegistry)
{
    CRegKey key;
    ASSERT_TRUE(key.Create(RegHive::CurrentUser, kTestKey + QStringLiteral("\\Write")));
    CPrefsColumnSet columns = PrefsDefaultColumnSet(0);
    columns[2].pixelWidth = 99;
    PrefsWriteColumnSet(key, columns, false);

    CPrefsColumnSet back;
    PrefsReadColumnSet(key, back);
    EXPECT_EQ(back, columns);

    CPrefsColumnSet changed = columns;
    changed[2].heading = QStringLiteral("Changed");
    changed[2].pixelWidth = 150;
    PrefsWriteColumnSet(key, changed, true);
    PrefsReadColumnSet(key, back);
    EXPECT_EQ(back[2].heading, columns[2].heading);
    EXPECT_EQ(back[2].pixelWidth, 150);
}

// Catches default sets that lack the fixed first column or a kind's columns.
TEST(PrefsDefaultColumnSet_EveryKind_HasFixedColumnAndExpressions, Kinds)
{
    const int expectedCounts[] = {6, 5, 4, 7, 4, 4, 4, 8, 6, 7, 8};
    for (int kind = 0; kind < 11; ++kind) {
        SCOPED_TRACE(kind);
        const CPrefsColumnSet set = PrefsDefaultColumnSet(kind);
        ASSERT_EQ(set.size(), expectedCounts[kind]);
        EXPECT_TRUE(set[0].expression.isEmpty());
        EXPECT_EQ(set[0].width, 30);
        for (int i = 1; i < set.size(); ++i) {
            EXPECT_FALSE(set[i].expression.isEmpty());
            EXPECT_EQ(set[i].pixelWidth, -1);
        }
        EXPECT_EQ(set.last().expression, QStringLiteral("=LastUpdated()"));
    }
    EXPECT_EQ(PrefsDefaultColumnSet(8)[1].heading, QStringLiteral("Standardized")); // no Record Id
    EXPECT_EQ(PrefsDefaultFamilySearchColumns().size(), 6);
    EXPECT_EQ(PrefsDefaultFamilySearchColumns()[1].width, 9);
}

} // namespace
