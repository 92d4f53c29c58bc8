#include "website/webgenerator.h"
#include "website/webhtmlwriter.h"
#include "website/webpackagesettings.h"
#include "testing/webfixture.h"

#include "core/utfile.h"
#include "query/queryservices.h"
#include "report/engine/reportfactory.h"
#include "report/kinds/rptkind.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

namespace WebSiteCancelTests {
using namespace WebTest;

class ShippedReports final : public CRptFolderSink
{
public:
    QString AppFolder(int id) override
    {
        return id == 3 || id == 20 ? QStringLiteral(LINDOREL_BUILD_DATA_DIR "/Reports") : QString();
    }
};

// A progress window as the generator sees it: the user's Cancel reaches it
// only while the generator serves events (PumpMessages), and every page costs
// the time of one IsCancelled call. It notes how many pages pass between two
// servings of events, and presses Cancel once a number of pages are made.
class SlowWindow final : public CUtProgressSink
{
public:
    explicit SlowWindow(int pagesBeforeCancel) : m_cancelAfter(pagesBeforeCancel) {}
    void SetTotal(int) override {}
    void StepIt() override {}
    bool PumpMessages() override
    {
        m_widestGap = std::max(m_widestGap, m_pagesSincePump);
        m_pagesSincePump = 0;
        if (m_pages >= m_cancelAfter)
            m_cancelled = true;   // the click waiting in the queue
        return true;
    }
    bool IsCancelled() const override
    {
        QThread::msleep(30);
        ++m_pages;
        ++m_pagesSincePump;
        return m_cancelled;
    }
    int WidestGap() const { return std::max(m_widestGap, m_pagesSincePump); }
    int Pages() const { return m_pages; }

private:
    int m_cancelAfter;
    mutable int m_pages = 0;
    mutable int m_pagesSincePump = 0;
    int m_widestGap = 0;
    bool m_cancelled = false;
};

class WebSiteCancelTest : public WebModelTest
{
protected:
    void SetUp() override
    {
        WebModelTest::SetUp();
        RegisterQueryServices();
        RegisterStandardReportKinds();
        SetRptFolderSink(&m_reports);
        FreeReportCatalog();
        ASSERT_TRUE(out.isValid());
        site = out.path() + QStringLiteral("/Packages/Big/data files");
    }
    void TearDown() override
    {
        FreeReportCatalog();
        SetRptFolderSink(nullptr);
        UnregisterQueryServices();
        WebModelTest::TearDown();
    }
    ShippedReports m_reports;
    QTemporaryDir out;
    QString site;
};

// A site of 2,000 people makes its pages in steps of 25: events are served
// between the pages of a step too (at least every 100 ms), so a Cancel is
// heard within a few pages; the pages made before it are removed, not left
// as a site whose links lead nowhere.
TEST_F(WebSiteCancelTest, CancelIsHeardBetweenStepsAndLeavesNoHalfSite)
{
    QByteArray ged = "0 HEAD\n1 CHAR UTF-8\n";
    for (int i = 1; i <= 2000; ++i)
        ged += "0 @I" + QByteArray::number(i) + "@ INDI\n1 NAME Person" + QByteArray::number(i) + " /Lee/\n";
    ged += "0 TRLR\n";
    ASSERT_TRUE(ReadWebGedcom(ged));
    CWebPackageSettings s;
    s.primaryReport = QStringLiteral("Individual Summary Report (for Web, CD or DVD)");
    s.featureAll = true;
    s.contactPage = 0;
    s.statisticsPage = 0;
    s.logoMode = 2;

    SlowWindow window(40);
    QString error;
    bool cancelled = false;
    EXPECT_FALSE(GenerateWebSite(QStringLiteral("Big"), s, site, site + QStringLiteral("/index.html"), error,
                                 cancelled, &window, nullptr, nullptr));
    EXPECT_TRUE(cancelled);
    // 30 ms a page: events come at least every 4 pages (100 ms), never only
    // at the end of a step of 25.
    EXPECT_LE(window.WidestGap(), 5);
    EXPECT_LT(window.Pages(), 60);
    EXPECT_TRUE(QDir(site).entryList(QDir::Files).isEmpty()) << QDir(site).entryList(QDir::Files).join(u',').toStdString();
    // Nor is the folder the pages were made in left behind.
    const QStringList left = QDir(site).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_TRUE(left.isEmpty()) << left.join(u',').toStdString();
}

// A progress window that looks into the site folder whenever it is asked.
class WatchingWindow final : public CUtProgressSink
{
public:
    explicit WatchingWindow(const QString &site) : m_site(site) {}
    void SetTotal(int) override {}
    void StepIt() override {}
    bool PumpMessages() override
    {
        m_mostFilesSeen = std::max(m_mostFilesSeen, int(QDir(m_site).entryList(QDir::Files).size()));
        return true;
    }
    bool IsCancelled() const override { return false; }
    int MostFilesSeen() const { return m_mostFilesSeen; }

private:
    QString m_site;
    int m_mostFilesSeen = 0;
};

// The site is made in a folder of its own and moved into the site folder
// when complete (one sync for all its files, not one a page): while the
// pages are made the site folder holds none of them; afterwards it holds
// them all and nothing of the build. A sub-folder the site folder has
// already takes the files of its namesake.
TEST_F(WebSiteCancelTest, PagesReachTheSiteFolderOnlyWhenTheSiteIsComplete)
{
    QByteArray ged = "0 HEAD\n1 CHAR UTF-8\n";
    for (int i = 1; i <= 60; ++i)
        ged += "0 @I" + QByteArray::number(i) + "@ INDI\n1 NAME Person" + QByteArray::number(i) + " /Lee/\n";
    ged += "0 TRLR\n";
    ASSERT_TRUE(ReadWebGedcom(ged));
    CWebPackageSettings s;
    s.primaryReport = QStringLiteral("Individual Summary Report (for Web, CD or DVD)");
    s.featureAll = true;
    s.contactPage = 0;
    s.statisticsPage = 0;
    s.logoMode = 2;
    // The picture viewer's files, one in a folder of its own that the site
    // folder has already.
    s.clickAction = 1;
    const QString program = out.path() + QStringLiteral("/Program Web");
    ASSERT_TRUE(UtCopyFolder(WebProgramFolder(), program, true));
    ASSERT_TRUE(QDir().mkpath(program + QStringLiteral("/Lytebox/images")));
    QFile image(program + QStringLiteral("/Lytebox/images/close.png"));
    ASSERT_TRUE(image.open(QIODevice::WriteOnly));
    image.write("x");
    image.close();
    WebSetProgramFolder(program);
    ASSERT_TRUE(QDir().mkpath(site + QStringLiteral("/images")));

    WatchingWindow window(site);
    QString error;
    bool cancelled = false;
    ASSERT_TRUE(GenerateWebSite(QStringLiteral("Big"), s, site, site + QStringLiteral("/index.html"), error,
                                cancelled, &window, nullptr, nullptr))
        << error.toStdString();
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(window.MostFilesSeen(), 0);
    for (int i = 1; i <= 60; ++i)
        EXPECT_TRUE(QFileInfo::exists(site + QStringLiteral("/ind%1.html").arg(i))) << i;
    EXPECT_TRUE(QFileInfo::exists(site + QStringLiteral("/index.html")));
    WebSetProgramFolder(QString());
    EXPECT_TRUE(QFileInfo::exists(site + QStringLiteral("/lytebox.js")));
    EXPECT_TRUE(QFileInfo::exists(site + QStringLiteral("/images/close.png")));
    const QStringList hidden = QDir(site).entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot)
                                   .filter(QStringLiteral(".building"));
    EXPECT_TRUE(hidden.isEmpty()) << hidden.join(u',').toStdString();
}

