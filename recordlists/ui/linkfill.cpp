#include "recordlists/ui/linkfill.h"

#include "model/tree/datanode.h"
#include "model/tree/recordkind.h"
#include "recordlists/linktarget.h"
#include "recordlists/ui/taggrid.h"
#include "ui/columnheader.h"
#include "ui/treebox.h"

#include <QEvent>
#include <QObject>
#include <QScrollBar>
#include <QSet>

void FillLinkCandidates(bool useFilter, CDataNode *listRoot, CDataNode *linkOwner, int linkType, CTagGrid *grid,
                        CDataNode *excluded)
{
    if (!grid)
        return;
    grid->SetRecord(listRoot, false);
    grid->Box()->emptyText = QStringLiteral("No Matching Records Found");
    if (!listRoot) {
        grid->Box()->Refresh();
        return;
    }
    const bool filter = useFilter && LinkFilterApplies(listRoot->GetFieldType(), linkOwner, linkType);
    CTreeBoxItem *last = nullptr;
    for (CDataNode *c = listRoot->GetFirstChild(); c; c = c->GetNextSibling()) {
        if (c->IsDeleted())
            continue;
        if (filter && !IsLinkCandidate(linkOwner, linkType, c, excluded))
            continue;
        grid->AddRecordRow(c, &last, true, false, false);
    }
    grid->Box()->Refresh();
}

namespace {

void ApplyLabelShare(CTagGrid *grid, int percent)
{
    int wanted = grid->width() * percent / 100;
    if (grid->fitColumns) {
        // A list that fits its columns to their texts gives the names their
        // share only out of room the other columns' texts do not need: a
        // names column at half the picker cut its Dates and Birth Place.
        int others = 0;
        const int columns = grid->Header()->GetColumnCount();
        for (int i = 1; i < columns; ++i) {
            const int need = grid->FitWantedWidth(i);
            if (need <= 0)
                return;   // not measured yet: the fitting gives the names their room
            others += need;
        }
        // The list's own width lags the grid's while the grid is resized:
        // the grid's width less its scroll bar and frame.
        const int room = grid->width() - grid->Box()->verticalScrollBar()->sizeHint().width() -
                         2 * grid->Box()->frameWidth();
        wanted = qMin(wanted, room - others);
    }
    if (grid->Header()->GetColumnWidth(0, true) < wanted)
        grid->SetColumnWidth(0, wanted);
}

// Keeps the share once the dialog's layout has given the grid its real
// width: the grid is made at a small creation size, and a larger font (or a
// larger dialog) widens it later, which left the names cut beside wide
// empty number columns.
class CLabelShareKeeper : public QObject
{
public:
    CLabelShareKeeper(CTagGrid *grid, int percent) : QObject(grid), m_grid(grid), m_percent(percent)
    {
        grid->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_grid && event->type() == QEvent::Resize)
            ApplyLabelShare(m_grid, m_percent);
        return false;
    }

private:
    CTagGrid *m_grid;
    int m_percent;
};

} // namespace

void WidenLabelColumn(CTagGrid *grid, int percent)
{
    if (!grid)
        return;
    ApplyLabelShare(grid, percent);
    // One keeper per grid: a second call replaces the share.
    delete grid->findChild<QObject *>(QStringLiteral("labelShareKeeper"), Qt::FindDirectChildrenOnly);
    (new CLabelShareKeeper(grid, percent))->setObjectName(QStringLiteral("labelShareKeeper"));
}

void FillLinkingRecords(CTagGrid *grid, const CDataNode *record, const CTypeNode *typeFilter,
                        bool allowDuplicates)
{
    if (!grid || !record)
        return;
    QSet<const CDataNode *> listed;
    CTreeBoxItem *last = nullptr;
    for (int kind = 0; kind < kRecordKindCount; ++kind) {
        CDataNode *root = CDataNode::GetRecordRoot(kind);
        if (!root)
            continue;
        for (CDataNode *owner = root->GetFirstChild(); owner; owner = owner->GetNextSibling()) {
            if (owner->IsDeleted() || (typeFilter && owner->GetFieldType() != typeFilter))
                continue;
            // Every link node below the record that points at the listed one.
            const CDataNode *end = owner->GetNextSibling();
            for (CDataNode *n = owner->GetFirstChild(); n && n != end; n = n->NextInTree()) {
                if (n->GetLinkedRecord() != record)
                    continue;
                if (allowDuplicates || !listed.contains(owner)) {
                    listed.insert(owner);
                    grid->AddRecordRow(owner, &last, true, false, true);
                }
                if (!allowDuplicates)
                    break;
            }
        }
    }
    grid->Box()->Refresh();
}
