#include "hints/wdhostsink.h"

#include <atomic>

namespace {

// No shell: no project, no user, nobody to tell.
class WdDefaultHostSink final : public CWdHostSink
{
public:
    bool IsProjectOpen() override { return false; }
    QString GetCacheFolder() override { return QString(); }
    QString GetUserId() override { return QString(); }
    void Broadcast(BroadcastHint, void *) override {}
    void OnRecordHintsUpdated() override {}
    void OnServiceStatusRecheck() override {}
    void OnServiceStopped(int, int) override {}
    void LogTimestamped(const QString &) override {}
    void LogQueueLine(const QString &, const QString &) override {}
};

WdDefaultHostSink g_wdDefaultHost;
// Not owned; read by the workers for their log lines.
std::atomic<CWdHostSink *> g_wdHost{nullptr};

} // namespace

void SetWdHostSink(CWdHostSink *sink)
{
    g_wdHost.store(sink);
}

CWdHostSink &GetWdHostSink()
{
    CWdHostSink *sink = g_wdHost.load();
    return sink ? *sink : g_wdDefaultHost;
}
