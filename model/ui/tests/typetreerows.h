#pragma once

// Finding rows of a field-type tree by what they show, as a user reads them:
// a top row by its record type, a child by its text (looking one level into
// group rows, expanding on the way), and a path of texts from a row.

#include "model/ui/typetree.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace TypeTreeRows {

inline CTreeBoxItem *Top(CTypeTree *tree, const CTypeNode *type)
{
    for (CTreeBoxItem *r = tree->HeadItem(); r; r = r->nextSibling)
        if (CTypeTree::RowType(r) == type)
            return r;
    return nullptr;
}

// The child of row that shows text, looking into group rows one level down;
// rows are expanded on the way.
inline CTreeBoxItem *Child(CTypeTree *tree, CTreeBoxItem *row, const QString &text)
{
    if (!row)
        return nullptr;
    if (row->expandState == 2)
        tree->ExpandItem(row, true, 1);
    for (CTreeBoxItem *c = row->firstChild; c; c = c->nextSibling)
        if (tree->RowText(c) == text)
            return c;
    for (CTreeBoxItem *g = row->firstChild; g; g = g->nextSibling) {
        if (CTypeTree::RowType(g) || g->expandState == 0)
            continue;
        if (g->expandState == 2)
            tree->ExpandItem(g, true, 1);
        for (CTreeBoxItem *c = g->firstChild; c; c = c->nextSibling)
            if (tree->RowText(c) == text)
                return c;
    }
    return nullptr;
}

// Follows texts down from row; a missing step fails the test.
inline CTreeBoxItem *Walk(CTypeTree *tree, CTreeBoxItem *row, const QStringList &texts)
{
    for (const QString &t : texts) {
        row = Child(tree, row, t);
        if (!row) {
            ADD_FAILURE() << "no row " << t.toStdString();
            return nullptr;
        }
    }
    return row;
}

} // namespace TypeTreeRows
