#pragma once

// Record flags on individual records, as the flag dialogs set and clear
// them: a flag is held while the individual's flags field (_FLGS) has a child
// of the flag's type; the flags field goes when its last flag goes. Each
// change is an edit of the record tree (the caller commits).
//
// User-interface thread only.

#include <QString>

class CIndRec;
class CTypeNode;

bool IndividualHasFlag(const CIndRec *individual, const CTypeNode *flagType);
// True when the flag was added (false when it was there or cannot be).
bool SetIndividualFlag(CIndRec *individual, const CTypeNode *flagType);
// True when the flag was removed.
bool ClearIndividualFlag(CIndRec *individual, const CTypeNode *flagType);

// Makes the flag type named in the new-flag dialog's results: unhides the
// hidden type with that tag (taking the name as its label), or adds a custom
// flag type. *created is set when a type was made or unhidden.
CTypeNode *MakeFlagType(const QString &name, const QString &tag, bool *created);
