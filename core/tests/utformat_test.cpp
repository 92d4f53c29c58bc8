#include "core/utformat.h"

#include <gtest/gtest.h>

// The registry stores doubles in this form; a locale comma or a kept "0" would break readers.
TEST(UtFormatDouble, TrimsZerosAndPoint)
{
    struct Case { double value; int decimals; const char* expected; };
    const Case cases[] = {
        {2.5, 7, "2.5"},       {3.0, 7, "3"},           {0.1234567, 7, "0.1234567"},
        {0.12345678, 7, "0.1234568"}, {100.0, 2, "100"}, {-1.26, 1, "-1.3"},
        {2.5, 0, "2.5"},       {1.0 / 3.0, -1, "0.333333"}, {-0.00000001, 7, "0"},
        {1234567.0, 3, "1234567"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(UtFormatDouble(c.value, c.decimals), QString::fromLatin1(c.expected));
    }
    EXPECT_EQ(UtFormatDoubleString(2.5), QStringLiteral("2.5"));
    EXPECT_EQ(UtFormatDoubleString(3.0), QStringLiteral("3"));
}

TEST(UtIntList, FormatParse_RoundTrip)
{
    const QList<int> values{3, 0, 120, -4};
    EXPECT_EQ(UtFormatIntList(values), QStringLiteral("{3,0,120,-4}"));
    EXPECT_EQ(UtParseIntList(UtFormatIntList(values), 10), values);
    EXPECT_EQ(UtFormatIntList({}), QStringLiteral("{}"));
    EXPECT_TRUE(UtParseIntList(QStringLiteral("{}"), 10).isEmpty());
}

TEST(UtIntList, Parse_StopsAtCountAndBadEntry)
{
    EXPECT_EQ(UtParseIntList(QStringLiteral("x { 1, 2,3,4}"), 3), (QList<int>{1, 2, 3}));
    EXPECT_EQ(UtParseIntList(QStringLiteral("{1,a,3}"), 10), (QList<int>{1}));
    EXPECT_TRUE(UtParseIntList(QStringLiteral("1,2,3"), 10).isEmpty()); // no brace
    EXPECT_TRUE(UtParseIntList(QStringLiteral("{-,1}"), 10).isEmpty());
}

TEST(UtFormatThousands, GroupsOfThree)
{
    EXPECT_EQ(UtFormatThousands(0), QStringLiteral("0"));
    EXPECT_EQ(UtFormatThousands(999), QStringLiteral("999"));
    EXPECT_EQ(UtFormatThousands(1000), QStringLiteral("1,000"));
    EXPECT_EQ(UtFormatThousands(-1234567), QStringLiteral("-1,234,567"));
    EXPECT_EQ(UtFormatThousands(INT_MIN), QStringLiteral("-2,147,483,648"));
}

TEST(UtRomanNumerals, SubtractiveForms)
{
    EXPECT_EQ(UtRomanNumerals(1994, false), QStringLiteral("MCMXCIV"));
    EXPECT_EQ(UtRomanNumerals(4, true), QStringLiteral("iv"));
    EXPECT_EQ(UtRomanNumerals(3999, false), QStringLiteral("MMMCMXCIX"));
    EXPECT_EQ(UtRomanNumerals(0, false), QString());
}

// 11-13 are the classic trap: "11st" in a generation title.
TEST(UtOrdinal, SuffixAndWords)
{
    struct Case { int n; const char* suffix; };
    const Case cases[] = {{1, "st"}, {2, "nd"}, {3, "rd"}, {4, "th"}, {11, "th"}, {12, "th"},
                          {13, "th"}, {21, "st"}, {111, "th"}, {112, "th"}, {122, "nd"}, {0, "th"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(UtOrdinalSuffix(c.n, true), QString::fromLatin1(c.suffix));
    }
    EXPECT_EQ(UtOrdinalSuffix(2, false), QStringLiteral("ND"));

    EXPECT_EQ(UtOrdinalWords(1), QStringLiteral("First"));
    EXPECT_EQ(UtOrdinalWords(12), QStringLiteral("Twelfth"));
    EXPECT_EQ(UtOrdinalWords(20), QStringLiteral("Twentieth"));
    EXPECT_EQ(UtOrdinalWords(42), QStringLiteral("Forty-Second"));
    EXPECT_EQ(UtOrdinalWords(99), QStringLiteral("Ninety-Ninth"));
    EXPECT_EQ(UtOrdinalWords(100), QStringLiteral("100th"));
    EXPECT_EQ(UtOrdinalWords(101), QStringLiteral("101st"));
}

// A full circle (same angles) must sweep a whole turn, not nothing.
TEST(UtSweepFraction, ClockwiseModuloFullTurn)
{
    EXPECT_FLOAT_EQ(UtSweepFraction(900, 0), 0.25f);
    EXPECT_FLOAT_EQ(UtSweepFraction(0, 900), 0.75f);
    EXPECT_FLOAT_EQ(UtSweepFraction(450, 450), 1.0f);
    EXPECT_FLOAT_EQ(UtSweepFraction(7200 + 1800, 0), 0.5f);
}

// Percent fields keep two decimals; the shown text must read back to the same integer.
TEST(UtFixedPoint, FormatParseRoundTrip)
{
    EXPECT_EQ(UtFormatFixedPoint(12550, 2, QStringLiteral("%")), QStringLiteral("125.5%"));
    EXPECT_EQ(UtFormatFixedPoint(300, 2), QStringLiteral("3"));
    EXPECT_EQ(UtFormatFixedPoint(5, 2), QStringLiteral("0.05"));
    EXPECT_EQ(UtFormatFixedPoint(-150, 2), QStringLiteral("-1.5"));
    for (int v : {0, 5, 300, 12550, 99999}) {
        SCOPED_TRACE(v);
        EXPECT_EQ(UtParseFixedPoint(UtFormatFixedPoint(v, 2, QStringLiteral("%")), 2), v);
    }
    EXPECT_EQ(UtParseFixedPoint(QStringLiteral("  7.1"), 2), 710);
    EXPECT_EQ(UtParseFixedPoint(QStringLiteral("7.129 %"), 2), 712); // extra digits ignored
    EXPECT_EQ(UtParseFixedPoint(QStringLiteral("abc"), 2), 0);
    EXPECT_EQ(UtParseFixedPoint(QStringLiteral("99999999999"), 2), INT_MAX);
}
