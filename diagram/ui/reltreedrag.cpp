// The Diagram Window's view: drags that scroll or change an existing diagram.
// A drag is a state made at the button-down and fed by the mouse moves; the
// release ends it, Esc and the right button end it too (moves already made
// stay; rubber bands, handle drags and added relatives are cancelled).

#include "diagram/ui/reltreedragstate.h"
#include "diagram/ui/reltreecommands.h"
#include "diagram/ui/reltreedrag.h"
#include "diagram/ui/reltreegeometry.h"
#include "diagram/ui/reltreeselect.h"

#include "core/ui/messageservice.h"
#include "diagram/engine/rthelpers.h"
#include "diagram/engine/rtitempie.h"
#include "diagram/engine/rtitems.h"
#include "diagram/engine/rtlayer.h"
#include "diagram/engine/rttreebars.h"
#include "diagram/ui/dgmdisplayorderdlg.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"

#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace {

// Box moves start after more than this many diagram units, bars after 2.
constexpr int kDragBoxThreshold = 5;
constexpr int kDragBarThreshold = 2;

QPoint DragLayoutPoint(const CRtTreeGroup *g, QPoint drawn)
{
    return g ? g->orientation.ToLayout(drawn) : drawn;
}

// The values an item's adjustment handles change: a pie's to- and
// from-angle, a rounded rectangle's roundness, an arrow's head length and
// shaft thickness. False for items without adjustment handles.
bool AdjustValues(CRtLayer *item, int **first, int **second)
{
    *first = *second = nullptr;
    if (auto *pie = dynamic_cast<CRtItemPie *>(item)) {
        *first = &pie->toAngle;
        *second = &pie->fromAngle;
    } else if (auto *textPie = dynamic_cast<CRtItemTextPie *>(item)) {
        *first = &textPie->toAngle;
        *second = &textPie->fromAngle;
    } else if (auto *round = dynamic_cast<CRtItemRoundRect *>(item)) {
        *first = &round->roundness;
    } else if (auto *arrow = dynamic_cast<CRtItemArrow *>(item)) {
        *first = &arrow->headLength;
        *second = &arrow->shaftThickness;
    }
    return *first != nullptr;
}

// Moves adjustment handle 9 or 10 of an item to a point of the item's frame;
// the text the position pane shows for it.
QString DragAdjust(CRtLayer *item, QPoint point, int handle)
{
    if (auto *pie = dynamic_cast<CRtItemPie *>(item)) {
        pie->DragAdjustHandle(point, handle);
        return pie->GetAdjustText();
    }
    if (auto *textPie = dynamic_cast<CRtItemTextPie *>(item)) {
        textPie->DragAdjustHandle(point, handle);
        return textPie->GetAdjustText();
    }
    if (auto *round = dynamic_cast<CRtItemRoundRect *>(item)) {
        round->DragAdjustHandle(point, handle);
        return round->GetAdjustText();
    }
    if (auto *arrow = dynamic_cast<CRtItemArrow *>(item)) {
        arrow->DragAdjustHandle(point, handle);
        return arrow->GetAdjustText();
    }
    return QString();
}

} // namespace

// ---------------------------------------------------------------------------
// Starting

void CRelTreeDrag::StartDragBoxes(CRtNode *box, QPoint client)
{
    if (m_view.m_selBoxes.empty())
        return;
    auto d = std::make_unique<DragState>();
    d->kind = DragState::kBoxes;
    d->box = box;
    d->group = box->tree ? box->tree->group : nullptr;
    bool anyAncestor = false, anyOther = false;
    int orientation = -1;
    bool mixedOrientation = false;
    for (CRtNode *b : m_view.m_selBoxes) {
        const CRtTreeGroup *g = b->tree ? b->tree->group : nullptr;
        const int o = g ? g->orientation.orientation : 0;
        if (orientation >= 0 && o != orientation)
            mixedOrientation = true;
        orientation = o;
        if (b->GetBoxKind() == kBoxAncestor && b->AbsGeneration() > 0) {
            anyAncestor = true;
            auto *a = static_cast<CRtNodeAnc *>(b);
            for (CRtNode *unit : {static_cast<CRtNode *>(a), a->GetPartnerBox()})
                if (unit && unit->GetBoxKind() == kBoxAncestor
                    && std::find(d->ancestors.begin(), d->ancestors.end(), unit) == d->ancestors.end())
                    d->ancestors.push_back(static_cast<CRtNodeAnc *>(unit));
        } else {
            anyOther = true;
            CRtSet *set = nullptr;
            if (b->GetBoxKind() == kBoxFamily)
                set = static_cast<CRtNodeFam *>(b)->set;
            else if (b->GetBoxKind() == kBoxSpouse && static_cast<CRtNodeSpoz *>(b)->owner)
                set = static_cast<CRtNodeSpoz *>(b)->owner->set;
            if (set && std::find(d->sets.begin(), d->sets.end(), set) == d->sets.end())
                d->sets.push_back(set);
        }
    }
    if (mixedOrientation) {
        UtMessageBox(&m_view,
                     QStringLiteral("The selection includes boxes from trees which have different orientations.  "
                                    "This is not permitted.  You can select and move multiple boxes at the same "
                                    "time, but they must all be oriented the same way."));
        return;
    }
    if (anyAncestor && anyOther) {
        UtMessageBox(&m_view,
                     QStringLiteral("The selection includes a mixture of ancestor box types and other box types.  "
                                    "This is not permitted.  You can select and move multiple boxes at the same "
                                    "time, but they must all be ancestor types, or must all be other box types."));
        return;
    }
    for (CRtSet *s : d->sets)
        d->startDrops.push_back(std::max(0, s->rowOffset));
    for (CRtNodeAnc *a : d->ancestors)
        d->startDrops.push_back(std::max(0, a->verticalOffset));
    m_view.Selection().StartTracking(std::move(d), client);
}

