#include "websearch/ui/tests/wsfixture.h"

#include "core/startup.h"
#include "core/utnetwait.h"
#include "testing/localhttpserver.h"
#include "prefs/prefs.h"
#include "prefs/prefswndlayout.h"
#include "prefs/prefvalues.h"
#include "websearch/ui/bookmarkdlgs.h"
#include "websearch/ui/internetsearchdlg.h"
#include "ui/cloudiconwnd.h"
#include "ui/commands/commandids.h"
#include "ui/uiappsink.h"
#include "ui/uiimages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QScopeGuard>
#include <QPlainTextEdit>
#include <QPushButton>

namespace WsDialogTests {
using LindorelTest::HttpRequest;
using LindorelTest::HttpResponse;
using LindorelTest::LocalHttpServer;
using WsTest::Site;

class InternetSearchDlgTest : public WsTest::SitesFixture
{
protected:
    void SetUp() override
    {
        SitesFixture::SetUp();
        Prefs::isdUseExtBrowser = false;
        WriteStandard({{"Years Only", "https://y.example/", "https://y.example/?from=<<<y1>>>", "Years"},
                       {"Names", "https://n.example/", "https://n.example/?q=<<<n+n>>>&b=<<<y1>>>", ""},
                       {"Plain", "https://p.example/", "", "No search"}});
    }
    void TearDown() override
    {
        delete dlg;
        SitesFixture::TearDown();
    }
    void Open()
    {
        dlg = new CInternetSearchDlg(nullptr);
        dlg->show();
    }
    QStringList RowTexts()
    {
        QStringList texts;
        CTreeBox *tree = dlg->SiteList()->Tree();
        for (int i = 0; i < tree->ShownRowCount(); ++i)
            texts.append(tree->GetItemAtRow(i)->text);
        return texts;
    }
    void SelectByName(const QString &name)
    {
        CTreeBox *tree = dlg->SiteList()->Tree();
        for (int i = 0; i < tree->ShownRowCount(); ++i)
            if (tree->GetItemAtRow(i)->text.section('\t', 0, 0) == name) {
                ASSERT_TRUE(dlg->SelectNumber(int(tree->GetItemAtRow(i)->data)));
                return;
            }
        FAIL() << "no row " << name.toStdString();
    }
    template <typename T> T *Child(const char *id) { return dlg->findChild<T *>(QString::fromLatin1(id)); }

    QPointer<CInternetSearchDlg> dlg;
};

TEST_F(InternetSearchDlgTest, OpensWithTheMergedSitesSortedAndTheFirstSelected)
{
    AddWebSearchBookmark("https://mine.example/", "My Page", QString(), QString(), false);
    Open();
    EXPECT_EQ(dlg->windowTitle(), "Search the Internet");
    EXPECT_EQ(RowTexts(), QStringList({"My Page\tBookmark", "Names", "Plain", "Years Only"}));
    EXPECT_EQ(dlg->SelectedNumbers().size(), 1);
    EXPECT_FALSE(dlg->IsExpanded());
    EXPECT_EQ(Child<QPushButton>("4")->text(), "More >>");
    // Filters: bookmarks only, 'Search Now' sites only.
    Child<QComboBox>("2764")->setCurrentIndex(2);
    EXPECT_EQ(RowTexts(), QStringList({"My Page\tBookmark"}));
    Child<QComboBox>("2764")->setCurrentIndex(3);
    EXPECT_EQ(RowTexts(), QStringList({"Names", "Years Only"}));
}

TEST_F(InternetSearchDlgTest, TemplateDecidesWhichFieldsAndButtonsAreEnabled)
{
    Open();
    SelectByName("Years Only");
    EXPECT_TRUE(Child<QLineEdit>("1537")->isEnabled());
    EXPECT_FALSE(Child<QLineEdit>("2291")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>("2297")->isEnabled());   // no name placeholder
    EXPECT_TRUE(Child<QPushButton>("3")->isEnabled());
    EXPECT_EQ(Child<QPlainTextEdit>("2299")->toPlainText(), "Years");
    SelectByName("Names");
    EXPECT_TRUE(Child<QLineEdit>("2291")->isEnabled());
    EXPECT_TRUE(Child<QLineEdit>("1536")->isEnabled());
    EXPECT_FALSE(Child<QLineEdit>("2292")->isEnabled());
    EXPECT_TRUE(Child<QPushButton>("2297")->isEnabled());
    EXPECT_EQ(Child<QPlainTextEdit>("2299")->toPlainText(), "Names");   // no description: the name
    SelectByName("Plain");
    EXPECT_FALSE(Child<QGroupBox>("2301")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>("2297")->isEnabled());
}

TEST_F(InternetSearchDlgTest, SearchNowFillsTheTemplateAndOpensTheWebSearchWindowOrTheDesktopBrowser)
{
    Open();
    SelectByName("Names");
    Child<QLineEdit>("2291")->setText("  Mary Ann ");
    Child<QLineEdit>("1536")->setText("O'Brien & Co");
    Child<QLineEdit>("1537")->setText("1850");
    Child<QPushButton>("2297")->click();
    ASSERT_EQ(sink.shown.size(), 1);
    EXPECT_EQ(sink.shown[0], "https://n.example/?q=Mary+Ann+O%27Brien+%26+Co&b=1850");

    WsTest::UrlCatcher catcher;
    Child<QCheckBox>("2302")->setChecked(true);
    EXPECT_TRUE(Prefs::isdUseExtBrowser);
    Child<QPushButton>("2297")->click();
    EXPECT_EQ(sink.shown.size(), 1);
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls[0].host(), "n.example");
    EXPECT_EQ(catcher.urls[0].query(QUrl::FullyEncoded), "q=Mary+Ann+O%27Brien+%26+Co&b=1850");
}

