#include "websearch/ui/tests/wsfixture.h"

#include "core/startup.h"
#include "websearch/ui/bookmarkdlgs.h"

#include <QLineEdit>
#include <QPushButton>

namespace WsSitesTests {
using WsTest::Site;
using WsTest::SitesFixture;

TEST_F(SitesFixture, FirstRefreshCopiesTheStandardListAndRecordsItsTime)
{
    WriteStandard({{"Alpha", "https://a.example/", "https://a.example/?q=<<<last>>>", "A site"},
                   {"Beta", "https://b.example/", "", ""}});
    RefreshWebSearchSites();
    EXPECT_EQ(UserNames(), QStringList({"S:Alpha", "S:Beta"}));
    EXPECT_EQ(UserValue(1, "Template"), "https://a.example/?q=<<<last>>>");
    EXPECT_EQ(UserValue(1, "Desc"), "A site");
    EXPECT_EQ(UserValue(2, "Hidden"), "0");
    QDateTime recorded;
    ASSERT_TRUE(UtGetProfileTime(nullptr, WebSearchUserSiteFile(), "main", "StdFileDate", 1971, &recorded));
    EXPECT_EQ(recorded, WebSearchStandardFileTime());
}

TEST_F(SitesFixture, MergeKeepsHiddenMarksAndBookmarksAndFollowsRenames)
{
    WriteStandard({{"Alpha", "https://a.example/", "", ""}, {"Beta", "https://b.example/", "", ""}});
    RefreshWebSearchSites();
    const bool yes = true;
    UpdateWebSearchSite(1, nullptr, nullptr, nullptr, nullptr, &yes);   // the user hides Alpha
    AddWebSearchBookmark("https://mine.example/", "Beta", QString(), QString(), false);   // same name as a site
    ASSERT_EQ(UserCount(), 3);

    // The new list renames Beta to Gamma and changes Alpha's address.
    WriteStandard({{"Alpha", "https://a2.example/", "", ""}, {"Gamma", "https://b.example/", "", ""}});
    RefreshWebSearchSites();
    EXPECT_EQ(UserNames(), QStringList({"S:Alpha", "B:Beta", "S:Gamma"}));
    EXPECT_EQ(UserValue(1, "Hidden"), "1");
    EXPECT_EQ(UserValue(1, "Addr"), "https://a2.example/");
    EXPECT_EQ(UserValue(2, "Addr"), "https://mine.example/");
}

TEST_F(SitesFixture, RefreshWaitsForANewerStandardFile)
{
    WriteStandard({{"Alpha", "https://a.example/", "", ""}});
    RefreshWebSearchSites();
    // Edited by hand after the merge: a refresh with the same standard file keeps it.
    const QString edited = "Edited";
    UpdateWebSearchSite(1, nullptr, nullptr, nullptr, &edited, nullptr);
    RefreshWebSearchSites();
    EXPECT_EQ(UserValue(1, "Desc"), "Edited");
    // A replaced standard file is merged even though the user file is newer.
    WriteStandard({{"Alpha", "https://a.example/", "", "From the list"}});
    RefreshWebSearchSites();
    EXPECT_EQ(UserValue(1, "Desc"), "From the list");
}

TEST_F(SitesFixture, MissingStandardFileDropsStandardItemsOnlyWithoutARecordedDate)
{
    // No standard file at all: the first refresh makes an empty user file.
    RefreshWebSearchSites();
    EXPECT_TRUE(QFileInfo::exists(WebSearchUserSiteFile()));
    EXPECT_EQ(UserCount(), 0);

    WriteStandard({{"Alpha", "https://a.example/", "", ""}});
    RefreshWebSearchSites();
    ASSERT_EQ(UserCount(), 1);
    QFile::remove(WebSearchStandardSiteFile());
    RefreshWebSearchSites();   // a later date is recorded: nothing merged
    EXPECT_EQ(UserNames(), QStringList({"S:Alpha"}));
}

TEST_F(SitesFixture, LaterFormatItemsAndDeletedItemsGoAtTheNextSave)
{
    AddWebSearchBookmark("https://one.example/", "One", QString(), QString(), false);
    AddWebSearchBookmark("https://two.example/", "Two", QString(), QString(), false);
    AddWebSearchBookmark("https://three.example/", "Three", QString(), QString(), false);
    UtWriteProfileInt(nullptr, WebSearchUserSiteFile(), "Item1", "Ver", 2);
    const QString empty;
    UpdateWebSearchSite(2, &empty, nullptr, nullptr, nullptr, nullptr);   // deleted
    RewriteWebSearchSites();
    EXPECT_EQ(UserNames(), QStringList({"B:Three"}));
}

TEST_F(SitesFixture, BookmarksKeepQuotesAndLettersOutsideLatin1)
{
    const QString name = "\"Quoted\" Łódź Ελλάδα";
    const QString address = "'https://q.example/'";
    const int number = AddWebSearchBookmark(address, name, "t", "d", false);
    EXPECT_EQ(number, 1);
    int kind = 0;
    QString readName, readAddress;
    ReadWebSearchSite(1, &kind, &readName, &readAddress, nullptr, nullptr, nullptr);
    EXPECT_EQ(kind, kWsKindBookmark);
    EXPECT_EQ(readName, name);
    EXPECT_EQ(readAddress, address);
    // The rewrite keeps them as well.
    RewriteWebSearchSites();
    ReadWebSearchSite(1, nullptr, &readName, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(readName, name);
}

TEST_F(SitesFixture, EmptyNameWithoutAskingWritesNothing)
{
    EXPECT_EQ(AddWebSearchBookmark("https://x.example/", QString(), QString(), QString(), false), 1);
    EXPECT_EQ(UserCount(), 0);
}

TEST_F(SitesFixture, AskingKeepsTheDialogOpenUntilANameIsGiven)
{
    CUtMessageScript messages;
    int attempts = 0;
    std::function<void()> drive = [&] {
        auto *dlg = qobject_cast<CAddBookmarkDlg *>(QApplication::activeModalWidget());
        if (!dlg) {
            QTimer::singleShot(10, drive);
            return;
        }
        auto *name = dlg->findChild<QLineEdit *>("1395");
        ++attempts;
        name->setText(attempts == 1 ? "   " : "  Chosen  ");
        dlg->findChild<QPushButton *>("1")->click();
        if (dlg->isVisible())
            QTimer::singleShot(10, drive);
    };
    QTimer::singleShot(0, drive);
    const int number = AddWebSearchBookmark("https://page.example/", "Proposed", QString(), QString(), true);
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(number, 1);
    EXPECT_EQ(UserValue(1, "Name"), "Chosen");
    ASSERT_EQ(messages.Count(), 2);
    EXPECT_EQ(messages.Texts()[0], "Name missing");
    EXPECT_TRUE(messages.Texts()[1].startsWith("Bookmark has been added."));
}

TEST_F(SitesFixture, DisplayTextsAndRowKinds)
{
    struct Case { int kind; bool hidden; const char *text; int row; };
    const Case cases[] = {{kWsKindStandard, false, "N", 0},
                          {kWsKindStandard, true, "N\tHidden", 1},
                          {kWsKindBookmark, false, "N\tBookmark", 2},
                          {kWsKindBookmark, true, "N\tHidden Bookmark", 3}};
    for (const Case &c : cases) {
        EXPECT_EQ(WebSearchSiteDisplayText(c.kind, "N", c.hidden), QString::fromUtf8(c.text));
        EXPECT_EQ(WebSearchRowKind(c.kind, c.hidden), c.row);
    }
}

TEST(WebSearchTemplate, FillsEachPlaceholderOnceWithEncodedValues)
{
    struct Case { const char *tmpl, *given, *surname, *y1, *y2, *expected; };
    const Case cases[] = {
        {"j=<<<n+n>>>&s=<<<n n>>>", "John Paul", "", "", "", "j=John+Paul&s=John%20Paul"},
        {"j=<<<n+n>>>&s=<<<n n>>>", "Mary", "Smith", "", "", "j=Mary+Smith&s=Mary%20Smith"},
        {"<<<last>>>/<<<last>>>", "", "Brown", "", "", "Brown/<<<last>>>"},
        {"g=<<<givn>>>&y=<<<y1>>>-<<<y2>>>", "Ann", "", "1850", "1910", "g=Ann&y=1850-1910"},
        // A name cannot add a parameter, end the query or reach a placeholder.
        {"s=<<<last>>>&k=1", "", "x&admin=1#<<<y1>>>", "", "", "s=x%26admin%3D1%23%3C%3C%3Cy1%3E%3E%3E&k=1"},
        {"n=<<<n+n>>>", "A+B", "Ó", "", "", "n=A%2BB+%C3%93"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FillWebSearchTemplate(QString::fromUtf8(c.tmpl), QString::fromUtf8(c.given),
                                        QString::fromUtf8(c.surname), c.y1, c.y2),
                  QString::fromUtf8(c.expected))
            << c.tmpl << " " << c.given << " " << c.surname;
}

TEST(WebSearchListCheck, ValidityAndVersions)
{
    EXPECT_TRUE(IsValidStandardSiteList("[main]\ncount=2\n[item2]\n"));
    EXPECT_TRUE(IsValidStandardSiteList("COUNT=0\nItem0"));
    EXPECT_FALSE(IsValidStandardSiteList("Count=3\n[Item2]\n"));   // last item missing
    EXPECT_FALSE(IsValidStandardSiteList("<html>Not found</html>"));
    EXPECT_EQ(WebSearchListVersionValue("ver1=2\nVer2=5", "VER1"), 2);
    EXPECT_EQ(WebSearchListVersionValue("ver1=2\nVer2=5", "VER2"), 5);
    EXPECT_EQ(WebSearchListVersionValue("Count=1", "VER1"), -1);
}

} // namespace WsSitesTests
