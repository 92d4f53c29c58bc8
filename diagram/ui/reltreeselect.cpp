// The Diagram Window's view: what lies under the mouse, the selection of
// boxes and drawn items, the left button's dispatch, double clicks, the
// cursor, the rubber bands and the zoom to a rectangle.

#include "diagram/ui/reltreedragstate.h"
#include "diagram/ui/reltreedrag.h"
#include "diagram/ui/reltreegeometry.h"
#include "diagram/ui/reltreeitemcmds.h"
#include "diagram/ui/reltreepaint.h"
#include "diagram/ui/reltreeselect.h"
#include "diagram/ui/reltreebuild.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "diagram/engine/rthelpers.h"
#include "diagram/engine/rtitems.h"
#include "diagram/engine/rtlayer.h"
#include "diagram/engine/rttreebars.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/relations/relatives.h"
#include "ui/commands/commandids.h"
#include "ui/uiappsink.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSvgRenderer>

#include <algorithm>
#include <climits>
#include <functional>
#include <cmath>

namespace {

// The view's own cursors, drawn from "ui/cursor-N.svg" of the program's
// data folder once; a standard shape stands in when the picture is missing.
QCursor SelCursor(int id, Qt::CursorShape fallback)
{
    static QHash<int, QCursor> cache;
    if (auto it = cache.constFind(id); it != cache.constEnd())
        return *it;
    static const struct
    {
        int id, x, y;
    } kHotSpots[] = {{125, 13, 13}, {168, 2, 2},   {312, 16, 16}, {323, 16, 16}, {324, 16, 16},
                     {329, 16, 16}, {330, 16, 16}, {331, 16, 16}, {332, 16, 16}, {333, 16, 16},
                     {696, 16, 16}, {699, 3, 29},  {700, 16, 16}, {1084, 2, 2}};
    QPoint hot(16, 16);
    for (const auto &h : kHotSpots)
        if (h.id == id)
            hot = QPoint(h.x, h.y);
    QCursor cursor(fallback);
    const QString path = UiImageFolder() + QStringLiteral("/cursor-%1.svg").arg(id);
    if (QFile::exists(path)) {
        QSvgRenderer svg(path);
        if (svg.isValid()) {
            QPixmap pm(32, 32);
            pm.fill(Qt::transparent);
            QPainter p(&pm);
            p.setRenderHint(QPainter::Antialiasing);
            svg.render(&p);
            p.end();
            cursor = QCursor(pm, hot.x(), hot.y());
            cache.insert(id, cursor);
        }
    }
    return cursor;
}

Qt::CursorShape SelHandleCursor(int handle)
{
    switch (((handle % 8) + 8) % 8) {
    case 0:
    case 4: return Qt::SizeVerCursor;
    case 2:
    case 6: return Qt::SizeHorCursor;
    case 1:
    case 5: return Qt::SizeBDiagCursor;
    default: return Qt::SizeFDiagCursor;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Handle metrics and hit testing

int CRelTreeSelection::HandleSize() const
{
    int h = m_view.logicalDpiX() / 16;
    if (h % 2)
        --h;
    return std::max(6, h);
}

int CRelTreeSelection::HitTolerance() const
{
    return RtMulDiv(HandleSize(), 10, 3);
}

int CRelTreeSelection::PixelsToUnits(int pixels) const
{
    const QPointF a = m_view.ClientToLogical(QPointF(0, 0));
    const QPointF b = m_view.ClientToLogical(QPointF(pixels, pixels));
    return int(std::lround(std::max(std::abs(b.x() - a.x()), std::abs(b.y() - a.y()))));
}

RtRect CRelTreeSelection::DrawnRect(const CRtNode &box)
{
    if (box.tree && box.tree->group)
        return box.tree->group->orientation.ToDrawing(box.rect);
    return box.rect;
}

QPoint CRelTreeSelection::BoxCentreClient(const CRtNode &box) const
{
    const RtRect r = DrawnRect(box);
    return m_view.LogicalToClient(QPointF(r.left + r.Width() / 2.0, r.bottom + r.Height() / 2.0)).toPoint();
}

int CRelTreeSelection::HitTest(CRtHitInfo &hit, QPoint client, CRtLayer **layerOut, CRtLayer **memberOut)
{
    hit = CRtHitInfo();
    if (layerOut)
        *layerOut = nullptr;
    if (memberOut)
        *memberOut = nullptr;
    const QPoint p = m_view.ClientToLogical(QPointF(client)).toPoint();
    const int half = std::max(1, PixelsToUnits(HandleSize() / 2));
    hit.lineTolerance = std::max(1, PixelsToUnits(HitTolerance()) / 4);
    hit.testButtons = m_view.m_opts.showExpansionButtons != 0;
    hit.testLines = false;
    // Small boxes are easier to grab when zoomed out.
    hit.boxTolerance = std::max(0, half - m_view.m_opts.Dim(kDimStdBoxWidth) / 8);
    for (const auto &l : m_view.m_layers) {
        CRtLayer *layer = l.get();
        int code = 0;
        if (layer->Kind() == kLayerTreeGroup) {
            auto *g = static_cast<CRtTreeGroup *>(layer);
            // Size handles of the selected boxes come first.
            if (m_view.Drag().m_moveMode != CRelTreeView::kMoveOff)
                for (CRtNode *b : m_view.m_selBoxes) {
                    if (!b->visible || !b->tree || b->tree->group != g)
                        continue;
                    const RtRect r = DrawnRect(*b);
                    for (int h = 0; h < 8 && !code; ++h) {
                        const QPoint hp = CRtLayer::HandlePoint(r, h);
                        if (std::abs(hp.x() - p.x()) <= half && std::abs(hp.y() - p.y()) <= half) {
                            hit.box = b;
                            hit.tree = b->tree;
                            hit.position = h;
                            code = 2;
                        }
                    }
                    if (code)
                        break;
                }
            const HitCache &cache = HitCacheFor(*g);
            const auto &entry = cache.groups.at(g);
            const QPoint lp = g->orientation.ToLayout(p);
            if (!code)
                for (CRtNode *n : entry.boxes) {
                    const RtRect &r = n->rect;
                    const int t = hit.boxTolerance;
                    if (lp.x() >= r.left - t && lp.x() <= r.right + t && lp.y() <= r.top + t && lp.y() >= r.bottom - t) {
                        hit.box = n;
                        hit.tree = n->tree;
                        code = 1;
                        break;
                    }
                }
            if (!code && hit.testButtons)
                for (const HitCache::Button &b : entry.buttons)
                    if (std::abs(lp.x() - b.centre.x()) <= b.radius && std::abs(lp.y() - b.centre.y()) <= b.radius) {
                        hit.box = b.box;
                        hit.tree = b.box->tree;
                        code = 3;
                        break;
                    }
            // The bars, in box-and-bar moving only.
            if (!code && m_view.Drag().m_moveMode == CRelTreeView::kMoveBoxBar) {
                const int t = hit.lineTolerance * 2;
                for (const HitCache::Bar &b : entry.bars)
                    if (std::abs(lp.y() - b.y) <= t && lp.x() >= b.x0 - t && lp.x() <= b.x1 + t) {
                        hit.box = b.box;
                        hit.tree = b.box ? b.box->tree : b.tree;
                        code = b.code;
                        break;
                    }
            }
        } else {
            code = layer->HitTest(hit, p);
        }
        if (code) {
            if (layerOut)
                *layerOut = layer;
            // The innermost member of a group under the point.
            if (memberOut && layer->Kind() == kLayerGroup)
                *memberOut = static_cast<CRtItemGroup *>(layer)->lastHit;
            return code;
        }
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Selection

void CRelTreeSelection::SelectBox(CRtNode *box, bool clearOthers, bool repaint, bool notify, bool keepItems)
{
    if (clearOthers) {
        if (!keepItems)
            for (CRtLayer *item : SelectedItems())
                item->SetSelected(false);
        for (CRtNode *b : m_view.m_selBoxes)
            if (b != box)
                b->selected = false;
        m_view.m_selBoxes.clear();
        if (box)
            box->selected = false;
    }
    if (box && !(box->selected && std::find(m_view.m_selBoxes.begin(), m_view.m_selBoxes.end(), box) != m_view.m_selBoxes.end())) {
        std::erase(m_view.m_selBoxes, box);
        box->selected = true;
        m_view.m_selBoxes.insert(m_view.m_selBoxes.begin(), box);
    }
    if (repaint)
        m_view.viewport()->update();
    if (notify)
        NotifySelectionChanged();
}

void CRelTreeSelection::UnselectBox(CRtNode *box, bool repaint, bool update)
{
    if (!box) {
        for (CRtNode *b : m_view.m_selBoxes)
            b->selected = false;
        m_view.m_selBoxes.clear();
    } else {
        box->selected = false;
        std::erase(m_view.m_selBoxes, box);
    }
    if (repaint)
        m_view.viewport()->update();
    if (update)
        m_view.viewport()->repaint();
    NotifySelectionChanged();
}

void CRelTreeSelection::ClearSelection()
{
    for (CRtLayer *item : SelectedItems())
        item->SetSelected(false);
    for (CRtNode *b : m_view.m_selBoxes)
        b->selected = false;
    m_view.m_selBoxes.clear();
    m_view.viewport()->update();
}

void CRelTreeSelection::NotifySelectionChanged()
{
    UpdateSelectionPanes();
    emit m_view.selectionChanged();
}

std::vector<CRtLayer *> CRelTreeSelection::SelectedItems() const
{
    std::vector<CRtLayer *> out;
    for (const auto &l : m_view.m_layers)
        if (l->Kind() != kLayerTreeGroup && l->IsSelected())
            out.push_back(l.get());
    return out;
}

std::vector<CRtLayer *> CRelTreeSelection::FormatTargets() const
{
    std::vector<CRtLayer *> out;
    std::function<void(const CRtItemGroup &)> picked = [&](const CRtItemGroup &g) {
        for (int i = 0; i < g.CountChildren(); ++i) {
            CRtLayer *c = g.Child(i);
            if (c->IsSelected())
                out.push_back(c);
            else if (c->Kind() == kLayerGroup)
                picked(*static_cast<const CRtItemGroup *>(c));
        }
    };
    for (CRtLayer *item : SelectedItems()) {
        const size_t before = out.size();
        if (item->Kind() == kLayerGroup)
            picked(*static_cast<const CRtItemGroup *>(item));
        if (out.size() == before)
            out.push_back(item);
    }
    return out;
}

CRtLayer *CRelTreeSelection::GetSelectedTextItem(bool single) const
{
    CRtLayer *found = nullptr;
    for (CRtLayer *item : SelectedItems()) {
        if (item->Kind() != kLayerText && item->Kind() != kLayerTextPie)
            continue;
        if (!found)
            found = item;
        else if (single)
            return nullptr;
        else
            break;
    }
    return found;
}

bool CRelTreeSelection::SelectItemOnClick(CRtLayer *item, CRtLayer *member)
{
    bool changed = false;
    if (item && !item->IsSelected()) {
        item->SetSelected(true);
        changed = true;
    }
    if (member && member != item && !member->IsSelected()) {
        // Only one member of a group is picked out at a time, and only one
        // that may be selected by itself.
        if (CRtLayer *top = member->Outermost(); top->Kind() == kLayerGroup)
            changed = static_cast<CRtItemGroup *>(top)->VisitDescendants(1) || changed;
        if (member->SelectableInGroup() && member->IsTopLevelSelected()) {
            member->SetSelected(true);
            changed = true;
        }
    }
    if (changed)
        m_view.viewport()->update();
    return changed;
}

void CRelTreeSelection::SelectInRect(const QRect &client)
{
    const QRect n = client.normalized();
    const QPointF a = m_view.ClientToLogical(QPointF(n.topLeft()));
    const QPointF b = m_view.ClientToLogical(QPointF(n.bottomRight()));
    RtRect r;
    r.left = int(std::floor(std::min(a.x(), b.x())));
    r.right = int(std::ceil(std::max(a.x(), b.x())));
    r.bottom = int(std::floor(std::min(a.y(), b.y())));
    r.top = int(std::ceil(std::max(a.y(), b.y())));
    bool any = false;
    for (const auto &l : m_view.m_layers) {
        if (l->Kind() == kLayerTreeGroup) {
            auto *g = static_cast<CRtTreeGroup *>(l.get());
            // Wholly inside: the group's test is any overlap, so check.
            for (CRtNode *box : g->SelectInRect(r)) {
                const RtRect d = DrawnRect(*box);
                if (d.left >= r.left && d.right <= r.right && d.bottom >= r.bottom && d.top <= r.top) {
                    m_view.m_selBoxes.insert(m_view.m_selBoxes.begin(), box);
                    any = true;
                } else {
                    box->selected = false;
                }
            }
        } else {
            RtRect e;
            l->AddToExtent(e);
            if (e.left >= r.left && e.right <= r.right && e.bottom >= r.bottom && e.top <= r.top && !l->IsSelected()) {
                l->SetSelected(true);
                any = true;
            }
        }
    }
    if (any)
        m_view.viewport()->update();
    NotifySelectionChanged();
}

CRecordNode *CRelTreeView::SelectionRecord() const
{
    if (m_selBoxes.empty())
        return nullptr;
    CRtNode *head = m_selBoxes.front();
    if (m_selBoxes.size() == 2) {
        // Two partners' boxes stand for their family.
        CRtNode *other = m_selBoxes[1];
        CFamRec *f = head->GetLinkFamily();
        if (f && f == other->GetLinkFamily()
            && (head->GetPartnerBox() == other || other->GetPartnerBox() == head
                || (head->GetRecord() != other->GetRecord() && head->GetRecord() && other->GetRecord()
                    && f->HasPartner(dynamic_cast<CIndRec *>(head->GetRecord()))
                    && f->HasPartner(dynamic_cast<CIndRec *>(other->GetRecord())))))
            return f;
    }
    return head->GetRecord();
}

void CRelTreeView::SelectionPaneTexts(QString *position, QString *size, QString *kind) const
{
    position->clear();
    size->clear();
    kind->clear();
    if (CRtNode *box = CurrentBox(); box && m_dragging->m_moveMode != kMoveOff) {
        const RtRect r = CRelTreeSelection::DrawnRect(*box);
        *position = QStringLiteral("%1, %2").arg(r.left).arg(r.top);
        *size = QStringLiteral("%1 x %2").arg(r.Width()).arg(r.Height());
    } else if (const std::vector<CRtLayer *> items = m_selection->SelectedItems(); !items.empty() && m_selBoxes.empty()) {
        RtRect e;
        items.front()->AddToExtent(e);
        *position = QStringLiteral("%1, %2").arg(e.left).arg(e.top);
        *size = QStringLiteral("%1 x %2").arg(e.Width()).arg(e.Height());
    }
    if (m_selBoxes.size() == 1 && m_selBoxes.front()->tree && m_selBoxes.front()->tree->group) {
        static const char *const kinds[] = {"Ancs", "Descs", "Ancs & Descs", "All Rels"};
        const int k = m_selBoxes.front()->tree->group->kind;
        if (k >= 0 && k < 4)
            *kind = QString::fromLatin1(kinds[k]);
    }
}

void CRelTreeSelection::UpdateSelectionPanes()
{
    QString position, size, kind;
    m_view.SelectionPaneTexts(&position, &size, &kind);
    emit m_view.selectionPanesChanged(position, size, kind);
}

// ---------------------------------------------------------------------------
// Tool and moving modes

void CRelTreeView::ToggleToolMode(int mode)
{
    m_selection->m_toolMode = m_selection->m_toolMode == mode ? kToolNormal : mode;
    m_selection->m_spacePan = false;
    m_selection->m_toolBeforeSpace = 0;
    m_selection->OnSetCursor(viewport()->mapFromGlobal(QCursor::pos()));
}

void CRelTreeView::SetMoveMode(int mode)
{
    if (mode < kMoveOff || mode > kMoveDiagram || mode == m_dragging->m_moveMode)
        return;
    if (mode != kMoveFixedPoint)
        m_dragging->m_fixedPointBox = nullptr;
    m_dragging->m_moveMode = mode;
    m_selection->NotifySelectionChanged();
    viewport()->update();
}

QPoint CRelTreeSelection::ConstrainToAxis(QPoint start, QPoint end)
{
    const int dx = end.x() - start.x();
    const int dy = end.y() - start.y();
    if (std::abs(dx) >= std::abs(dy))
        return QPoint(end.x(), start.y());
    return QPoint(start.x(), end.y());
}

void CRelTreeGeometry::ZoomToRect(const QRect &rect, bool logical)
{
    RtRect r;
    if (logical) {
        const QRect n = rect.normalized();
        r.left = n.left();
        r.right = n.right();
        r.bottom = n.top();
        r.top = n.bottom();
    } else {
        const QRect n = rect.normalized();
        const QPointF a = m_view.ClientToLogical(QPointF(n.topLeft()));
        const QPointF b = m_view.ClientToLogical(QPointF(n.bottomRight()));
        r.left = int(std::min(a.x(), b.x()));
        r.right = int(std::max(a.x(), b.x()));
        r.bottom = int(std::min(a.y(), b.y()));
        r.top = int(std::max(a.y(), b.y()));
    }
    ZoomToRect(r);
}

void CRelTreeSelection::BringBoxIntoViewIfOff(CRtNode *box)
{
    if (!box)
        return;
    const RtRect r = DrawnRect(*box);
    const QPointF tl = m_view.LogicalToClient(QPointF(r.left, r.top));
    const QPointF br = m_view.LogicalToClient(QPointF(r.right, r.bottom));
    const QSize c = m_view.ClientSize();
    if (tl.x() >= 0 && tl.y() >= 0 && br.x() <= c.width() && br.y() <= c.height())
        return;
    m_view.ScrollPointTo(r.left + r.Width() / 2, r.bottom + r.Height() / 2, c.width() / 2, c.height() / 2, true);
}

// ---------------------------------------------------------------------------
// Mouse entry points

void CRelTreeView::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (m_itemCommands->m_draw) {
        if (m_itemCommands->m_draw->kind == DrawState::kRescale) {
            if (event->button() == Qt::LeftButton)
                m_itemCommands->DrawDragEnd(true, pos, event->modifiers());   // the left button cancels
        } else if (event->button() == Qt::RightButton) {
            m_dragging->m_rightButtonInTrack = true;
            m_itemCommands->DrawDragEnd(true, pos, event->modifiers());
        } else if (event->button() == Qt::LeftButton) {
            m_itemCommands->DrawDragPress(pos, event->modifiers());
        }
        event->accept();
        return;
    }
    if (m_dragging->m_drag) {
        if (event->button() == Qt::RightButton) {
            m_dragging->m_rightButtonInTrack = true;
            m_dragging->DragEnd(true, pos, event->modifiers());
        } else if (event->button() == Qt::LeftButton && m_dragging->m_drag->kind == DragState::kDiagram) {
            m_dragging->DragEnd(false, pos, event->modifiers());
        }
        event->accept();
        return;
    }
    if (event->button() == Qt::RightButton) {
        m_itemCommands->OnRButtonDown(pos);
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    m_dragging->m_rightButtonInTrack = false;
    m_selection->OnLButtonDown(pos, event->modifiers());
    event->accept();
}

void CRelTreeView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (m_itemCommands->m_draw)
        m_itemCommands->DrawDragMove(pos, event->modifiers());
    else if (m_dragging->m_drag)
        m_dragging->DragMove(pos, event->modifiers());
    else
        m_selection->OnSetCursor(pos);
    event->accept();
}

void CRelTreeView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_itemCommands->m_draw) {
        if (event->button() == Qt::RightButton && m_itemCommands->m_draw->kind == DrawState::kRescale)
            m_itemCommands->DrawDragEnd(false, event->position().toPoint(), event->modifiers());
        else if (event->button() == Qt::LeftButton && !m_itemCommands->IsPointDrag() && m_itemCommands->m_draw->kind != DrawState::kRescale)
            m_itemCommands->DrawDragEnd(false, event->position().toPoint(), event->modifiers());
        event->accept();
        return;
    }
    if (event->button() == Qt::RightButton && !m_dragging->m_drag) {
        m_itemCommands->OnRButtonUp(event->position().toPoint());
        event->accept();
        return;
    }
    if (m_dragging->m_drag && event->button() == Qt::LeftButton && m_dragging->m_drag->kind != DragState::kDiagram)
        m_dragging->DragEnd(false, event->position().toPoint(), event->modifiers());
    event->accept();
}

void CRelTreeView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_itemCommands->DrawDragDoubleClick(event->position().toPoint())) {
        event->accept();
        return;
    }
    // The second press of a double click may have started a drag that has
    // not moved yet: the double click takes its place.
    if (m_dragging->m_drag && !m_dragging->m_drag->moved && event->button() == Qt::LeftButton) {
        emit statusTextChanged(QString());
        m_dragging->m_drag.reset();
        m_dragging->m_tracking = false;
        m_dragging->m_resizing = false;
        viewport()->update();
    }
    if (event->button() == Qt::LeftButton && !m_dragging->m_drag)
        m_selection->OnLButtonDblClk(event->position().toPoint());
    event->accept();
}

