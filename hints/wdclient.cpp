#include "hints/wdclient.h"

#include "model/records/indrec.h"
#include "model/relations/relatives.h"
#include "prefs/prefs.h"
#include "prefs/prefvalues.h"
#include "hints/wdhostsink.h"
#include "hints/wdlookupsink.h"
#include "hints/wdrecord.h"
#include "hints/wdrequest.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <functional>
#include <memory>
#include <utility>

namespace {

constexpr int kWdSlots = WdService::Count;
// How long a stop waits for each worker.
constexpr int kWdWorkerWaitMs = 10000;
// Failed MyHeritage answers tolerated since the last stop.
constexpr int kWdMaxMyHeritageErrors = 20;

struct WdClientState
{
    // The client's lock: queues, registered contexts, status texts, the
    // MyHeritage setting copies, the message target.
    QMutex lock;
    CWdRequest *pendingHead[kWdSlots] = {};     // owned chains (through next)
    CWdRequest *pendingTail[kWdSlots] = {};
    CWdRequest *finished[kWdSlots] = {};        // owned chains, newest first
    WdWorkerContext *context[kWdSlots] = {};    // the running workers' (owned by them)
    QString statusText[kWdSlots];
    int mhMinConfidence = 0;
    int mhMatchStatus = 1;
    int sequence = 0;
    bool sentRecheck = false;                   // the unauthorised message went out this run
    QPointer<QObject> target;

    // User-interface thread only.
    QThread *thread[kWdSlots] = {};             // owned; the last started worker of each slot
    QObject *ownTarget = nullptr;               // owned when WdInit made it
    int mhErrors = 0;
    CWdRequestFactory *factory[kWdSlots] = {};  // not owned

    // The stop event (manual reset).
    QMutex stopLock;
    QWaitCondition stopCondition;
    bool stopExists = false;                    // guarded by stopLock
    std::atomic<bool> stopSet{false};

