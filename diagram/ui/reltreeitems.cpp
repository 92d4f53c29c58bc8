// The Diagram Window's view: drawing new items with the mouse. A tool mode
// (5-15) turns the next button-down into a drawing drag of its own: a rubber
// rectangle for text boxes, a rubber line, a shape sized by its corner, a
// line or polygon fixed point by point, or a freehand trace.

#include "diagram/ui/reltreedragstate.h"
#include "diagram/ui/reltreedrag.h"
#include "diagram/ui/reltreeitemcmds.h"
#include "diagram/ui/reltreeselect.h"

#include "diagram/engine/rtitempie.h"
#include "diagram/engine/rtitems.h"
#include "diagram/engine/rtitemtext.h"
#include "diagram/engine/rtlayer.h"

#include <QMouseEvent>

#include <algorithm>


namespace {

void TakeLineStyle(CRtItemLine &line, const CRtLayer *templ)
{
    if (!templ || (templ->Kind() != kLayerLine && templ->Kind() != kLayerPolygon))
        return;
    const auto &t = static_cast<const CRtItemLine &>(*templ);
    line.lineColour = t.lineColour;
    line.lineWidth = t.lineWidth;
    line.lineStyle = t.lineStyle;
}

// The rubber rectangle from the anchor to the mouse (client pixels): Ctrl
// makes the anchor its centre, Shift (or `square`) a square; uncentred, the
// shorter side grows away from the anchor.
QRect RubberRect(QPoint anchor, QPoint mouse, Qt::KeyboardModifiers mods, bool square)
{
    square = square || (mods & Qt::ShiftModifier);
    int dx = mouse.x() - anchor.x(), dy = mouse.y() - anchor.y();
    if (mods & Qt::ControlModifier) {
        int hx = std::abs(dx), hy = std::abs(dy);
        if (square)
            hx = hy = std::max(hx, hy);
        return QRect(QPoint(anchor.x() - hx, anchor.y() - hy), QPoint(anchor.x() + hx, anchor.y() + hy));
    }
    if (square) {
        const int side = std::max(std::abs(dx), std::abs(dy));
        dx = dx < 0 ? -side : side;
        dy = dy < 0 ? -side : side;
    }
    return QRect(anchor, QPoint(anchor.x() + dx, anchor.y() + dy)).normalized();
}

} // namespace

std::unique_ptr<CRtLayer> CRelTreeItemCommands::CreateDiagramItem(int kind)
{
    if (kind == kLayerTreeGroup)
        return nullptr;
    return CRtLayer::CreateLayer(kind);
}

CRtLayer *CRelTreeItemCommands::FindLineStyleTemplate() const
{
    for (const auto &l : m_view.m_layers)
        if (l->Kind() == kLayerLine)
            return l.get();
    for (const auto &l : m_view.m_layers) {
        if (l->Kind() != kLayerGroup)
            continue;
        const auto *g = static_cast<const CRtItemGroup *>(l.get());
        for (int i = 0; i < g->CountChildren(); ++i)
            if (g->Child(i)->Kind() == kLayerLine)
                return g->Child(i);
    }
    return nullptr;
}

const CRelTreeView::DragState &CRelTreeItemCommands::DrawFeedback() const
{
    return m_draw->feedback;
}

bool CRelTreeItemCommands::IsPointDrag() const
{
    return m_draw && (m_draw->kind == DrawState::kMultiLine || m_draw->kind == DrawState::kPolygon);
}

void CRelTreeItemCommands::StartDrawTool(QPoint client, Qt::KeyboardModifiers mods)
{
    (void)mods;
    if (QWidget *grabber = QWidget::mouseGrabber(); grabber && grabber != m_view.viewport())
        return;   // another window has the mouse
    m_view.Selection().ClearSelection();
    m_view.viewport()->update();
    switch (m_view.Selection().m_toolMode) {
    case CRelTreeView::kToolTextBox: DrawTextBoxAt(client); break;
    case CRelTreeView::kToolLine: DrawLine(client); break;
    case CRelTreeView::kToolRectangle: DrawSizedShape(client, kLayerRect); break;
    case CRelTreeView::kToolEllipse: DrawSizedShape(client, kLayerEllipse); break;
    case CRelTreeView::kToolRoundRect: DrawSizedShape(client, kLayerRoundRect); break;
    case CRelTreeView::kToolArrow: DrawSizedShape(client, kLayerArrow); break;
    case CRelTreeView::kToolPie: DrawPie(client, kLayerPie); break;
    case CRelTreeView::kToolTextPie: DrawPie(client, kLayerTextPie); break;
    case CRelTreeView::kToolMultiLine: DrawMultiSegmentLine(client); break;
    case CRelTreeView::kToolPolygon: DrawPolygon(client); break;
    case CRelTreeView::kToolFreehand: DrawFreehand(client); break;
    default: return;
    }
    if (m_draw) {
        m_draw->startClient = m_draw->anchorClient = m_draw->lastClient = client;
        m_view.Drag().m_tracking = true;
    }
}