void CRelTreeSelection::OnLButtonDown(QPoint client, Qt::KeyboardModifiers mods)
{
    const bool ctrl = mods & Qt::ControlModifier;
    const bool alt = mods & Qt::AltModifier;
    // A page-grid corner is dragged whatever the tool.
    if (QPoint corner; PageGridCornerAt(client, &corner)) {
        auto d = std::make_unique<DragState>();
        d->kind = DragState::kPageGrid;
        StartTracking(std::move(d), client);
        if (m_view.Drag().m_drag) {
            m_view.Drag().m_drag->startLogical = m_view.Drag().m_drag->lastLogical = corner;
            m_view.m_edited = true;
            PageGridFeedback(*m_view.Drag().m_drag, corner);
            m_view.viewport()->setCursor(SelCursor(324, Qt::SizeAllCursor));
        }
        return;
    }
    switch (m_toolMode) {
    case CRelTreeView::kToolNormal:
        break;
    case CRelTreeView::kToolSelectArea:
        StartTrackRect(client, CRelTreeView::kToolSelectArea);
        return;
    case CRelTreeView::kToolPan: {
        m_toolMode = CRelTreeView::kToolPanning;
        auto d = std::make_unique<DragState>();
        d->kind = DragState::kScroll;
        d->purpose = CRelTreeView::kToolPan;
        StartTracking(std::move(d), client);
        OnSetCursor(client);
        return;
    }
    case CRelTreeView::kToolDragSelect:
        if (!ctrl)
            ClearSelection();
        StartTrackRect(client, CRelTreeView::kToolDragSelect);
        return;
    default:
        m_view.ItemCommands().StartDrawTool(client, mods);
        return;
    }
    if (m_view.Drag().m_moveMode == CRelTreeView::kMoveDiagram) {
        auto d = std::make_unique<DragState>();
        d->kind = DragState::kDiagram;
        StartTracking(std::move(d), client);
        return;
    }
    CRtHitInfo hit;
    CRtLayer *layer = nullptr;
    CRtLayer *member = nullptr;
    const int code = HitTest(hit, client, &layer, &member);
    switch (code) {
    case 0: {
        if (alt && m_view.Drag().m_moveMode != CRelTreeView::kMoveOff) {
            m_view.SetMoveMode(CRelTreeView::kMoveBoxBar);
        } else if (!ctrl && (!m_view.m_selBoxes.empty() || !SelectedItems().empty())) {
            ClearSelection();
            NotifySelectionChanged();
        }
        auto d = std::make_unique<DragState>();
        d->kind = DragState::kScroll;
        StartTracking(std::move(d), client);
        return;
    }
    case 1: {
        CRtNode *box = hit.box;
        if (ctrl) {
            if (box->selected)
                UnselectBox(box, true, false);
            else
                SelectBox(box, false, true, true, true);
            return;
        }
        if (m_view.Drag().m_moveMode == CRelTreeView::kMoveOff) {
            m_view.Drag().StartDragAddRelative(box, client);
            return;
        }
        if (alt) {
            if (box == m_view.Drag().m_fixedPointBox) {
                m_view.SetMoveMode(CRelTreeView::kMoveBoxBar);
            } else {
                m_view.Drag().m_fixedPointBox = box;
                m_view.Drag().m_moveMode = CRelTreeView::kMoveFixedPoint;
                NotifySelectionChanged();
            }
            m_view.viewport()->update();
            return;
        }
        if (m_view.Drag().m_moveMode == CRelTreeView::kMoveFixedPoint && !m_view.Drag().m_fixedPointBox)
            return;   // nothing to move against yet
        const bool wasSelected = box->selected;
        if (!wasSelected)
            SelectBox(box, true, true, true, false);
        if (m_view.Drag().m_moveMode == CRelTreeView::kMoveTree) {
            auto d = std::make_unique<DragState>();
            d->kind = DragState::kTrees;
            d->box = box;
            d->selectOnNoMove = wasSelected;
            StartTracking(std::move(d), client);
            return;
        }
        if (m_view.Drag().m_moveMode == CRelTreeView::kMoveFixedPoint) {
            m_view.Drag().DragAgainstFixedPoint(box, client);
            if (m_view.Drag().m_drag)
                m_view.Drag().m_drag->selectOnNoMove = wasSelected;
            return;
        }
        m_view.Drag().StartDragBoxes(box, client);
        if (m_view.Drag().m_drag)
            m_view.Drag().m_drag->selectOnNoMove = wasSelected;
        return;
    }
    case 2:
        if (!ctrl) {
            auto d = std::make_unique<DragState>();
            d->kind = DragState::kBoxHandle;
            d->box = hit.box;
            d->handle = hit.position;
            d->startRect = DrawnRect(*hit.box);
            m_view.Drag().m_resizing = true;
            StartTracking(std::move(d), client);
        }
        return;
    case 3:
        if (hit.box) {
            if (hit.box->GetBoxKind() == kBoxAncestor)
                static_cast<CRtNodeAnc *>(hit.box)->ToggleExpansion();
            else if (hit.box->GetBoxKind() == kBoxFamily)
                static_cast<CRtNodeFam *>(hit.box)->ToggleExpansion();
            CRtNode *keep = hit.box;
            m_view.Drag().RelayoutKeepingAnchor(keep, keep->tree ? keep->tree->group : nullptr, false);
            BringBoxIntoViewIfOff(keep);
            m_view.InvalidateDiagram();
        }
        return;
    case 4:
    case 5:
    case 6:
    case 8:
        if (!layer)
            return;
        if (auto *line = dynamic_cast<CRtItemLine *>(layer); line && alt && !ctrl) {
            if ((code == 5 || code == 6) && line->IsTopLevelSelected()) {
                // Alt on a segment of a selected line: a new point there.
                if (line->InsertVertex(hit, m_view.ClientToLogical(QPointF(client)).toPoint())) {
                    m_view.m_edited = true;
                    m_view.InvalidateDiagram();
                }
                return;
            }
            if (code == 8) {
                // Alt on a point: it goes, while more than two are left.
                if (line->vertices.size() > 2 && hit.vertex >= 0) {
                    line->DeleteVertex(hit.vertex);
                    m_view.m_edited = true;
                    m_view.InvalidateDiagram();
                }
                return;
            }
        }
        if (code == 8 && !ctrl && hit.vertex >= 0 && dynamic_cast<CRtItemLine *>(layer)) {
            auto d = std::make_unique<DragState>();
            d->kind = DragState::kVertex;
            d->item = layer;
            d->handle = hit.vertex;
            StartTracking(std::move(d), client);
            return;
        }
        if (ctrl) {
            layer->SetSelected(!layer->IsSelected());
            if (layer->IsSelected())
                SelectItemOnClick(layer, member);
            m_view.viewport()->update();
            NotifySelectionChanged();
            return;
        }
        {
            auto d = std::make_unique<DragState>();
            d->kind = DragState::kItems;
            d->item = layer;
            d->selectOnNoMove = true;
            if (layer->IsTopLevelSelected()) {
                // A click on a selected group picks out the member under the
                // mouse (when it may be selected by itself).
                if (SelectItemOnClick(layer, member))
                    NotifySelectionChanged();
                d->member = member;
            } else {
                ClearSelection();
                layer->SetSelected(true);
                NotifySelectionChanged();
            }
            StartTracking(std::move(d), client);
        }
        return;
    case 7:
        if (layer && !RefuseLockedHandleDrag(layer)) {
            auto d = std::make_unique<DragState>();
            d->kind = DragState::kItemHandle;
            d->item = layer;
            d->handle = hit.position;
            d->startRect = layer->GetRect();
            StartTracking(std::move(d), client);
        }
        return;
    case 9:
    case 10:
    case 11:
    case 12:
        if (m_view.Drag().m_moveMode == CRelTreeView::kMoveBoxBar)
            m_view.Drag().StartDragBar(hit, code, client);
        return;
    case 14:
    case 15:
        // A pie's angle, a rounded rectangle's corners, an arrow's head.
        if (layer && !RefuseLockedHandleDrag(layer)) {
            auto d = std::make_unique<DragState>();
            d->kind = DragState::kItemHandle;
            d->item = layer;
            d->handle = code == 14 ? 9 : 10;
            d->startRect = layer->GetRect();
            StartTracking(std::move(d), client);
        }
        return;
    case 13:
        if (layer && !RefuseLockedHandleDrag(layer)) {
            auto d = std::make_unique<DragState>();
            d->kind = DragState::kRotate;
            d->item = layer;
            d->startRect = layer->GetRect();
            StartTracking(std::move(d), client);
        }
        return;
    default:
        return;
    }
}

