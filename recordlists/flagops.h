#pragma once

// Record flags on individual records, as the flag dialogs set and clear
// them: a flag is held while the individual's flags field (_FLGS) has a child
// of the flag's type; the flags field goes when its last flag goes. Each
// change is an edit of the record tree (the caller commits).
//
// User-interface thread only.

#include <QString>

class CIndRec;
class CNamedList;
class CTypeNode;

bool IndividualHasFlag(const CIndRec *individual, const CTypeNode *flagType);
// True when the flag was added (false when it was there or cannot be).
bool SetIndividualFlag(CIndRec *individual, const CTypeNode *flagType);
// True when the flag was removed.
bool ClearIndividualFlag(CIndRec *individual, const CTypeNode *flagType);

// The named-list set operations of the Named Lists and Record Flags dialog,
// over every individual (deleted ones skipped), each a single walk with the
// list's records in a hash set:
// - adds to the list every individual that holds the flag (withFlag) or does
//   not, unless listed already; how many were added (no broadcast);
int AddFlaggedIndividualsToList(CNamedList *list, const CTypeNode *flagType, bool withFlag);
// - sets the flag on every individual that is (members) or is not in the
//   list; how many got it (edits: the caller commits).
int SetFlagByListMembership(const CNamedList *list, const CTypeNode *flagType, bool members);

// Makes the flag type named in the new-flag dialog's results: unhides the
// hidden type with that tag (taking the name as its label), or adds a custom
// flag type. *created is set when a type was made or unhidden.
CTypeNode *MakeFlagType(const QString &name, const QString &tag, bool *created);
