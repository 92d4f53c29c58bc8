// Record hints as a user meets them, with both services pointed at a server
// on this machine: the hints of a person arrive from Findmypast and
// MyHeritage, are kept in the project's cache files and come from there
// after the project is opened again; the FamilySearch import is on the
// Import menu, matching with FamilySearch is never shown.

#include "app/tests/appfixture.h"

#include "app/mainframe.h"
#include "app/qkapp.h"
#include "app/qkview.h"
#include "app/recordhintwiring.h"
#include "focus/ui/focussubview.h"
#include "focus/ui/focuswnd.h"
#include "focus/ui/rsfamilywnd.h"
#include "focus/ui/rspagefamily.h"
#include "hints/ui/wdlookupdlg.h"
#include "hints/wdclient.h"
#include "hints/wdfindmypast.h"
#include "hints/wdhttp.h"
#include "hints/wdmyheritage.h"
#include "hints/wdrecord.h"
#include "model/records/indrec.h"
#include "model/tree/recordids.h"
#include "model/tree/recordkind.h"
#include "prefs/prefs.h"
#include "prefs/prefvalues.h"
#include "core/ui/utshell.h"
#include "testing/localhttpserver.h"
#include "ui/commands/commandids.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QTest>
#include <QUrl>

namespace RecordHintsJourney {
using LindorelTest::HttpRequest;
using LindorelTest::HttpResponse;

// Findmypast answers 4 new matches; the relay takes the MyHeritage request
// and answers 2 pending record matches and 1 pending smart match.
HttpResponse Answer(const HttpRequest &request)
{
    HttpResponse r;
    r.contentType = "application/json";
    if (request.path.startsWith("/hint-service/matches")) {
        r.body = R"({"NewCount":4,"AcceptedCount":1,"RejectedCount":0,"Link":"?id=77"})";
        r.headers.append(qMakePair(QByteArray("Cache-Control"), QByteArray("max-age=86400")));
    } else if (request.path.startsWith("/api/mhaddreq.php")) {
        r.body = R"({"brindlemoth":{"return":1,"bmreqid":9,"delay":0}})";
    } else if (request.path.startsWith("/api/mhgetresult.php")) {
        r.body = R"({"brindlemoth":{"return":1},"record_matches":{"pending":2},"smart_matches":{"pending":1},)"
                 R"("link":"https://mh.test/matches"})";
    } else {
        r.status = 404;
    }
    return r;
}

class RecordHintsJourneyTest : public AppTest
{
protected:
    bool Start(const QString &project)
    {
        if (!StartApp({project}))
            return false;
        Prefs::wdFmpMatching = true;
        Prefs::wdMhMatching = true;
        Prefs::wdMhMatchTypes = 3;
        CPrefs::SetFindmypastSearch(true);
        CPrefs::SetMyHeritageSearch(true);
        WdSetServiceAddress(0, m_server.BaseUrl() + QLatin1Char('/'));
        WdSetServiceAddress(1, m_server.BaseUrl() + QLatin1Char('/'));
        WdSetServiceKey(0, QStringLiteral("JOURNEY-FMP-KEY"));
        WdSetServiceKey(1, QStringLiteral("journeymhkey"));
        ApplyWebServiceSettings(-1, false);
        return true;
    }
    static CIndRec *Person(int id)
    {
        return dynamic_cast<CIndRec *>(FindRecordById(int(RecordKind::Individual), id));
    }
    static CIndRec *FirstWithSurname()
    {
        for (int id = 1; id < 1000; ++id)
            if (CIndRec *ind = Person(id); ind && !ind->GetName(16).isEmpty())
                return ind;
        return nullptr;
    }
    static QAction *MenuItem(CMainFrame *frame, const QString &path, int id)
    {
        QMenu *menu = frame->FindMenuPath(path);
        if (!menu)
            return nullptr;
        emit menu->aboutToShow();
        for (QAction *a : menu->actions())
            if (a->data().toInt() == id)
                return a;
        return nullptr;
    }

    // The requests about the individual: Findmypast bodies with the
    // individual as "Person", MyHeritage add requests for him.
    int AskedAbout(CIndRec *person)
    {
        const QByteArray fmp = FmpBuildRequestJson(person).toUtf8();
        const QByteArray mh = (QStringLiteral("\"match_type\": \"all\", \"individual_id\": \"") + WdGetProjectUserId()
                               + QStringLiteral("-%1\"").arg(person->GetRecordId()))
                                  .toUtf8();
        int n = 0;
        for (const HttpRequest &r : m_server.requests)
            if ((r.path.startsWith("/hint-service/") && r.body == fmp) || (r.path.startsWith("/api/mhaddreq") && r.body.contains(mh)))
                ++n;
        return n;
    }
    static bool Idle()
    {
        return WdRunningWorkerCount() == 0 && WdPendingCount(0) == 0 && WdPendingCount(1) == 0;
    }

