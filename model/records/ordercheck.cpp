#include "model/records/ordercheck.h"

#include "model/values/datenode.h"
#include "model/records/famrec.h"
#include "model/records/linking.h"
#include "model/tree/recordnode.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"

#include <QList>

namespace OrderCheck {

const CDateValue *OrderDateOfDate(const CDateNode *date)
{
    if (!date)
        return nullptr;
    if (const CDataNode *fact = date->GetParent()) {
        auto *sort = dynamic_cast<const CDateNode *>(fact->FindChild(RecTypeId::SortDate));
        if (sort && sort->IsDated() && !sort->GetFirstDate().empty)
            return sort;
    }
    if (date->GetKind() == CDateValue::KindEmpty || date->GetKind() == CDateValue::KindPhrase)
        return nullptr;
    if (date->GetFirstDate().empty)
        return nullptr;
    return date;
}

const CDateValue *OrderDateOfFact(const CDataNode *fact)
{
    if (!fact)
        return nullptr;
    if (auto *date = dynamic_cast<const CDateNode *>(fact->FindChild(RecTypeId::Date)))
        return OrderDateOfDate(date);
    auto *sort = dynamic_cast<const CDateNode *>(fact->FindChild(RecTypeId::SortDate));
    if (sort && sort->IsDated() && !sort->GetFirstDate().empty)
        return sort;
    return nullptr;
}

int CompareDates(const CDateValue &a, const CDateValue &b)
{
    return a.Compare(b);
}

bool IsLdsType(const CTypeNode *type)
{
    for (const CTypeNode *t = type ? type->Parent() : nullptr; t; t = t->Parent()) {
        if (t->TypeId() == TypeId::GroupIndiLds || t->TypeId() == TypeId::GroupFamLds)
            return true;
        if (t->GetRecordKind() >= 0)
            break;
    }
    return false;
}

bool IsOrderedFact(const CDataNode *field)
{
    const CTypeNode *type = field ? field->GetFieldType() : nullptr;
    return type && type->IsFact() && !IsLdsType(type);
}

bool IsLdsOrdinance(const CDataNode *field)
{
    return field && IsLdsType(field->GetFieldType());
}

namespace {

bool Selected(const CDataNode *field, bool lds)
{
    return lds ? IsLdsOrdinance(field) : IsOrderedFact(field);
}

// The record's facts (lds: its LDS ordinances) in their present order.
QList<CDataNode *> SelectedFields(const CRecordNode *record, bool lds)
{
    QList<CDataNode *> fields;
    for (CDataNode *n = record ? record->GetFirstChild() : nullptr; n; n = n->GetNextSibling())
        if (Selected(n, lds))
            fields.append(n);
    return fields;
}

int TimeFrameRank(const CDataNode *field)
{
    const CTypeNode *type = field ? field->GetFieldType() : nullptr;
    return type ? type->GetTimeframeRank() : 100;
}

// Where the field at i goes among the fields before it (i itself: it stays).
// A dated field goes before the earliest field dated later; from there, or
// from its own place, it passes every directly preceding field of a later
// time frame that is undated or (for a dated field) of the same date.
int ReorderTarget(const QList<CDataNode *> &fields, int i)
{
    const CDateValue *d = OrderDateOfFact(fields[i]);
    int target = i;
    if (d) {
        for (int j = 0; j < i; ++j) {
            const CDateValue *e = OrderDateOfFact(fields[j]);
            if (e && CompareDates(*e, *d) > 0) {
                target = j;
                break;
            }
        }
    }
    const int rank = TimeFrameRank(fields[i]);
    while (target > 0) {
        const CDataNode *before = fields[target - 1];
        if (TimeFrameRank(before) <= rank)
            break;
        const CDateValue *e = OrderDateOfFact(before);
        if (e && !(d && CompareDates(*e, *d) == 0))
            break;
        --target;
    }
    return target;
}

} // namespace

bool AreFactsInDateOrder(const CRecordNode *record, bool lds)
{
    // In order when the re-ordering would move nothing.
    const QList<CDataNode *> fields = SelectedFields(record, lds);
    for (int i = 1; i < fields.size(); ++i)
        if (ReorderTarget(fields, i) != i)
            return false;
    return true;
}

bool ReorderFactsByDate(CRecordNode *record, bool lds)
{
    if (!record)
        return false;
    QList<CDataNode *> fields = SelectedFields(record, lds);
    bool moved = false;
    for (int i = 1; i < fields.size(); ++i) {
        const int target = ReorderTarget(fields, i);
        if (target == i || !record->MoveChildBefore(fields[i], fields[target]))
            continue;
        fields.move(i, target);
        moved = true;
    }
    return moved;
}

bool ConfirmReorder(bool interactive, bool withSpouses, bool spousesOk, bool childrenOk, bool factsOk,
                    bool ldsOk)
{
    CRecordUiSink &ui = GetRecordUiSink();
    if (spousesOk && factsOk && ldsOk && childrenOk) {
        if (interactive)
            ui.ShowMessage(withSpouses ? QStringLiteral("No out-of-sequence spouses, children, events or attributes "
                                                         "have been found.")
                                        : QStringLiteral("No out-of-sequence children, events or attributes have "
                                                         "been found."),
                            false);
        return false;
    }
    if (interactive) {
        QString text;
        if (!spousesOk)
            text += QStringLiteral("Spouses are not in marriage order.  ");
        if (!childrenOk)
            text += QStringLiteral("Children are not ordered by birth.  ");
        if (!factsOk)
            text += QStringLiteral("Events and/or Attributes are not in date order.  ");
        if (!ldsOk)
            text += QStringLiteral("LDS Ordinances are not in date order.  ");
        text += QStringLiteral("They will now be re-ordered.");
        if (!ui.ShowMessage(text, true))
            return false;
    }
    return true;
}

} // namespace OrderCheck
