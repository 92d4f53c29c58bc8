#include "propbox/pages/proplistrows.h"

#include "propbox/prophistory.h"
#include "ui/treebox.h"

CDataNode *PropListRowNode(const CTreeBoxItem *row)
{
    return row ? reinterpret_cast<CDataNode *>(row->data) : nullptr;
}

std::vector<CTreeBoxItem *> PropListSelectedRows(const CTreeBox *tree)
{
    std::vector<CTreeBoxItem *> rows;
    if (!tree)
        return rows;
    for (int i = 0; i < tree->ShownRowCount(); ++i) {
        CTreeBoxItem *row = tree->GetItemAtRow(i);
        if (row && row->selected)
            rows.push_back(row);
    }
    return rows;
}

void PropListSaveRows(const CTreeBox *tree, CPropGoBackFactRec *rec)
{
    rec->m_topNode = tree->TopIndex() > 0 ? PropListRowNode(tree->GetTopRow()) : nullptr;
    rec->m_nodes.RemoveAll();
    for (CTreeBoxItem *row : PropListSelectedRows(tree))
        rec->m_nodes.Add(PropListRowNode(row));
    rec->m_currentNode = PropListRowNode(tree->Caret());
    rec->m_hasNodeRefs = 1;
}

void PropListRestoreRows(CTreeBox *tree, const CPropGoBackFactRec &rec)
{
    if (tree->ShownRowCount() == 0)
        return;
    tree->DeselectAll(nullptr, true, false);
    CTreeBoxItem *firstSelected = nullptr;
    CTreeBoxItem *current = nullptr;
    CTreeBoxItem *top = nullptr;
    for (int i = 0; i < tree->ShownRowCount(); ++i) {
        CTreeBoxItem *row = tree->GetItemAtRow(i);
        CDataNode *node = PropListRowNode(row);
        for (int n = 0; n < rec.m_nodes.GetCount(); ++n) {
            if (rec.m_nodes.GetAt(n) == node) {
                tree->SetItemSelected(row, true, false);
                if (!firstSelected)
                    firstSelected = row;
            }
        }
        if (node && node == rec.m_currentNode)
            current = row;
        if (node && node == rec.m_topNode)
            top = row;
    }
    CTreeBoxItem *caret = current ? current : (firstSelected ? firstSelected : tree->GetItemAtRow(0));
    tree->SetCaretItem(caret, caret && caret->selected);
    if (top)
        tree->ScrollItemToOffset(top, 0);
}