void CRelTreeSelection::StartTrackRect(QPoint client, int purpose)
{
    auto d = std::make_unique<DragState>();
    d->kind = DragState::kTrackRect;
    d->purpose = purpose;
    d->rubber = QRect(client, client);
    StartTracking(std::move(d), client);
}

bool CRelTreeSelection::RefuseLockedHandleDrag(CRtLayer *item)
{
    // The handles act on every selected item (the one clicked at least).
    std::vector<CRtLayer *> items = SelectedItems();
    if (std::find(items.begin(), items.end(), item) == items.end())
        items.push_back(item);
    if (std::none_of(items.begin(), items.end(), [](const CRtLayer *l) { return l->lockPosition; }))
        return false;
    // Either answer ends the click: the handle is taken again once unlocked.
    if (UtMessageBox(&m_view,
                     QStringLiteral("Selection includes one or more items that are locked in position.  Unlock?"),
                     QString(), kMbOkCancel) == kIdOk)
        for (CRtLayer *l : items)
            l->lockPosition = false;
    return true;
}

void CRelTreeSelection::StartTracking(std::unique_ptr<DragState> drag, QPoint client)
{
    if (QWidget *grabber = QWidget::mouseGrabber(); grabber && grabber != m_view.viewport())
        return;   // another window has the mouse
    drag->startClient = drag->lastClient = client;
    drag->startLogical = drag->lastLogical = m_view.ClientToLogical(QPointF(client)).toPoint();
    m_view.Drag().m_drag = std::move(drag);
    m_view.Drag().m_tracking = true;
}

