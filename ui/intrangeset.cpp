#include "ui/intrangeset.h"

#include <QtEndian>

bool CIntRangeArray::AddValue(int n)
{
    if (Contains(n))
        return false;
    for (qsizetype i = 0; i < size(); ++i) {
        U_IntRange &r = (*this)[i];
        if (n + 1 == r.first) {
            if (i > 0 && (*this)[i - 1].last == n - 1) {
                (*this)[i - 1].last = r.last; // joins the two neighbours
                removeAt(i);
            } else {
                r.first = n;
            }
            return true;
        }
        if (r.first > n) {
            if (i > 0 && (*this)[i - 1].last == n - 1)
                (*this)[i - 1].last = n;
            else
                insert(i, U_IntRange{n, n});
            return true;
        }
    }
    if (!isEmpty() && last().last == n - 1)
        last().last = n;
    else
        append(U_IntRange{n, n});
    return true;
}

bool CIntRangeArray::Contains(int n) const
{
    for (const U_IntRange &r : *this) {
        if (r.first > n)
            return false;
        if (n <= r.last)
            return true;
    }
    return false;
}

bool CIntRangeArray::RemoveValue(int n)
{
    for (qsizetype i = 0; i < size(); ++i) {
        U_IntRange &r = (*this)[i];
        if (n < r.first || n > r.last)
            continue;
        if (r.first == n && r.last == n)
            removeAt(i);
        else if (r.first == n)
            ++r.first;
        else if (r.last == n)
            --r.last;
        else {
            const U_IntRange upper{n + 1, r.last};
            r.last = n - 1;
            insert(i + 1, upper);
        }
        return true;
    }
    return false;
}

void CIntRangeArray::TruncateAbove(int n)
{
    for (qsizetype i = size() - 1; i >= 0; --i) {
        U_IntRange &r = (*this)[i];
        if (r.last <= n)
            break;
        if (r.first > n)
            removeAt(i);
        else
            r.last = n;
    }
}

int CIntRangeArray::CountValues() const
{
    int count = 0;
    for (const U_IntRange &r : *this)
        count += r.last - r.first + 1;
    return count;
}

void CIntRangeArray::SetRange(int first, int last)
{
    clear();
    append(U_IntRange{first, last});
}

void CIntRangeArray::CopyFrom(const CIntRangeArray &other)
{
    clear();
    for (const U_IntRange &r : other)
        append(r);
}

QByteArray CIntRangeArray::Serialize() const
{
    QByteArray out(4 + 8 * size(), Qt::Uninitialized);
    char *p = out.data();
    qToLittleEndian<quint32>(quint32(size()), p);
    p += 4;
    for (const U_IntRange &r : *this) {
        qToLittleEndian<qint32>(r.first, p);
        qToLittleEndian<qint32>(r.last, p + 4);
        p += 8;
    }
    return out;
}

bool CIntRangeArray::Deserialize(const QByteArray &bytes)
{
    if (bytes.size() < 4)
        return false;
    const quint32 count = qFromLittleEndian<quint32>(bytes.constData());
    if (quint64(bytes.size() - 4) < quint64(count) * 8)
        return false;
    clear();
    const char *p = bytes.constData() + 4;
    for (quint32 i = 0; i < count; ++i, p += 8)
        append(U_IntRange{qFromLittleEndian<qint32>(p), qFromLittleEndian<qint32>(p + 4)});
    return true;
}
