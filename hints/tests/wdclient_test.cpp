#include "hints/tests/wdstub.h"
#include "testing/webfixture.h"

#include "prefs/prefs.h"
#include "prefs/prefvalues.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTcpServer>

namespace WdClientTests {
using namespace WdStub;

constexpr int kPeople = 90;

QByteArray PeopleGedcom()
{
    QByteArray g = "0 HEAD\n1 CHAR UTF-8\n";
    for (int i = 1; i <= kPeople; ++i)
        g += "0 @I" + QByteArray::number(i) + "@ INDI\n1 NAME Person" + QByteArray::number(i) + " /Hint/\n";
    return g + "0 TRLR\n";
}

// A project with 90 individuals, both services on and registered with the
// stub requests, the client started with a recording host.
class WdClientTest : public WebTest::WebModelTest
{
protected:
    void SetUp() override
    {
        WebTest::WebModelTest::SetUp();
        ASSERT_TRUE(WebTest::ReadWebGedcom(PeopleGedcom()));
        ASSERT_TRUE(m_cacheDir.isValid());
        m_host.cacheFolder = m_cacheDir.path() + QStringLiteral("/Cache");
        SetWdHostSink(&m_host);
        WdSetCacheStore(&m_cache);
        WdSetRequestFactory(WdService::Findmypast, &m_fmp);
        WdSetRequestFactory(WdService::MyHeritage, &m_mh);
        Prefs::wdFmpMatching = true;
        Prefs::wdMhMatching = false;
        Prefs::wdFmpMatchStatus = 1;
        Prefs::wdMhMatchStatus = 1;
        CPrefs::SetFindmypastSearch(true);
        CPrefs::SetMyHeritageSearch(true);
        ASSERT_TRUE(WdSetServiceAddress(WdService::Findmypast, m_server.Address()));
        ASSERT_TRUE(WdSetServiceAddress(WdService::MyHeritage, m_server.Address()));
        g_timeoutMs = 5000;
        WdInit(nullptr);
        WdSetServiceStatusKnown();
    }
    void TearDown() override
    {
        m_host.ReleaseAll();
        WdStopWorker();
        WdShutdown();
        EXPECT_EQ(WdEntryCount(), 0) << "an entry outlived its holders";
        WdSetRequestFactory(WdService::Findmypast, nullptr);
        WdSetRequestFactory(WdService::MyHeritage, nullptr);
        WdSetCacheStore(nullptr);
        SetWdHostSink(nullptr);
        WebTest::WebModelTest::TearDown();
    }

    CIndRec *Person(int id) { return WebTest::Individual(id); }
    CWdRec *Hold(int id)
    {
        CWdRec *e = CWdRec::Acquire(Person(id));
        if (e)
            m_host.held.push_back(e);
        return e;
    }
    // Pumps this thread's events until the condition holds.
    static bool WaitFor(const std::function<bool()> &condition, int ms = 10000)
    {
        return QTest::qWaitFor(condition, ms);
    }
    static bool Answered(const CWdRec *e) { return e->state == CWdRec::kAnswered; }

    QTemporaryDir m_cacheDir;
    HintServer m_server;
    Host m_host;
    Cache m_cache;
    Factory<FmpRequest> m_fmp;
    Factory<MhRequest> m_mh;
};

// --- Entries ---------------------------------------------------------------

// One entry per individual, counted per holder; the recently-used list keeps
// one reference, so the entry survives its windows until forgotten.
TEST_F(WdClientTest, Acquire_SameIndividualTwice_OneEntryCountedPerHolder)
{
    Prefs::wdFmpMatching = false;   // no lookups: entries are made answered
    EXPECT_EQ(CWdRec::Acquire(nullptr), nullptr);
    CWdRec *a = CWdRec::Acquire(Person(1));
    CWdRec *b = CWdRec::Acquire(Person(1));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->refCount, 3);
    EXPECT_EQ(a->state, CWdRec::kAnswered);
    CWdRec::Release(a);
    CWdRec::Release(b);
    EXPECT_EQ(WdFindEntry(1), a);
    WdForgetEntries();
    EXPECT_EQ(WdFindEntry(1), nullptr);
}

