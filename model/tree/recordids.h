#pragma once

// Record ids: the numbers of the records' cross-references ("@I12@"), per record
// kind. Each kind keeps its highest id; a new record takes the next one when
// automatic numbering is on. Records with an id above 0 are found through the
// kind's id map.
//
// Threads: user-interface thread, except RaiseHighest and GetHighest, which
// file readers on other threads call while they give the records they make
// the ids of the file (the counters are atomic; the rest of the tree is not).

#include <QString>
#include <QtGlobal>

class CDataNode;
class CRecordNode;

struct RecordIdCounters
{
    // Highest record id of a kind (the next new record gets one more); 0-11.
    static int GetHighest(int kind);
    static void SetHighest(int kind, int id);
    // Sets the kind's highest id to id when id is above it and the counter is
    // not exhausted (below 0); safe from several threads at once.
    static void RaiseHighest(int kind, int id);
    // Numbering of new records is on while the first switch is clear or the
    // second is set: the reader sets the first while it takes ids from the file;
    // the second forces numbering in that time (records the reader makes).
    static void SetSuspended(bool suspended);
    static bool IsSuspended();
    static void SetForced(bool forced);
    static bool IsForced();
    static bool IsNumberingOn() { return !IsSuspended() || IsForced(); }
    // The next id of the kind, raising the counter; a counter that would pass the
    // largest int becomes -1 and the answer is 0 (no id).
    static int TakeNextId(int kind);
    // Gives a new record the next id of its kind when numbering is on.
    static void NumberNewRecord(CDataNode *record);
    // Every counter to 0, both switches clear.
    static void Reset();
};

// The record of the kind with that id; false (and out null) when none.
bool LookupRecordIdMap(int kind, int id, CRecordNode **out);
CRecordNode *FindRecordById(int kind, int id);
// Gives the records of the kind the ids 1, 2, ... in list order as an edit (in
// the open undo step) and sets the kind's counter to their number. The number
// of records; 0 when the kind has none.
int RenumberRecords(int kind);

// New record ids from a field of each record of the kind (3102 Custom Id,
// 3110 Automated Record Id), as edits. Every record must hold a whole number
// above 0 there and no two the same; otherwise nothing changes, the answer is
// -1 and *message says which record is in the way. The kind's counter becomes
// the highest new id. The number of records.
int RenumberFromField(int kind, int typeId, QString *message);
// Writes each record's id in decimal into its field of that type (added when
// missing), as edits. The number of records whose field could not be set.
int CopyIdsToField(int kind, int typeId);
