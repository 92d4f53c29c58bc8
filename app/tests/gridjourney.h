#pragma once

// What the journeys that read a record grid share: the Records Window's
// individuals' grid, a column found by its heading, and the records listed
// with their cells.

#include "app/qkapp.h"
#include "app/qkview.h"
#include "model/tree/recordnode.h"
#include "recordlists/ui/reclistswnd.h"
#include "recordlists/ui/recordssubview.h"
#include "recordlists/ui/taggrid.h"
#include "ui/columnheader.h"
#include "ui/treebox.h"

#include <QString>
#include <QStringList>

// The individuals' tab of the open Records Window, chosen; nullptr when no
// Records Window is open or the tab cannot be chosen.
inline CTagGrid *IndividualsGridOf(CQkApp *app)
{
    for (CQkView *v = app->FindNextView(nullptr, SubViewKind::Records); v; v = app->FindNextView(v, SubViewKind::Records))
        if (auto *sub = dynamic_cast<CRecordsSubView *>(v->GetSubView()); sub && sub->Window()) {
            CRecListsWnd *lists = sub->Window()->RecordPane();
            return lists->SelectKindTab(0) ? lists->Grid(0) : nullptr;
        }
    return nullptr;
}

// The column of the grid whose heading is the text; -1 when none.
inline int GridColumnHeaded(CTagGrid *grid, const QString &heading)
{
    CColumnHeader *header = grid->Header();
    for (int i = 0; header && i < header->GetColumnCount(); ++i)
        if (header->GetColumn(i) && header->GetColumn(i)->text == heading)
            return i;
    return -1;
}

// "<prefix><record number>:<cell>" of each record on the grid's top level,
// in the order shown.
inline QStringList GridListed(CTagGrid *grid, int column, const QString &prefix = QString())
{
    QStringList out;
    for (int i = 0; i < grid->Box()->ShownRowCount(); ++i) {
        CTreeBoxItem *row = grid->Box()->GetItemAtRow(i);
        if (!row || row->level != 0)
            continue;
        CDataNode *object = grid->RowObject(row);
        if (!object || !object->IsRecord())
            continue;
        out << prefix + QStringLiteral("%1:%2").arg(static_cast<CRecordNode *>(object)->GetRecordId())
                            .arg(grid->CellText(row, column));
    }
    return out;
}