void CRelTreeItemCommands::DrawTextBoxAt(QPoint client)
{
    m_draw = std::make_unique<DrawState>();
    m_draw->kind = DrawState::kTextRect;
    m_draw->feedback.rubber = QRect(client, client);
}

void CRelTreeItemCommands::DrawLine(QPoint client)
{
    m_draw = std::make_unique<DrawState>();
    m_draw->kind = DrawState::kLine;
    m_draw->feedback.line = QLine(client, client);
}

void CRelTreeItemCommands::DrawSizedShape(QPoint client, int kind)
{
    // These tools are used once.
    m_view.Selection().m_toolMode = CRelTreeView::kToolNormal;
    m_view.Selection().m_spacePan = false;
    m_view.Selection().m_toolBeforeSpace = 0;
    std::unique_ptr<CRtLayer> item = CreateDiagramItem(kind);
    if (!item)
        return;
    auto *shape = static_cast<CRtLayerRect *>(item.get());
    const QPoint p = m_view.ClientToLogical(QPointF(client)).toPoint();
    shape->rect.left = p.x();
    shape->rect.top = p.y();
    shape->rect.right = p.x() + 4;
    shape->rect.bottom = p.y() - 4;
    shape->quality = m_view.m_logicalDpi;
    shape->SetSelected(true);
    m_draw = std::make_unique<DrawState>();
    m_draw->kind = DrawState::kSized;
    m_draw->item = m_view.Selection().AddItem(std::move(item));
    m_draw->startRect = shape->rect;
    m_view.m_edited = true;
}

void CRelTreeItemCommands::DrawPie(QPoint client, int kind)
{
    m_draw = std::make_unique<DrawState>();
    m_draw->kind = DrawState::kPie;
    m_draw->itemKind = kind;
    m_draw->feedback.rubber = QRect(client, client);
    m_draw->feedback.ellipse = true;
}

void CRelTreeItemCommands::DrawMultiSegmentLine(QPoint client)
{
    m_draw = std::make_unique<DrawState>();
    m_draw->kind = DrawState::kMultiLine;
    m_draw->feedback.line = QLine(client, client);
}

void CRelTreeItemCommands::DrawPolygon(QPoint client)
{
    m_draw = std::make_unique<DrawState>();
    m_draw->kind = DrawState::kPolygon;
    m_draw->feedback.line = QLine(client, client);
}

void CRelTreeItemCommands::DrawFreehand(QPoint client)
{
    m_draw = std::make_unique<DrawState>();
    m_draw->kind = DrawState::kFreehand;
}

bool CRelTreeItemCommands::DrawDragMove(QPoint client, Qt::KeyboardModifiers mods)
{
    if (!m_draw)
        return false;
    DrawState &d = *m_draw;
    if (client == d.lastClient)
        return true;
    d.moved = true;
    const QPoint logical = m_view.ClientToLogical(QPointF(client)).toPoint();
    switch (d.kind) {
    case DrawState::kRescale:
        RescaleDragMove(client);
        break;
    case DrawState::kTextRect:
        d.feedback.rubber = QRect(d.startClient, client);
        d.feedback.showRubber = true;
        break;
    case DrawState::kPie:
        d.feedback.rubber = RubberRect(d.startClient, client, mods, d.itemKind == kLayerTextPie);
        d.feedback.showRubber = true;
        break;
    case DrawState::kLine:
    case DrawState::kMultiLine: {
        const QPoint end = (mods & Qt::ShiftModifier) ? CRelTreeSelection::ConstrainToAxis(d.anchorClient, client) : client;
        d.feedback.line = QLine(d.anchorClient, end);
        d.feedback.showLine = true;
        break;
    }
    case DrawState::kPolygon:
        if (d.item) {
            auto *poly = static_cast<CRtItemLine *>(d.item);
            poly->SetLastPoint(poly->DiagramToItem(logical));
            m_view.InvalidateDiagram();
        } else {
            d.feedback.line = QLine(d.anchorClient, client);
            d.feedback.showLine = true;
        }
        break;
    case DrawState::kFreehand: {
        const QPoint last = m_view.ClientToLogical(QPointF(d.lastClient)).toPoint();
        if (logical == last)
            break;
        if (!d.item) {
            auto line = std::make_unique<CRtItemLine>();
            line->SetTwoPoints(m_view.ClientToLogical(QPointF(d.startClient)).toPoint(), logical);
            line->quality = m_view.m_logicalDpi;
            TakeLineStyle(*line, FindLineStyleTemplate());
            d.item = m_view.Selection().AddItem(std::move(line));
            m_view.m_edited = true;
        } else {
            static_cast<CRtItemLine *>(d.item)->AppendPoint(logical);
        }
        m_view.InvalidateDiagram();
        break;
    }
    case DrawState::kSized: {
        // Sized afresh from its first rectangle on every move.
        auto *item = static_cast<CRtLayerRect *>(d.item);
        item->rect = d.startRect;
        item->ResizeByHandle(d.startRect, item->DiagramToItem(logical), 3, mods & Qt::ControlModifier,
                             (mods & Qt::ShiftModifier) || item->lockAspect);
        m_view.InvalidateDiagram();
        break;
    }
    }
    d.lastClient = client;
    m_view.viewport()->update();
    return true;
}