    std::atomic<int> stoppedFmp{0};
    std::atomic<int> stoppedMh{0};
    std::atomic<bool> statusKnown{false};
    std::atomic<bool> shutDown{false};
    std::atomic<int> runningWorkers{0};
};

WdClientState &Wd()
{
    static WdClientState state;
    return state;
}

std::atomic<int> &WdStoppedCounter(int service)
{
    return service == WdService::MyHeritage ? Wd().stoppedMh : Wd().stoppedFmp;
}

// Queues a call on the thread of the message target (the main window's).
void WdPost(std::function<void()> call)
{
    // Posted under the lock: WdShutdown clears the target under it before
    // the target can go, so a late worker never posts to a deleted object.
    QMutexLocker locker(&Wd().lock);
    if (QObject *target = Wd().target.data())
        QMetaObject::invokeMethod(target, std::move(call), Qt::QueuedConnection);
}

void WdPostResultsReady()
{
    WdPost([] { WdOnResultsReady(); });
}

void WdPostStatusRecheck()
{
    WdPost([] {
        if (!Wd().shutDown.load())
            GetWdHostSink().OnServiceStatusRecheck();
    });
}

void WdPostServiceStopped(int service, int reason)
{
    WdPost([service, reason] {
        if (!Wd().shutDown.load())
            GetWdHostSink().OnServiceStopped(service, reason);
    });
}

void WdDeleteChain(CWdRequest *chain)
{
    while (chain) {
        CWdRequest *next = chain->next;
        delete chain;
        chain = next;
    }
}

int WdChainLength(const CWdRequest *chain)
{
    int n = 0;
    for (; chain; chain = chain->next)
        ++n;
    return n;
}

void WdSignalStop()
{
    WdClientState &g = Wd();
    QMutexLocker locker(&g.stopLock);
    if (!g.stopExists)
        return;
    g.stopSet.store(true);
    g.stopCondition.wakeAll();
}

void WdResetStop()
{
    WdClientState &g = Wd();
    QMutexLocker locker(&g.stopLock);
    g.stopSet.store(false);
}

// Waits for a worker thread that was told to stop; a thread that does not
// end in time is left to end by itself and deletes its object then. True
// when it ended.
bool WdRetireThread(QThread *thread, int waitMs)
{
    if (!thread)
        return true;
    if (thread->wait(QDeadlineTimer(waitMs))) {
        delete thread;
        return true;
    }
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    if (thread->isFinished())
        delete thread;
    return false;
}

// Stops a service after a cache failure or a stop code of its worker.
void WdStopServiceFromWorker(int service, int code, const QString &statusText)
{
    int reason = code == WdResult::CacheFailure ? WdStopReason::CacheError : WdStopReason::ServiceError;
    if (!statusText.isEmpty()) {
        WdSetStatusText(service, statusText);
        reason = WdStopReason::ServiceMessage;
    }
    int expected = 0;
    if (!WdStoppedCounter(service).compare_exchange_strong(expected, 1))
        return;
    WdPostServiceStopped(service, reason);
    if (service == WdService::Findmypast) {
        GetWdHostSink().LogTimestamped(QStringLiteral("FindMyPast Cache error: FindMyPast service stopped"));
    } else {
        QString line = QStringLiteral("MyHeritage service stopped.");
        if (code == WdResult::CacheFailure)
            line += QStringLiteral(" Cache error.");
        else if (!statusText.isEmpty())
            line += QLatin1Char(' ') + statusText;
        GetWdHostSink().LogTimestamped(line);
    }
}

// The worker of one service: runs while its queue has requests.
void WdWorkerThread(WdWorkerContext *ctx)
{
    WdClientState &g = Wd();
    g.runningWorkers.fetch_add(1);
    const int service = ctx->service;
    {
        QNetworkAccessManager network;
        ctx->network = &network;
        for (;;) {
            WdExecuteParams params;
            params.context = ctx;
            params.sequence = ctx->logging ? ctx->sequence : 0;
            CWdRequest *request = nullptr;
            {
                QMutexLocker locker(&g.lock);
                if (service == WdService::MyHeritage) {
                    params.minConfidence = g.mhMinConfidence;
                    params.matchStatus = g.mhMatchStatus;
                }
                if (!ctx->running.load() || !g.pendingHead[service]) {
                    // Unregistered in the same hold of the lock that found the
                    // queue empty: a request queued just after then starts a
                    // new worker instead of waiting for one that is ending.
                    if (g.context[service] == ctx)
                        g.context[service] = nullptr;
                    break;
                }
                request = g.pendingHead[service];
                g.pendingHead[service] = request->next;
                if (!g.pendingHead[service])
                    g.pendingTail[service] = nullptr;
                request->next = nullptr;
            }

            int code = WdResult::Failed;
            QString statusText;
            try {
                code = request->Execute(params, &statusText);
            } catch (...) {
                code = WdResult::Failed;
            }

            bool keep = false;
            bool recheck = false;
            {
                QMutexLocker locker(&g.lock);
                if (ctx->running.load() && code != WdResult::CacheFailure && code != WdResult::StopService) {
                    request->next = g.finished[service];
                    g.finished[service] = request;
                    keep = true;
                    if (code == WdResult::Unauthorised && !g.sentRecheck) {
                        g.sentRecheck = true;
                        recheck = true;
                    }
                } else {
                    delete request;
                }
            }
            if (keep) {
                WdPostResultsReady();
                if (recheck)
                    WdPostStatusRecheck();
                continue;
            }
            if (code == WdResult::CacheFailure || code == WdResult::StopService)
                WdStopServiceFromWorker(service, code, statusText);
            break;
        }
        ctx->network = nullptr;
    }
    {
        QMutexLocker locker(&g.lock);
        if (g.context[service] == ctx)
            g.context[service] = nullptr;
    }
    delete ctx;
    g.runningWorkers.fetch_sub(1);
}

} // namespace

// ---------------------------------------------------------------------------
// Request factories

void WdSetRequestFactory(int service, CWdRequestFactory *factory)
{
    if (service >= 0 && service < kWdSlots)
        Wd().factory[service] = factory;
}

CWdRequestFactory *WdGetRequestFactory(int service)
{
    return service >= 0 && service < kWdSlots ? Wd().factory[service] : nullptr;
}

// ---------------------------------------------------------------------------
// Start and end

void WdInit(QObject *mainWindow)
{
    WdClientState &g = Wd();
    if (!mainWindow) {
        if (!g.ownTarget)
            g.ownTarget = new QObject;
        mainWindow = g.ownTarget;
    }
    {
        QMutexLocker locker(&g.lock);
        g.target = mainWindow;
        g.mhMinConfidence = Prefs::wdMhMinConfidence;
        g.mhMatchStatus = Prefs::wdMhMatchStatus;
        for (QString &text : g.statusText)
            text.clear();
    }
    {
        QMutexLocker locker(&g.stopLock);
        g.stopExists = true;
        g.stopSet.store(false);
    }
    g.shutDown.store(false);
}

