#pragma once

// The recently-used records of the extended picker: one list each for
// individuals (kind 0), sources (3) and repositories (4), most recent first,
// at most "Max Recently-Used Items" long. In memory only; emptied when the
// record tree is reset (new project, before a load). The lists keep record
// ids, not pointers, so that a record deleted meanwhile simply drops out.
//
// User-interface thread only.

#include <QList>

class CDataNode;

// Moves or inserts the record at the head of its kind's list; nothing when
// the limit is 0 or the kind keeps no list.
void AddRecentRecord(CDataNode *record);
// Whether the kind keeps a list (0, 3, 4).
bool KeepsRecentRecords(int kind);
// The live records of a kind's list, most recent first; empty for other kinds.
QList<CDataNode *> GetRecentRecordList(int kind);
void ClearRecentRecordLists();
