#include "model/gedcom/changestamp.h"

#include <QDateTime>

#include <climits>
#include <cstdlib>
#include <new>

namespace {
constexpr int kMixedDay = CLocalStampClock::kMixedDay;
constexpr qint64 kEpochJulianDay = 2440588; // 1 January 1970
} // namespace

namespace {
// A day's offset in the table: 0 is "not met"; offsets are kept shifted above
// it (they lie within a day of UTC), a day whose offset changes as 1.
constexpr int kShift = 1 << 20;
} // namespace

CSharedDayOffsets::CSharedDayOffsets() : m_dense(static_cast<int *>(std::calloc(kDays, sizeof(int))))
{
    if (!m_dense)
        throw std::bad_alloc();
}

bool CSharedDayOffsets::Find(qint64 day, int *offset) const
{
    if (day >= kFirstDay && day < kFirstDay + kDays) {
        const int kept = std::atomic_ref<int>(m_dense[day - kFirstDay]).load(std::memory_order_relaxed);
        if (!kept)
            return false;
        *offset = kept == 1 ? CLocalStampClock::kMixedDay : kept - kShift;
        return true;
    }
    std::lock_guard<std::mutex> guard(m_lock);
    const auto it = m_offsets.constFind(day);
    if (it == m_offsets.cend())
        return false;
    *offset = *it;
    return true;
}

void CSharedDayOffsets::Add(qint64 day, int offset)
{
    if (day >= kFirstDay && day < kFirstDay + kDays && (offset == CLocalStampClock::kMixedDay || std::abs(offset) < kShift)) {
        std::atomic_ref<int>(m_dense[day - kFirstDay]).store(offset == CLocalStampClock::kMixedDay ? 1 : offset + kShift,
                                       std::memory_order_relaxed);
        return;
    }
    std::lock_guard<std::mutex> guard(m_lock);
    m_offsets.insert(day, offset);
}

qint64 CLocalStampClock::SecsOf(QDate date, QTime time)
{
    const qint64 day = date.toJulianDay();
    // The shared offsets first when there are any (most days in a table read
    // without a lock), then this clock's own, then the zone.
    int offset = kMixedDay;
    if (!m_shared || !m_shared->Find(day, &offset)) {
        const auto it = m_dayOffsets.constFind(day);
        if (it != m_dayOffsets.cend()) {
            offset = *it;
        } else {
            offset = kMixedDay;
            if (m_zone.isValid() && date.isValid()) {
                const QDateTime first(date, QTime(0, 0), m_zone);
                const QDateTime last(date, QTime(23, 59, 59), m_zone);
                if (first.isValid() && last.isValid() && first.offsetFromUtc() == last.offsetFromUtc() &&
                    last.toSecsSinceEpoch() - first.toSecsSinceEpoch() == 86399)
                    offset = first.offsetFromUtc();
            }
            m_dayOffsets.insert(day, offset);
            if (m_shared)
                m_shared->Add(day, offset);
        }
    }
    if (offset == kMixedDay || !time.isValid()) {
        const QDateTime local(date, time, m_zone);
        return (local.isValid() ? local : QDateTime(date, QTime(0, 0))).toSecsSinceEpoch();
    }
    // As QDateTime counts: milliseconds, then whole seconds towards zero.
    const qint64 msecs = (day - kEpochJulianDay) * 86400000 + time.msecsSinceStartOfDay() - qint64(offset) * 1000;
    return msecs / 1000;
}