void WdShutdown()
{
    WdClientState &g = Wd();
    // Normally stopped already; anything left goes now.
    bool busy = false;
    for (int s = 0; s < kWdSlots; ++s)
        busy = busy || g.thread[s] || g.pendingHead[s] || g.finished[s];
    if (busy)
        WdStopWorker();
    g.shutDown.store(true);
    {
        QMutexLocker locker(&g.lock);
        g.target = nullptr;
        for (QString &text : g.statusText)
            text.clear();
        g.sentRecheck = false;
    }
    {
        QMutexLocker locker(&g.stopLock);
        g.stopExists = false;
        g.stopSet.store(false);
    }
    delete g.ownTarget;
    g.ownTarget = nullptr;
    g.stoppedFmp.store(0);
    g.stoppedMh.store(0);
    g.mhErrors = 0;
    g.statusKnown.store(false);
}

// ---------------------------------------------------------------------------
// Queues and workers

bool WdIsFindmypastEnabled()
{
    return Prefs::wdFmpMatching && CPrefs::GetFindmypastSearch();
}

bool WdIsMyHeritageEnabled()
{
    return Prefs::wdMhMatching && CPrefs::GetMyHeritageSearch();
}

bool AreRecordHintsEnabled()
{
    return WdIsMyHeritageEnabled() || WdIsFindmypastEnabled();
}

bool WdQueueLookup(CIndRec *individual, bool refresh)
{
    if (!individual || IsPrivateIndividual(individual))
        return false;
    bool queued = false;
    if (WdIsFindmypastEnabled())
        queued = WdQueueRequest(WdService::Findmypast, individual, refresh, false) || queued;
    if (Wd().statusKnown.load() && WdIsMyHeritageEnabled())
        queued = WdQueueRequest(WdService::MyHeritage, individual, refresh, false) || queued;
    return queued;
}

bool WdQueueLookupSafe(CIndRec *individual, bool refresh)
{
    try {
        return WdQueueLookup(individual, refresh);
    } catch (...) {
        return false;
    }
}

bool WdQueueRequest(int service, CIndRec *individual, bool refresh, bool atFront)
{
    if (service != WdService::Findmypast && service != WdService::MyHeritage)
        return false;
    if (WdStoppedCounter(service).load() != 0)
        return false;
    WdClientState &g = Wd();
    CWdRequestFactory *factory = g.factory[service];
    if (!factory)
        return false;
    std::unique_ptr<CWdRequest> request(factory->CreateRequest());
    if (!request)
        return false;
    request->refresh = refresh;
    request->service = service;
    request->next = nullptr;
    if (!request->Prepare(individual))
        return false;
    bool start = false;
    {
        QMutexLocker locker(&g.lock);
        CWdRequest *r = request.release();
        if (!refresh && !atFront) {
            if (g.pendingTail[service])
                g.pendingTail[service]->next = r;
            else
                g.pendingHead[service] = r;
            g.pendingTail[service] = r;
        } else {
            // Refreshes jump the queue; first lookups wait in order.
            r->next = g.pendingHead[service];
            g.pendingHead[service] = r;
            if (!g.pendingTail[service])
                g.pendingTail[service] = r;
        }
        start = !g.context[service];
    }
    // Started outside the lock: the start may wait for the slot's previous
    // thread, which takes the lock on its way out.
    if (start)
        WdStartWorker(service);
    return true;
}

void WdStartWorker(int service)
{
    if (service != WdService::Findmypast && service != WdService::MyHeritage)
        return;
    WdClientState &g = Wd();
    CWdHostSink &host = GetWdHostSink();
    if (!host.IsProjectOpen())
        return;
    {
        QMutexLocker locker(&g.stopLock);
        if (!g.stopExists)
            return;
    }
    if (g.stopSet.load())
        WdResetStop();
    {
        QMutexLocker locker(&g.lock);
        if (g.context[service])
            return;
    }
    // The slot's previous worker has unregistered and is ending (or was
    // abandoned by a stop that timed out).
    if (QThread *previous = std::exchange(g.thread[service], nullptr))
        WdRetireThread(previous, kWdWorkerWaitMs);

    auto context = std::make_unique<WdWorkerContext>();
    context->service = service;
    WdGetCacheFilePath(service, &context->cachePath);
    context->logging = Prefs::wdLoggingEnabled;
    const QString userId = host.GetUserId();
    context->storageName = userId.left(31);
    if (service == WdService::MyHeritage) {
        if (userId.size() != 32) {
            host.LogTimestamped(QStringLiteral("MyHeritage service error - invalid user credentials"));
            return;
        }
        context->userId = userId;
    }
    context->accountValue1 = 0;
    context->accountValue2 = 0;

    WdWorkerContext *ctx = context.get();
    {
        QMutexLocker locker(&g.lock);
        if (g.context[service])
            return;
        ctx->sequence = ++g.sequence;
        g.context[service] = context.release();
    }
    QThread *thread = QThread::create(WdWorkerThread, ctx);
    if (!thread) {
        QMutexLocker locker(&g.lock);
        if (g.context[service] == ctx)
            g.context[service] = nullptr;
        delete ctx;
        return;
    }
    g.thread[service] = thread;
    thread->start(QThread::LowPriority);
}