void CRelTreeDrag::StartDragBar(const CRtHitInfo &hit, int code, QPoint client)
{
    if ((code == kHitTreeBar || code == kHitSubTreeBar) && !hit.box) {
        StartDragTreeBar(hit.tree, code, client);
        return;
    }
    // Moves within the row: a bar moved off its row's place is offered its
    // place back, and is not dragged either way.
    CRtNode *owner = (code == 12 && hit.box && hit.box->GetBoxKind() == kBoxAncestor)
                             || (code == 9 && hit.box && hit.box->GetBoxKind() == kBoxFamily)
                         ? hit.box
                         : nullptr;
    if (m_moveWithinRow && owner && (owner->flags & kBoxBarMoved)) {
        if (AskReattachBar()) {
            owner->ChangeFlags(kBoxBarMoved, false);
            // Its place back: at its row and across from its box.
            if (code == 12) {
                static_cast<CRtNodeAnc *>(owner)->junctionHeight = 0;
                static_cast<CRtNodeAnc *>(owner)->junctionBar = 0;
            } else {
                static_cast<CRtNodeFam *>(owner)->childLineDrop = 0;
                static_cast<CRtNodeFam *>(owner)->childrenOffset = 0;
            }
            if (owner->tree)
                owner->tree->boxesChanged = true;
            m_view.m_edited = true;
            RelayoutKeepingAnchor(owner, owner->tree ? owner->tree->group : nullptr, false);
            m_view.m_fullRepaint = true;
            m_view.InvalidateDiagram();
            m_view.viewport()->update();
        }
        return;
    }
    if (code == 12 && hit.box && hit.box->GetBoxKind() == kBoxAncestor) {
        auto *a = static_cast<CRtNodeAnc *>(hit.box);
        auto d = std::make_unique<DragState>();
        d->kind = DragState::kBar;
        d->code = code;
        d->box = a;
        d->group = a->tree ? a->tree->group : nullptr;
        d->barAncestor = a;
        d->barStart = a->junctionHeight;
        d->barCrossStart = a->junctionBar;
        // The bar may come down to the button room above the box.
        const int gapAtZero = (a->junctionY - a->junctionHeight) - a->rect.top;
        const int room = m_moveWithinRow ? 0 : m_view.m_opts.Dim(kDimAlignedButton);
        d->barMin = room - gapAtZero;
        m_view.Selection().StartTracking(std::move(d), client);
        return;
    }
    if (code != 9 || !hit.box || hit.box->GetBoxKind() != kBoxFamily)
        return;   // no other bars belong to a box
    auto *f = static_cast<CRtNodeFam *>(hit.box);
    auto d = std::make_unique<DragState>();
    d->kind = DragState::kBar;
    d->code = code;
    d->box = f;
    d->group = f->tree ? f->tree->group : nullptr;
    d->barOwner = f;
    d->barStart = f->childLineDrop;
    d->barCrossStart = f->childrenOffset;
    // The bar may come up to the button room below the box (or to the box
    // itself when moves stay within the row).
    const int gapAtZero = (f->rect.bottom - f->lineY) - f->childLineDrop;
    const int room = m_moveWithinRow ? 0 : m_view.m_opts.Dim(kDimUnalignedButton);
    d->barMin = room - gapAtZero;
    m_view.Selection().StartTracking(std::move(d), client);
}

void CRelTreeDrag::DragAgainstFixedPoint(CRtNode *box, QPoint client)
{
    CRtNode *fixed = m_fixedPointBox;
    if (!fixed || !box || fixed == box)
        return;
    if (!fixed->visible) {
        m_fixedPointBox = nullptr;   // hidden since it was chosen
        return;
    }
    if (!box->tree || !fixed->tree || box->tree->group != fixed->tree->group)
        return;
    auto d = std::make_unique<DragState>();
    d->kind = DragState::kFixedPoint;
    d->box = box;
    d->group = box->tree->group;
    if (box->tree != fixed->tree) {
        // Boxes of different trees of one diagram: the offset of the
        // sub-tree that separates them, on the dragged box's side when it
        // lies in one (it moves with the mouse), else on the fixed box's
        // side (which moves the other way, the fixed box kept in place).
        const auto owner = [](const CRtTree *t) -> CRtTree * { return t->anchor ? t->anchor->tree : nullptr; };
        std::vector<CRtTree *> mine;
        for (CRtTree *t = box->tree; t; t = owner(t))
            mine.push_back(t);
        CRtTree *fixedSide = nullptr;
        CRtTree *common = nullptr;
        for (CRtTree *t = fixed->tree; t && !common; t = owner(t)) {
            if (std::find(mine.begin(), mine.end(), t) != mine.end())
                common = t;
            else
                fixedSide = t;
        }
        if (!common)
            return;
        CRtTree *boxSide = nullptr;
        for (CRtTree *t : mine) {
            if (t == common)
                break;
            boxSide = t;
        }
        if (boxSide)
            d->adjusts.push_back({&boxSide->handOffset, boxSide->handOffset, 0, 1, false});
        else if (fixedSide)
            d->adjusts.push_back({&fixedSide->handOffset, fixedSide->handOffset, 0, -1, false});
        if (d->adjusts.empty())
            return;
        m_view.Selection().StartTracking(std::move(d), client);
        return;
    }
    const auto across = [](const CRtNode *n) { return n->rect.CentreX(); };
    const int side = across(box) < across(fixed) ? -1 : 1;   // where the dragged box lies
    const bool ancB = box->GetBoxKind() == kBoxAncestor, ancF = fixed->GetBoxKind() == kBoxAncestor;
    if (ancB && ancF) {
        // The couple where the two ancestor lines meet: the gap between its
        // partners grows as the dragged box moves away.
        std::vector<std::pair<CRtParentPair *, CRtNodeAnc *>> chain;
        for (auto *a = static_cast<CRtNodeAnc *>(box); a && a->childLink;) {
            chain.emplace_back(a->childLink, a);
            CRtNode *below = a->childLink->owner;
            a = below && below->GetBoxKind() == kBoxAncestor ? static_cast<CRtNodeAnc *>(below) : nullptr;
        }
        for (auto *a = static_cast<CRtNodeAnc *>(fixed); a && a->childLink && d->adjusts.empty();) {
            for (const auto &[pair, mine] : chain) {
                if (pair != a->childLink || mine == a)
                    continue;
                CRtNodeAnc *father = pair->father.get(), *mother = pair->mother.get();
                if (!father || !mother)
                    break;
                d->adjusts.push_back({&father->extraSpacing, father->extraSpacing, 1, side});
                d->adjusts.push_back({&mother->extraSpacing, mother->extraSpacing, 2, side});
                d->widen = mine;
                break;
            }
            CRtNode *below = a->childLink->owner;
            a = below && below->GetBoxKind() == kBoxAncestor ? static_cast<CRtNodeAnc *>(below) : nullptr;
        }
    } else if (!ancB && !ancF) {
        const auto setOf = [](CRtNode *n) -> CRtSet * {
            if (n->GetBoxKind() == kBoxFamily)
                return static_cast<CRtNodeFam *>(n)->set;
            if (n->GetBoxKind() == kBoxSpouse && static_cast<CRtNodeSpoz *>(n)->owner)
                return static_cast<CRtNodeSpoz *>(n)->owner->set;
            return nullptr;
        };
        CRtSet *sb = setOf(box), *sf = setOf(fixed);
        if (sb && sb == sf) {
            // Within one family: the gap between the person and the spouse.
            if (CRtNodeFam *cur = sb->GetCurrentBox())
                d->adjusts.push_back({&cur->extraGap, cur->extraGap, 0, side});
        } else {
            // Two sibling sets where the two lines of descent meet: the gap
            // between the dragged one and the set before (or after) it.
            std::vector<CRtSet *> up;
            for (CRtSet *s = sb; s; s = s->parentBox ? s->parentBox->set : nullptr)
                up.push_back(s);
            for (CRtSet *s = sf; s && d->adjusts.empty(); s = s->parentBox ? s->parentBox->set : nullptr)
                for (CRtSet *mine : up) {
                    if (mine == s || mine->parentBox != s->parentBox || mine->tree != s->tree)
                        continue;
                    const auto &list = s->parentBox ? s->parentBox->childSets : s->tree->sets;
                    int im = -1, is = -1;
                    for (int i = 0; i < int(list.size()); ++i) {
                        if (list[size_t(i)].get() == mine)
                            im = i;
                        if (list[size_t(i)].get() == s)
                            is = i;
                    }
                    if (im < 0 || is < 0)
                        break;
                    // The gap after a set is its own; the dragged set's left
                    // gap is the one of the set before it.
                    CRtSet *owner = im > is ? list[size_t(im - 1)].get() : mine;
                    d->adjusts.push_back({&owner->extraGap, owner->extraGap, 0, im > is ? 1 : -1});
                    break;
                }
        }
    }
    if (d->adjusts.empty())
        return;   // nothing between these two boxes can change
    m_view.Selection().StartTracking(std::move(d), client);
}

