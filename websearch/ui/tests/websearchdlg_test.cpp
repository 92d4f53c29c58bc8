#include "websearch/ui/tests/wsfixture.h"

#include "core/startup.h"
#include "prefs/prefvalues.h"
#include "testing/localhttpserver.h"
#include "ui/commands/commandids.h"
#include "websearch/ui/browserhost.h"
#include "websearch/ui/websearchdlg.h"
#include "testing/modalscript.h"

#include <QAction>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

namespace WsWindowTests {
using LindorelTest::WaitFor;

TEST(WebSearchHostAddress, RefusedTextBecomesASearchOrAWebAddress)
{
    struct Case { const char *text; bool accepted; const char *fallback; };
    const Case cases[] = {
        {"two words", false, "https://www.bing.com/search?q=two%20words"},
        {"genealogy", false, "https://www.bing.com/search?q=genealogy"},
        {"a&b=c d", false, "https://www.bing.com/search?q=a%26b%3Dc%20d"},
        {"example.com/page", false, "http://example.com/page"},
        {"https://example.com/x?y=1", true, nullptr},
        {"file:///tmp/page.html", true, nullptr},
        {"about:blank", true, nullptr},
        {"https://", false, nullptr},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(CQkWebView2::IsAcceptedAddress(c.text), c.accepted) << c.text;
        if (c.fallback)
            EXPECT_EQ(CQkWebView2::FallbackAddress(c.text), QString::fromLatin1(c.fallback)) << c.text;
    }
}

TEST(WebSearchHostAddress, OnlyWebAddressesGoToTheDesktopBrowser)
{
    WsTest::UrlCatcher catcher;
    CUtMessageScript messages;
    EXPECT_TRUE(WebSearchOpenExternal(nullptr, " https://ok.example/a "));
    EXPECT_FALSE(WebSearchOpenExternal(nullptr, "file:///usr/bin/xterm"));
    EXPECT_FALSE(WebSearchOpenExternal(nullptr, "/usr/bin/xterm"));
    EXPECT_FALSE(WebSearchOpenExternal(nullptr, "javascript:alert(1)"));
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls[0].toString(), "https://ok.example/a");
    EXPECT_EQ(messages.Count(), 3);
}

TEST(WebSearchHostAddress, OnlyThisMachineIsReachedInTests)
{
    EXPECT_TRUE(WebSearchAddressAllowed("http://127.0.0.1:8080/x"));
    EXPECT_TRUE(WebSearchAddressAllowed("http://localhost/x"));
    EXPECT_TRUE(WebSearchAddressAllowed("file:///tmp/x.html"));
    EXPECT_FALSE(WebSearchAddressAllowed("https://www.bing.com/search?q=x"));
}

TEST(WebSearchHost, NeverReadyHostAnswersEmpty)
{
    CQkWebView2 host;
    host.Navigate("file:///first.html");
    host.Navigate("file:///second.html");
    EXPECT_EQ(host.PendingAddress(), "file:///second.html");
    EXPECT_FALSE(host.IsReady());
    EXPECT_EQ(host.GetSource(), QString());
    EXPECT_EQ(host.GetDocumentTitle(), QString());
    EXPECT_FALSE(host.GoBack());
    EXPECT_FALSE(host.Reload());
}

class WebSearchWindowTest : public WsTest::SitesFixture
{
protected:
    void SetUp() override
    {
        SitesFixture::SetUp();
        Prefs::webStartPage.clear();
        Prefs::webZoom = 100;
        ASSERT_TRUE(pages.isValid());
    }
    void TearDown() override
    {
        TestModal().OnMenu(nullptr);
        delete window;
        Prefs::webStartPage.clear();
        Prefs::webZoom = 100;
        SitesFixture::TearDown();
    }
    QString Page(const QString &name, const QString &title)
    {
        const QString path = pages.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(QStringLiteral("<html><head><title>%1</title></head><body><p>%1</p></body></html>").arg(title).toUtf8());
        return QUrl::fromLocalFile(path).toString();
    }
    void Open(const QString &initial = QString())
    {
        window = new CWebSearchDlg(initial);
        window->resize(700, 450);
        window->show();
    }
    bool WaitForTitle(const QString &title)
    {
        return WaitFor([&] { return window->PageTitle() == title && !window->IsNavigating(); }, 20000);
    }

    QTemporaryDir pages;
    QPointer<CWebSearchDlg> window;
};

TEST_F(WebSearchWindowTest, StartPageComesFromThePreferenceOrTheNoticeBoard)
{
    struct Case { QString preference; QString initial; QString expected; };
    const QString page = Page("start.html", "Start");
    const Case cases[] = {
        {QString(), QString(), WebSearchNoticeBoardAddress()},
        {"   ", QString(), WebSearchNoticeBoardAddress()},
        {"  " + page + " ", QString(), page},
        {page, "file:///opened.html", "file:///opened.html"},
    };
    for (const Case &c : cases) {
        Prefs::webStartPage = c.preference;
        Open(c.initial);
        EXPECT_EQ(window->StartAddress(), c.expected);
        if (CQkWebView2::IsBrowserAvailable())
            EXPECT_EQ(window->Host()->PendingAddress(), c.expected);
        delete window;
    }
}

