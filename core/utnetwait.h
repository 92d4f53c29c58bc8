#pragma once

// Waiting for a network reply, or for a while, on the user-interface thread
// without freezing it.
//
// UtWaitForReply serves the thread's event loop until the reply is complete,
// its deadline has passed, its body has grown past the size limit, or the user
// pressed Cancel; the reply is aborted in the last three cases. The window
// keeps painting and its timers keep firing throughout. A wait that lasts
// more than a moment shows the registered wait window (CUtWaitSink) with a
// Cancel button; while that window is up it is the only one that takes input,
// so no other command can start beneath the wait. Without a registered wait
// window (the engines' tests, tools) user input stays queued until the wait
// ends and nothing can cancel it but the deadline.
//
// UtWaitMilliseconds waits the same way for a fixed time (a service that
// asked to be left alone for a while).
//
// UI thread, or any thread with an event loop of its own. Away from the
// user-interface thread no wait window is shown (widgets live on that thread
// only); such a wait ends at its deadline, its size limit or its stop.

#include <QByteArray>
#include <QString>

#include <functional>

class QNetworkReply;

// How a wait ended.
enum class UtNetWait : int {
    Finished = 0,    // the reply is complete (look at its status and error)
    TimedOut = 1,    // the deadline passed first
    TooLarge = 2,    // the body grew past the limit
    Cancelled = 3,   // the user pressed Cancel (or the caller's stop said so)
};

struct UtNetLimits
{
    int deadlineMs = 60000;              // from the start of the wait to the last byte
    qint64 maxBytes = 16 * 1024 * 1024;  // of the body
};

// The window shown during a long wait. Registered by the widget side of the
// application; not owned.
class CUtWaitSink
{
public:
    virtual ~CUtWaitSink() = default;
    // The wait has lasted a moment: show a window with the text and a Cancel
    // button. Called once per wait at most.
    virtual void Show(const QString &text) = 0;
    // True once Cancel was pressed in the shown window.
    virtual bool IsCancelled() const = 0;
    // The wait is over: the window goes (also when it was never shown).
    virtual void Hide() = 0;
};
// Null resets to the default.
void SetUtWaitSink(CUtWaitSink *sink);
// Never null: without a registration, a default that shows nothing (waits then
// run without a window and keep the user's input queued).
CUtWaitSink &GetUtWaitSink();
// How long a wait runs before the wait window is shown (default 400 ms).
void UtSetWaitWindowDelay(int milliseconds);

// Waits for the reply as described above; the body read so far (never more
// than the limit) goes to *body when given. The reply stays the caller's.
UtNetWait UtWaitForReply(QNetworkReply *reply, const UtNetLimits &limits, QByteArray *body,
                         const QString &waitText = QString());

// The same, also ending as Cancelled as soon as stop() answers true (looked at
// every 20 ms at least): for worker threads, whose owner may be told to stop
// while a reply is on its way.
UtNetWait UtWaitForReplyOrStop(QNetworkReply *reply, const UtNetLimits &limits, QByteArray *body,
                               const std::function<bool()> &stop);

// For replies handled by their signals (no waiting): aborts the reply when
// its deadline passes or its unread body grows past the size limit (the
// reply then finishes with OperationCanceledError). Call right after the
// request is made; the watch goes with the reply.
void UtLimitReply(QNetworkReply *reply, const UtNetLimits &limits);

// Waits for the given time; false when Cancel ended it early.
bool UtWaitMilliseconds(int milliseconds, const QString &waitText = QString());
