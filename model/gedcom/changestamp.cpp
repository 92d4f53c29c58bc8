#include "model/gedcom/changestamp.h"

#include <QDateTime>

#include <climits>

namespace {
constexpr int kMixedDay = INT_MIN;
constexpr qint64 kEpochJulianDay = 2440588; // 1 January 1970
} // namespace

bool CSharedDayOffsets::Find(qint64 day, int *offset) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto it = m_offsets.constFind(day);
    if (it == m_offsets.cend())
        return false;
    *offset = *it;
    return true;
}

void CSharedDayOffsets::Add(qint64 day, int offset)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_offsets.insert(day, offset);
}

qint64 CLocalStampClock::SecsOf(QDate date, QTime time)
{
    const qint64 day = date.toJulianDay();
    auto it = m_dayOffsets.constFind(day);
    if (it == m_dayOffsets.cend()) {
        int offset = kMixedDay;
        if (!m_shared || !m_shared->Find(day, &offset)) {
            if (m_zone.isValid() && date.isValid()) {
                const QDateTime first(date, QTime(0, 0), m_zone);
                const QDateTime last(date, QTime(23, 59, 59), m_zone);
                if (first.isValid() && last.isValid() && first.offsetFromUtc() == last.offsetFromUtc() &&
                    last.toSecsSinceEpoch() - first.toSecsSinceEpoch() == 86399)
                    offset = first.offsetFromUtc();
            }
            if (m_shared)
                m_shared->Add(day, offset);
        }
        it = m_dayOffsets.insert(day, offset);
    }
    if (*it == kMixedDay || !time.isValid()) {
        const QDateTime local(date, time, m_zone);
        return (local.isValid() ? local : QDateTime(date, QTime(0, 0))).toSecsSinceEpoch();
    }
    // As QDateTime counts: milliseconds, then whole seconds towards zero.
    const qint64 msecs = (day - kEpochJulianDay) * 86400000 + time.msecsSinceStartOfDay() - qint64(*it) * 1000;
    return msecs / 1000;
}
