#pragma once

// Date order of a record's fields: the date a fact sorts by, the check that
// facts (or LDS ordinances) stand in date order, and their re-ordering. The
// family's children and the individual's spouse families use the same date
// rule (CFamRec, CIndRec).
//
// A fact's order date: its sort date (3190) when that holds a usable date,
// else its DATE (3042) when that is neither empty nor a phrase and its first
// date is set; none otherwise. Fields without an order date keep their places
// and are passed over by the checks.
//
// Threads: user-interface thread.

class CDataNode;
class CDateNode;
class CDateValue;
class CRecordNode;
class CTypeNode;

namespace OrderCheck {

// The date to order by, given a fact's DATE node (null: none).
const CDateValue *OrderDateOfDate(const CDateNode *date);
// The order date of a fact field (its DATE's, or its sort date's).
const CDateValue *OrderDateOfFact(const CDataNode *fact);
// Order of two dates: negative, 0 (cannot be told apart), positive.
int CompareDates(const CDateValue &a, const CDateValue &b);

// What places a field in date order: its order date (null: undated) and the
// time-frame rank of its type (CTypeNode::GetTimeframeRank). Fields that are
// not facts (a family listed without facts, say) get rank 0: nothing passes
// them.
struct DateOrderKey
{
    const CDateValue *date = nullptr;
    int rank = 0;
};
// The key of a fact field, or of a witness link standing for its fact.
DateOrderKey OrderKeyOf(const CDataNode *field);

// The one date order of facts, used by Re-order and by every list that shows
// facts chronologically (the Facts tab, the timeline, the script and query
// fact lists, the reports' witnessed facts): where an item with key `item`
// goes among `count` items that stand before it (keyAt(j), j < count, in
// their order): 0..count, count meaning after them all. A dated item goes
// before the earliest item dated later; from there (or the end) it passes
// every directly preceding item of a later time frame that is undated or (for
// a dated item) of the same date. So items of one date end in time-frame
// order (a birth before a christening of the same year), items of one date
// and time frame keep the order they came in, and an undated item moves only
// past undated neighbours of a later time frame. Placing items one by one in
// their record order gives what Re-order makes of the record.
template <typename KeyAt>
int PlaceInDateOrder(int count, KeyAt &&keyAt, const DateOrderKey &item)
{
    int target = count;
    if (item.date)
        for (int j = 0; j < count; ++j) {
            const DateOrderKey e = keyAt(j);
            if (e.date && CompareDates(*e.date, *item.date) > 0) {
                target = j;
                break;
            }
        }
    while (target > 0) {
        const DateOrderKey before = keyAt(target - 1);
        if (before.rank <= item.rank)
            break;
        if (before.date && !(item.date && CompareDates(*before.date, *item.date) == 0))
            break;
        --target;
    }
    return target;
}

// LDS ordinance types (members of the LDS groups of the record type).
bool IsLdsType(const CTypeNode *type);
// Fact fields that are not LDS ordinances.
bool IsOrderedFact(const CDataNode *field);
bool IsLdsOrdinance(const CDataNode *field);

// Whether the record's facts (lds: its LDS ordinances) are in order: the
// re-ordering below would move none of them.
bool AreFactsInDateOrder(const CRecordNode *record, bool lds);
// Insertion sort of those fields, from the second to the last, each placed
// among the fields before it by PlaceInDateOrder. Whether anything moved.
// Moves are edits in the open undo step.
bool ReorderFactsByDate(CRecordNode *record, bool lds);

// The user side of a record's check-and-fix of its order, given what the
// checks found (spouses: checked for individuals only). With everything in
// order it says so (interactive) and answers false; otherwise it lists the
// problems and asks to re-order (interactive). Whether to re-order.
bool ConfirmReorder(bool interactive, bool withSpouses, bool spousesOk, bool childrenOk, bool factsOk,
                    bool ldsOk);

} // namespace OrderCheck