void CRelTreeSelection::OnLButtonDblClk(QPoint client)
{
    if (m_toolMode != CRelTreeView::kToolNormal)
        return;
    CRtHitInfo hit;
    CRtLayer *layer = nullptr;
    const int code = HitTest(hit, client, &layer);
    if (code == 1 && !m_view.m_selBoxes.empty()) {
        if (m_view.m_selBoxes.size() == 1) {
            CRtNode *box = m_view.m_selBoxes.front();
            if (box->GetBoxKind() == kBoxSpouse && !box->GetRecord())
                m_view.Drag().CreateUnknownPartner(box);
        }
        emit m_view.propertyBoxRequested();
    } else if (code == 4 && layer && layer->IsTopLevelSelected()) {
        // A selection that stands for one record (the boxes' record, or the
        // one person the selected items are about) opens its properties;
        // anything else, a plain text box for one, opens the Format sheet,
        // where its text is typed.
        CIndRec *linked = nullptr;
        bool ambiguous = false;
        for (CRtLayer *item : FormatTargets())
            if (const int id = RtLinkedPersonId(item)) {
                ambiguous = ambiguous || linked;
                linked = linked ? linked : FindIndRecById(id);
            }
        CRecordNode *fromBoxes = m_view.SelectionRecord();
        if (!ambiguous && linked && !fromBoxes)
            emit m_view.recordPropertiesRequested(linked);
        else if (!ambiguous && fromBoxes && !linked)
            emit m_view.propertyBoxRequested();
        else
            m_view.ItemCommands().RunContextCommand(CommandId::DiagramFormat);
    }
}