TEST_F(WebSearchWindowTest, MenuOpensOnceWithinHalfASecondAndGreysPageCommandsWithoutAPage)
{
    Open();
    int runs = 0;
    QList<bool> enabled;
    TestModal().OnMenu([&](QMenu *menu) -> QAction * {
        ++runs;
        for (QAction *a : menu->actions())
            if (a->data().toInt() == CWebSearchDlg::kMenuBookmark || a->data().toInt() == CWebSearchDlg::kMenuCopy)
                enabled.append(a->isEnabled());
        return nullptr;
    });
    window->OnMenuButton();
    window->OnMenuButton();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(enabled, QList<bool>({false, false}));
    QTest::qWait(520);
    window->OnMenuButton();
    EXPECT_EQ(runs, 2);
}

TEST_F(WebSearchWindowTest, MenuCommandsReachTheApplication)
{
    Open();
    TestModal().OnMenu([](QMenu *menu) -> QAction * {
        for (QAction *a : menu->actions())
            if (a->data().toInt() == CWebSearchDlg::kMenuOptions)
                return a;
        return nullptr;
    });
    window->OnMenuButton();
    EXPECT_EQ(sink.preferencePages, QList<int>({13}));
    window->Action(CommandId::InternetSearch)->trigger();
    EXPECT_EQ(sink.searchCommands, 1);
}

TEST_F(WebSearchWindowTest, BlankAddressAndEscapeDoNothing)
{
    Open();
    const QString pending = window->Host()->PendingAddress();
    window->AddressBox()->setText("    ");
    QTest::keyClick(window->AddressBox(), Qt::Key_Return);
    EXPECT_EQ(window->Host()->PendingAddress(), pending);
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(WebSearchWindowTest, WithoutTheBrowserTheNoticeShowsAndWebPagesGoToTheDesktop)
{
    // The module is not where the program looks (not installed, or built without).
    BrowserModule::SetCandidatesForTesting({pages.filePath("lindorel_webengine.so")});
    WsTest::UrlCatcher catcher;
    Open("http://127.0.0.1:9/found");
    ASSERT_NE(window->MissingComponentLink(), nullptr);
    EXPECT_TRUE(window->MissingComponentLink()->isVisible());
    EXPECT_FALSE(window->Host()->isVisible());
    // The address row stays at the top, clear of the notice in the middle.
    QCoreApplication::processEvents();
    EXPECT_LT(window->AddressBox()->mapTo(window, QPoint(0, 0)).y(), 40);
    EXPECT_FALSE(window->AddressBox()->geometry().translated(window->AddressBox()->mapTo(window, QPoint(0, 0)) -
                                                             window->AddressBox()->pos())
                     .intersects(window->MissingComponentLink()->geometry()));
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls[0].toString(), "http://127.0.0.1:9/found");
    // A page of the internet is not reached from a test.
    window->Navigate("https://www.bing.com/");
    EXPECT_EQ(catcher.urls.size(), 1);
}

TEST_F(WebSearchWindowTest, BrowserOpensTheAddressGivenBeforeItWasReady)
{
    if (!CQkWebView2::IsBrowserAvailable())
        GTEST_SKIP() << "built without the embedded browser";
    Prefs::webStartPage = Page("start.html", "Start Page");
    Prefs::webZoom = 150;
    const QString first = Page("first.html", "First Page");
    Open();
    window->Navigate(Page("never.html", "Never"));
    window->Navigate(first);
    ASSERT_TRUE(WaitForTitle("First Page"));
    EXPECT_EQ(window->Host()->GetSource(), first);
    EXPECT_EQ(window->AddressBox()->text(), first);
    EXPECT_DOUBLE_EQ(window->Host()->ZoomFactor(), 1.5);
    EXPECT_FALSE(window->Action(1702)->isEnabled());

    // A typed address; then back and forward follow the history.
    const QString second = Page("second.html", "Second Page");
    window->AddressBox()->setText(second);
    QTest::keyClick(window->AddressBox(), Qt::Key_Return);
    ASSERT_TRUE(WaitForTitle("Second Page"));
    ASSERT_TRUE(WaitFor([&] { return window->Action(1702)->isEnabled(); }));
    window->Action(1702)->trigger();
    ASSERT_TRUE(WaitForTitle("First Page"));
    EXPECT_TRUE(WaitFor([&] { return window->Action(1703)->isEnabled(); }));

    // A page of the internet is never loaded from a test.
    window->Navigate("two words");
    QTest::qWait(200);
    EXPECT_EQ(window->Host()->GetSource(), first);

    // Bookmark this page: the title is the proposed name.
    QTimer::singleShot(0, [] {
        if (auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            dlg->accept();
    });
    CUtMessageScript messages;
    window->BookmarkThisPage();
    EXPECT_EQ(UserValue(1, "Name"), "First Page");
    EXPECT_EQ(UserValue(1, "Addr"), first);
}

} // namespace WsWindowTests