// The 81st distinct individual pushes the oldest remembered entry out; one
// still held by a window survives that.
TEST_F(WdClientTest, Remember_EightyFirstIndividual_OldestReleasedUnlessHeld)
{
    Prefs::wdFmpMatching = false;
    CWdRec *held = Hold(1);
    for (int id = 2; id <= 80; ++id)
        CWdRec::Release(CWdRec::Acquire(Person(id)));
    ASSERT_EQ(WdRememberedCount(), 80);
    ASSERT_EQ(WdEntryCount(), 80);
    CWdRec::Release(CWdRec::Acquire(Person(81)));
    EXPECT_EQ(WdRememberedCount(), 80);
    EXPECT_EQ(WdFindEntry(1), held) << "held by a window";
    EXPECT_EQ(held->refCount, 1);
    CWdRec::Release(CWdRec::Acquire(Person(82)));
    EXPECT_EQ(WdFindEntry(2), nullptr) << "held by nobody else";
    EXPECT_EQ(WdEntryCount(), 81);
}

// A private individual is never asked about; with MyHeritage on but the
// service status unknown only Findmypast is asked.
TEST_F(WdClientTest, Acquire_PrivateOrStatusUnknown_QueuesOnlyWhatIsAllowed)
{
    m_host.projectOpen = false;   // queues without workers
    ASSERT_TRUE(WebTest::SetPrivate(Person(3)));
    EXPECT_EQ(Hold(3)->state, CWdRec::kAnswered);
    EXPECT_EQ(WdPendingCount(WdService::Findmypast), 0);

    WdShutdown();
    WdInit(nullptr);              // the service status is not known yet
    Prefs::wdMhMatching = true;
    EXPECT_EQ(Hold(4)->state, CWdRec::kLookupPending);
    EXPECT_EQ(WdPendingCount(WdService::Findmypast), 1);
    EXPECT_EQ(WdPendingCount(WdService::MyHeritage), 0);
    Prefs::wdFmpMatching = false;
    EXPECT_EQ(Hold(5)->state, CWdRec::kAnswered) << "nothing could be queued";

    WdSetServiceStatusKnown();
    EXPECT_EQ(Hold(6)->state, CWdRec::kLookupPending);
    EXPECT_EQ(WdPendingCount(WdService::MyHeritage), 1);
}

// --- Answers ---------------------------------------------------------------

// The worker's answers reach the entries on this thread, with the count the
// match-status preference picks.
TEST_F(WdClientTest, Lookup_ServerAnswers_CountsCopiedIntoEntries)
{
    for (int id = 1; id <= 3; ++id) {
        Behaviour b;
        b.body = CountsBody(id, 10 * id, 100 * id, QStringLiteral("/hints/%1?x=1").arg(id));
        m_server.Set(id, b);
    }
    std::vector<CWdRec *> entries{Hold(1), Hold(2), Hold(3)};
    for (CWdRec *e : entries)
        EXPECT_EQ(e->state, CWdRec::kLookupPending);
    ASSERT_TRUE(WaitFor([&] { return std::all_of(entries.begin(), entries.end(), Answered); }));
    EXPECT_GE(m_host.updates, 1);
    CWdRec *e = entries[1];
    EXPECT_TRUE(e->fmpAnswered);
    EXPECT_FALSE(e->mhAnswered);
    EXPECT_TRUE(e->firstResult);
    EXPECT_FALSE(e->changed);
    EXPECT_EQ(e->fmpLink, QStringLiteral("/hints/2?x=1"));
    const struct { int status; int count; } kinds[] = {{1, 2}, {2, 20}, {3, 22}, {4, 200}, {5, 222}, {6, 0}};
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.status);
        Prefs::wdFmpMatchStatus = k.status;
        EXPECT_EQ(e->GetFindmypastCount(), k.count);
    }
    EXPECT_EQ(WdFinishedCount(WdService::Findmypast), 0);
    EXPECT_TRUE(WaitFor([] { return !WdHasWorker(WdService::Findmypast); })) << "the worker ends with its queue";
}