void CRelTreeSelection::OnSetCursor(QPoint client)
{
    QCursor cursor(Qt::ArrowCursor);
    switch (m_toolMode) {
    case CRelTreeView::kToolSelectArea: cursor = SelCursor(125, Qt::CrossCursor); break;
    case CRelTreeView::kToolPan: cursor = SelCursor(312, Qt::OpenHandCursor); break;
    case CRelTreeView::kToolPanning: cursor = SelCursor(323, Qt::ClosedHandCursor); break;
    case CRelTreeView::kToolDragSelect: cursor = SelCursor(1084, Qt::CrossCursor); break;
    case CRelTreeView::kToolNormal: break;
    case 14: cursor = SelCursor(699, Qt::CrossCursor); break;
    default: cursor = SelCursor(329, Qt::CrossCursor); break;
    }
    if (m_toolMode == CRelTreeView::kToolNormal) {
        if (QPoint corner; PageGridCornerAt(client, &corner)) {
            cursor = SelCursor(324, Qt::SizeAllCursor);
        } else if (m_view.Drag().m_moveMode == CRelTreeView::kMoveDiagram) {
            cursor = SelCursor(700, Qt::SizeAllCursor);
        } else {
            CRtHitInfo hit;
            CRtLayer *layer = nullptr;
            const int code = HitTest(hit, client, &layer);
            const bool alt = QApplication::queryKeyboardModifiers() & Qt::AltModifier;
            switch (code) {
            case 1:
                if (m_view.Drag().m_moveMode == CRelTreeView::kMoveOff)
                    cursor = SelCursor(168, Qt::PointingHandCursor);
                else if (!(m_view.Drag().m_moveMode == CRelTreeView::kMoveFixedPoint && !m_view.Drag().m_fixedPointBox))
                    cursor = SelCursor(324, Qt::SizeAllCursor);
                break;
            case 2:
            case 7: cursor = QCursor(SelHandleCursor(hit.rotatedPosition >= 0 ? hit.rotatedPosition : hit.position)); break;
            case 4: cursor = SelCursor(324, Qt::SizeAllCursor); break;
            case 5:
            case 6:
                cursor = alt && layer && layer->IsSelected() ? SelCursor(332, Qt::CrossCursor)
                                                             : SelCursor(324, Qt::SizeAllCursor);
                break;
            case 8: cursor = alt ? SelCursor(331, Qt::CrossCursor) : SelCursor(330, Qt::CrossCursor); break;
            case 9:
            case 10:
            case 11:
            case 12:
                if (m_view.Drag().m_moveMode == CRelTreeView::kMoveBoxBar)
                    cursor = SelCursor(324, Qt::SizeAllCursor);
                break;
            case 13: cursor = SelCursor(333, Qt::CrossCursor); break;
            case 14:
            case 15: cursor = SelCursor(696, Qt::CrossCursor); break;
            default: break;
            }
        }
    }
    m_view.viewport()->setCursor(cursor);
}

