#include "propbox/scrollablepanel.h"

#include "propbox/propertydlg.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

void CQkScrollablePanelInner::SetHighlight(bool on)
{
    if (m_highlight == on)
        return;
    m_highlight = on;
    update();
}

void CQkScrollablePanelInner::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (!m_highlight)
        return;
    // The box's highlight: filled behind the name field, so that the field
    // itself covers the middle and a frame shows round it.
    const CPropertyDlg *box = CPropertyDlg::BoxOf(this);
    const QRect frame = box ? box->HighlightRect(this) : QRect();
    if (frame.isEmpty() || !frame.intersects(event->rect()))
        return;
    QPainter p(this);
    p.fillRect(frame, palette().color(QPalette::Highlight));
}

CQkScrollablePanel::CQkScrollablePanel(QWidget *parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("panel"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_content = new CQkScrollablePanelInner;
    m_content->setObjectName(QStringLiteral("content"));
    m_content->setAutoFillBackground(false);
    setWidget(m_content);
}

void CQkScrollablePanel::ScrollIntoView(QWidget *w)
{
    // Vertically only: a field wider than the view keeps the labels in view.
    if (w && m_content->isAncestorOf(w))
        EnsureVisible(QRect(w->mapTo(m_content, QPoint(0, 0)), w->size()).adjusted(0, -4, 0, 4));
}

void CQkScrollablePanel::EnsureVisible(const QRect &r)
{
    if (r.isEmpty())
        return;
    QScrollBar *bar = verticalScrollBar();
    const int viewHeight = viewport()->height();
    int pos = bar->value();
    // Below the view: its bottom comes to the view's bottom; above (or
    // taller than the view): its top comes to the view's top.
    if (r.bottom() + 1 > pos + viewHeight)
        pos = r.bottom() + 1 - viewHeight;
    if (r.top() < pos)
        pos = r.top();
    bar->setValue(pos);
}

void CQkScrollablePanel::SetLineStep(int step, int gap)
{
    m_lineStep = std::max(1, step + gap);
    verticalScrollBar()->setSingleStep(m_lineStep);
}

void CQkScrollablePanel::PassWheel(int delta)
{
    QScrollBar *bar = verticalScrollBar();
    if (!bar || !bar->isVisible() || delta == 0)
        return;
    // A remainder left from a turn the other way is dropped.
    int total = 0;
    if (delta > 0)
        total = m_wheelRemainder >= 0 ? delta + m_wheelRemainder : delta;
    else
        total = m_wheelRemainder < 0 ? -delta - m_wheelRemainder : -delta;
    const int sign = delta > 0 ? 1 : -1;
    m_wheelRemainder = sign * (total % kWheelUnit);
    int steps = sign * (total / kWheelUnit);
    // A notch of an ordinary wheel (three units) moves one line.
    if (steps >= 3 || steps <= -3)
        steps /= 3;
    if (steps == 0)
        return;
    const int target = std::clamp(bar->value() - steps * m_lineStep, bar->minimum(), bar->maximum());
    if (target != bar->value())
        bar->setValue(target);
}

void CQkScrollablePanel::wheelEvent(QWheelEvent *event)
{
    // Also the turns that a field inside could not follow: they come here
    // once the field has let them go.
    const int delta = event->angleDelta().y();
    if (delta == 0) {
        QScrollArea::wheelEvent(event);
        return;
    }
    PassWheel(delta);
    event->accept();
}

void CQkScrollablePanel::PanelCommand(int commandId)
{
    if (m_sink && (commandId == kCommandChooseFamily || commandId == kCommandPanel2))
        m_sink->OnPanelCommand(commandId);
}

CQkScrollablePanel *CQkScrollablePanel::FindPanel(QWidget *w)
{
    for (; w; w = w->parentWidget()) {
        if (auto *panel = qobject_cast<CQkScrollablePanel *>(w))
            return panel;
    }
    return nullptr;
}

void CQkScrollablePanel::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    emit Resized();
}