// ---------------------------------------------------------------------------
// Moving

void CRelTreeDrag::DragMove(QPoint client, Qt::KeyboardModifiers mods)
{
    if (!m_drag)
        return;
    DragState &d = *m_drag;
    if (client == d.lastClient)
        return;
    d.moved = true;
    DragStep step;
    step.client = client;
    step.mods = mods;
    step.logical = m_view.ClientToLogical(QPointF(client)).toPoint();
    step.delta = step.logical - d.lastLogical;
    const QPoint layoutNow = DragLayoutPoint(d.group, step.logical);
    const QPoint layoutStart = DragLayoutPoint(d.group, d.startLogical);
    step.along = layoutNow.y() - layoutStart.y();
    step.across = layoutNow.x() - layoutStart.x();
    switch (d.kind) {
    case DragState::kScroll: DragScroll(d, step); break;
    case DragState::kTrackRect: DragTrackRect(d, step); break;
    case DragState::kTrackLine: DragTrackLine(d, step); break;
    case DragState::kItems: DragItems(d, step); break;
    case DragState::kItemHandle: DragItemHandle(d, step); break;
    case DragState::kBoxHandle: DragBoxHandle(d, step); break;
    case DragState::kBoxes:
        if (!DragBoxes(d, step))
            return;   // the drag ended without a move
        break;
    case DragState::kBar: DragBar(d, step); break;
    case DragState::kDiagram: DragDiagram(d, step); break;
    case DragState::kTrees: DragTrees(d, step); break;
    case DragState::kAddRelative: AddRelativeMove(d, client); break;
    case DragState::kFixedPoint: DragFixedPoint(d, step); break;
    case DragState::kVertex: DragVertex(d, step); break;
    case DragState::kRotate: DragRotate(d, step); break;
    case DragState::kPageGrid: DragPageGrid(d, step); break;
    }
    d.lastClient = client;
    d.lastLogical = step.logical;
}

bool CRelTreeDrag::DragPastThreshold(DragState &d, const DragStep &step, int threshold)
{
    if (d.started)
        return true;
    if (std::abs(step.along) <= threshold && std::abs(step.across) <= threshold)
        return false;
    d.started = true;
    return true;
}

void CRelTreeDrag::ShowDragChange(DragState &d)
{
    d.changed = true;
    m_view.Selection().UpdateSelectionPanes();
    m_view.InvalidateDiagram();
}

void CRelTreeDrag::ShowDragRelayout(DragState &d, bool scrollDirty)
{
    d.changed = true;
    m_view.RelayoutTrees();
    if (scrollDirty)
        m_view.Geometry().m_scrollDirty = true;
    ShowDragChange(d);
}

void CRelTreeDrag::DragScroll(DragState &d, const DragStep &step)
{
    m_view.ScrollPointTo(d.startLogical.x(), d.startLogical.y(), step.client.x(), step.client.y(), true);
    m_view.viewport()->update();
}

void CRelTreeDrag::DragTrackRect(DragState &d, const DragStep &step)
{
    d.rubber = QRect(d.startClient, step.client);
    d.showRubber = true;
    m_view.viewport()->update();
}

void CRelTreeDrag::DragTrackLine(DragState &d, const DragStep &step)
{
    const QPoint end = (step.mods & Qt::ShiftModifier) ? CRelTreeSelection::ConstrainToAxis(d.startClient, step.client) : step.client;
    d.line = QLine(d.startClient, end);
    d.showLine = true;
    m_view.viewport()->update();
}

void CRelTreeDrag::DragItems(DragState &d, const DragStep &step)
{
    if (!d.started) {
        // Items locked in position keep the whole selection in place.
        for (CRtLayer *item : m_view.Selection().SelectedItems())
            if (item->lockPosition)
                return;
        d.started = true;
    }
    if (step.delta.isNull())
        return;
    for (CRtLayer *item : m_view.Selection().SelectedItems())
        item->Move(step.delta.x(), step.delta.y());
    m_view.m_edited = true;
    ShowDragChange(d);
}

void CRelTreeDrag::DragItemHandle(DragState &d, const DragStep &step)
{
    if (d.handle >= 9) {
        // An adjustment handle: the item follows the mouse, its values
        // kept from the start so that Esc can put them back.
        int *first = nullptr, *second = nullptr;
        if (!AdjustValues(d.item, &first, &second))
            return;
        if (!d.started) {
            d.started = true;
            d.adjustStart[0] = *first;
            d.adjustStart[1] = second ? *second : 0;
        }
        const QString text = DragAdjust(d.item, d.item->DiagramToItem(step.logical), d.handle);
        emit m_view.selectionPanesChanged(text, QString(), QString());
        m_view.InvalidateDiagram();
        m_view.viewport()->update();
        return;
    }
    double fx = 1, fy = 1;
    QPoint anchor;
    const QPoint p = d.item->DiagramToItem(step.logical);
    CRtLayer::ResizeFactors(d.startRect, p, d.handle, step.mods & Qt::ControlModifier,
                            (step.mods & Qt::ShiftModifier) || d.item->lockAspect, &fx, &fy, &anchor);
    const RtRect &r = d.startRect;
    const auto map = [&](int x, int y) {
        return d.item->ItemToDiagram(
            QPoint(int(anchor.x() + (x - anchor.x()) * fx), int(anchor.y() + (y - anchor.y()) * fy)));
    };
    const QPoint a = map(r.left, r.top), b = map(r.right, r.top), c = map(r.right, r.bottom),
                 e = map(r.left, r.bottom);
    d.outlineLines = {QLine(a, b), QLine(b, c), QLine(c, e), QLine(e, a)};
    m_view.viewport()->update();
}