TEST_F(InternetSearchDlgTest, SearchWithoutNamesAsksForThem)
{
    CUtMessageScript messages;
    Open();
    SelectByName("Names");
    Child<QLineEdit>("2291")->setText("   ");
    Child<QPushButton>("2297")->click();
    ASSERT_EQ(messages.Count(), 1);
    EXPECT_EQ(messages.Texts()[0], "Please supply given and/or last names");
    EXPECT_TRUE(sink.shown.isEmpty());
}

TEST_F(InternetSearchDlgTest, DeletingBookmarksAndASiteAsksOnceThenHidesTheSite)
{
    AddWebSearchBookmark("https://one.example/", "One", QString(), QString(), false);
    AddWebSearchBookmark("https://two.example/", "Two", QString(), QString(), false);
    Open();
    CTreeBox *tree = dlg->SiteList()->Tree();
    for (int i = 0; i < tree->ShownRowCount(); ++i) {
        const QString name = tree->GetItemAtRow(i)->text.section('\t', 0, 0);
        if (name == "One" || name == "Two" || name == "Plain")
            tree->SelectItem(tree->GetItemAtRow(i), true, false);
        else
            tree->SelectItem(tree->GetItemAtRow(i), false, false);
    }
    ASSERT_EQ(dlg->SelectedNumbers().size(), 3);
    CUtMessageScript messages({kIdOk});
    dlg->OnDelete();
    EXPECT_EQ(messages.Count(), 1);
    EXPECT_EQ(RowTexts(), QStringList({"Names", "Years Only"}));
    // The bookmarks are gone for good at the next rewrite; the site is hidden.
    RewriteWebSearchSites();
    EXPECT_FALSE(UserNames().contains("B:One"));
    EXPECT_FALSE(UserNames().contains("B:Two"));
    ASSERT_TRUE(UserNames().contains("S:Plain"));
    // Hidden sites show only while expanded with Show Hidden.
    Child<QPushButton>("4")->click();
    Child<QCheckBox>("2813")->setChecked(true);
    EXPECT_TRUE(RowTexts().contains("Plain\tHidden"));
    SelectByName("Plain");
    Child<QPushButton>("1705")->click();   // Show
    EXPECT_TRUE(RowTexts().contains("Plain"));
}

TEST_F(InternetSearchDlgTest, CancellingTheDeleteQuestionChangesNothing)
{
    Open();
    SelectByName("Plain");
    CUtMessageScript messages({kIdCancel});
    dlg->OnDelete();
    EXPECT_EQ(messages.Count(), 1);
    EXPECT_TRUE(RowTexts().contains("Plain"));
}

