#include "core/utprogress.h"

#include "core/utfile.h"

namespace {

thread_local CUtProgressSink *t_current = nullptr;

} // namespace

CUtProgressScope::CUtProgressScope(CUtProgressSink *sink) : m_previous(t_current)
{
    if (sink)
        t_current = sink;
}

CUtProgressScope::~CUtProgressScope()
{
    t_current = m_previous;
}

CUtProgressSink *UtCurrentProgress()
{
    return t_current;
}

void UtProgressStep()
{
    CUtProgressSink *sink = t_current;
    if (!sink)
        return;
    if (!sink->IsCancelled()) {
        // Work that the served events start (a paint) is no step of this task.
        t_current = nullptr;
        sink->StepIt();
        t_current = sink;
    }
    if (sink->IsCancelled())
        throw CUtCancelled();
}

bool UtProgressCancelled()
{
    return t_current && t_current->IsCancelled();
}