void CRelTreeDrag::DragBoxHandle(DragState &d, const DragStep &step)
{
    CRtNode *box = d.box;
    RtRect r = d.startRect;
    const QPoint logical = step.logical;
    const int h = d.handle;
    if (h == 0 || h == 1 || h == 7)
        r.top = std::max(logical.y(), r.bottom + 1);
    if (h == 3 || h == 4 || h == 5)
        r.bottom = std::min(logical.y(), r.top - 1);
    if (h == 1 || h == 2 || h == 3)
        r.right = std::max(logical.x(), r.left + 1);
    if (h == 5 || h == 6 || h == 7)
        r.left = std::min(logical.x(), r.right - 1);
    const RtRect l = d.group ? d.group->orientation.ToLayout(r) : r;
    const int w = std::max(m_view.m_opts.Dim(kDimMinBoxWidth), l.Width());
    const int ht = std::max(m_view.m_opts.Dim(kDimMinBoxHeight), l.Height());
    if (w == box->width && ht == box->height)
        return;
    box->width = w;
    box->height = ht;
    box->flags |= kBoxFixedSize;
    m_view.m_edited = true;
    d.changed = true;
    RelayoutKeepingAnchor(box, d.group, false);
    ShowDragChange(d);
}

bool CRelTreeDrag::DragBoxes(DragState &d, const DragStep &step)
{
    const bool starting = !d.started;
    if (!DragPastThreshold(d, step, kDragBoxThreshold))
        return true;
    if (starting) {
        // Moves within the row need every box attached to its row.
        bool detached = false;
        for (CRtNode *b : m_view.m_selBoxes)
            detached = detached || !b->IsAttached();
        if (m_moveWithinRow && detached) {
            std::unique_ptr<DragState> owned = std::move(m_drag);
            m_tracking = false;
            if (UtMessageBox(&m_view,
                             QStringLiteral("You have elected to move items within the row/column that they are "
                                            "attached to.  But the selected box or boxes are no longer attached "
                                            "to any row/column.  Do you wish to re-attach them to their "
                                            "rows/columns now?"),
                             QString(), kMbOkCancel)
                == kIdOk) {
                for (CRtNode *b : m_view.m_selBoxes)
                    b->SetAttached(true);
                m_view.RelayoutTrees();
                m_view.Geometry().m_scrollDirty = true;
                m_view.InvalidateDiagram();
            }
            return false;
        }
        // Moved freely, each set's boxes leave their row's alignment; a
        // set of a tree's root row takes the tree's rows off the bands, so
        // that they stay where they are when the bands above them change.
        if (!m_moveWithinRow)
            for (CRtSet *s : d.sets) {
                s->SetFlags(kSetOwnOffset, true);
                if (!s->parentBox && s->tree)
                    s->tree->DetachRows();
            }
    }
    // Only the movement along the generation axis counts; a box moves
    // down from its row's aligned edge and back, never past it.
    int total = step.along;
    int limit = INT_MAX;
    for (int drop : d.startDrops)
        limit = std::min(limit, drop);
    total = std::min(total, limit);
    if (total == d.appliedAlong)
        return true;
    d.appliedAlong = total;
    // The pressed box's place in its row (its centre less its drop),
    // taken before the drop changes.
    const auto rowPlace = [](const CRtNode *b) { return b->rect.bottom + b->rect.Height() / 2 + b->RowDrop(); };
    const int placeBefore = rowPlace(d.box);
    size_t i = 0;
    for (CRtSet *s : d.sets)
        s->rowOffset = d.startDrops[i++] - total;
    for (CRtNodeAnc *a : d.ancestors)
        a->verticalOffset = d.startDrops[i++] - total;
    d.changed = true;
    // A drop widens the box's band. Rows stacked upwards from the root
    // row grow at their far edge, so laid out alone the whole row would
    // go up and the box stay put: the tree is shifted back along the
    // generation axis so that the pressed box's row stands where it
    // stood and the box goes down from it.
    m_view.RelayoutTrees();
    if (d.group) {
        if (const int shift = placeBefore - rowPlace(d.box)) {
            d.group->MoveOrigin(0, shift);
            m_view.RelayoutTrees();
        }
    }
    m_view.Geometry().m_scrollDirty = true;
    ShowDragChange(d);
    return true;
}

void CRelTreeDrag::DragBar(DragState &d, const DragStep &step)
{
    const bool starting = !d.started;
    if (!DragPastThreshold(d, step, kDragBarThreshold))
        return;
    if (starting) {
        // Moved freely, the bar leaves its row's place (within the row
        // it keeps to the row).
        if (!m_moveWithinRow && d.box)
            d.box->ChangeFlags(kBoxBarMoved, true);
        if (!m_moveWithinRow && d.barTree)
            d.barTree->parentsFollow = false;
    }
    // The distance grows away from the box row: down for children,
    // up for parents. Across the row the bar takes the boxes it joins
    // with it: a children's bar its children (the family's children
    // offset), an ancestor's bar his parents (his junction bar), a tree's
    // bar the tree's parents (its parents offset x). Each is kept in the
    // tree record, so a saved diagram opens with the bar where it was left.
    const int cross = d.barCrossStart + step.across;
    if (d.barTree) {
        // A whole tree's bar follows the mouse between its parents and its
        // root row's band top, and, moved freely, below it: there it takes
        // the tree's rows down with it, detached from the bands (the
        // root-row offset is how far).
        CRtTree &t = *d.barTree;
        bool changed = cross != t.parentsOffsetX;
        t.parentsOffsetX = cross;
        const int height = d.barStart + step.along;
        // A sibling sub-tree's bar also carries the line from its anchor:
        // lowered below him, that line comes down from his box to it.
        if (height >= 0 || m_moveWithinRow) {
            changed = RtSetTreeBarRise(t, height, false) || changed;
            if (t.rootRowOffset != 0) {
                t.rootRowOffset = 0;
                changed = true;
            }
        } else {
            changed = RtSetTreeBarRise(t, 0, false) || changed;
            changed = t.DetachRows() || changed;
            if (t.rootRowOffset != -height) {
                t.rootRowOffset = -height;
                changed = true;
            }
        }
        if (!changed)
            return;
        t.boxesChanged = true;
        // The root row's band makes room for lowered rows; a band above
        // generation 0 grows upward, so the tree's parents (and everything
        // else above the rows) are kept where they stand on the screen and
        // the rows below go down instead.
        CRtNode *parent = t.parents.father && t.parents.father->visible   ? t.parents.father.get()
                          : t.parents.mother && t.parents.mother->visible ? t.parents.mother.get()
                          : t.anchor && t.anchor->visible                 ? t.anchor
                                                                          : nullptr;
        if (parent) {
            d.changed = true;
            RelayoutKeepingAnchor(parent, d.group, true);
            ShowDragChange(d);
            return;
        }
    } else if (d.barAncestor) {
        const int value = std::max(d.barMin, d.barStart + step.along);
        if (value == d.barAncestor->junctionHeight && cross == d.barAncestor->junctionBar)
            return;
        d.barAncestor->junctionHeight = value;
        d.barAncestor->junctionBar = cross;
    } else {
        const int value = std::max(d.barMin, d.barStart - step.along);
        if (value == d.barOwner->childLineDrop && cross == d.barOwner->childrenOffset)
            return;
        d.barOwner->childLineDrop = value;
        d.barOwner->childrenOffset = cross;
    }
    ShowDragRelayout(d, true);
}