// A slow server keeps this thread free: its timers run while the answer is
// out, and the answer still arrives.
TEST_F(WdClientTest, SlowServer_ThreadKeepsRunning_AnswerArrives)
{
    Behaviour slow;
    slow.delayMs = 1500;
    slow.body = CountsBody(7, 0, 0, QStringLiteral("/slow"));
    m_server.Set(1, slow);
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    CWdRec *e = Hold(1);
    ASSERT_TRUE(WaitFor([&] { return !m_server.Received().isEmpty(); }));
    const int ticksAtRequest = ticks;
    ASSERT_TRUE(WaitFor([&] { return Answered(e); }));
    EXPECT_GT(ticks - ticksAtRequest, 20) << "the user-interface thread stalled while the request was out";
    EXPECT_EQ(e->fmpNew, 7);
}

// Failures of every kind reach the entry as an answer with no matches and
// leave the service running.
TEST_F(WdClientTest, FailingServer_EntryAnsweredWithZeroCounts)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0));
    const QString refusedAddress = QStringLiteral("http://127.0.0.1:%1/").arg(closed.serverPort());
    closed.close();

    struct Case { const char *name; Behaviour b; bool refused; };
    Behaviour err500;
    err500.status = 500;
    err500.body = "Internal Server Error";
    Behaviour badJson;
    badJson.body = R"({"NewCount": 5, "Link": )";
    Behaviour notObject;
    notObject.body = "[1,2,3]";
    Behaviour silent;
    silent.never = true;
    const Case cases[] = {{"HTTP 500", err500, false},
                          {"bad JSON", badJson, false},
                          {"JSON not an object", notObject, false},
                          {"no answer in time", silent, false},
                          {"connection refused", Behaviour(), true}};
    int id = 1;
    g_timeoutMs = 400;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_server.Set(id, c.b);
        ASSERT_TRUE(WdSetServiceAddress(WdService::Findmypast, c.refused ? refusedAddress : m_server.Address()));
        CWdRec *e = Hold(id);
        ASSERT_TRUE(WaitFor([&] { return Answered(e); }));
        EXPECT_TRUE(e->fmpAnswered);
        EXPECT_EQ(e->fmpNew + e->fmpAccepted + e->fmpRejected, 0);
        EXPECT_TRUE(e->fmpLink.isEmpty());
        EXPECT_FALSE(WdIsServiceStopped(WdService::Findmypast));
        ++id;
    }
    EXPECT_TRUE(m_host.stops.empty());
}

// However many requests are refused as unauthorised, the application is
// asked to re-check the service status once.
TEST_F(WdClientTest, Unauthorised_RecheckAskedOncePerRun)
{
    Behaviour refused;
    refused.status = 401;
    m_server.SetDefault(refused);
    std::vector<CWdRec *> entries;
    for (int id = 1; id <= 4; ++id)
        entries.push_back(Hold(id));
    ASSERT_TRUE(WaitFor([&] { return std::all_of(entries.begin(), entries.end(), Answered); }));
    QTest::qWait(50);
    EXPECT_EQ(m_host.rechecks, 1);
    WdStopWorker();
    m_host.ReleaseAll();
    CWdRec *again = Hold(5);
    ASSERT_TRUE(WaitFor([&] { return Answered(again); }));
    QTest::qWait(50);
    EXPECT_EQ(m_host.rechecks, 1) << "a stop does not start a new run";
}

