#pragma once

// Row selection of the source template windows' lists, by shown row number:
// the rows selected now, and a new selection with the caret on its first row.

#include <QList>

class CTreeBox;

QList<int> SrcTreeSelectedRows(CTreeBox *tree);
// Deselects all, then selects the rows that exist (others are passed over).
void SrcTreeSelectRows(CTreeBox *tree, const QList<int> &rows);