void CRelTreeDrag::DragDiagram(DragState &d, const DragStep &step)
{
    // The pages' origin moves the other way and the view scrolls with
    // it: the pages stay on the screen and the diagram follows the mouse.
    const QPointF moved = m_view.ClientToLogical(QPointF(step.client)) - m_view.ClientToLogical(QPointF(d.startClient));
    const QPoint total(int(std::lround(moved.x())), int(std::lround(moved.y())));
    if (!d.started) {
        if (std::abs(total.x()) <= kDragBoxThreshold && std::abs(total.y()) <= kDragBoxThreshold)
            return;
        d.started = true;
        d.startRect.left = m_view.m_opts.pageXOrigin;
        d.startRect.top = m_view.m_opts.pageYOrigin;
        d.line = QLine(m_view.LogicalToClient(QPointF(m_view.m_opts.pageXOrigin, m_view.m_opts.pageYOrigin)).toPoint(), QPoint());
    }
    const int x = d.startRect.left - total.x(), y = d.startRect.top - total.y();
    if (x == m_view.m_opts.pageXOrigin && y == m_view.m_opts.pageYOrigin)
        return;
    m_view.m_opts.pageXOrigin = x;
    m_view.m_opts.pageYOrigin = y;
    d.changed = true;
    m_view.ScrollPointTo(x, y, d.line.p1().x(), d.line.p1().y(), true);
    ShowDragChange(d);
}

void CRelTreeDrag::DragTrees(DragState &d, const DragStep &step)
{
    if (!DragPastThreshold(d, step, kDragBoxThreshold) || step.delta.isNull())
        return;
    for (const auto &l : m_view.m_layers) {
        const bool tree = l->Kind() == kLayerTreeGroup;
        if (tree) {
            bool holds = false;
            for (CRtNode *b : m_view.m_selBoxes)
                holds = holds || (b->tree && b->tree->group == l.get());
            if (holds)
                l->Move(step.delta.x(), step.delta.y());
        } else if (l->IsSelected()) {
            l->Move(step.delta.x(), step.delta.y());
        }
    }
    ShowDragRelayout(d, false);
}

void CRelTreeDrag::DragFixedPoint(DragState &d, const DragStep &step)
{
    const bool starting = !d.started;
    if (!DragPastThreshold(d, step, kDragBoxThreshold))
        return;
    if (starting) {
        m_view.m_edited = true;
        // The couple takes in the space its ancestors spread it by, so the
        // partners move from where they stand.
        if (d.widen && d.widen->WidenCouple()) {
            for (DragState::Adjust &a : d.adjusts)
                a.start = *a.value;
            d.changed = true;
        }
    }
    if (step.across == d.appliedAcross)
        return;
    d.appliedAcross = step.across;
    bool any = false;
    for (const DragState::Adjust &a : d.adjusts) {
        const int change = a.sign * step.across;
        const int share = a.part == 0 ? change : a.part == 1 ? change - change / 2 : change / 2;
        const int value = a.floorZero ? std::max(0, a.start + share) : a.start + share;
        if (value != *a.value) {
            *a.value = value;
            any = true;
        }
    }
    if (!any)
        return;
    d.changed = true;
    // The fixed box stays where it is; the dragged one follows the mouse.
    RelayoutKeepingAnchor(m_fixedPointBox, d.group, false);
    ShowDragChange(d);
}

void CRelTreeDrag::DragVertex(DragState &d, const DragStep &step)
{
    // The point and its two segments follow the mouse; Shift makes the
    // segment to the previous point level or upright.
    auto *line = static_cast<CRtItemLine *>(d.item);
    const int n = int(line->vertices.size());
    const int i = d.handle;
    if (i < 0 || i >= n)
        return;
    const bool closed = line->IsClosed();
    const int prev = i > 0 ? i - 1 : (closed ? n - 1 : -1);
    const int next = i < n - 1 ? i + 1 : (closed ? 0 : -1);
    QPoint at = step.logical;
    if (step.mods & Qt::ShiftModifier) {
        const int anchor = prev >= 0 ? prev : next;
        if (anchor >= 0)
            at = CRelTreeSelection::ConstrainToAxis(line->ItemToDiagram(line->vertices[size_t(anchor)]), step.logical);
    }
    d.startRect.left = at.x();
    d.startRect.top = at.y();
    d.outlineLines.clear();
    for (int k : {prev, next})
        if (k >= 0)
            d.outlineLines.emplace_back(line->ItemToDiagram(line->vertices[size_t(k)]), at);
    m_view.viewport()->update();
}

void CRelTreeDrag::DragRotate(DragState &d, const DragStep &step)
{
    // The angle of the mouse around the item's centre, in tenths of a
    // degree clockwise from straight up.
    const QPoint c = d.item->ItemToDiagram(d.item->GetCentre());
    const auto angle = [&](QPoint p) {
        const double a = std::atan2(double(p.x() - c.x()), double(p.y() - c.y())) * 1800.0 / M_PI;
        return (int(std::lround(a)) + 3600) % 3600;
    };
    d.code = (angle(step.logical) - angle(d.startLogical) + 3600) % 3600;
    d.outlineLines = {QLine(c, step.logical)};
    m_view.viewport()->update();
}

void CRelTreeDrag::DragPageGrid(DragState &d, const DragStep &step)
{
    QPoint point = d.startLogical + (step.logical - m_view.ClientToLogical(QPointF(d.startClient)).toPoint());
    if (step.mods & Qt::ControlModifier) {
        // The generation axis snaps to the nearest boundary between rows.
        if (CRtTreeGroup *g = m_view.m_mainTree) {
            int best = point.y(), dist = INT_MAX;
            const std::vector<CRtBand> &bands = g->Bands();
            for (const CRtBand &band : bands)
                for (int y : {band.top, band.top - band.height})
                    if (std::abs(y - point.y()) < dist) {
                        dist = std::abs(y - point.y());
                        best = y;
                    }
            if (!g->orientation.Turned())
                point.setY(best);
        }
    }
    d.box = nullptr;
    d.startRect.left = point.x();
    d.startRect.top = point.y();
    d.moved = true;
    m_view.Selection().PageGridFeedback(d, point);
    m_view.viewport()->update();
}

