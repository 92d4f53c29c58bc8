#pragma once

// The summary of a fact that stands beside its date in a report's fact row
// or a diagram box's event lines: what the fact says (an attribute's value),
// where it happened, and who else took part in it: each witness with the
// role it played ("Godparent: John Smith").
//
// Read-only walk of the fact's own fields; UI thread (the tree is not locked).

#include <QString>

#include <functional>

class CDataNode;
class CIndRec;

// Parts in this order, joined by the separator: the fact's value (an event's
// bare "Y" says only that it happened and is left out), its place, then one
// "Role: Name" per witness link whose label is not "{blank}". `nameOf` gives
// the text of a witness (empty leaves that witness out: a private or excluded
// person); without it the witness's display name is used.
QString GetRoleSummary(const CDataNode *fact, const QString &separator,
                       const std::function<QString(const CIndRec *)> &nameOf = {});