// A Cancel pressed once the index is being made (its 100,000 names took
// seconds without a question) stops the run there: nothing of the site stays.
class CancelAtStep final : public CUtProgressSink, public CWebProgressText
{
public:
    explicit CancelAtStep(const QString &step) : m_step(step) {}
    void SetTotal(int) override {}
    void StepIt() override {}
    bool PumpMessages() override { return true; }
    bool IsCancelled() const override { return m_reached; }
    void SetStepText(const QString &text) override { m_reached = m_reached || text == m_step; }

private:
    QString m_step;
    bool m_reached = false;
};

TEST_F(WebSiteCancelTest, CancelWhileTheIndexIsMadeIsHeard)
{
    QByteArray ged = "0 HEAD\n1 CHAR UTF-8\n";
    for (int i = 1; i <= 600; ++i)
        ged += "0 @I" + QByteArray::number(i) + "@ INDI\n1 NAME Person" + QByteArray::number(i) + " /Lee/\n";
    ged += "0 TRLR\n";
    ASSERT_TRUE(ReadWebGedcom(ged));
    CWebPackageSettings s;
    s.primaryReport = QStringLiteral("Individual Summary Report (for Web, CD or DVD)");
    s.featureAll = true;
    s.logoMode = 2;
    CancelAtStep window(QStringLiteral("Creating index page"));
    QString error;
    bool cancelled = false;
    EXPECT_FALSE(GenerateWebSite(QStringLiteral("Big"), s, site, site + QStringLiteral("/index.html"), error,
                                 cancelled, &window, &window, nullptr));
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(QDir(site).entryList(QDir::Files).isEmpty()) << QDir(site).entryList(QDir::Files).join(u',').toStdString();
}

// What a Cancel leaves: the site folder at once empty of files (they go on
// a thread of their own: deleting 100,000 pages took seconds before the
// Cancel was over), its sub-folders kept, and nothing set aside once the
// files are gone, also of an earlier Cancel the program did not finish.
TEST_F(WebSiteCancelTest, DiscardedFilesGoTheFolderStaysWithItsSubFolders)
{
    const QDir package = QFileInfo(site).dir();
    ASSERT_TRUE(QDir().mkpath(site + QStringLiteral("/images")));
    const auto write = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
    };
    for (const char *name : {"/index.html", "/ind1.html", "/qkstyle.css", "/images/close.gif"})
        ASSERT_TRUE(write(site + QLatin1String(name)));
    // An earlier Cancel's files, the program gone before they were deleted.
    const QString earlier = package.filePath(QStringLiteral(".~qkcancelled-data files-7"));
    ASSERT_TRUE(QDir().mkpath(earlier));
    ASSERT_TRUE(write(earlier + QStringLiteral("/ind2.html")));

    WebDiscardSiteFiles(site, true);
    EXPECT_TRUE(QDir(site).entryList(QDir::Files).isEmpty()) << QDir(site).entryList(QDir::Files).join(u',').toStdString();
    EXPECT_TRUE(QFileInfo::exists(site + QStringLiteral("/images/close.gif")));
    EXPECT_EQ(package.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{QStringLiteral("data files")});
}

} // namespace WebSiteCancelTests
