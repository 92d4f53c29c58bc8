// Tree group services the window calls: origin moves, box counts, the
// root's presence and selection by rectangle.

#include "diagram/engine/rttree.h"

#include "model/records/famrec.h"
#include "model/records/indrec.h"

void CRtTreeGroup::Move(int dx, int dy)
{
    // A distance turns like a point about the origin of the frame.
    const QPoint d = orientation.ToLayout(QPoint(dx, dy)) - orientation.ToLayout(QPoint(0, 0));
    MoveOrigin(d.x(), d.y());
}

void CRtTreeGroup::MoveOrigin(int dx, int dy)
{
    originX += dx;
    originY += dy;
}

int CRtTreeGroup::CountBoxes() const
{
    int n = 0;
    for (const CRtBand &b : m_bands)
        for (const auto &[tree, gen] : b.rows)
            if (const CRtGenRows::Row *r = tree->rows.RowFor(gen))
                n += int(r->boxes.size());
    return n;
}

bool CRtTreeGroup::IsRootMissing() const
{
    if (!mainTree)
        return true;
    if (builtFromFamily) {
        CFamRec *f = mainTree->rootFamily;
        if (!f || f->IsDeleted())
            return true;
        CIndRec *husband = nullptr, *wife = nullptr;
        f->GetPartners(&husband, &wife);
        return !husband && !wife;
    }
    return !mainTree->rootPerson || mainTree->rootPerson->IsDeleted();
}

std::vector<CRtNode *> CRtTreeGroup::SelectInRect(const RtRect &drawn)
{
    const RtRect r = orientation.ToLayout(drawn);
    std::vector<CRtNode *> out;
    for (CRtTree *t : treeList)
        t->ForEachBox([&](CRtNode *n) {
            if (!n->visible || n->selected)
                return;
            // Edges count: a frame touching the rectangle meets it.
            if (n->rect.left <= r.right && r.left <= n->rect.right && n->rect.bottom <= r.top && r.bottom <= n->rect.top) {
                n->selected = true;
                out.push_back(n);
            }
        });
    return out;
}