// ---------------------------------------------------------------------------
// Feedback over the diagram

void CRelTreeSelection::PaintDragFeedback(QPainter &painter)
{
    if (!m_view.Drag().m_drag && !m_view.ItemCommands().m_draw)
        return;
    const DragState &d = m_view.Drag().m_drag ? *m_view.Drag().m_drag : m_view.ItemCommands().DrawFeedback();
    if (!d.showRubber && !d.showLine && d.outlines.empty() && d.outlineLines.empty())
        return;
    painter.save();
    painter.resetTransform();
    painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    QPen pen(Qt::black, 0, Qt::DotLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (d.showRubber) {
        if (d.ellipse)
            painter.drawEllipse(d.rubber.normalized());
        else
            painter.drawRect(d.rubber.normalized());
    }
    if (d.showLine)
        painter.drawLine(d.line);
    for (const QRect &r : d.outlines) {
        const QPointF a = m_view.LogicalToClient(QPointF(r.left(), r.bottom()));
        const QPointF b = m_view.LogicalToClient(QPointF(r.right(), r.top()));
        painter.drawRect(QRectF(a, b).normalized());
    }
    for (const QLine &l : d.outlineLines)
        painter.drawLine(m_view.LogicalToClient(QPointF(l.p1())), m_view.LogicalToClient(QPointF(l.p2())));
    painter.restore();
}

// ---------------------------------------------------------------------------
// The page grid's corners

bool CRelTreeSelection::PageGridCornerAt(QPoint client, QPoint *corner) const
{
    if (!m_view.Geometry().m_showPageBoundaries || !m_view.Painter().m_pageLinesAllowed || m_view.Geometry().m_pageLogW <= 0 || m_view.Geometry().m_pageLogH <= 0)
        return false;
    QPoint topLeft;
    int rows = 1, cols = 1;
    m_view.Geometry().GetPageGrid(&topLeft, &rows, &cols);
    const QPoint p = m_view.ClientToLogical(QPointF(client)).toPoint();
    // Within 2 diagram units of a line, or within a few pixels when that is
    // more (2 units is less than a pixel at most zooms).
    const int t = std::max(2, PixelsToUnits(HandleSize() / 2));
    // Lines 16 units apart or less have no corners.
    if (m_view.Geometry().m_pageLogW <= 16 || m_view.Geometry().m_pageLogH <= 16)
        return false;
    int cx = INT_MIN, cy = INT_MIN;
    for (int i = 0; i <= cols && cx == INT_MIN; ++i) {
        const int x = topLeft.x() + i * m_view.Geometry().m_pageLogW;
        if (std::abs(p.x() - x) <= t)
            cx = x;
    }
    for (int j = 0; j <= rows && cy == INT_MIN; ++j) {
        const int y = topLeft.y() - j * m_view.Geometry().m_pageLogH;
        if (std::abs(p.y() - y) <= t)
            cy = y;
    }
    if (cx == INT_MIN || cy == INT_MIN)
        return false;
    if (corner)
        *corner = QPoint(cx, cy);
    return true;
}

void CRelTreeSelection::PageGridFeedback(DragState &d, QPoint point)
{
    // A dotted grid through the point with the page size as spacing, over
    // the client area.
    d.outlineLines.clear();
    const QSize c = m_view.ClientSize();
    const QPointF a = m_view.ClientToLogical(QPointF(0, 0));
    const QPointF b = m_view.ClientToLogical(QPointF(c.width(), c.height()));
    const int left = int(std::min(a.x(), b.x())), right = int(std::max(a.x(), b.x()));
    const int bottom = int(std::min(a.y(), b.y())), top = int(std::max(a.y(), b.y()));
    const int w = m_view.Geometry().m_pageLogW, h = m_view.Geometry().m_pageLogH;
    if (w <= 0 || h <= 0)
        return;
    const auto floorMod = [](long long v, int m) { return int(((v % m) + m) % m); };
    for (int x = left - floorMod((long long)left - point.x(), w); x <= right && d.outlineLines.size() < 400; x += w)
        d.outlineLines.emplace_back(QPoint(x, bottom), QPoint(x, top));
    for (int y = bottom - floorMod((long long)bottom - point.y(), h); y <= top && d.outlineLines.size() < 800; y += h)
        d.outlineLines.emplace_back(QPoint(left, y), QPoint(right, y));
}

// ---------------------------------------------------------------------------
// What the hit test looks at, gathered once per layout

const CRelTreeView::HitCache &CRelTreeSelection::HitCacheFor(const CRtTreeGroup &g)
{
    if (!m_hitCache)
        m_hitCache = std::make_unique<HitCache>();
    auto &groups = m_hitCache->groups;
    // Groups that are gone are forgotten.
    for (auto it = groups.begin(); it != groups.end();) {
        bool alive = false;
        for (const auto &l : m_view.m_layers)
            alive = alive || l.get() == it->first;
        it = alive ? std::next(it) : groups.erase(it);
    }
    HitCache::Group &e = groups[&g];
    if (e.serial == g.layoutSerial && e.serial != 0)
        return *m_hitCache;
    e = HitCache::Group();
    e.serial = g.layoutSerial;
    for (const CRtNode *n : g.VisibleBoxes()) {
        auto *box = const_cast<CRtNode *>(n);
        e.boxes.push_back(box);
        QPoint c;
        int r = 0;
        if (g.ExpansionButtonOf(*n, &c, &r))
            e.buttons.push_back({c, r, box});
    }
    for (CRtTree *tree : g.treeList)
        tree->ForEachBox([&](CRtNode *n) {
            if (n->GetBoxKind() == kBoxAncestor) {
                // The bar from an ancestor up to the parents' couple.
                auto *a = static_cast<CRtNodeAnc *>(n);
                if (a->visible && a->ParentsShown()) {
                    // Over the whole bar its marker covers: the parents' lines
                    // come down to it as well as the child's goes up.
                    int x0 = std::min(a->rect.CentreX(), a->parents.CoupleX());
                    int x1 = std::max(a->rect.CentreX(), a->parents.CoupleX());
                    for (const CRtNodeAnc *p : {a->parents.father.get(), a->parents.mother.get()})
                        if (p && p->visible) {
                            x0 = std::min(x0, p->rect.CentreX());
                            x1 = std::max(x1, p->rect.CentreX());
                        }
                    e.bars.push_back({a->junctionY, x0, x1, a, 12});
                }
                return;
            }
            if (n->GetBoxKind() != kBoxFamily)
                return;
            // The children's bar: the level part of the lines down to them.
            auto *f = static_cast<CRtNodeFam *>(n);
            if (!f->ChildrenShown() || !f->ShownOrSpouseShown())
                return;
            int lo = INT_MAX, hi = INT_MIN;
            for (const auto &set : f->childSets) {
                const CRtNodeFam *cb = set->IsVisible() ? set->GetCurrentBox() : nullptr;
                if (!cb || !cb->visible)
                    continue;
                lo = std::min(lo, cb->rect.CentreX());
                hi = std::max(hi, cb->rect.CentreX());
            }
            if (lo > hi)
                return;
            const int mid = f->spouse && f->visible && f->spouse->visible ? f->midX
                            : f->visible                                    ? f->rect.CentreX()
                            : f->spouse                                     ? f->spouse->rect.CentreX()
                                                                            : lo;
            e.bars.push_back({f->lineY, std::min(lo, mid), std::max(hi, mid), f, 9});
        });
    // The bars of whole trees: up to a tree's parents, and a sibling
    // sub-tree's bar (its root row and the anchor).
    for (const RtTreeBar &b : RtTreeBars(g))
        e.bars.push_back({b.y, b.x0, b.x1, nullptr, b.code, b.tree});
    return *m_hitCache;
}

CRtLayer *CRelTreeSelection::AddItem(std::unique_ptr<CRtLayer> item)
{
    if (!item)
        return nullptr;
    CRtLayer *raw = item.get();
    m_view.Builder().LinkLayerFront(std::move(item));
    m_view.InvalidateDiagram();
    return raw;
}

CRelTreeSelection::CRelTreeSelection(CRelTreeView &view) : m_view(view) {}

CRelTreeSelection::~CRelTreeSelection() = default;
