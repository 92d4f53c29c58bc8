// CLocalStampClock: a change stamp's local date and time to seconds since the
// epoch, the zone asked once per day, as QDateTime converts it.

#include "model/gedcom/changestamp.h"

#include <gtest/gtest.h>

#include <QDateTime>

namespace {

qint64 ThroughQDateTime(QDate date, QTime time, const QTimeZone &zone)
{
    const QDateTime local(date, time, zone);
    return (local.isValid() ? local : QDateTime(date, QTime(0, 0))).toSecsSinceEpoch();
}

} // namespace

// Every day of four years (leap day, both changes of clocks, a zone with a
// half-hour change, one far from UTC, dates before 1970 and a zone the system
// does not know) at the times around the changes: the same seconds as QDateTime.
TEST(LocalStampClock, EveryDayOfFourYears_SameAsQDateTime)
{
    const QByteArray zones[] = {"UTC", "Europe/Berlin", "America/New_York", "Australia/Lord_Howe", "Pacific/Chatham",
                                "Asia/Kolkata", "No/Such_Zone"};
    const QTime times[] = {QTime(0, 0), QTime(0, 30), QTime(1, 59, 59), QTime(2, 0), QTime(2, 30), QTime(3, 0),
                           QTime(12, 0), QTime(23, 59, 59)};
    for (const QByteArray &id : zones) {
        SCOPED_TRACE(id.constData());
        const QTimeZone zone(id);
        if (id != "No/Such_Zone")
            ASSERT_TRUE(zone.isValid()) << "no zone data for the table";
        CLocalStampClock clock(zone);
        for (const int firstYear : {1967, 2019}) {
            for (QDate d(firstYear, 1, 1); d < QDate(firstYear + 4, 1, 1); d = d.addDays(1)) {
                for (const QTime &t : times) {
                    ASSERT_EQ(clock.SecsOf(d, t), ThroughQDateTime(d, t, zone))
                        << d.toString(Qt::ISODate).toStdString() << " " << t.toString().toStdString();
                }
            }
        }
        // Asked again (from the kept offsets), still the same.
        EXPECT_EQ(clock.SecsOf(QDate(2021, 3, 28), QTime(4, 5, 6)),
                  ThroughQDateTime(QDate(2021, 3, 28), QTime(4, 5, 6), zone));
    }
}

// Catches a clock that takes a day from the offsets another clock found (the
// readers of a file's parts share them) and converts otherwise than alone: a
// clock fills the shared offsets over two years, the days of changes of
// clocks among them; a second clock then converts every day from them.
TEST(LocalStampClock, SharedDays_SameAsQDateTime)
{
    for (const QByteArray &id : {QByteArray("Europe/Berlin"), QByteArray("Australia/Lord_Howe")}) {
        SCOPED_TRACE(id.constData());
        const QTimeZone zone(id);
        ASSERT_TRUE(zone.isValid());
        CSharedDayOffsets days;
        CLocalStampClock first(zone, &days);
        CLocalStampClock second(zone, &days);
        // Days the table holds, and days before it (kept apart).
        for (const int year : {2020, 1898}) {
            for (QDate d(year, 1, 1); d < QDate(year + 2, 1, 1); d = d.addDays(1))
                first.SecsOf(d, QTime(12, 0));
            for (QDate d(year, 1, 1); d < QDate(year + 2, 1, 1); d = d.addDays(1))
                for (const QTime &t : {QTime(0, 0), QTime(2, 30), QTime(3, 0), QTime(23, 59, 59)})
                    ASSERT_EQ(second.SecsOf(d, t), ThroughQDateTime(d, t, zone))
                        << d.toString(Qt::ISODate).toStdString() << " " << t.toString().toStdString();
        }
    }
}
