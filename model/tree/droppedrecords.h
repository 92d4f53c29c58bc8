#pragma once

// Records let go of now and freed later: a load the user cancelled gives
// control back at once however much it had read, the records it made are
// freed afterwards from the event loop, a few milliseconds at a time.

class CDataNode;

// ClearRecordTree for a load the user cancelled: the tree is emptied as
// ClearRecordTree empties it (id maps, counts, tails, the undo log, the reset
// hooks), its records are taken off their roots and freed afterwards, a slice
// of about 8 ms at a time from the event loop, while no CNodePoolScope is open
// (a load's threads take nodes from the shared pools, which the
// user-interface thread frees into without a lock). FreeDataTree frees what
// still waits; without an event loop FreeDroppedRecords() does.
void DropRecordTree();
// The records under a list root outside the tree (a part of a file read on the
// side) let go of the same way; freed at once off the user-interface thread or
// without an application.
void DropChildrenLater(CDataNode *parent);
// Frees dropped records: all of them (budgetMs < 0) or until about budgetMs
// have passed. True when none are left.
bool FreeDroppedRecords(int budgetMs = -1);
bool HasDroppedRecords();

// Whether a CNodePoolScope is open on any thread.
bool NodePoolScopesActive();
// Counts as a freed record for CRecordNode::FreedCount: a pointer checked
// against the count (the last individual looked up) is not taken for alive
// once the records are let go of.
void NoteRecordsLetGo();
