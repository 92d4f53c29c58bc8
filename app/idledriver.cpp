#include "app/idledriver.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimerEvent>

CIdleDriver::CIdleDriver(std::function<bool(long)> idle, QObject *parent)
    : QObject(parent), m_idle(std::move(idle))
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

CIdleDriver::~CIdleDriver()
{
    m_timer.stop();
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

void CIdleDriver::Kick()
{
    m_count = 0;
    if (!m_timer.isActive())
        m_timer.start(0, this);
}

bool CIdleDriver::eventFilter(QObject *watched, QEvent *event)
{
    if (m_inIdle)
        return false;
    switch (event->type()) {
    // What a person or a timer causes: a new burst of messages.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::Shortcut:
    case QEvent::Close:
    case QEvent::Drop:
    case QEvent::ApplicationActivate:
    case QEvent::ApplicationDeactivate:
    case QEvent::WindowActivate:
    case QEvent::MetaCall:
        Kick();
        break;
    case QEvent::Timer:
        if (static_cast<QTimerEvent *>(event)->timerId() != m_timer.timerId())
            Kick();
        break;
    default:
        if (event->type() >= QEvent::User && event->type() <= QEvent::MaxUser)
            Kick();
        break;
    }
    return QObject::eventFilter(watched, event);
}

void CIdleDriver::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    m_inIdle = true;
    bool more = false;
    try {
        more = m_idle && m_idle(m_count);
    } catch (...) {
        more = false;
    }
    m_inIdle = false;
    ++m_count;
    if (!more)
        m_timer.stop();
}
