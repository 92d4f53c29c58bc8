#include "recordlists/ui/linkfill.h"

#include "model/tree/datanode.h"
#include "model/tree/recordkind.h"
#include "recordlists/linktarget.h"
#include "recordlists/ui/taggrid.h"
#include "ui/columnheader.h"
#include "ui/treebox.h"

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

void WidenLabelColumn(CTagGrid *grid, int percent)
{
    if (!grid)
        return;
    const int wanted = grid->width() * percent / 100;
    if (grid->Header()->GetColumnWidth(0, true) < wanted)
        grid->SetColumnWidth(0, wanted);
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