// ---------------------------------------------------------------------------
// Ending

void CRelTreeDrag::DragEnd(bool cancelled, QPoint client, Qt::KeyboardModifiers mods)
{
    if (!m_drag)
        return;
    std::unique_ptr<DragState> owned = std::move(m_drag);
    DragState &d = *owned;
    m_tracking = false;
    m_resizing = false;
    switch (d.kind) {
    case DragState::kScroll:
        if (m_view.Selection().m_toolMode == CRelTreeView::kToolPanning) {
            m_view.Selection().m_toolMode = CRelTreeView::kToolPan;
            m_view.Selection().OnSetCursor(client);
        }
        break;
    case DragState::kTrackRect: {
        const QRect r = d.rubber.normalized();
        const bool usable = d.moved && r.left() < r.right() - 2 && r.top() < r.bottom() - 2;
        if (d.purpose == CRelTreeView::kToolSelectArea) {
            if (cancelled)
                break;
            if (usable) {
                m_view.Selection().m_toolMode = CRelTreeView::kToolNormal;
                m_view.Geometry().ZoomToRect(r, false);
            } else {
                m_view.viewport()->update();
                UtMessageBox(&m_view, QStringLiteral("Click and drag on the diagram to draw a stretchy box around the "
                                                  "area you wish to view.  Or, to cancel this action, click again "
                                                  "on the 'Select Area to View' button on the Diagram Toolbar."));
            }
        } else {
            if (!cancelled && usable)
                m_view.Selection().SelectInRect(r);
            m_view.Selection().m_toolMode = CRelTreeView::kToolNormal;
        }
        break;
    }
    case DragState::kTrackLine:
        break;
    case DragState::kItems:
        if (!d.changed && !cancelled && d.item) {
            // A plain click on a selected item leaves it alone selected.
            m_view.Selection().ClearSelection();
            m_view.Selection().SelectItemOnClick(d.item, d.member);
            m_view.Selection().NotifySelectionChanged();
        }
        break;
    case DragState::kItemHandle:
        if (d.handle >= 9) {
            int *first = nullptr, *second = nullptr;
            if (d.started && AdjustValues(d.item, &first, &second)) {
                if (cancelled) {
                    *first = d.adjustStart[0];
                    if (second)
                        *second = d.adjustStart[1];
                } else {
                    // The other selected items of the same kind take the
                    // handle to the same point.
                    const QPoint logical = m_view.ClientToLogical(QPointF(client)).toPoint();
                    for (CRtLayer *item : m_view.Selection().SelectedItems())
                        if (item != d.item && item->Kind() == d.item->Kind())
                            DragAdjust(item, item->DiagramToItem(logical), d.handle);
                    m_view.m_edited = true;
                }
            }
            m_view.Selection().UpdateSelectionPanes();
            m_view.InvalidateDiagram();
            m_view.viewport()->update();
            break;
        }
        if (!cancelled && d.moved) {
            const QPoint logical = m_view.ClientToLogical(QPointF(client)).toPoint();
            const QPoint p = d.item->DiagramToItem(logical);
            const bool fromCentre = mods & Qt::ControlModifier;
            for (CRtLayer *item : m_view.Selection().SelectedItems())
                item->ResizeByHandle(item == d.item ? d.startRect : item->GetRect(), p, d.handle, fromCentre,
                                     (mods & Qt::ShiftModifier) || item->lockAspect);
            m_view.m_edited = true;
        }
        m_view.InvalidateDiagram();
        break;
    case DragState::kBoxHandle:
        RelayoutKeepingAnchor(d.box, d.group, false);
        m_view.InvalidateDiagram();
        break;
    case DragState::kBoxes:
    case DragState::kBar:
    case DragState::kTrees:
    case DragState::kDiagram:
        if (d.changed) {
            m_view.m_edited = true;
            m_view.Geometry().m_scrollDirty = true;
        } else if (d.selectOnNoMove && d.box && !cancelled) {
            m_view.Selection().SelectBox(d.box, true, true, true, false);
        }
        m_view.InvalidateDiagram();
        break;
    case DragState::kAddRelative:
        if (cancelled) {
            emit m_view.statusTextChanged(QString());
            m_view.viewport()->update();
        } else {
            AddRelativeEnd(d, client, mods);
        }
        break;
    case DragState::kFixedPoint:
        if (d.changed)
            m_view.Geometry().m_scrollDirty = true;
        else if (d.selectOnNoMove && d.box && !cancelled)
            m_view.Selection().SelectBox(d.box, true, true, true, false);
        m_view.InvalidateDiagram();
        break;
    case DragState::kVertex:
        if (!cancelled && d.moved) {
            auto *line = static_cast<CRtItemLine *>(d.item);
            line->DragVertex(d.handle, line->DiagramToItem(QPoint(d.startRect.left, d.startRect.top)));
            m_view.m_edited = true;
        }
        m_view.InvalidateDiagram();
        break;
    case DragState::kRotate:
        if (!cancelled && d.moved && d.code) {
            for (CRtLayer *item : m_view.Selection().SelectedItems())
                item->Rotate(d.code, mods & Qt::ShiftModifier);
            m_view.m_edited = true;
        }
        m_view.InvalidateDiagram();
        break;
    case DragState::kPageGrid:
        if (!cancelled && d.moved) {
            m_view.m_opts.pageXOrigin = d.startRect.left;
            m_view.m_opts.pageYOrigin = d.startRect.top;
            m_view.ComputePageMetrics();
            m_view.Geometry().m_scrollDirty = true;
        }
        // The print settings (the page origin among them) become the
        // defaults of the next diagram.
        CRelTreeView::DefaultOptions().CopySection(m_view.m_opts, 3);
        m_view.InvalidateDiagram();
        break;
    }
    m_view.Selection().UpdateSelectionPanes();
    m_view.viewport()->update();
}

void CRelTreeDrag::CancelTracking()
{
    if (m_drag)
        DragEnd(true, m_drag->lastClient, Qt::NoModifier);
    m_tracking = false;
}

// ---------------------------------------------------------------------------
// Laying out again around an anchor

