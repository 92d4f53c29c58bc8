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

// LDS ordinance types (members of the LDS groups of the record type).
bool IsLdsType(const CTypeNode *type);
// Fact fields that are not LDS ordinances.
bool IsOrderedFact(const CDataNode *field);
bool IsLdsOrdinance(const CDataNode *field);

// Whether the record's facts (lds: its LDS ordinances) are in order: the
// re-ordering below would move none of them.
bool AreFactsInDateOrder(const CRecordNode *record, bool lds);
// Insertion sort of those fields, from the second to the last: a dated field
// goes before the earliest field dated later; from there (or its own place)
// it also passes the directly preceding fields of a later time frame
// (CTypeNode::GetTimeframeRank) that are
// undated or of the same date. So facts of one date end in time-frame order,
// and an undated field moves only past undated neighbours of a later time
// frame. Whether anything moved. Moves are edits in the open undo step.
bool ReorderFactsByDate(CRecordNode *record, bool lds);

// The user side of a record's check-and-fix of its order, given what the
// checks found (spouses: checked for individuals only). With everything in
// order it says so (interactive) and answers false; otherwise it lists the
// problems and asks to re-order (interactive). Whether to re-order.
bool ConfirmReorder(bool interactive, bool withSpouses, bool spousesOk, bool childrenOk, bool factsOk,
                    bool ldsOk);

} // namespace OrderCheck
