#include "appfixture.h"

#include "app/broadcastsink.h"
#include "app/notificationsdlg.h"
#include "model/records/indrec.h"
#include "model/tree/recordids.h"
#include "model/tree/recordkind.h"
#include "prefs/prefs.h"
#include "prefs/prefvalues.h"
#include "hints/wdclient.h"
#include "hints/wdhostsink.h"
#include "hints/wdrecord.h"
#include "hints/wdrequest.h"

#include <QElapsedTimer>
#include <QTest>

namespace RecordHintWiringTests {

class HintRecorder : public CQkBroadcastSink
{
public:
    void OnBroadcastUpdate(CQkView *, BroadcastHint hint, void *) override
    {
        if (hint == BroadcastHint::RecordHintsStopping || hint == BroadcastHint::RecordHintsRestarted
            || hint == BroadcastHint::RecordHintItemChanged)
            hints.push_back(hint);
    }
    std::vector<BroadcastHint> hints;
};

// A request that waits until the client stops (as a request to a server that
// never answers would).
class WaitingRequest : public CWdFindmypastRequest
{
public:
    bool Prepare(CIndRec *individual) override
    {
        recordId = individual->GetRecordId();
        return true;
    }
    int Execute(const WdExecuteParams &, QString *) override
    {
        return WdWaitForStop(60000) ? WdResult::Answered : WdResult::Failed;
    }
};

class WaitingFactory : public CWdRequestFactory
{
public:
    CWdRequest *CreateRequest() override { return new WaitingRequest; }
};

class RecordHintWiring : public AppTest
{
protected:
    void TearDown() override
    {
        StopApp();
        WdSetRequestFactory(WdService::Findmypast, nullptr);
        AppTest::TearDown();
    }
    CIndRec *FirstIndividual()
    {
        for (int id = 1; id < 1000; ++id)
            if (auto *ind = dynamic_cast<CIndRec *>(FindRecordById(int(RecordKind::Individual), id)))
                return ind;
        return nullptr;
    }
};

// Catches the client left without its host or without the service-status
// mark after start-up, and a Cache folder outside the project.
TEST_F(RecordHintWiring, StartUp_HostRegisteredStatusKnown)
{
    ASSERT_TRUE(StartAppOnSmith());
    EXPECT_TRUE(WdIsServiceStatusKnown());
    CWdHostSink &host = GetWdHostSink();
    EXPECT_TRUE(host.IsProjectOpen());
    QString cache;
    m_app->GetProjectFolder(ProjectFolder::Cache, cache, false);
    EXPECT_EQ(host.GetCacheFolder(), cache);
    EXPECT_EQ(host.GetUserId().size(), 32);
    QString path;
    WdGetCacheFilePath(WdService::MyHeritage, &path);
    EXPECT_EQ(path, cache + QStringLiteral("/MyHeritageCache.dat"));
}

// Catches a stopped service's own message lost on its way to the
// notification, or shown twice.
TEST_F(RecordHintWiring, ServiceStopped_NotificationCarriesServiceMessage)
{
    ASSERT_TRUE(StartAppOnSmith());
    WdSetStatusText(WdService::MyHeritage, QStringLiteral("Closed for maintenance"));
    GetWdHostSink().OnServiceStopped(WdService::MyHeritage, WdStopReason::ServiceMessage);
    auto *window = static_cast<CNotificationsDlg *>(m_app->GetToolWindow(ToolWindow::Notifications));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Text(),
              QStringLiteral("MyHeritage service has been stopped.  Closed for maintenance  <a>Learn more...</a>"));
    QString left;
    WdTakeStatusText(WdService::MyHeritage, &left, false);
    EXPECT_TRUE(left.isEmpty());
    GetWdHostSink().OnServiceStopped(WdService::Findmypast, WdStopReason::CacheError);
    EXPECT_EQ(window->Text(),
              QStringLiteral("FindMyPast service has been stopped.  Error accessing cache.  <a>Learn more...</a>"));
}

// Catches the Internet page's changes not re-applied: windows are told to
// drop their entries, then to acquire them again.
TEST_F(RecordHintWiring, PreferencesApplied_WindowsToldToReleaseAndAcquire)
{
    ASSERT_TRUE(StartAppOnSmith());
    Prefs::wdFmpMatching = true;
    CPrefs::SetFindmypastSearch(true);
    HintRecorder recorder;
    ApplyWebServiceSettings(-1, false);
    EXPECT_EQ(recorder.hints,
              std::vector<BroadcastHint>({BroadcastHint::RecordHintsStopping, BroadcastHint::RecordHintsRestarted}));
}

// Catches an exit that waits for (or leaves behind) a worker whose request
// is still out, and a project close that leaves workers running.
TEST_F(RecordHintWiring, ExitWhileRequestOut_WorkerStoppedPromptly)
{
    ASSERT_TRUE(StartAppOnSmith());
    WaitingFactory factory;
    WdSetRequestFactory(WdService::Findmypast, &factory);
    Prefs::wdFmpMatching = true;
    CPrefs::SetFindmypastSearch(true);
    CIndRec *individual = FirstIndividual();
    ASSERT_NE(individual, nullptr);
    CWdRec *entry = CWdRec::Acquire(individual);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->state, CWdRec::kLookupPending);
    ASSERT_TRUE(QTest::qWaitFor([] { return WdRunningWorkerCount() == 1; }, 5000));
    CWdRec::Release(entry);
    QElapsedTimer clock;
    clock.start();
    StopApp();
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(WdRunningWorkerCount(), 0);
}

} // namespace RecordHintWiringTests
