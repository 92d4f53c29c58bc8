#pragma once

// CIntRangeArray: a set of whole numbers held as a sorted list of closed
// ranges (pages 1-3 and 7 of a chart). The set operations keep the ranges
// sorted, disjoint and not adjacent. Stored as the element count followed by
// the raw 8-byte ranges (first, last; little-endian).

#include <QByteArray>
#include <QList>

struct U_IntRange
{
    qint32 first = 0;
    qint32 last = 0;
    friend bool operator==(const U_IntRange &, const U_IntRange &) = default;
};
static_assert(sizeof(U_IntRange) == 8, "stored as 8 bytes");

class CIntRangeArray : public QList<U_IntRange>
{
public:
    bool AddValue(int n);
    bool Contains(int n) const;
    bool RemoveValue(int n);
    void TruncateAbove(int n);
    int CountValues() const;
    void SetRange(int first, int last);
    void CopyFrom(const CIntRangeArray &other);

    QByteArray Serialize() const;
    // False (and the set unchanged) when the bytes are short or the count
    // does not match them.
    bool Deserialize(const QByteArray &bytes);
};
