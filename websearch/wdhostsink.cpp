#include "websearch/wdhostsink.h"

namespace {

// No shell: no project, no user, nobody to tell.
class WdDefaultHostSink final : public CWdHostSink
{
public:
    bool IsProjectOpen() override { return false; }
    QString GetCacheFolder() override { return QString(); }
    QString GetUserId() override { return QString(); }
    void Broadcast(int, void *) override {}
    void OnRecordHintsUpdated() override {}
    void OnServiceStatusRecheck() override {}
    void OnServiceStopped(int, int) override {}
    void LogTimestamped(const QString &) override {}
    void LogQueueLine(const QString &, const QString &) override {}
};

WdDefaultHostSink g_wdDefaultHost;
CWdHostSink *g_wdHost = nullptr;   // not owned

} // namespace

void SetWdHostSink(CWdHostSink *sink)
{
    g_wdHost = sink;
}

CWdHostSink &GetWdHostSink()
{
    return g_wdHost ? *g_wdHost : g_wdDefaultHost;
}