// Refreshes jump the queue; first lookups wait their turn.
TEST_F(WdClientTest, Refresh_GoesAheadOfFirstLookups)
{
    Behaviour slow;
    slow.delayMs = 400;
    m_server.Set(1, slow);
    CWdRec *first = Hold(1);
    ASSERT_TRUE(WaitFor([&] { return m_server.Received().size() == 1; }));
    Hold(2);
    Hold(3);
    CWdRec *refreshed = Hold(4);
    // Individual 4 is asked again before 2 and 3 are answered.
    refreshed->RefreshMatches();
    EXPECT_EQ(refreshed->state, CWdRec::kRefreshPending);
    EXPECT_EQ(m_host.hints, std::vector<BroadcastHint>({BroadcastHint::RecordHintItemChanged}));
    ASSERT_TRUE(WaitFor([&] { return m_server.Answered() == 5; }));
    EXPECT_EQ(m_server.Received(), QList<int>({1, 4, 2, 3, 4}));
    ASSERT_TRUE(WaitFor([&] { return Answered(refreshed) && Answered(first); }));
}

// A refresh with no service on goes back to answered at once.
TEST_F(WdClientTest, Refresh_NothingQueued_BackToAnswered)
{
    CWdRec *e = Hold(1);
    ASSERT_TRUE(WaitFor([&] { return Answered(e); }));
    m_host.hints.clear();
    ASSERT_TRUE(WebTest::SetPrivate(Person(1)));
    e->RefreshMatches();
    EXPECT_EQ(e->state, CWdRec::kAnswered);
    EXPECT_EQ(m_host.hints,
              std::vector<BroadcastHint>({BroadcastHint::RecordHintItemChanged, BroadcastHint::RecordHintItemChanged}));
}

// --- Stopping services -----------------------------------------------------

// The 21st failed MyHeritage answer since the last stop stops MyHeritage
// with reason 4; the 20th does not. A full stop lets it run again.
TEST_F(WdClientTest, MyHeritageErrors_TwentyFirstStopsService)
{
    Prefs::wdFmpMatching = false;
    Prefs::wdMhMatching = true;
    Behaviour err;
    err.status = 500;
    m_server.SetDefault(err);
    std::vector<CWdRec *> entries;
    for (int id = 1; id <= 20; ++id)
        entries.push_back(Hold(id));
    ASSERT_TRUE(WaitFor([&] { return std::all_of(entries.begin(), entries.end(), Answered); }));
    EXPECT_EQ(WdMyHeritageErrorCount(), 20);
    EXPECT_FALSE(WdIsServiceStopped(WdService::MyHeritage));
    CWdRec *last = Hold(21);
    ASSERT_TRUE(WaitFor([&] { return Answered(last); }));
    EXPECT_TRUE(WdIsServiceStopped(WdService::MyHeritage));
    ASSERT_TRUE(WaitFor([&] { return !m_host.stops.empty(); }));
    EXPECT_EQ(m_host.stops, (std::vector<std::pair<int, int>>{{1, 4}}));
    EXPECT_TRUE(m_host.Log().contains(QStringLiteral("MyHeritage service stopped: too many errors")));
    EXPECT_EQ(Hold(22)->state, CWdRec::kAnswered) << "a stopped service takes no requests";

    WdStopWorker();
    EXPECT_FALSE(WdIsServiceStopped(WdService::MyHeritage));
    EXPECT_EQ(WdMyHeritageErrorCount(), 0);
    EXPECT_EQ(Hold(23)->state, CWdRec::kLookupPending);
}

// A service that asks to be stopped, with its own message: the message is
// kept for the notification and taken once.
TEST_F(WdClientTest, ServiceStopCode_StatusTextKeptAndServiceStopped)
{
    Prefs::wdFmpMatching = false;
    Prefs::wdMhMatching = true;
    Behaviour stop;
    stop.body = R"({"return":5,"message":"Service closed for maintenance"})";
    m_server.Set(1, stop);
    Behaviour slow;
    slow.delayMs = 300;
    m_server.Set(2, slow);
    Hold(1);
    Hold(2);
    ASSERT_TRUE(WaitFor([&] { return !m_host.stops.empty(); }));
    EXPECT_EQ(m_host.stops, (std::vector<std::pair<int, int>>{{1, 3}}));
    ASSERT_TRUE(WaitFor([] { return !WdHasWorker(WdService::MyHeritage); })) << "the worker ends at once";
    EXPECT_EQ(WdPendingCount(WdService::MyHeritage), 1) << "what was queued waits for the next stop";
    EXPECT_TRUE(m_host.Log().contains(QStringLiteral("MyHeritage service stopped. Service closed for maintenance")));
    QString text;
    WdTakeStatusText(WdService::MyHeritage, &text, false);
    EXPECT_EQ(text, QStringLiteral("Service closed for maintenance"));
    WdTakeStatusText(WdService::MyHeritage, &text, true);
    EXPECT_EQ(text, QStringLiteral("Service closed for maintenance"));
    WdTakeStatusText(WdService::MyHeritage, &text, true);
    EXPECT_TRUE(text.isEmpty());
}

