#pragma once

// Small helpers the drawn items share for their file records, clipboard
// images and extents (rtitems.cpp, rtitemsmore.cpp, rtitemtext.cpp).

#include "diagram/engine/rttree.h"

#include <QByteArray>
#include <QDataStream>
#include <QPoint>
#include <QtEndian>

#include <algorithm>
#include <climits>

// Appends a 32-bit little-endian value to a clipboard image.
inline void RtItemPut(QByteArray &out, qint32 v)
{
    const qint32 le = qToLittleEndian<qint32>(v);
    out.append(reinterpret_cast<const char *>(&le), 4);
}

// Reads values from a file record; a short read throws -1.
template <typename T> T RtItemRead(QDataStream &in)
{
    T v{};
    in >> v;
    if (in.status() != QDataStream::Ok)
        throw -1;
    return v;
}

// An extent that any point widens.
inline RtRect RtItemEmptyExtent()
{
    RtRect r;
    r.left = r.bottom = INT_MAX;
    r.right = r.top = INT_MIN;
    return r;
}

inline void RtItemWiden(RtRect &r, QPoint p)
{
    r.left = std::min(r.left, p.x());
    r.right = std::max(r.right, p.x());
    r.bottom = std::min(r.bottom, p.y());
    r.top = std::max(r.top, p.y());
}