TEST_F(InternetSearchDlgTest, MoreAndLessShowThePanelAndKeepTheExpandedWidthForNextTime)
{
    Open();
    const int collapsed = dlg->width();
    Child<QPushButton>("4")->click();
    EXPECT_TRUE(dlg->IsExpanded());
    EXPECT_EQ(Child<QPushButton>("4")->text(), "<< Less");
    EXPECT_TRUE(Child<QPushButton>("1702")->isVisible());
    EXPECT_EQ(dlg->width(), collapsed + dlg->PanelWidth());
    Child<QPushButton>("4")->click();
    EXPECT_FALSE(Child<QPushButton>("1702")->isVisible());
    EXPECT_EQ(dlg->width(), collapsed);
    // Resized while collapsed: the saved rectangle still has the panel's width.
    dlg->resize(collapsed + 40, dlg->height());
    const CPrefsWndLayout *record = CPrefs::GetWndLayout(7, 0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->rect.Width(), collapsed + 40 + dlg->PanelWidth());
}

// A floating window: its mark beside the caption buttons comes and goes
// with it, and it carries the command's own picture.
TEST_F(InternetSearchDlgTest, FloatingMarkFollowsTheDialogAndTheIconIsTheCommands)
{
    // The program's pictures, as the program finds them.
    const QString images = UiImageFolder();
    UiSetImageFolder(QDir::cleanPath(QStringLiteral(LINDOREL_TEST_DATA_DIR "/../../../../data/ui")));
    const auto restore = qScopeGuard([&] { UiSetImageFolder(images); });
    Open();
    ASSERT_NE(dlg->FloatIcon(), nullptr);
    EXPECT_TRUE(dlg->FloatIcon()->isVisible());
    EXPECT_FALSE(dlg->windowIcon().isNull());
    EXPECT_EQ(dlg->windowIcon().pixmap(16).toImage(),
              UiCommandIcon(CommandId::InternetSearch, dlg->devicePixelRatioF()).pixmap(16).toImage());
    dlg->hide();
    EXPECT_FALSE(dlg->FloatIcon()->isVisible());
    dlg->show();
    EXPECT_TRUE(dlg->FloatIcon()->isVisible());
    {
        // A modal window over it: the mark must not float over that window.
        QDialog modal(dlg);
        modal.setWindowModality(Qt::ApplicationModal);
        modal.show();
        EXPECT_FALSE(dlg->FloatIcon()->isVisible());
    }
    EXPECT_TRUE(dlg->FloatIcon()->isVisible());
    dlg->showMinimized();
    EXPECT_FALSE(dlg->FloatIcon()->isVisible());
}

TEST_F(InternetSearchDlgTest, NewBookmarkIsAddedAndSelectedAndBookmarksFromElsewhereAppear)
{
    Open();
    QTimer::singleShot(0, [] {
        auto *edit = qobject_cast<CEditBookmarkDlg *>(QApplication::activeModalWidget());
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->windowTitle(), "Add Bookmark");
        edit->findChild<QLineEdit *>("1395")->setText(" Parish ");
        edit->findChild<QLineEdit *>("1396")->setText("https://parish.example/");
        edit->findChild<QLineEdit *>("1538")->setText("https://parish.example/?s=<<<last>>>");
        edit->findChild<QPushButton *>("1")->click();
    });
    dlg->OnNew();
    const int parish = UserCount();
    EXPECT_EQ(UserValue(parish, "Name"), "Parish");
    EXPECT_EQ(dlg->SelectedNumbers(), QList<int>({parish}));
    EXPECT_TRUE(Child<QPushButton>("2297")->isEnabled());

    AddWebSearchBookmark("https://later.example/", "Later", QString(), QString(), false);
    EXPECT_TRUE(RowTexts().contains("Later\tBookmark"));
}

class StandardListUpdateTest : public InternetSearchDlgTest
{
protected:
    void Serve(const QString &text, int status = 200)
    {
        QByteArray body("\xff\xfe", 2);
        body += QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
        server = std::make_unique<LocalHttpServer>([body, status](const HttpRequest &) {
            HttpResponse r;
            r.status = status;
            r.body = body;
            r.contentType = "text/plain";
            return r;
        });
        WebSearchWriteSetting("WebSearch-Update Server", server->BaseUrl());
    }
    void TearDown() override
    {
        WebSearchWriteSetting("WebSearch-Update Server", QString());
        InternetSearchDlgTest::TearDown();
    }
    std::unique_ptr<LocalHttpServer> server;
};

