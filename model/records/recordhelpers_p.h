#pragma once
// Small helpers shared by the record classes' source files (not public API).

#include "model/dates/dtdate.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/values/textnode.h"
#include "model/values/valuenode.h"

#include <typeinfo>

namespace RecordDetail {

// The family a link field points to; null when it points elsewhere or nowhere.
// Nothing derives from the record classes, so the exact class answers what a
// dynamic_cast would (the family passes ask this of every partner link).
inline CFamRec *LinkedFam(const CDataNode *n)
{
    CRecordNode *r = n ? n->GetLinkedRecord() : nullptr;
    return r && typeid(*r) == typeid(CFamRec) ? static_cast<CFamRec *>(r) : nullptr;
}

// The individual a link field points to; null when it points elsewhere or nowhere.
inline CIndRec *LinkedInd(const CDataNode *n)
{
    CRecordNode *r = n ? n->GetLinkedRecord() : nullptr;
    return r && typeid(*r) == typeid(CIndRec) ? static_cast<CIndRec *>(r) : nullptr;
}

// The individual's display text (empty for null).
inline QString DisplayOf(const CIndRec *ind)
{
    QString s;
    if (ind)
        ind->GetDisplayText(s, 0);
    return s;
}

// The date moved by whole years; an empty date stays empty.
inline DTDate Plus(DTDate d, int years)
{
    if (!d.empty)
        d.AddYMD(years, 0, 0);
    return d;
}

// The stored text of a field (line breaks of multi-line texts kept).
inline QString TextOf(const CDataNode *node)
{
    if (auto *multi = dynamic_cast<const CEditMultiNode *>(node))
        return multi->GetValue();
    if (auto *edit = dynamic_cast<const CEditNode *>(node))
        return edit->GetValue();
    if (auto *plain = dynamic_cast<const CPlainTextNode *>(node))
        return plain->GetValue();
    QString out;
    if (node)
        node->GetText(out);
    return out;
}

} // namespace RecordDetail