void CRelTreeDrag::RelayoutKeepingAnchor(CRtNode *box, CRtTreeGroup *tree, bool noCrossCompensation)
{
    // The anchor's place in its row: its centre less the drop it was given.
    const auto reference = [&]() -> QPoint {
        if (box)
            return QPoint(box->rect.CentreX(), box->rect.bottom + box->rect.Height() / 2 + box->RowDrop());
        return tree ? tree->GetOrigin() : QPoint();
    };
    const QPoint before = reference();
    m_view.RelayoutTrees();
    if (tree && box) {
        const QPoint after = reference();
        const int dx = noCrossCompensation ? 0 : before.x() - after.x();
        const int dy = before.y() - after.y();
        if (dx || dy) {
            tree->MoveOrigin(dx, dy);
            m_view.RelayoutTrees();
        }
    }
    m_view.Geometry().m_scrollDirty = true;
}

// ---------------------------------------------------------------------------
// The Movement Control Box's services: the fixed point, the display order of
// spouses and siblings, the scale (reltreegeometry.cpp) and the box itself

namespace {

// The box that stands for a set when one is shown, else none.
CRtNodeFam *ShownPrincipal(const CRtSet *set)
{
    CRtNodeFam *box = set ? set->GetPrincipalBox() : nullptr;
    return box && box->visible ? box : nullptr;
}

// The list a set stands in: its parent box's child sets, or its tree's top sets.
std::vector<std::unique_ptr<CRtSet>> *SiblingList(CRtSet *set)
{
    if (set->parentBox)
        return &set->parentBox->childSets;
    return set->tree ? &set->tree->sets : nullptr;
}

// Whether the sets of a list show the children in the order of the records
// (people the records do not list, such as a proxy, are passed over).
bool MatchesRecordOrder(const std::vector<std::unique_ptr<CRtSet>> &list, const CRtNodeFam *parent,
                        const CRtTree *tree)
{
    std::vector<CIndRec *> children;
    if (parent && parent->family) {
        for (CIndRec *c : parent->family->GetChildren())
            children.push_back(c);
    } else if (parent) {
        if (CIndRec *person = parent->Person()) {
            CFamRec *fam = nullptr;
            for (CIndRec *c = person->GetNextChild(&fam, nullptr); c; c = person->GetNextChild(&fam, c))
                children.push_back(c);
        }
    } else if (tree && tree->rootFamily) {
        for (CIndRec *c : tree->rootFamily->GetChildren())
            children.push_back(c);
    }
    size_t next = 0;
    for (const auto &s : list) {
        auto it = std::find(children.begin(), children.end(), s->person);
        if (it == children.end())
            continue;
        const size_t at = size_t(it - children.begin());
        if (at < next)
            return false;
        next = at + 1;
    }
    return true;
}

// Whether a sibling set counts as shown, by the rule of the view's
// GetNextShownSibling: its current box shown; a family-rooted tree's top set
// with any box or spouse box shown; a proxy's set.
bool CountsAsShown(const CRtSet *s)
{
    const CRtNodeFam *principal = s->GetCurrentBox();
    if (principal && principal->visible)
        return true;
    if (principal && principal->generation == 0 && s->tree && s->tree->group && s->tree->group->builtFromFamily)
        for (const auto &b : s->boxes)
            if (b->visible || b->SpouseShown())
                return true;
    return (s->flags & kSetAnchor) != 0;
}

// A box the spouse and sibling shifts may work on: one of the descendant
// rows (ancestor boxes keep the order of their couples).
bool InDescendantRows(const CRtNode *box)
{
    const int kind = box->GetBoxKind();
    return (kind == kBoxFamily || kind == kBoxSpouse) && box->generation <= 0;
}

} // namespace

void CRelTreeDrag::SetFixedPointBox(CRtNode *box)
{
    if (box) {
        m_fixedPointBox = box;
        if (m_moveMode == CRelTreeView::kMoveFixedPoint)
            m_view.Selection().NotifySelectionChanged();   // the mode stays: tell the listeners of the new point
        else
            m_view.SetMoveMode(CRelTreeView::kMoveFixedPoint);
        return;
    }
    m_fixedPointBox = nullptr;
    m_view.Selection().NotifySelectionChanged();
}

void CRelTreeDrag::CanShiftSelectedBox(bool *spouseEarlier, bool *spouseLater, bool *siblingEarlier,
                                       bool *siblingLater) const
{
    *spouseEarlier = *spouseLater = *siblingEarlier = *siblingLater = false;
    if (m_view.m_selBoxes.size() != 1 || !InDescendantRows(m_view.m_selBoxes.front()))
        return;
    CRtNode *box = m_view.m_selBoxes.front();
    if (box->GetBoxKind() == kBoxSpouse) {
        if (CRtNodeFam *owner = static_cast<CRtNodeSpoz *>(box)->owner)
            owner->CanMoveSpouse(spouseEarlier, spouseLater);
        return;
    }
    auto *f = static_cast<CRtNodeFam *>(box);
    const CTreeOpts &o = f->tree && f->tree->group ? f->tree->group->Options() : m_view.m_opts;
    if (o.spouseOption == 2 && !o.useDuplicatesWithSpouses) {
        // One box per person with the spouses around it: the person's box
        // moves past a spouse shown on that side (the spouse changes sides),
        // else past the neighbouring family's spouse, as the engine's moves do.
        const bool spouseShown = f->SpouseShown();
        const CRtNodeFam *prev = f->GetPreviousShownSibling(), *next = f->GetNextShownSibling();
        *spouseEarlier = (spouseShown && !f->spouseRight) || (prev && prev->spouse);
        *spouseLater = (spouseShown && f->spouseRight) || (next && next->spouse);
    } else {
        f->CanMoveSpouse(spouseEarlier, spouseLater);
    }
    if (f->set && ShownPrincipal(f->set) == f)
        f->CanMoveSibling(siblingEarlier, siblingLater);
}

bool CRelTreeDrag::ShiftSpouseBox(bool later)
{
    if (m_view.m_selBoxes.size() != 1)
        return false;
    CRtNode *box = m_view.m_selBoxes.front();
    if (!InDescendantRows(box))
        return false;
    if (m_fixedPointBox) {
        SetFixedPointBox(nullptr);
        m_view.viewport()->update();
    }
    CRtNodeFam *f = box->GetBoxKind() == kBoxFamily ? static_cast<CRtNodeFam *>(box) : nullptr;
    const bool principal = f && ShownPrincipal(f->set) == f;
    if (!(later ? box->MoveLater() : box->MoveEarlier()))
        return false;
    m_view.m_edited = true;
    CRtNode *keep = f;
    if (principal && !box->visible) {
        // The family's box went out of sight with its spouses: the set's
        // box now shown stands for it.
        keep = ShownPrincipal(f->set);
        if (keep)
            m_view.Selection().SelectBox(keep, true, false, true, false);
    }
    if (box->tree)
        box->tree->boxesChanged = true;
    m_view.RelayoutTrees();
    m_view.InvalidateDiagram();
    if (keep && keep->visible)
        m_view.BoxCommands().BringBoxIntoView(keep, false);
    else if (box->visible)
        m_view.BoxCommands().BringBoxIntoView(box, false);
    m_view.BoxCommands().PruneSelection();
    m_view.RefreshMovementControlBox();
    m_view.viewport()->update();
    return true;
}