TEST_F(StandardListUpdateTest, RefusedAnswersLeaveTheListAlone)
{
    struct Case { QString text; int status; const char *message; };
    const QString incompatible = WsTest::StandardListText({{"New", "https://new.example/", "", ""}}, 2, 0);
    const QString same = WsTest::StandardListText({{"New", "https://new.example/", "", ""}}, 1, 1);
    const Case cases[] = {
        {"<html>maintenance</html>", 200, "Check failed.  Please try again later."},
        {same, 404, "Check failed.  Please try again later."},
        {incompatible, 200, "The latest search tool update is not compatible with this version of Lindorel"},
        {same, 200, "No search tool update found.  You already have the latest version (1.1)."},
    };
    Open();
    const QStringList before = UserNames();
    for (const Case &c : cases) {
        Serve(c.text, c.status);
        CUtMessageScript messages;
        dlg->OnCheckForUpdates();
        ASSERT_EQ(messages.Count(), 1) << c.message;
        EXPECT_EQ(messages.Texts()[0], QString::fromLatin1(c.message));
        EXPECT_EQ(UserNames(), before);
    }
    ASSERT_FALSE(server->requests.isEmpty());
    EXPECT_EQ(server->requests.last().path, "/lnk/Standard.qki.php?qkver=7");
}

TEST_F(StandardListUpdateTest, ANewerListIsInstalledAndMergedAfterOk)
{
    Open();
    Serve(WsTest::StandardListText({{"Names", "https://n.example/", "https://n.example/?q=<<<n+n>>>", ""},
                                    {"Brand New", "https://new.example/", "", ""}},
                                   1, 2));
    CUtMessageScript messages({kIdOk});
    dlg->OnCheckForUpdates();
    ASSERT_EQ(messages.Count(), 1);
    EXPECT_EQ(messages.Texts()[0], "Search tool update found.  Do you wish to install the latest version?");
    EXPECT_EQ(UtGetProfileInt(nullptr, WebSearchStandardSiteFile(), "main", "Ver2", 0), 2);
    EXPECT_EQ(RowTexts(), QStringList({"Brand New", "Names"}));
}

// A server that does not answer: the wait window comes up, and Cancel there
// ends the check at once, without a failure message and with the list as it
// was (the download used to hold the dialog for its whole time-out).
TEST_F(StandardListUpdateTest, CancelInWaitWindowEndsCheckQuietly)
{
    class CancellingSink : public CUtWaitSink
    {
    public:
        void Show(const QString &text) override { shownText = text; }
        bool IsCancelled() const override { return true; }
        void Hide() override {}
        QString shownText;
    } sink;
    server = std::make_unique<LocalHttpServer>([](const HttpRequest &) {
        HttpResponse r;
        r.never = true;
        return r;
    });
    WebSearchWriteSetting("WebSearch-Update Server", server->BaseUrl());
    CUtWaitSink *before = &GetUtWaitSink();
    SetUtWaitSink(&sink);
    UtSetWaitWindowDelay(50);
    Open();
    const QStringList names = UserNames();
    CUtMessageScript messages;
    QElapsedTimer clock;
    clock.start();
    dlg->OnCheckForUpdates();
    const qint64 took = clock.elapsed();
    SetUtWaitSink(before);
    UtSetWaitWindowDelay(400);
    EXPECT_LT(took, 5000);
    EXPECT_EQ(sink.shownText, "Checking for search tool updates...");
    EXPECT_EQ(messages.Count(), 0);
    EXPECT_EQ(UserNames(), names);
}

TEST_F(StandardListUpdateTest, NoServerOutsideThisMachineIsAsked)
{
    WebSearchWriteSetting("WebSearch-Update Server", "https://www.lindorel.example");
    Open();
    CUtMessageScript messages;
    dlg->OnCheckForUpdates();
    ASSERT_EQ(messages.Count(), 1);
    EXPECT_EQ(messages.Texts()[0], "Check failed.  Please try again later.");
}

} // namespace WsDialogTests
