#pragma once

// The seconds since the epoch of a record's change stamp, a local date and time
// as files write them. Converting each stamp through QDateTime asks the zone
// every time (a twelfth of a load's instructions); this asks it once per local
// day and keeps the answer.

#include <QDate>
#include <QHash>
#include <QTime>
#include <QTimeZone>

class CLocalStampClock
{
public:
    explicit CLocalStampClock(const QTimeZone &zone) : m_zone(zone) {}

    // What QDateTime(date, time, zone).toSecsSinceEpoch() gives (a time the zone
    // skips: the day's midnight in the system's local time, as the reader always
    // took it). A day whose two ends have one offset is that offset throughout;
    // a day with a change of clocks, or a zone that cannot say, goes through
    // QDateTime.
    qint64 SecsOf(QDate date, QTime time);

private:
    QTimeZone m_zone;
    QHash<qint64, int> m_dayOffsets; // Julian day -> offset from UTC in seconds, or kMixedDay
};