void CRelTreeItemCommands::RedrawRubberSegment(Qt::KeyboardModifiers mods)
{
    if (m_draw && m_draw->kind == DrawState::kPie && m_draw->feedback.showRubber) {
        // Ctrl and Shift change the rubber ellipse at once.
        DrawState &d = *m_draw;
        d.feedback.rubber = RubberRect(d.startClient, d.lastClient, mods, d.itemKind == kLayerTextPie);
        m_view.viewport()->update();
        return;
    }
    if (!m_draw || m_draw->kind != DrawState::kMultiLine || !m_draw->feedback.showLine)
        return;
    DrawState &d = *m_draw;
    const QPoint end = (mods & Qt::ShiftModifier) ? CRelTreeSelection::ConstrainToAxis(d.anchorClient, d.lastClient) : d.lastClient;
    d.feedback.line = QLine(d.anchorClient, end);
    m_view.viewport()->update();
}

bool CRelTreeItemCommands::DrawDragPress(QPoint client, Qt::KeyboardModifiers mods)
{
    if (!m_draw)
        return false;
    DrawState &d = *m_draw;
    if (d.kind != DrawState::kMultiLine && d.kind != DrawState::kPolygon)
        return true;
    const QPoint fixedClient =
        d.kind == DrawState::kMultiLine && (mods & Qt::ShiftModifier) ? CRelTreeSelection::ConstrainToAxis(d.anchorClient, client) : client;
    const QPoint anchor = m_view.ClientToLogical(QPointF(d.anchorClient)).toPoint();
    const QPoint p = m_view.ClientToLogical(QPointF(fixedClient)).toPoint();
    d.feedback.showLine = false;
    if (d.kind == DrawState::kMultiLine) {
        if (!d.item) {
            auto line = std::make_unique<CRtItemLine>();
            line->SetTwoPoints(anchor, p);
            line->quality = m_view.m_logicalDpi;
            TakeLineStyle(*line, FindLineStyleTemplate());
            d.item = m_view.Selection().AddItem(std::move(line));
        } else {
            auto *line = static_cast<CRtItemLine *>(d.item);
            line->AppendPoint(line->DiagramToItem(p));
        }
        d.anchorClient = fixedClient;
    } else {
        if (!d.item) {
            auto poly = std::make_unique<CRtItemPolygon>();
            poly->SetThreePoints(anchor, p, p);
            poly->quality = m_view.m_logicalDpi;
            d.item = m_view.Selection().AddItem(std::move(poly));
        } else {
            auto *poly = static_cast<CRtItemLine *>(d.item);
            poly->AppendPoint(poly->DiagramToItem(p));
        }
        d.anchorClient = client;
    }
    m_view.m_edited = true;
    d.lastClient = client;
    m_view.InvalidateDiagram();
    return true;
}

bool CRelTreeItemCommands::DrawDragDoubleClick(QPoint client)
{
    if (!IsPointDrag())
        return false;
    // The first press of the double click fixed the point already.
    DrawDragEnd(false, client, Qt::NoModifier);
    return true;
}

