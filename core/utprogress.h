#pragma once

// The progress of a long task whose work lies in deep loops of an engine
// (a report's writing and pagination, a diagram's tree building and layout)
// that cannot pass a progress sink down every call.
//
// The caller makes its sink (usually a CUtProgressDlg) the current one of
// the thread with a CUtProgressScope for the task; the engine's loops call
// UtProgressStep, which steps the sink (serving events now and then, so
// Cancel is heard) and, once the sink is cancelled, throws CUtCancelled.
// Every later step throws again, so a catch-all in between only shortens
// the path out. Without a current sink UtProgressStep does nothing.
//
// The scopes nest; the inner one is current until it ends. While the sink
// serves events there is no current sink. Per thread.

class CUtProgressSink;

// Thrown by UtProgressStep when the current task was cancelled.
struct CUtCancelled
{
};

class CUtProgressScope
{
public:
    explicit CUtProgressScope(CUtProgressSink *sink);   // not owned; null: the current one stays
    ~CUtProgressScope();
    CUtProgressScope(const CUtProgressScope &) = delete;
    CUtProgressScope &operator=(const CUtProgressScope &) = delete;

private:
    CUtProgressSink *m_previous;
};

// The current sink of this thread (null: none).
CUtProgressSink *UtCurrentProgress();
// One step of the current task; throws CUtCancelled when it was cancelled.
void UtProgressStep();
// True when the current task was cancelled (false without one).
bool UtProgressCancelled();
