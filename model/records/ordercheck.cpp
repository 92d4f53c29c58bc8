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
    // The fact's sorting date: its sort date, else its DATE, when usable.
    return fact ? fact->GetSortingDate() : nullptr;
}

int CompareDates(const CDateValue &a, const CDateValue &b)
{
    return a.Compare(b);
}

DateOrderKey OrderKeyOf(const CDataNode *field)
{
    DateOrderKey key;
    if (field && field->GetTypeId() == TypeId::Witness)
        field = field->GetParent();
    const CTypeNode *type = field ? field->GetFieldType() : nullptr;
    if (!type || (!type->IsFact() && !IsLdsType(type)))
        return key;
    key.date = OrderDateOfFact(field);
    key.rank = type->GetTimeframeRank();
    return key;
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

// Where the field at i goes among the fields before it (i itself: it stays).
int ReorderTarget(const QList<CDataNode *> &fields, int i)
{
    return PlaceInDateOrder(i, [&fields](int j) { return OrderKeyOf(fields[j]); }, OrderKeyOf(fields[i]));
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
