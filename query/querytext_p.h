#pragma once
// Small helpers shared by the query library's readers (not public API).

#include "model/schema/typenode.h"

#include <QString>

namespace QueryDetail {

inline bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Moves pos past blanks and tabs.
inline void SkipBlanks(const QString &t, int &pos)
{
    while (pos < t.size() && IsBlank(t[pos]))
        ++pos;
}

inline const CTypeNode *IndividualType()
{
    return CTypeNode::FindRecordType(QStringLiteral("INDI"));
}

} // namespace QueryDetail
