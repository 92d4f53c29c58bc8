#include "hints/wdcachestore.h"

#include <atomic>

namespace {

class WdNothingCached final : public CWdCacheStore
{
public:
    WdCacheRead Read(int, const QString &, const QString &, int, QByteArray *record) override
    {
        if (record)
            record->clear();
        return WdCacheRead::NotFound;
    }
    bool Write(int, const QString &, const QString &, int, const QByteArray &) override { return true; }
};

WdNothingCached g_wdNothingCached;
// Read by the workers; set at start-up (and by tests) while no worker runs.
std::atomic<CWdCacheStore *> g_wdCacheStore{nullptr};

} // namespace

void WdSetCacheStore(CWdCacheStore *store)
{
    g_wdCacheStore.store(store);
}

CWdCacheStore &WdGetCacheStore()
{
    CWdCacheStore *store = g_wdCacheStore.load();
    return store ? *store : g_wdNothingCached;
}