void WdStopWorker()
{
    WdClientState &g = Wd();
    CWdRequest *detached[2 * kWdSlots] = {};
    {
        QMutexLocker locker(&g.lock);
        for (int s = 0; s < kWdSlots; ++s) {
            if (WdWorkerContext *ctx = std::exchange(g.context[s], nullptr))
                ctx->running.store(false);
            detached[2 * s] = std::exchange(g.pendingHead[s], nullptr);
            g.pendingTail[s] = nullptr;
            detached[2 * s + 1] = std::exchange(g.finished[s], nullptr);
        }
    }
    WdSignalStop();
    for (CWdRequest *chain : detached)
        WdDeleteChain(chain);
    bool allEnded = true;
    for (int s = 0; s < kWdSlots; ++s)
        if (QThread *thread = std::exchange(g.thread[s], nullptr))
            allEnded = WdRetireThread(thread, kWdWorkerWaitMs) && allEnded;
    if (allEnded) {
        WdResetStop();
        g.stoppedFmp.store(0);
        g.stoppedMh.store(0);
    }
    WdForgetEntries();
    g.mhErrors = 0;
}

void ApplyWebServiceSettings(int service, bool deleteCache)
{
    WdStopWorker();
    CWdHostSink &host = GetWdHostSink();
    host.Broadcast(BroadcastHint::RecordHintsStopping, nullptr);
    if (deleteCache) {
        QString path;
        WdGetCacheFilePath(service, &path);
        // Service -1 names the Cache folder itself: nothing is deleted then.
        if (!path.isEmpty() && QFileInfo(path).isFile())
            QFile::remove(path);
    }
    {
        QMutexLocker locker(&Wd().lock);
        Wd().mhMinConfidence = Prefs::wdMhMinConfidence;
        Wd().mhMatchStatus = Prefs::wdMhMatchStatus;
    }
    if (WdIsFindmypastEnabled() || WdIsMyHeritageEnabled())
        host.Broadcast(BroadcastHint::RecordHintsRestarted, nullptr);
}

// ---------------------------------------------------------------------------
// Status texts, cache path, stop event

void WdTakeStatusText(int service, QString *out, bool take)
{
    if (!out)
        return;
    out->clear();
    if (Wd().shutDown.load() || service < 0 || service >= kWdSlots)
        return;
    QMutexLocker locker(&Wd().lock);
    *out = Wd().statusText[service];
    if (take)
        Wd().statusText[service].clear();
}

void WdSetStatusText(int service, const QString &text)
{
    if (Wd().shutDown.load() || service < 0 || service >= kWdSlots || text.isEmpty())
        return;
    QMutexLocker locker(&Wd().lock);
    Wd().statusText[service] = text;
}

void WdGetCacheFilePath(int service, QString *out)
{
    if (!out)
        return;
    out->clear();
    const QString folder = GetWdHostSink().GetCacheFolder();
    if (folder.isEmpty())
        return;
    if (!QFileInfo(folder).isDir())
        QDir().mkpath(folder);
    *out = folder;
    if (service == WdService::Findmypast)
        *out += QStringLiteral("/FindMyPastCache.dat");
    else if (service == WdService::MyHeritage)
        *out += QStringLiteral("/MyHeritageCache.dat");
}

void WdSetServiceStatusKnown()
{
    Wd().statusKnown.store(true);
}

bool WdIsServiceStatusKnown()
{
    return Wd().statusKnown.load();
}