bool CRelTreeItemCommands::DrawDragEnd(bool cancelled, QPoint client, Qt::KeyboardModifiers mods)
{
    if (!m_draw)
        return false;
    std::unique_ptr<DrawState> owned = std::move(m_draw);
    DrawState &d = *owned;
    m_view.Drag().m_tracking = false;
    const QPoint start = m_view.ClientToLogical(QPointF(d.startClient)).toPoint();
    CRtLayer *select = nullptr;
    switch (d.kind) {
    case DrawState::kRescale:
        m_draw = std::move(owned);
        RescaleDragEnd(cancelled);
        return true;
    case DrawState::kTextRect: {
        if (cancelled)
            break;
        const QRect r = QRect(d.startClient, client).normalized();
        auto text = std::make_unique<CRtItemText>();
        const bool plainClick = !d.moved || r.width() < 3 || r.height() < 3;
        const QPoint a = m_view.ClientToLogical(QPointF(r.topLeft())).toPoint();
        const QPoint b = m_view.ClientToLogical(QPointF(r.bottomRight())).toPoint();
        const int inch = RtMulDiv(m_view.m_logicalDpi, 1000, 1000);
        const QPoint corner = plainClick ? start : a;
        text->rect.left = corner.x();
        text->rect.top = corner.y();
        text->rect.right = corner.x() + (plainClick ? inch : b.x() - a.x());
        text->rect.bottom = corner.y() - (plainClick ? inch : a.y() - b.y());
        text->quality = m_view.m_logicalDpi;
        text->SetText(QStringLiteral("Text"));
        select = m_view.Selection().AddItem(std::move(text));
        break;
    }
    case DrawState::kLine: {
        if (cancelled || !d.moved)
            break;
        const QPoint endClient = (mods & Qt::ShiftModifier) ? CRelTreeSelection::ConstrainToAxis(d.startClient, client) : client;
        const QPoint end = m_view.ClientToLogical(QPointF(endClient)).toPoint();
        if (end == start)
            break;
        auto line = std::make_unique<CRtItemLine>();
        line->SetTwoPoints(start, end);
        line->quality = m_view.m_logicalDpi;
        TakeLineStyle(*line, FindLineStyleTemplate());
        select = m_view.Selection().AddItem(std::move(line));
        break;
    }
    case DrawState::kPie: {
        if (cancelled || !d.moved)
            break;
        const QRect r = RubberRect(d.startClient, client, mods, d.itemKind == kLayerTextPie);
        if (r.width() <= 2 || r.height() <= 2)
            break;   // too small to be meant
        std::unique_ptr<CRtLayer> item = CreateDiagramItem(d.itemKind);
        if (!item)
            break;
        auto *pie = static_cast<CRtLayerRect *>(item.get());
        const QPoint a = m_view.ClientToLogical(QPointF(r.topLeft())).toPoint();
        const QPoint b = m_view.ClientToLogical(QPointF(r.bottomRight())).toPoint();
        pie->rect.left = std::min(a.x(), b.x());
        pie->rect.right = std::max(a.x(), b.x());
        pie->rect.top = std::max(a.y(), b.y());
        pie->rect.bottom = std::min(a.y(), b.y());
        pie->quality = m_view.m_logicalDpi;
        if (d.itemKind == kLayerTextPie)
            pie->lockAspect = true;
        select = m_view.Selection().AddItem(std::move(item));
        break;
    }
    case DrawState::kSized:
        if (cancelled) {
            DeleteLayer(d.item);
            d.item = nullptr;
        } else {
            select = d.item;
        }
        break;
    case DrawState::kMultiLine:
        select = d.item;
        break;
    case DrawState::kPolygon:
    case DrawState::kFreehand:
        if (d.item) {
            if (d.kind == DrawState::kPolygon) {
                // The moving last point goes.
                auto *poly = static_cast<CRtItemLine *>(d.item);
                const auto &v = poly->vertices;
                if (v.size() > 3 && v[v.size() - 1] == v[v.size() - 2])
                    poly->vertices.pop_back();
            }
            // Wrapped in a group of its own at its place.
            auto group = std::make_unique<CRtItemGroup>();
            CRtItemGroup *g = group.get();
            auto it = std::find_if(m_view.m_layers.begin(), m_view.m_layers.end(), [&](const auto &l) { return l.get() == d.item; });
            if (it != m_view.m_layers.end()) {
                std::unique_ptr<CRtLayer> item = std::move(*it);
                *it = std::move(group);
                g->AppendChild(std::move(item));
                g->ClearCachedExtent();
                select = g;
            }
        }
        break;
    }
    if (select) {
        m_view.Selection().ClearSelection();
        select->SetSelected(true);
        m_view.m_edited = true;
        m_view.Selection().NotifySelectionChanged();
    }
    m_view.InvalidateDiagram();
    m_view.viewport()->update();
    return true;
}
