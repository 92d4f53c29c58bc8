#include "propbox/scrollablepanel.h"

#include <QPainter>
#include <QScrollBar>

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
    QPainter p(this);
    p.setPen(QPen(palette().color(QPalette::Highlight), 2));
    p.drawRect(rect().adjusted(1, 1, -1, -1));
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
    m_wheelRemainder += delta;
    const int notches3 = m_wheelRemainder * 3 / kWheelNotch;   // whole lines
    if (notches3 == 0)
        return;
    m_wheelRemainder -= notches3 * kWheelNotch / 3;
    QScrollBar *bar = verticalScrollBar();
    bar->setValue(bar->value() - notches3 * m_lineStep);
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
