#pragma once

// CIdleDriver: calls CQkApp::OnIdle the way a message loop with an idle hook
// would. Every burst of events that a user or a timer causes sets the idle
// count back to 0; once the event queue is empty a zero timer calls OnIdle
// with the count, adding one per call, for as long as OnIdle asks for more.
// Painting and layout events and the driver's own timer do not count as a
// burst, so an idle pass does not restart itself. UI thread only.

#include <QBasicTimer>
#include <QObject>

#include <functional>

class CIdleDriver : public QObject
{
    Q_OBJECT
public:
    // idle: the idle hook (count) returning whether more calls are wanted.
    explicit CIdleDriver(std::function<bool(long)> idle, QObject *parent = nullptr);
    ~CIdleDriver() override;

    // Starts a new idle pass at count 0 (as after a burst of events).
    void Kick();
    bool IsRunning() const { return m_timer.isActive(); }
    long Count() const { return m_count; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    std::function<bool(long)> m_idle;
    QBasicTimer m_timer;
    long m_count = 0;
    bool m_inIdle = false;
};
