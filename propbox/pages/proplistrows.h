#pragma once

// The rows of the record lists on the Property Box pages (Media, Notes):
// each row keeps its node in the row's data. The helpers read the selection
// and carry the list's state (top row, selected rows, caret row) into a
// history entry and back, by node, so that the state survives a rebuild of
// the rows.
//
// Threads: user-interface thread only.

#include <vector>

class CDataNode;
class CPropGoBackFactRec;
class CTreeBox;
struct CTreeBoxItem;

// The node a row keeps (null for no row).
CDataNode *PropListRowNode(const CTreeBoxItem *row);

// The selected rows in display order.
std::vector<CTreeBoxItem *> PropListSelectedRows(const CTreeBox *tree);

// Writes the top node (when the list is scrolled), the selected nodes and
// the caret's node into the entry; the page writes its own view values.
void PropListSaveRows(const CTreeBox *tree, CPropGoBackFactRec *rec);

// Selects the rows whose nodes the entry keeps, puts the caret on the
// entry's current row (else the first selected, else the first row) and
// scrolls the entry's top row to the top. Does nothing on an empty list.
void PropListRestoreRows(CTreeBox *tree, const CPropGoBackFactRec &rec);
