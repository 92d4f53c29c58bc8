#include "sources/ui/srctreerows.h"

#include "ui/treebox.h"

QList<int> SrcTreeSelectedRows(CTreeBox *tree)
{
    QList<int> out;
    for (int i = 0; i < tree->ShownRowCount(); ++i)
        if (CTreeBoxItem *item = tree->GetItemAtRow(i); item && item->selected)
            out << i;
    return out;
}

void SrcTreeSelectRows(CTreeBox *tree, const QList<int> &rows)
{
    tree->DeselectAll(nullptr, true, false);
    bool first = true;
    for (int i : rows) {
        if (CTreeBoxItem *row = tree->GetItemAtRow(i)) {
            tree->SetItemSelected(row, true, first);
            if (first)
                tree->SetCaretItem(row, true);
            first = false;
        }
    }
}