bool CRelTreeDrag::ShiftSiblingBox(bool earlier)
{
    if (m_view.m_selBoxes.size() != 1)
        return false;
    CRtNode *box = m_view.m_selBoxes.front();
    if (box->GetBoxKind() != kBoxFamily || !box->visible || !InDescendantRows(box))
        return false;
    auto *f = static_cast<CRtNodeFam *>(box);
    CRtSet *set = f->set;
    if (!set || ShownPrincipal(set) != f)
        return false;
    std::vector<std::unique_ptr<CRtSet>> *list = SiblingList(set);
    if (!list)
        return false;
    auto indexOf = [list](const CRtSet *s) {
        for (size_t i = 0; i < list->size(); ++i)
            if ((*list)[i].get() == s)
                return i;
        return list->size();
    };
    const size_t at = indexOf(set);
    if (at == list->size())
        return false;
    // The set to move past: the next (previous) one that counts as shown.
    CRtSet *past = nullptr;
    if (earlier) {
        for (size_t i = 0; i < at; ++i)
            if (CountsAsShown((*list)[i].get()))
                past = (*list)[i].get();
    } else {
        past = CRelTreeBoxCommands::GetNextShownSibling(set);
    }
    if (!past || past == set)
        return false;
    if (m_fixedPointBox) {
        SetFixedPointBox(nullptr);
        m_view.viewport()->update();
    }
    std::unique_ptr<CRtSet> moving = std::move((*list)[at]);
    list->erase(list->begin() + std::ptrdiff_t(at));
    const size_t target = indexOf(past);
    list->insert(list->begin() + std::ptrdiff_t(earlier ? target : target + 1), std::move(moving));
    m_view.m_edited = true;
    const bool matches = MatchesRecordOrder(*list, set->parentBox, set->tree);
    if (set->parentBox)
        set->parentBox->ChangeFlags(0x40, !matches);
    else if (set->tree)
        set->tree->treeFlags = matches ? quint16(set->tree->treeFlags & ~0x1) : quint16(set->tree->treeFlags | 0x1);
    if (set->tree)
        set->tree->boxesChanged = true;
    m_view.RelayoutTrees();
    m_view.InvalidateDiagram();
    if (f->visible)
        m_view.BoxCommands().BringBoxIntoView(f, false);
    m_view.BoxCommands().PruneSelection();
    m_view.m_fullRepaint = true;
    m_view.RefreshMovementControlBox();
    m_view.viewport()->update();
    return true;
}

void CRelTreeDrag::OnMovementControlBoxClosed()
{
    if (m_moveMode != CRelTreeView::kMoveOff)
        m_view.SetMoveMode(CRelTreeView::kMoveOff);
}

void CRelTreeView::RefreshMovementControlBox()
{
    if (CDgmDisplayOrderDlg *box = CDgmDisplayOrderDlg::Instance(); box && box->View() == this)
        box->Refresh();
}

bool CRelTreeView::ResetChildBars()
{
    bool changed = false;
    for (CRtNode *selected : m_selBoxes) {
        CRtNode *box = selected->GetBoxKind() == kBoxSpouse ? static_cast<CRtNodeSpoz *>(selected)->owner : selected;
        if (!box)
            continue;
        if (!box->IsAttached() && box->CanAttach()) {
            box->SetAttached(true);
            changed = true;
        }
        if (box->GetBoxKind() == kBoxFamily) {
            auto *f = static_cast<CRtNodeFam *>(box);
            changed = changed || f->childLineDrop != 0 || f->childrenOffset != 0;
            f->childLineDrop = 0;
            f->childrenOffset = 0;
        } else if (box->GetBoxKind() == kBoxAncestor) {
            auto *a = static_cast<CRtNodeAnc *>(box);
            changed = changed || a->junctionHeight != 0 || a->junctionBar != 0;
            a->junctionHeight = 0;
            a->junctionBar = 0;
        }
        box->ChangeFlags(kBoxBarMoved, false);
        if (box->tree)
            box->tree->boxesChanged = true;
    }
    if (changed)
        m_boxCommands->AfterTreesChanged(true, true);
    return changed;
}

// ---------------------------------------------------------------------------
// The bars of whole trees

// Moves within the row: a bar moved off its row's place is offered its place
// back (true on OK).
bool CRelTreeDrag::AskReattachBar()
{
    return UtMessageBox(&m_view,
                        QStringLiteral("You have elected to move items within the row/column that they are attached "
                                       "to.  But the bar you have chosen to move is no longer attached to any "
                                       "row/column.  Do you wish to re-attach it to its row/column now?"),
                        QString(), kMbOkCancel)
           == kIdOk;
}

void CRelTreeDrag::StartDragTreeBar(CRtTree *tree, int code, QPoint client)
{
    if (!tree || !tree->group)
        return;
    // Moves within the row: a tree bar moved off its row's place is offered
    // its place back, and is not dragged either way.
    if (m_moveWithinRow && (!tree->parentsFollow || !tree->RowsAttached() || tree->rootRowOffset != 0)) {
        if (AskReattachBar()) {
            tree->parentsFollow = true;
            RtSetTreeBarRise(*tree, 0, false);
            tree->AttachRows(true);
            m_view.m_edited = true;
            m_view.RelayoutTrees();
            m_view.m_fullRepaint = true;
            m_view.InvalidateDiagram();
            m_view.viewport()->update();
        }
        return;
    }
    auto d = std::make_unique<DragState>();
    d->kind = DragState::kBar;
    d->code = code;
    d->group = tree->group;
    d->barTree = tree;
    // The bar's height over its root row's band top: its rise, or below
    // the band top by the tree's root-row offset.
    d->barStart = tree->rootRowOffset > 0 ? -tree->rootRowOffset : RtTreeBarRise(*tree);
    d->barCrossStart = tree->parentsOffsetX;
    m_view.Selection().StartTracking(std::move(d), client);
}

bool CRelTreeDrag::ResetSubTreeBars()
{
    if (!RtResetSubTreeBars(m_view.m_selBoxes))
        return false;
    m_view.BoxCommands().AfterTreesChanged(false, true);
    return true;
}

bool CRelTreeDrag::CanResetSubTreeBars() const
{
    return std::any_of(m_view.m_selBoxes.begin(), m_view.m_selBoxes.end(), [](const CRtNode *b) { return RtHeadsSubTree(*b); });
}

CRelTreeDrag::CRelTreeDrag(CRelTreeView &view) : m_view(view) {}

CRelTreeDrag::~CRelTreeDrag() = default;
