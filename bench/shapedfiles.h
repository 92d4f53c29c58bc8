#pragma once

// GEDCOM files of one extreme shape, made in memory for the reader and
// writer benchmarks.

#include <QByteArray>

namespace BenchFiles {

inline QByteArray Head()
{
    return QByteArrayLiteral("0 HEAD\r\n1 SOUR TEST\r\n1 GEDC\r\n2 VERS 5.5.1\r\n2 FORM LINEAGE-LINKED\r\n1 CHAR UTF-8\r\n");
}

// One family of n children, each linked back.
inline QByteArray Children(int n)
{
    QByteArray out = Head();
    out.reserve(qsizetype(n) * 60);
    out += "0 @F1@ FAM\r\n";
    for (int i = 1; i <= n; ++i)
        out += "1 CHIL @I" + QByteArray::number(i) + "@\r\n";
    for (int i = 1; i <= n; ++i)
        out += "0 @I" + QByteArray::number(i) + "@ INDI\r\n1 FAMC @F1@\r\n";
    return out + "0 TRLR\r\n";
}

} // namespace BenchFiles