bool WdWaitForStop(int milliseconds)
{
    WdClientState &g = Wd();
    QMutexLocker locker(&g.stopLock);
    if (!g.stopExists)
        return false;
    QDeadlineTimer deadline(qMax(0, milliseconds));
    while (!g.stopSet.load()) {
        if (!g.stopCondition.wait(&g.stopLock, deadline))
            return !g.stopSet.load();
    }
    return false;
}

bool WdIsStopSignalled()
{
    return Wd().stopSet.load();
}

bool WdOnIdle()
{
    return false;
}

void WdOnBroadcast(void *, BroadcastHint, void *, bool)
{
}

// ---------------------------------------------------------------------------
// Results

void WdOnResultsReady()
{
    WdClientState &g = Wd();
    if (g.shutDown.load())
        return;
    CWdRequest *chains[kWdSlots] = {};
    {
        QMutexLocker locker(&g.lock);
        for (int s = 0; s < kWdSlots; ++s)
            chains[s] = std::exchange(g.finished[s], nullptr);
    }
    QList<int> updated;   // record ids: the windows may release entries while they are told
    for (CWdRequest *chain : chains) {
        while (CWdRequest *request = chain) {
            chain = request->next;
            std::unique_ptr<CWdRequest> owned(request);
            CWdRec *entry = WdFindEntry(request->recordId);
            if (!entry || entry->state < CWdRec::kLookupPending || entry->state > CWdRec::kRefreshPending)
                continue;
            entry->firstResult = entry->state == CWdRec::kLookupPending;
            entry->state = CWdRec::kAnswered;
            if (auto *fmp = dynamic_cast<CWdFindmypastRequest *>(request)) {
                entry->fmpNew = fmp->newCount;
                entry->fmpAccepted = fmp->acceptedCount;
                entry->fmpRejected = fmp->rejectedCount;
                entry->fmpLink = fmp->link;
                entry->fmpAnswered = true;
            } else if (auto *mh = dynamic_cast<CWdMyHeritageRequest *>(request)) {
                entry->mhRecordPending = mh->recordPending;
                entry->mhRecordConfirmed = mh->recordConfirmed;
                entry->mhRecordRejected = mh->recordRejected;
                entry->mhSmartPending = mh->smartPending;
                entry->mhSmartConfirmed = mh->smartConfirmed;
                entry->mhSmartRejected = mh->smartRejected;
                entry->mhLink = mh->link;
                entry->mhScore = mh->score;
                entry->mhValueAddText = mh->valueAddText;
                entry->mhExpiry = mh->expiry;
                entry->mhAnswered = true;
                if (mh->error && ++g.mhErrors > kWdMaxMyHeritageErrors) {
                    int expected = 0;
                    if (g.stoppedMh.compare_exchange_strong(expected, 1)) {
                        WdPostServiceStopped(WdService::MyHeritage, WdStopReason::TooManyErrors);
                        GetWdHostSink().LogTimestamped(QStringLiteral("MyHeritage service stopped: too many errors"));
                    }
                }
            }
            entry->changed = true;
            if (!updated.contains(entry->recordId))
                updated.append(entry->recordId);
        }
    }
    if (updated.isEmpty())
        return;
    GetWdHostSink().OnRecordHintsUpdated();
    // The open matches popup shows the new answers.
    if (CWdRecordHintPopup *popup = WdGetRecordHintPopup())
        popup->OnEntryUpdated();
    for (int id : updated)
        if (CWdRec *entry = WdFindEntry(id))
            entry->changed = false;
}

// ---------------------------------------------------------------------------
// State

int WdPendingCount(int service)
{
    if (service < 0 || service >= kWdSlots)
        return 0;
    QMutexLocker locker(&Wd().lock);
    return WdChainLength(Wd().pendingHead[service]);
}

int WdFinishedCount(int service)
{
    if (service < 0 || service >= kWdSlots)
        return 0;
    QMutexLocker locker(&Wd().lock);
    return WdChainLength(Wd().finished[service]);
}

bool WdHasWorker(int service)
{
    if (service < 0 || service >= kWdSlots)
        return false;
    QMutexLocker locker(&Wd().lock);
    return Wd().context[service] != nullptr;
}

bool WdIsServiceStopped(int service)
{
    if (service != WdService::Findmypast && service != WdService::MyHeritage)
        return false;
    return WdStoppedCounter(service).load() != 0;
}

int WdMyHeritageErrorCount()
{
    return Wd().mhErrors;
}

int WdRunningWorkerCount()
{
    return Wd().runningWorkers.load();
}
