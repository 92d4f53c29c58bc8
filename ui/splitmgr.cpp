#include "ui/splitmgr.h"

#include "core/ui/utdraw.h"
#include "prefs/prefvalues.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

CUSplitMgr::~CUSplitMgr()
{
    if (m_dragging)
        EndDrag();
}

int CUSplitMgr::SavedPosition(int slot)
{
    return (slot >= 0 && slot < kSlotCount) ? Prefs::windowSplit[slot] : -1;
}

void CUSplitMgr::SetSavedPosition(int slot, int position)
{
    if (slot >= 0 && slot < kSlotCount)
        Prefs::windowSplit[slot] = position;
}

void CUSplitMgr::Init(QWidget *owner, CUSplitMgrSink *sink, int orientation, bool drawGrip,
                      int startPosition, int slot)
{
    m_owner = owner;
    m_sink = sink;
    m_orientation = orientation;
    m_drawGrip = drawGrip;
    m_position = startPosition;
    m_slot = slot;
    if (slot >= 0 && slot < kSlotCount && SavedPosition(slot) >= 0)
        m_position = SavedPosition(slot);
}

int CUSplitMgr::Extent() const
{
    if (!m_owner)
        return 0;
    return m_orientation == kVerticalBar ? m_owner->width() : m_owner->height();
}

void CUSplitMgr::OnParentSize(int width, int height)
{
    if ((width < 0 || height < 0) && m_owner) {
        width = m_owner->width();
        height = m_owner->height();
    }
    if (percent > 0) {
        m_position = MulDiv(m_orientation == kVerticalBar ? width : height, percent, 100);
        m_position = qMin(qMax(m_position, minimum), maximum);
    }
    const Rect old = m_grip;
    if (m_orientation == kVerticalBar)
        m_grip = Rect(m_position - 1, height / 2 - 15, m_position + 2, height / 2 + 16);
    else
        m_grip = Rect(width / 2 - 15, m_position - 1, width / 2 + 16, m_position + 2);
    if (m_drawGrip && m_owner) {
        m_owner->update(old.ToQRect());
        m_owner->update(m_grip.ToQRect());
    }
}

void CUSplitMgr::Layout(QWidget *window)
{
    if (!m_firstLayout)
        return;
    m_firstLayout = false;
    QWidget *w = window ? window : m_owner.data();
    if (!w)
        return;
    const int extent = m_orientation == kVerticalBar ? w->width() : w->height();
    const int margin = 10 * kHitHalfWidth;
    int pos = qMin(qMax(m_position, margin), extent - margin);
    pos = qMin(qMax(pos, minimum), maximum);
    if (pos != m_position) {
        m_position = pos;
        // Make the owner lay itself out again.
        const QRect g = w->geometry();
        w->setGeometry(QRect(g.topLeft(), QSize(0, 0)));
        w->setGeometry(g);
    }
}

bool CUSplitMgr::HitTest(const QPoint &point) const
{
    const int c = m_orientation == kVerticalBar ? point.x() : point.y();
    return m_position - kHitHalfWidth <= c && c <= m_position + kHitHalfWidth;
}

bool CUSplitMgr::OnSetCursor(const QPoint &point)
{
    if (!m_owner || !HitTest(point))
        return false;
    m_owner->setCursor(m_orientation == kVerticalBar ? Qt::SplitHCursor : Qt::SplitVCursor);
    return true;
}

bool CUSplitMgr::OnLButtonDown(const QPoint &point)
{
    if (!m_owner || !HitTest(point) || m_dragging)
        return false;
    m_dragging = true;
    m_dragPercent = percent;
    percent = 0;
    m_dragSize = m_owner->size();
    QApplication::setOverrideCursor(m_orientation == kVerticalBar ? Qt::SplitHCursor : Qt::SplitVCursor);
    m_owner->grabMouse();
    m_owner->installEventFilter(this);
    qApp->installEventFilter(this);
    return true;
}

bool CUSplitMgr::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_dragging)
        return false;
    switch (event->type()) {
    case QEvent::MouseMove: {
        if (watched != m_owner.data())
            return false;
        const QPoint p = static_cast<QMouseEvent *>(event)->position().toPoint();
        int c = m_orientation == kVerticalBar ? p.x() : p.y();
        c = qMin(qMax(c, minimum), maximum);
        if (c != m_position) {
            m_position = c;
            if (m_sink)
                m_sink->OnSplitMoved(m_dragSize.width(), m_dragSize.height());
            m_owner->update();
        }
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (watched == m_owner.data() && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            EndDrag();
            return true;
        }
        return false;
    case QEvent::MouseButtonPress:
        if (watched == m_owner.data() && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
            EndDrag();
            return true;
        }
        return false;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            EndDrag(); // keeps the position reached
            return true;
        }
        return false;
    default:
        return false;
    }
}

void CUSplitMgr::EndDrag()
{
    m_dragging = false;
    qApp->removeEventFilter(this);
    if (m_owner) {
        m_owner->removeEventFilter(this);
        m_owner->releaseMouse();
    }
    QApplication::restoreOverrideCursor();
    if (m_dragPercent > 0) {
        const int extent = Extent();
        percent = extent > 0 ? qBound(1, MulDiv(m_position, 100, extent), 99) : m_dragPercent;
    }
    SavePosition();
}

void CUSplitMgr::DrawBar(QPainter *painter) const
{
    if (!m_grip.IsEmpty())
        UtDrawSplitGrip(painter, m_grip);
}

void CUSplitMgr::SavePosition() const
{
    SetSavedPosition(m_slot, m_position);
}
