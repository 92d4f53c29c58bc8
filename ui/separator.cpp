#include "ui/separator.h"

#include "ui/virtualkey.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

CUSeparator::CUSeparator(QWidget *parent) : QWidget(parent)
{
}

bool CUSeparator::Create(QWidget *parent, ColorRef bg, ColorRef br, ColorRef tl, const Rect &rect)
{
    if (!parent)
        return false;
    setParent(parent);
    setObjectName(QStringLiteral("QKSep"));
    background = bg;
    bottomRight = br;
    topLeft = tl;
    setGeometry(rect.ToQRect());
    show();
    return true;
}

void CUSeparator::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), ColorRefToQColor(background));
    const int right = width();
    const int bottom = height();
    p.setPen(ColorRefToQColor(topLeft));
    p.drawLine(0, bottom - 2, 0, 0);
    p.drawLine(0, 0, right - 1, 0);
    p.setPen(ColorRefToQColor(bottomRight));
    p.drawLine(0, bottom - 1, right - 1, bottom - 1);
    if (bottom > 2)
        p.drawLine(right - 1, bottom - 1, right - 1, 0);
}

CUTabStop::CUTabStop(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::TabFocus);
}

bool CUTabStop::Create(QWidget *owner, CUTabStopSink *sink)
{
    if (!owner)
        return false;
    setParent(owner);
    setObjectName(QStringLiteral("QK_UTS"));
    setGeometry(-100, -100, 0, 0);
    m_sink = sink;
    show();
    return true;
}

void CUTabStop::paintEvent(QPaintEvent *)
{
}

void CUTabStop::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    if (m_sink)
        m_sink->SetFocus(this, nullptr);
}

void CUTabStop::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    if (m_sink)
        m_sink->KillFocus(this, QApplication::focusWidget());
}

bool CUTabStop::event(QEvent *e)
{
    // Keys the dialog would take (Enter, Escape) arrive first as shortcut
    // overrides: a sink that consumes them keeps them from the dialog.
    if (e->type() == QEvent::ShortcutOverride && m_sink) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (m_sink->PreTranslate(this, k)) {
            e->accept();
            return true;
        }
    }
    return QWidget::event(e);
}

void CUTabStop::keyPressEvent(QKeyEvent *event)
{
    if (m_sink && m_sink->PreTranslate(this, event)) {
        event->accept();
        return;
    }
    if (m_sink)
        m_sink->KeyDown(this, UtVirtualKeyFromQt(event->key()), event->isAutoRepeat() ? 2 : 1, 0);
    event->ignore();
}
