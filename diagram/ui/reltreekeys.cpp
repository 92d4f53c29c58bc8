// The Diagram Window's view: the keys it handles itself (Space for panning,
// Page Up and Page Down, the arrows, Delete, Enter on the selected box's
// branch button, Esc), and the end of transient modes when the focus goes.

#include "diagram/ui/reltreedragstate.h"
#include "diagram/ui/reltreedrag.h"
#include "diagram/ui/reltreegeometry.h"
#include "diagram/ui/reltreeitemcmds.h"
#include "diagram/ui/reltreeselect.h"

#include "diagram/engine/rtlayer.h"
#include "ui/commands/commandids.h"

#include <QKeyEvent>
#include <QScrollBar>

bool CRelTreeSelection::OnKeyDown(QKeyEvent *event)
{
    const int key = event->key();
    // A drag takes Esc; other keys wait until it ends.
    if (m_view.ItemCommands().m_draw) {
        if (key == Qt::Key_Escape)
            m_view.ItemCommands().DrawDragEnd(true, m_view.ItemCommands().m_draw->lastClient, event->modifiers());
        else if (key == Qt::Key_Shift || key == Qt::Key_Control)
            m_view.ItemCommands().RedrawRubberSegment(event->modifiers());
        return true;
    }
    if (m_view.Drag().m_drag) {
        if (key == Qt::Key_Escape) {
            const bool scroll = m_view.Drag().m_drag->kind == DragState::kScroll;
            m_view.Drag().DragEnd(true, m_view.Drag().m_drag->lastClient, event->modifiers());
            if (scroll)
                m_toolMode = CRelTreeView::kToolNormal;
        }
        return true;
    }
    switch (key) {
    case Qt::Key_Space:
        if (event->isAutoRepeat() || m_toolMode == CRelTreeView::kToolPan || m_toolMode == CRelTreeView::kToolPanning)
            return true;
        if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        // Held Space pans until it is released.
        m_toolBeforeSpace = m_toolMode;
        m_toolMode = CRelTreeView::kToolPan;
        m_spacePan = true;
        OnSetCursor(m_view.viewport()->mapFromGlobal(QCursor::pos()));
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (event->modifiers() & Qt::ControlModifier)
            return false;
        PageScroll(key == Qt::Key_PageDown, 1);
        return true;
    case Qt::Key_Delete: {
        // The Delete command on the selection (boxes, drawn items or both).
        if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))
            return false;
        bool enabled = false, checked = false;
        if (m_view.OnUpdateItemCommand(CommandId::EditDelete, &enabled, &checked) && enabled)
            m_view.OnItemCommand(CommandId::EditDelete);
        return true;
    }
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        ArrowKey(key == Qt::Key_Left ? 37 : key == Qt::Key_Up ? 38 : key == Qt::Key_Right ? 39 : 40);
        return true;
    default:
        return OnChar(event);
    }
}

void CRelTreeView::keyReleaseEvent(QKeyEvent *event)
{
    if (m_itemCommands->m_draw && (event->key() == Qt::Key_Shift || event->key() == Qt::Key_Control)
        && (m_itemCommands->m_draw->kind == DrawState::kMultiLine || m_itemCommands->m_draw->kind == DrawState::kPie)) {
        m_itemCommands->RedrawRubberSegment(event->modifiers());
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        if (m_selection->m_spacePan && !m_dragging->m_drag) {
            m_selection->m_toolMode = m_selection->m_toolBeforeSpace;
            m_selection->m_spacePan = false;
            m_selection->m_toolBeforeSpace = 0;
            m_selection->OnSetCursor(viewport()->mapFromGlobal(QCursor::pos()));
        }
        event->accept();
        return;
    }
    QAbstractScrollArea::keyReleaseEvent(event);
}

