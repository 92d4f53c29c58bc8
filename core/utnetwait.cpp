#include "core/utnetwait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkReply>
#include <QPointer>
#include <QThread>
#include <QTimer>

namespace {

CUtWaitSink *g_utWaitSink = nullptr;   // not owned
int g_utWaitWindowDelayMs = 400;

// One wait: serves events until done() says so, showing the wait window after
// the delay and taking input only while that window is up.
class UtWaitLoop
{
public:
    explicit UtWaitLoop(const QString &text) : m_text(text), m_uiThread(OnUiThread())
    {
        m_clock.start();
        // Wakes the loop regularly so that the deadline and Cancel are seen
        // even when nothing else happens.
        m_ticker.setInterval(20);
        m_ticker.start();
    }
    ~UtWaitLoop()
    {
        if (m_shown && g_utWaitSink)
            g_utWaitSink->Hide();
    }
    UtWaitLoop(const UtWaitLoop &) = delete;
    UtWaitLoop &operator=(const UtWaitLoop &) = delete;

    qint64 Elapsed() const { return m_clock.elapsed(); }
    bool Cancelled() const { return m_shown && g_utWaitSink && g_utWaitSink->IsCancelled(); }

    // Serves one round of events (waiting for at least one).
    void Turn()
    {
        if (m_uiThread && !m_shown && g_utWaitSink && m_clock.elapsed() >= g_utWaitWindowDelayMs) {
            m_shown = true;
            g_utWaitSink->Show(m_text.isEmpty() ? QStringLiteral("Waiting for the server...") : m_text);
        }
        QEventLoop::ProcessEventsFlags flags = QEventLoop::WaitForMoreEvents;
        // Before the wait window is up, input would reach windows that must
        // not start anything new now; it waits in the queue instead.
        if (!m_shown)
            flags |= QEventLoop::ExcludeUserInputEvents;
        m_loop.processEvents(flags);
    }

private:
    // The wait window is a widget: only the user-interface thread may show
    // it. A worker's wait goes on without one.
    static bool OnUiThread()
    {
        const QCoreApplication *app = QCoreApplication::instance();
        return app && QThread::currentThread() == app->thread();
    }

    QString m_text;
    bool m_uiThread;   // only there is the wait window (and its global) looked at
    QElapsedTimer m_clock;
    QTimer m_ticker;
    QEventLoop m_loop;
    bool m_shown = false;
};

UtNetWait UtWaitForReplyWith(QNetworkReply *reply, const UtNetLimits &limits, QByteArray *body,
                             const QString &waitText, const std::function<bool()> &stop);

} // namespace

void SetUtWaitSink(CUtWaitSink *sink)
{
    g_utWaitSink = sink;
}

CUtWaitSink &GetUtWaitSink()
{
    class CNoWaitWindow final : public CUtWaitSink
    {
    public:
        void Show(const QString &) override {}
        bool IsCancelled() const override { return false; }
        void Hide() override {}
    };
    static CNoWaitWindow none;
    return g_utWaitSink ? *g_utWaitSink : none;
}

void UtSetWaitWindowDelay(int milliseconds)
{
    g_utWaitWindowDelayMs = qMax(0, milliseconds);
}

UtNetWait UtWaitForReply(QNetworkReply *reply, const UtNetLimits &limits, QByteArray *body, const QString &waitText)
{
    return UtWaitForReplyWith(reply, limits, body, waitText, std::function<bool()>());
}

UtNetWait UtWaitForReplyOrStop(QNetworkReply *reply, const UtNetLimits &limits, QByteArray *body,
                               const std::function<bool()> &stop)
{
    return UtWaitForReplyWith(reply, limits, body, QString(), stop);
}

namespace {

UtNetWait UtWaitForReplyWith(QNetworkReply *reply, const UtNetLimits &limits, QByteArray *body,
                             const QString &waitText, const std::function<bool()> &stop)
{
    QByteArray local;
    QByteArray &out = body ? *body : local;
    out.clear();
    if (!reply)
        return UtNetWait::Finished;
    QPointer<QNetworkReply> guard(reply);
    // Takes what has arrived; false when the body would pass the limit.
    const auto drain = [&]() {
        const qint64 available = guard->bytesAvailable();
        if (available <= 0)
            return true;
        if (out.size() + available > limits.maxBytes)
            return false;
        out += guard->read(available);
        return true;
    };
    UtWaitLoop wait(waitText);
    UtNetWait result = UtNetWait::Finished;
    for (;;) {
        if (!guard)
            break;
        if (!drain()) {
            result = UtNetWait::TooLarge;
            break;
        }
        if (guard->isFinished())
            break;
        if (wait.Elapsed() >= limits.deadlineMs) {
            result = UtNetWait::TimedOut;
            break;
        }
        if (wait.Cancelled() || (stop && stop())) {
            result = UtNetWait::Cancelled;
            break;
        }
        wait.Turn();
    }
    if (guard && result != UtNetWait::Finished) {
        // No further signal of this reply may reach the caller's handlers as
        // news of a complete answer.
        guard->abort();
        if (result == UtNetWait::TooLarge)
            out.truncate(qMin<qsizetype>(out.size(), qsizetype(limits.maxBytes)));
    }
    return result;
}

} // namespace

void UtLimitReply(QNetworkReply *reply, const UtNetLimits &limits)
{
    if (!reply)
        return;
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply, [reply]() {
        if (!reply->isFinished())
            reply->abort();
    });
    deadline->start(limits.deadlineMs);
    const qint64 maxBytes = limits.maxBytes;
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, maxBytes]() {
        if (reply->bytesAvailable() > maxBytes && !reply->isFinished())
            reply->abort();
    });
}

bool UtWaitMilliseconds(int milliseconds, const QString &waitText)
{
    UtWaitLoop wait(waitText);
    while (wait.Elapsed() < milliseconds) {
        if (wait.Cancelled())
            return false;
        wait.Turn();
    }
    return true;
}
