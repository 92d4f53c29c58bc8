#pragma once

// The seconds since the epoch of a record's change stamp, a local date and time
// as files write them. Converting each stamp through QDateTime asks the zone
// every time (a twelfth of a load's instructions); this asks it once per local
// day and keeps the answer.

#include <QDate>

#include <climits>
#include <QHash>
#include <QTime>
#include <QTimeZone>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>

// The offsets of the days that clocks on several threads have met (the
// readers of a file's parts, each with a clock of its own): a clock that has
// not met a day asks here before it asks the zone, so that each day is asked
// once per file, not once per part. Any thread.
class CSharedDayOffsets
{
public:
    CSharedDayOffsets();
    CSharedDayOffsets(const CSharedDayOffsets &) = delete;
    CSharedDayOffsets &operator=(const CSharedDayOffsets &) = delete;
    bool Find(qint64 day, int *offset) const;
    void Add(qint64 day, int offset);

private:
    // The days of 1900 to 2099 (nearly every stamp) in a table read without a
    // lock, 0 where no clock has met the day; the others in a hash.
    static constexpr qint64 kFirstDay = 2415021;   // 1 January 1900
    static constexpr qint64 kDays = 73049;         // to 31 December 2099
    // Zeroed by calloc: a table this large comes as fresh pages from the
    // system, each faulted in only when a day in it is met (a file's stamps
    // fall in a few years). Read and written through std::atomic_ref.
    struct FreeTable
    {
        void operator()(int *p) const { std::free(p); }
    };
    std::unique_ptr<int[], FreeTable> m_dense;
    mutable std::mutex m_lock;
    QHash<qint64, int> m_offsets;
};

class CLocalStampClock
{
public:
    // shared: the offsets other clocks found (not owned; may be null).
    explicit CLocalStampClock(const QTimeZone &zone, CSharedDayOffsets *shared = nullptr) : m_zone(zone), m_shared(shared)
    {
    }

    // What QDateTime(date, time, zone).toSecsSinceEpoch() gives (a time the zone
    // skips: the day's midnight in the system's local time, as the reader always
    // took it). A day whose two ends have one offset is that offset throughout;
    // a day with a change of clocks, or a zone that cannot say, goes through
    // QDateTime.
    qint64 SecsOf(QDate date, QTime time);

    // What a day's offset is kept as: an offset from UTC in seconds, or this
    // for a day whose offset changes (converted through QDateTime).
    static constexpr int kMixedDay = INT_MIN;

private:
    QTimeZone m_zone;
    CSharedDayOffsets *m_shared = nullptr;
    QHash<qint64, int> m_dayOffsets; // Julian day -> offset from UTC in seconds, or kMixedDay
};