bool CRelTreeSelection::OnChar(QKeyEvent *event)
{
    const int key = event->key();
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    if (m_toolMode != CRelTreeView::kToolNormal) {
        if (key == Qt::Key_Escape) {
            m_toolMode = CRelTreeView::kToolNormal;
            m_spacePan = false;
            m_toolBeforeSpace = 0;
            m_view.viewport()->setCursor(Qt::ArrowCursor);
            return true;
        }
        return false;
    }
    if (key == Qt::Key_Escape)
        return true;
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_view.m_opts.showExpansionButtons && m_view.m_selBoxes.size() == 1) {
        CRtNode *box = m_view.m_selBoxes.front();
        // A partner's box stands for its main-line box.
        if (box->expansion == kExpNone && box->GetBoxKind() == kBoxSpouse && box->AbsGeneration() <= 0)
            box = box->GetOwnerBox();
        if (!box || box->expansion == kExpNone)
            return true;
        if (box->GetBoxKind() == kBoxAncestor)
            static_cast<CRtNodeAnc *>(box)->ToggleExpansion();
        else if (box->GetBoxKind() == kBoxFamily)
            static_cast<CRtNodeFam *>(box)->ToggleExpansion();
        else
            return true;
        m_view.Drag().RelayoutKeepingAnchor(box, box->tree ? box->tree->group : nullptr, false);
        BringBoxIntoViewIfOff(box);
        m_view.InvalidateDiagram();
        return true;
    }
    return false;
}

void CRelTreeView::focusOutEvent(QFocusEvent *event)
{
    if (m_selection->m_toolMode == kToolSelectArea)
        m_selection->m_toolMode = kToolNormal;
    // Losing the focus (another window took the mouse) ends a drag where it is.
    if (m_dragging->m_drag && m_dragging->m_drag->kind != DragState::kAddRelative)
        m_dragging->CancelTracking();
    QAbstractScrollArea::focusOutEvent(event);
}

void CRelTreeSelection::ArrowKey(int key)
{
    if (!m_view.m_selBoxes.empty()) {
        CRtNode *box = m_view.m_selBoxes.front();
        if (m_view.m_selBoxes.size() == 1) {
            CRtTreeGroup *g = box->tree ? box->tree->group : nullptr;
            box = g ? g->NavigateBox(box, key) : nullptr;
            if (!box)
                return;
        }
        SelectBox(box, true, true, true, false);
        BringBoxIntoViewIfOff(box);
        return;
    }
    // Drawn items move by one diagram unit (y grows upwards).
    const std::vector<CRtLayer *> items = SelectedItems();
    if (items.empty())
        return;
    const int dx = key == 37 ? -1 : key == 39 ? 1 : 0;
    const int dy = key == 38 ? 1 : key == 40 ? -1 : 0;
    for (CRtLayer *item : items)
        item->Move(dx, dy);
    // A nudge changes the diagram as much as a drag does.
    m_view.m_edited = true;
    m_view.InvalidateDiagram();
    UpdateSelectionPanes();
}

void CRelTreeSelection::PageScroll(bool down, int count)
{
    if (m_view.Geometry().m_scrollDirty)
        m_view.Geometry().UpdateScrollRanges();
    // The range the scroll bars show: the diagram with room around it, and
    // always the current position.
    const int page = m_view.ClientSize().height();
    const int vMin = std::min(m_view.Geometry().m_vMin, m_view.Geometry().m_scrollY);
    const int vMax = std::max(m_view.Geometry().m_vMax - page, m_view.Geometry().m_scrollY);
    const int step = page / 2 * std::max(1, count);
    int target = m_view.Geometry().m_scrollY;
    if (down) {
        if (m_view.Geometry().m_scrollY >= vMax)
            return;
        target = std::min(m_view.Geometry().m_scrollY + step, vMax);
    } else {
        if (m_view.Geometry().m_scrollY <= vMin)
            return;
        target = std::max(m_view.Geometry().m_scrollY - step, vMin);
    }
    m_view.Geometry().ScrollBy(0, target - m_view.Geometry().m_scrollY);
}
