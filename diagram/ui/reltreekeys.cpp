// The Diagram Window's view: the keys it handles itself (Space for panning,
// Page Up and Page Down, the arrows, Delete, Enter on the selected box's
// branch button, Esc), and the end of transient modes when the focus goes.

#include "diagram/ui/reltreedragstate.h"

#include "diagram/engine/rtlayer.h"
#include "ui/commands/commandids.h"

#include <QKeyEvent>
#include <QScrollBar>

bool CRelTreeView::OnKeyDown(QKeyEvent *event)
{
    const int key = event->key();
    // A drag takes Esc; other keys wait until it ends.
    if (m_draw) {
        if (key == Qt::Key_Escape)
            DrawDragEnd(true, m_draw->lastClient, event->modifiers());
        else if (key == Qt::Key_Shift || key == Qt::Key_Control)
            RedrawRubberSegment(event->modifiers());
        return true;
    }
    if (m_drag) {
        if (key == Qt::Key_Escape) {
            const bool scroll = m_drag->kind == DragState::kScroll;
            DragEnd(true, m_drag->lastClient, event->modifiers());
            if (scroll)
                m_toolMode = kToolNormal;
        }
        return true;
    }
    switch (key) {
    case Qt::Key_Space:
        if (event->isAutoRepeat() || m_toolMode == kToolPan || m_toolMode == kToolPanning)
            return true;
        if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        // Held Space pans until it is released.
        m_toolBeforeSpace = m_toolMode;
        m_toolMode = kToolPan;
        m_spacePan = true;
        OnSetCursor(viewport()->mapFromGlobal(QCursor::pos()));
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
        if (OnUpdateItemCommand(CommandId::EditDelete, &enabled, &checked) && enabled)
            OnItemCommand(CommandId::EditDelete);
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
    if (m_draw && (event->key() == Qt::Key_Shift || event->key() == Qt::Key_Control)
        && (m_draw->kind == DrawState::kMultiLine || m_draw->kind == DrawState::kPie)) {
        RedrawRubberSegment(event->modifiers());
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        if (m_spacePan && !m_drag) {
            m_toolMode = m_toolBeforeSpace;
            m_spacePan = false;
            m_toolBeforeSpace = 0;
            OnSetCursor(viewport()->mapFromGlobal(QCursor::pos()));
        }
        event->accept();
        return;
    }
    QAbstractScrollArea::keyReleaseEvent(event);
}

bool CRelTreeView::OnChar(QKeyEvent *event)
{
    const int key = event->key();
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    if (m_toolMode != kToolNormal) {
        if (key == Qt::Key_Escape) {
            m_toolMode = kToolNormal;
            m_spacePan = false;
            m_toolBeforeSpace = 0;
            viewport()->setCursor(Qt::ArrowCursor);
            return true;
        }
        return false;
    }
    if (key == Qt::Key_Escape)
        return true;
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_opts.showExpansionButtons && m_selBoxes.size() == 1) {
        CRtNode *box = m_selBoxes.front();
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
        RelayoutKeepingAnchor(box, box->tree ? box->tree->group : nullptr, false);
        BringBoxIntoViewIfOff(box);
        InvalidateDiagram();
        return true;
    }
    return false;
}

void CRelTreeView::focusOutEvent(QFocusEvent *event)
{
    if (m_toolMode == kToolSelectArea)
        m_toolMode = kToolNormal;
    // Losing the focus (another window took the mouse) ends a drag where it is.
    if (m_drag && m_drag->kind != DragState::kAddRelative)
        CancelTracking();
    QAbstractScrollArea::focusOutEvent(event);
}

void CRelTreeView::ArrowKey(int key)
{
    if (!m_selBoxes.empty()) {
        CRtNode *box = m_selBoxes.front();
        if (m_selBoxes.size() == 1) {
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
    m_edited = true;
    InvalidateDiagram();
    UpdateSelectionPanes();
}

void CRelTreeView::PageScroll(bool down, int count)
{
    if (m_scrollDirty)
        UpdateScrollRanges();
    // The range the scroll bars show: the diagram with room around it, and
    // always the current position.
    const int page = ClientSize().height();
    const int vMin = std::min(m_vMin, m_scrollY);
    const int vMax = std::max(m_vMax - page, m_scrollY);
    const int step = page / 2 * std::max(1, count);
    int target = m_scrollY;
    if (down) {
        if (m_scrollY >= vMax)
            return;
        target = std::min(m_scrollY + step, vMax);
    } else {
        if (m_scrollY <= vMin)
            return;
        target = std::max(m_scrollY - step, vMin);
    }
    ScrollBy(0, target - m_scrollY);
}
