// The Web Search window as view kind 7 and the Search the Internet dialog as
// the application's tool window, on the sample project: the menu commands open
// them, an address for a record re-uses the open window when re-use is on, and
// the dialog starts with the current individual.

#include "app/tests/appfixture.h"

#include "app/mainframe.h"
#include "app/qkapp.h"
#include "app/qkview.h"
#include "websearch/ui/websearchsubview.h"
#include "model/records/indrec.h"
#include "prefs/prefs.h"
#include "prefs/prefvalues.h"
#include "hints/wdclient.h"
#include "hints/wdrequest.h"
#include "ui/commands/commandids.h"
#include "websearch/ui/internetsearchdlg.h"
#include "websearch/ui/websearchdlg.h"
#include "workspace/workspacehost.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Counts the refreshing lookups asked for, and queues nothing.
class WsRefreshCounter : public CWdRequestFactory
{
public:
    class Request : public CWdFindmypastRequest
    {
    public:
        explicit Request(WsRefreshCounter *owner) : m_owner(owner) {}
        bool Prepare(CIndRec *individual) override
        {
            if (refresh)
                m_owner->refreshed.push_back(individual);
            return false;
        }
        int Execute(const WdExecuteParams &, QString *) override { return WdResult::Failed; }

    private:
        WsRefreshCounter *m_owner;
    };
    CWdRequest *CreateRequest() override { return new Request(this); }
    std::vector<CIndRec *> refreshed;
};

class WebSearchWindowAppTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ASSERT_TRUE(m_pages.isValid());
        // Nothing of the internet is opened: the start page is a local file.
        QFile page(m_pages.filePath("start.html"));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("<html><head><title>Start</title></head><body>Start</body></html>");
        page.close();
        Prefs::webStartPage = QUrl::fromLocalFile(page.fileName()).toString();
    }
    void TearDown() override
    {
        Prefs::webStartPage.clear();
        Prefs::workspaceReuse[SubViewKind::WebSearch] = false;
        AppTest::TearDown();
    }
    QTemporaryDir m_pages;
};

TEST_F(WebSearchWindowAppTest, MenuCommandOpensKindSevenAndAddressesReuseIt)
{
    ASSERT_TRUE(StartApp());
    CMainFrame *frame = m_app->GetMainFrame();
    ASSERT_TRUE(frame->ExecuteCommand(CommandId::InternetOpenWebSearch));
    CQkView *view = m_app->GetActiveView();
    ASSERT_NE(view, nullptr);
    auto *sub = dynamic_cast<CSubViewWebSearch *>(view->GetSubView());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->GetViewKind(), SubViewKind::WebSearch);
    EXPECT_EQ(sub->GetPlacementIndex(), 11);
    EXPECT_TRUE(sub->CanLock());
    QString title;
    sub->GetLongTitle(title);
    EXPECT_EQ(title, "Web Search Window");
    EXPECT_EQ(sub->GetCurrentObject(nullptr, nullptr), nullptr);

    // Re-use on: an address for a person goes to the open window.
    Prefs::workspaceReuse[SubViewKind::WebSearch] = true;
    CIndRec *person = WorkspaceHost()->CurrentIndividual();
    if (!person)
        person = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual());
    ASSERT_NE(person, nullptr);
    const QString address = QUrl::fromLocalFile(m_pages.filePath("start.html")).toString() + "?p=1";
    CSubView *reused = m_app->OpenWindow({.kind = SubViewKind::WebSearch, .verb = WindowVerb::Search, .record = person, .name = address});
    EXPECT_EQ(reused, sub);
    EXPECT_EQ(sub->RememberedRecord(), person);
    if (!CQkWebView2::IsBrowserAvailable())
        EXPECT_EQ(sub->Window()->AddressBox()->text(), address);
}

TEST_F(WebSearchWindowAppTest, SearchTheInternetOpensOnceWithTheCurrentIndividual)
{
    ASSERT_TRUE(StartApp());
    CMainFrame *frame = m_app->GetMainFrame();
    ASSERT_TRUE(frame->ExecuteCommand(CommandId::InternetSearch));
    auto *dlg = CInternetSearchDlg::Instance();
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(dlg->isVisible());
    // A window of its own, not a child drawn over the main window's page.
    EXPECT_TRUE(dlg->isWindow());
    EXPECT_EQ(dlg->windowType(), Qt::Dialog);
    const QString shots = qEnvironmentVariable("LINDOREL_SHOT_DIR");
    if (!shots.isEmpty()) {
        frame->grab().save(shots + QStringLiteral("/search-internet-frame.png"));
        dlg->grab().save(shots + QStringLiteral("/search-internet-dialog.png"));
    }
    // The shipped standard list was installed and merged.
    EXPECT_GT(dlg->SiteList()->Tree()->ShownRowCount(), 5);
    if (CIndRec *person = WorkspaceHost()->CurrentIndividual())
        EXPECT_EQ(dlg->findChild<QLineEdit *>("1536")->text(), person->GetName(16));
    ASSERT_TRUE(frame->ExecuteCommand(CommandId::InternetSearch));
    EXPECT_EQ(CInternetSearchDlg::Instance(), dlg);
    dlg->findChild<QPushButton *>("2")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(CInternetSearchDlg::Instance(), nullptr);
    ASSERT_TRUE(frame->ExecuteCommand(CommandId::InternetSearch));
    EXPECT_NE(CInternetSearchDlg::Instance(), nullptr);
}

} // namespace

// Catches hint counts never asked for again after the user looked at a
// person's pages: re-using the window for another person, and leaving the
// window, each queue a refreshing lookup for the person it showed.
TEST_F(WebSearchWindowAppTest, ReuseAndDeactivation_RefreshTheShownPersonsHints)
{
    ASSERT_TRUE(StartApp());
    WsRefreshCounter counter;
    WdSetRequestFactory(WdService::Findmypast, &counter);
    const bool matching = Prefs::wdFmpMatching;
    Prefs::wdFmpMatching = true;
    CPrefs::SetFindmypastSearch(true);
    Prefs::workspaceReuse[SubViewKind::WebSearch] = true;

    std::vector<CIndRec *> people;
    for (CDataNode *r = CDataNode::GetRecordRoot(0)->GetFirstChild(); r && people.size() < 2; r = r->GetNextSibling())
        if (auto *ind = dynamic_cast<CIndRec *>(r))
            people.push_back(ind);
    ASSERT_EQ(people.size(), 2u);
    const QString address = QUrl::fromLocalFile(m_pages.filePath("start.html")).toString();
    CSubView *sub = m_app->OpenWindow({.kind = SubViewKind::WebSearch, .verb = WindowVerb::Search, .record = people[0], .name = address});
    ASSERT_NE(sub, nullptr);
    counter.refreshed.clear();
    EXPECT_EQ(m_app->OpenWindow({.kind = SubViewKind::WebSearch, .verb = WindowVerb::Search, .record = people[1], .name = address + "?p=2"}), sub);
    EXPECT_EQ(counter.refreshed, std::vector<CIndRec *>{people[0]});

    counter.refreshed.clear();
    sub->OnActivate(false, nullptr, nullptr);
    EXPECT_EQ(counter.refreshed, std::vector<CIndRec *>{people[1]});

    WdSetRequestFactory(WdService::Findmypast, nullptr);
    Prefs::wdFmpMatching = matching;
}