// An unusable cache stops Findmypast with reason 1.
TEST_F(WdClientTest, CacheFailure_StopsFindmypast)
{
    m_cache.busy = true;
    Hold(1);
    ASSERT_TRUE(WaitFor([&] { return !m_host.stops.empty(); }));
    EXPECT_EQ(m_host.stops, (std::vector<std::pair<int, int>>{{0, 1}}));
    EXPECT_TRUE(WdIsServiceStopped(WdService::Findmypast));
    EXPECT_TRUE(m_host.Log().contains(QStringLiteral("FindMyPast Cache error: FindMyPast service stopped")));
    EXPECT_EQ(Hold(2)->state, CWdRec::kAnswered);
}

// A MyHeritage user id other than 32 characters starts no worker; the
// requests stay queued.
TEST_F(WdClientTest, MyHeritageBadUserId_NoWorkerRequestsStayQueued)
{
    Prefs::wdFmpMatching = false;
    Prefs::wdMhMatching = true;
    m_host.userId = QStringLiteral("SHORT");
    EXPECT_EQ(Hold(1)->state, CWdRec::kLookupPending);
    EXPECT_FALSE(WdHasWorker(WdService::MyHeritage));
    EXPECT_EQ(WdPendingCount(WdService::MyHeritage), 1);
    EXPECT_TRUE(m_host.Log().contains(QStringLiteral("MyHeritage service error - invalid user credentials")));
}

// --- Settings, RecordHintsStopping/RecordHintsRestarted, shutdown ----------

// New settings: windows drop their entries on RecordHintsStopping and acquire new ones on
// RecordHintsRestarted, which start new lookups; the old entries are gone.
TEST_F(WdClientTest, ApplySettings_WindowsReleaseThenAcquireAgain)
{
    Behaviour b;
    b.body = CountsBody(3, 0, 0, QStringLiteral("/a"));
    m_server.SetDefault(b);
    m_host.window = true;
    m_host.shown = {Person(1), Person(2)};
    m_host.held = {CWdRec::Acquire(Person(1)), CWdRec::Acquire(Person(2))};
    ASSERT_TRUE(WaitFor([&] { return Answered(m_host.held[0]) && Answered(m_host.held[1]); }));
    const int asked = m_server.Received().size();

    ApplyWebServiceSettings(-1, false);
    EXPECT_EQ(m_host.hints,
              std::vector<BroadcastHint>({BroadcastHint::RecordHintsStopping, BroadcastHint::RecordHintsRestarted}));
    ASSERT_EQ(m_host.held.size(), 2u);
    EXPECT_EQ(WdEntryCount(), 2);
    EXPECT_EQ(m_host.held[0]->state, CWdRec::kLookupPending) << "a new entry, looked up again";
    ASSERT_TRUE(WaitFor([&] { return Answered(m_host.held[0]) && Answered(m_host.held[1]); }));
    EXPECT_EQ(m_server.Received().size(), asked + 2);
    EXPECT_EQ(m_host.held[1]->fmpNew, 3);

    // Both services off: the windows drop their entries and get no RecordHintsRestarted.
    m_host.hints.clear();
    Prefs::wdFmpMatching = false;
    ApplyWebServiceSettings(-1, false);
    EXPECT_EQ(m_host.hints, std::vector<BroadcastHint>({BroadcastHint::RecordHintsStopping}));
    EXPECT_TRUE(m_host.held.empty());
    EXPECT_EQ(WdEntryCount(), 0);
}