    LindorelTest::LocalHttpServer m_server{Answer};
};

TEST_F(RecordHintsJourneyTest, HintsArriveAreCachedAndComeBackFromTheCache)
{
    const QString project = CopyFixture(QStringLiteral("Smith")) + QStringLiteral("/Smith.qk_proj");
    ASSERT_TRUE(Start(project));
    CMainFrame *frame = m_app->GetMainFrame();
    ASSERT_NE(frame, nullptr);

    // The FamilySearch import is on the Import menu; the Internet menu never
    // shows Match with FamilySearch.
    QAction *import = MenuItem(frame, QStringLiteral("File|Import/Export|Import"), CommandId::ImportFamilySearchTree);
    ASSERT_NE(import, nullptr);
    EXPECT_TRUE(import->isVisible());
    EXPECT_TRUE(import->isEnabled());
    QAction *match = MenuItem(frame, QStringLiteral("Internet"), CommandId::InternetMatchFamilySearch);
    EXPECT_TRUE(match == nullptr || !match->isVisible());

    CIndRec *person = FirstWithSurname();
    ASSERT_NE(person, nullptr);
    const int id = person->GetRecordId();
    CWdRec *entry = CWdRec::Acquire(person);
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([entry] { return entry->state == CWdRec::kAnswered && entry->fmpAnswered && entry->mhAnswered; },
                                20000));
    EXPECT_EQ(entry->fmpNew, 4);
    EXPECT_EQ(entry->GetFindmypastCount(), 4);
    EXPECT_EQ(entry->GetMyHeritageCount(), 3);
    QString address;
    EXPECT_TRUE(entry->GetMyHeritagePageUrl(1, &address));
    EXPECT_EQ(address, QStringLiteral("https://mh.test/matches?match_status=pending"));
    EXPECT_TRUE(entry->GetFindmypastPageUrl(1, &address));
    EXPECT_TRUE(address.endsWith(QStringLiteral("/hints-ui?id=77&status=New"))) << address.toStdString();
    CWdRec::Release(entry);
    EXPECT_EQ(AskedAbout(person), 2) << "one Findmypast request, one MyHeritage add request";

    // The Focus Window on the person: its box carries the entry with the
    // counts, and its badge opens the callout, whose lines open the pages.
    CQkView *view = nullptr;
    auto *focus = dynamic_cast<CSubViewRelship *>(SubViewOf(view = m_app->FindOrOpenSubView(SubViewKind::Focus, true)));
    ASSERT_NE(focus, nullptr);
    focus->Window()->SetRoot(person, 0, 0, false);
    for (int passes = 0; AppDoRecordHintWork(m_app.get()) && passes < 1000; ++passes) {
    }
    auto *page = dynamic_cast<CRsPageFamily *>(focus->Window()->GetCurrentPage());
    ASSERT_NE(page, nullptr);
    CRsFamilyWnd *panel = page->Panel(0);
    ASSERT_NE(panel, nullptr);
    int slot = -1;
    for (int s = 0; s < 40 && slot < 0; ++s)
        if (const CRsBox *box = panel->Box(s); box && box->hintEntry && box->hintEntry->recordId == id)
            slot = s;
    ASSERT_GE(slot, 0) << "the person's box holds the entry";
    EXPECT_EQ(panel->Box(slot)->hintEntry->CountShownMatches(), 7);
    // The hint page goes to the desktop browser (the preference's default).
    ASSERT_TRUE(Prefs::wdLinksInExternalBrowser);
    QStringList opened;
    UtSetDesktopOpener([&opened](const QUrl &url, QString *) {
        opened.append(url.toString());
        return true;
    });
    panel->OpenHintPopup(slot);
    auto *callout = dynamic_cast<CWdLookupDlg *>(WdGetRecordHintPopup());
    ASSERT_NE(callout, nullptr);
    EXPECT_TRUE(callout->isVisible());
    EXPECT_EQ(callout->LineTexts(), QStringList({"Findmypast matches (new): 4", "MyHeritage matches (pending): 3"}));
    EXPECT_EQ(callout->OpenSink(), static_cast<CWdLookupDlgSink *>(panel));
    callout->ClickLine(1);
    UtSetDesktopOpener({});
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QStringLiteral("https://mh.test/matches?match_status=pending"));
    EXPECT_FALSE(callout->isVisible());
    EXPECT_EQ(AskedAbout(person), 2) << "the Focus Window's entry was answered already";
    EXPECT_TRUE(QTest::qWaitFor(Idle, 20000));

    QString fmpCache, mhCache;
    WdGetCacheFilePath(0, &fmpCache);
    WdGetCacheFilePath(1, &mhCache);
    EXPECT_TRUE(QFileInfo::exists(fmpCache));
    EXPECT_TRUE(QFileInfo::exists(mhCache));
    EXPECT_EQ(QFileInfo(fmpCache).fileName(), QStringLiteral("FindMyPastCache.dat"));
    EXPECT_EQ(QFileInfo(mhCache).fileName(), QStringLiteral("MyHeritageCache.dat"));

    // The project opened again: the answers come from the cache files.
    StopApp();
    m_server.requests.clear();
    ASSERT_TRUE(Start(project));
    CIndRec *again = Person(id);
    ASSERT_NE(again, nullptr);
    CWdRec *second = CWdRec::Acquire(again);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([second] { return second->state == CWdRec::kAnswered && second->fmpAnswered && second->mhAnswered; },
                                20000));
    EXPECT_EQ(second->fmpNew, 4);
    EXPECT_EQ(second->GetMyHeritageCount(), 3);
    EXPECT_EQ(AskedAbout(again), 0) << "no request after reopening";

    // Refresh asks the servers again.
    second->RefreshMatches();
    ASSERT_TRUE(QTest::qWaitFor([second] { return second->state == CWdRec::kAnswered; }, 20000));
    EXPECT_TRUE(QTest::qWaitFor([this, again] { return AskedAbout(again) == 2; }, 20000)) << "refreshed from the servers";
    CWdRec::Release(second);
}

} // namespace RecordHintsJourney
