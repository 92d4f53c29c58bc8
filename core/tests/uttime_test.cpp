#include "core/uttime.h"

#include <gtest/gtest.h>

namespace {

QDateTime local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime);
}

} // namespace

TEST(UtTime, FormatTime_DayMonthYear)
{
    EXPECT_EQ(UtFormatTime(local(2024, 3, 7, 9, 5)), QStringLiteral("7/3/2024 9:05"));
    EXPECT_EQ(UtFormatTime(QDateTime()), QString());
}

// The registry time round trip ("wss_lastcheck"): what is written must read back.
TEST(UtTime, ParseTime_RoundTripAndRanges)
{
    QDateTime t;
    ASSERT_TRUE(UtParseTime(UtFormatTime(local(2024, 3, 7, 23, 59)), t));
    EXPECT_EQ(t, local(2024, 3, 7, 23, 59));

    ASSERT_TRUE(UtParseTime(QStringLiteral("1/12/1999"), t)); // time missing: midnight
    EXPECT_EQ(t, local(1999, 12, 1));

    const char* bad[] = {"", "1/2", "1/13/2000", "0/1/2000", "32/1/2000", "1/1/1971",
                         "1/1/3001", "1/1/2000 24:00", "1/1/2000 1:60", "junk", "1-1-2000"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(UtParseTime(QString::fromLatin1(text), t));
        EXPECT_EQ(t, UtFallbackTime());
    }
    EXPECT_EQ(UtFallbackTime(), local(1971, 1, 1));
}

TEST(UtTime, ParseTime_DayRunsIntoNextMonth)
{
    QDateTime t;
    ASSERT_TRUE(UtParseTime(QStringLiteral("31/4/2023 10:00"), t));
    EXPECT_EQ(t, local(2023, 5, 1, 10, 0));
}

TEST(UtTime, OleDate_RoundTrip)
{
    EXPECT_DOUBLE_EQ(UtOleDateFromDateTime(local(1899, 12, 30)), 0.0);
    EXPECT_DOUBLE_EQ(UtOleDateFromDateTime(local(1900, 1, 1, 12)), 2.5);
    // Before the epoch the fraction still counts forwards in the day.
    EXPECT_DOUBLE_EQ(UtOleDateFromDateTime(local(1899, 12, 29, 6)), -1.25);
    EXPECT_EQ(UtDateTimeFromOleDate(-1.25), local(1899, 12, 29, 6));
    const QDateTime t = local(2020, 2, 29, 13, 45, 10);
    EXPECT_EQ(UtDateTimeFromOleDate(UtOleDateFromDateTime(t)), t);
    EXPECT_FALSE(UtDateTimeFromOleDate(1e9).isValid());
    bool valid = false;
    EXPECT_GT(GetNowAsOleDate(&valid), 40000.0);
    EXPECT_TRUE(valid);
}

TEST(UtTime, CurrentTimeIsUtc)
{
    QDateTime now;
    ASSERT_TRUE(UtGetCurrentTime(now, false));
    EXPECT_EQ(now.timeSpec(), Qt::UTC);
}

TEST(UtTime, FormatTimeText_CodesAndInvalidPercents)
{
    const QDateTime t = local(2005, 3, 4, 7, 8, 9);
    EXPECT_EQ(UtFormatTimeText(t, QStringLiteral("%Y-%m-%d %H:%M:%S")),
              QStringLiteral("2005-03-04 07:08:09"));
    EXPECT_EQ(UtFormatTimeText(t, QStringLiteral("%A %#d %B")), QStringLiteral("Friday 4 March"));
    EXPECT_EQ(UtFormatTimeText(t, QStringLiteral("%a %b %j %I%p")),
              QStringLiteral("Fri Mar 063 07AM"));
    EXPECT_EQ(UtFormatTimeText(t, QStringLiteral("%#x")), QStringLiteral("Friday, March 4, 2005"));
    // Unknown codes stand for a percent sign rather than reaching the formatter.
    EXPECT_EQ(UtFormatTimeText(t, QStringLiteral("100%q done %")), QStringLiteral("100% done %"));
    EXPECT_EQ(UtFormatTimeText(t, QStringLiteral("%%Y")), QStringLiteral("%Y"));
    // Too long for the result buffer: empty.
    EXPECT_EQ(UtFormatTimeText(t, QString(80, QLatin1Char('x')) + QStringLiteral("%A%A%A%A%A%A%A%A")),
              QString());
    EXPECT_THROW(UtFormatTimeText(QDateTime(), QStringLiteral("%Y")), int);
}

TEST(UtTime, FormatTimeText_WeekNumbers)
{
    // 2023-01-01 is a Sunday: week 1 when Sunday starts the week, week 0 for Monday weeks.
    const QDateTime t = local(2023, 1, 1, 12);
    EXPECT_EQ(UtFormatTimeText(t, QStringLiteral("%U %W %w")), QStringLiteral("01 00 0"));
}

TEST(UtTime, ShortDateTime)
{
    const QString s = UtFormatShortDateTime(2024, 1, 2, 3, 4, 5);
    EXPECT_TRUE(s.endsWith(QStringLiteral("03") + s.at(s.size() - 3) + QStringLiteral("04"))) << qPrintable(s);
    EXPECT_TRUE(UtFormatShortDateTime(2024, 2, 30, 0, 0, 0).isEmpty());
    EXPECT_TRUE(UtFormatShortDateTime(2024, 1, 2, 3, 4, 5, 8).isEmpty()); // no room
}

TEST(UtTime, ProfileTime_ClampsAndDefaults)
{
    EXPECT_EQ(UtFormatProfileTime(local(2021, 6, 5, 4, 3, 2)), QStringLiteral("2021-6-5 4:3:2"));
    QDateTime t;
    ASSERT_TRUE(UtParseProfileTime(QStringLiteral("2021-6-5 4:3:2"), 2000, t));
    EXPECT_EQ(t, local(2021, 6, 5, 4, 3, 2));
    ASSERT_TRUE(UtParseProfileTime(QStringLiteral("1900/13/40 25.61.61"), 2000, t));
    EXPECT_EQ(t, local(1971, 12, 31, 23, 59, 59));
    EXPECT_FALSE(UtParseProfileTime(QString(), 2010, t));
    EXPECT_EQ(t, local(2010, 1, 1));
}