// Deleting the cache on request removes the service's file; service -1
// names the folder and deletes nothing.
TEST_F(WdClientTest, ApplySettings_DeleteCache_OnlyTheServiceFile)
{
    QString fmpPath;
    WdGetCacheFilePath(WdService::Findmypast, &fmpPath);
    EXPECT_TRUE(fmpPath.endsWith(QStringLiteral("/Cache/FindMyPastCache.dat")));
    QFile f(fmpPath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ApplyWebServiceSettings(-1, true);
    EXPECT_TRUE(QFile::exists(fmpPath));
    ApplyWebServiceSettings(WdService::Findmypast, true);
    EXPECT_FALSE(QFile::exists(fmpPath));
}

// A stop while a request is out returns at once: the exchange is aborted,
// the worker ends, nothing of it reaches the entry.
TEST_F(WdClientTest, StopWhileInFlight_ReturnsPromptlyAndWorkerEnds)
{
    Behaviour silent;
    silent.never = true;
    m_server.Set(1, silent);
    g_timeoutMs = 60000;
    CWdRec *e = Hold(1);
    Hold(2);
    ASSERT_TRUE(WaitFor([&] { return m_server.Received().size() == 1; }));
    ASSERT_EQ(WdRunningWorkerCount(), 1);
    QElapsedTimer clock;
    clock.start();
    WdStopWorker();
    EXPECT_LT(clock.elapsed(), 5000) << "the stop waited for the server";
    EXPECT_EQ(WdRunningWorkerCount(), 0);
    EXPECT_EQ(WdPendingCount(WdService::Findmypast), 0);
    QTest::qWait(50);
    EXPECT_EQ(e->state, CWdRec::kLookupPending);
    EXPECT_EQ(m_server.Received(), QList<int>({1})) << "the queued request was dropped";
    WdShutdown();
    EXPECT_EQ(WdRunningWorkerCount(), 0);
}

// A worker waiting between calls (as the MyHeritage exchange does) is
// woken by the stop.
TEST_F(WdClientTest, StopDuringWait_WaitReturnsEarly)
{
    class Waiting : public CWdFindmypastRequest
    {
    public:
        bool Prepare(CIndRec *ind) override { recordId = ind->GetRecordId(); return true; }
        int Execute(const WdExecuteParams &, QString *) override
        {
            return WdWaitForStop(60000) ? WdResult::Answered : WdResult::Failed;
        }
    };
    Factory<Waiting> waiting;
    WdSetRequestFactory(WdService::Findmypast, &waiting);
    Hold(1);
    ASSERT_TRUE(WaitFor([] { return WdRunningWorkerCount() == 1; }));
    QTest::qWait(50);
    QElapsedTimer clock;
    clock.start();
    WdStopWorker();
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(WdRunningWorkerCount(), 0);
    EXPECT_FALSE(WdIsStopSignalled()) << "a clean stop leaves the event reset";
    EXPECT_TRUE(WdWaitForStop(1));
}

// An answer whose entry was released meanwhile changes nothing.
TEST_F(WdClientTest, AnswerForReleasedEntry_Dropped)
{
    Behaviour slow;
    slow.delayMs = 200;
    m_server.Set(1, slow);
    CWdRec::Release(CWdRec::Acquire(Person(1)));
    WdForgetEntries();
    ASSERT_EQ(WdEntryCount(), 0);
    ASSERT_TRUE(WaitFor([&] { return m_server.Answered() == 1; }));
    ASSERT_TRUE(WaitFor([] { return !WdHasWorker(WdService::Findmypast); }));
    QTest::qWait(50);
    EXPECT_EQ(WdFinishedCount(WdService::Findmypast), 0);
    EXPECT_EQ(m_host.updates, 0);
    EXPECT_EQ(WdEntryCount(), 0);
}

} // namespace WdClientTests
