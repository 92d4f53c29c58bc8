#include "website/webgenerator.h"
#include "website/webhtmlwriter.h"
#include "website/webpackagesettings.h"
#include "website/webtocitem.h"
#include "testing/webfixture.h"

#include "core/startup.h"
#include "core/utfile.h"
#include "model/records/extfact.h"
#include "model/records/famrec.h"
#include "query/queryservices.h"
#include "report/engine/newreport.h"
#include "report/engine/reportfactory.h"
#include "report/kinds/rptkind.h"

#include <cstdio>

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>

namespace WebSiteGenTests {
using namespace WebTest;

struct SiteCheck
{
    QStringList problems;
    int pages = 0;
    int pictures = 0;
    int links = 0;
};

// Every page parses as XML (the writer's pages are XHTML-compatible), every
// link to a file of the site and every picture names a file that exists there.
SiteCheck CheckSite(const QString &site)
{
    SiteCheck check;
    const QDir dir(site);
    for (const QString &name : dir.entryList({QStringLiteral("*.html")}, QDir::Files)) {
        ++check.pages;
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly)) {
            check.problems << name + QStringLiteral(": unreadable");
            continue;
        }
        const QByteArray bytes = f.readAll();
        if (QString::fromUtf8(bytes).toUtf8() != bytes)
            check.problems << name + QStringLiteral(": not UTF-8");
        QXmlStreamReader xml(bytes);
        QSet<QString> ids;
        QStringList anchors;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            const auto attrs = xml.attributes();
            if (attrs.hasAttribute(QStringLiteral("id")))
                ids.insert(attrs.value(QStringLiteral("id")).toString());
            QString target;
            if (xml.name() == QLatin1String("a"))
                target = attrs.value(QStringLiteral("href")).toString();
            else if (xml.name() == QLatin1String("img")) {
                target = attrs.value(QStringLiteral("src")).toString();
                ++check.pictures;
            } else if (xml.name() == QLatin1String("link") || xml.name() == QLatin1String("script"))
                target = attrs.value(xml.name() == QLatin1String("link") ? QStringLiteral("href") : QStringLiteral("src")).toString();
            if (target.isEmpty())
                continue;
            if (target.startsWith(QLatin1Char('#'))) {
                anchors << target.mid(1);
                continue;
            }
            const QUrl url(target);
            if (!url.scheme().isEmpty())
                continue;   // outside links
            ++check.links;
            const QString file = QUrl::fromPercentEncoding(target.toUtf8());
            if (file.contains(QLatin1Char('/')) || !QFileInfo::exists(dir.filePath(file)))
                check.problems << name + QStringLiteral(": missing ") + target;
        }
        if (xml.hasError())
            check.problems << name + QStringLiteral(": ") + xml.errorString() + QStringLiteral(" at line ")
                                  + QString::number(xml.lineNumber());
        for (const QString &a : anchors) {
            if (!ids.contains(a))
                check.problems << name + QStringLiteral(": no anchor ") + a;
        }
    }
    return check;
}

QString ReadText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The shipped report definitions, the templates of the site's pages.
class ShippedReports final : public CRptFolderSink
{
public:
    QString AppFolder(int id) override
    {
        return id == 3 || id == 20 ? QStringLiteral(LINDOREL_BUILD_DATA_DIR "/Reports") : QString();
    }
};

class WebSiteTest : public WebModelTest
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
        site = out.path() + QStringLiteral("/Packages/My Site/data files");
    }
    void TearDown() override
    {
        FreeReportCatalog();
        SetRptFolderSink(nullptr);
        UnregisterQueryServices();
        WebModelTest::TearDown();
    }
    ShippedReports m_reports;
    bool Generate(CWebPackageSettings &s, CWebGenerateResult *figures = nullptr)
    {
        error.clear();
        return GenerateWebSite(QStringLiteral("My Site"), s, site, site + QStringLiteral("/index.html"), error,
                               cancelled, nullptr, nullptr, figures);
    }
    bool LoadSample()
    {
        const QString ged = SampleGedcomPath();
        MediaProject().folder = QFileInfo(ged).absolutePath();
        SetMediaProjectSink(&MediaProject());
        return ReadWebGedcom(TestFiles::ReadBytes(ged));
    }

    QTemporaryDir out;
    QString site;
    QString error;
    bool cancelled = false;
    CUtMessageScript script;
};

// The sample project as a whole website: every page parses, every internal
// link resolves, every picture exists, and each featured family has one page.
TEST_F(WebSiteTest, SampleProjectSiteValidates)
{
    ASSERT_TRUE(LoadSample());
    const QString media = MediaProject().folder + QStringLiteral("/Media/");
    CWebPackageSettings s;
    s.featureAll = true;
    s.homeTitle = QStringLiteral("The Ashworths & Friends <online>");
    s.homePicture = media + QStringLiteral("Ashworth family c1890.jpg");
    s.pictureCaption = QStringLiteral("The family, \"c1890\"");
    s.welcomeText = QStringLiteral("Welcome to our tree.\nEnjoy.");
    s.contactAddress = QStringLiteral("1 Mill Lane\nHebden Bridge");
    s.contactEmail = QStringLiteral("family@example.org");
    s.headerText = QStringLiteral("Ashworth Family History");
    auto *pic = new CWebTocPic;
    pic->entryText = QStringLiteral("The cottages");
    pic->title = QStringLiteral("Mill Lane cottages");
    pic->picture = media + QStringLiteral("Mill Lane cottages.jpg");
    s.tocItems.append(pic);
    auto *rpt = new CWebTocRpt;
    rpt->entryText = QStringLiteral("Some people");
    rpt->reportName = QStringLiteral("Individual Summary Report (for Web, CD or DVD)");
    rpt->recordKind = 0;
    rpt->recordIds = {1, 2, 3};
    s.tocItems.append(rpt);
    auto *ext = new CWebTocExt;
    ext->entryText = QStringLiteral("Elsewhere");
    ext->address = QStringLiteral("https://example.org/?a=1&b=2");
    s.tocItems.append(ext);
    auto *link = new CWebTocInt;
    link->entryText = QStringLiteral("Thomas");
    link->recordId = 1;
    s.tocItems.append(link);
    auto *dnl = new CWebTocDnl;
    dnl->entryText = QStringLiteral("Download the tree");
    dnl->path = SampleGedcomPath();
    s.tocItems.append(dnl);
    s.tocItems.append(new CWebTocIndex);

    CWebGenerateResult figures;
    ASSERT_TRUE(Generate(s, &figures)) << error.toStdString();
    EXPECT_FALSE(cancelled);
    const SiteCheck check = CheckSite(site);
    EXPECT_TRUE(check.problems.isEmpty()) << check.problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(check.pictures, 3);
    EXPECT_GT(check.links, 100);
    // The statistics count every page of the site, the contact page too.
    EXPECT_EQ(figures.pages, check.pages);
    EXPECT_TRUE(ReadText(site + QStringLiteral("/_statistics.html"))
                    .contains(QStringLiteral("<td>Pages:</td><td>%1</td>").arg(check.pages)));

    const QDir dir(site);
    for (const char *name : {"index.html", "_contact.html", "_statistics.html", "_nameindex.html", "qkstyle.css",
                             "defaultlogo.jpg", "lytebox.js", "lytebox.css", "toc1.html", "toc2.html",
                             "_toc_mill lane cottages.jpg", "_h1_ashworth family c1890.jpg",
                             "lindorel sample project.ged"})
        EXPECT_TRUE(dir.exists(QString::fromLatin1(name))) << name;
    EXPECT_FALSE(dir.exists(QStringLiteral("toc3.html")));   // links and the index have no page
    // Family-based pages: one page per family of a featured individual, and
    // individuals without a family get their own.
    int families = 0;
    for (CDataNode *r = CDataNode::GetRecordRoot(int(RecordKind::Family))->GetFirstChild(); r; r = r->GetNextSibling())
        families += dir.exists(QStringLiteral("fam%1.html").arg(static_cast<CRecordNode *>(r)->GetRecordId())) ? 1 : 0;
    EXPECT_GT(families, 5);
    EXPECT_EQ(figures.featured, 40);
    // Report pages: the report styles are in the sheet, and a picture of a
    // record page leads to its larger copy in the viewer.
    int enlarged = 0;
    for (const QString &name : dir.entryList({QStringLiteral("fam*.html"), QStringLiteral("ind*.html")}))
        enlarged += ReadText(dir.filePath(name))
                        .contains(QRegularExpression(QStringLiteral("rel=\"lytebox\" title=\"[^\"]*\"><img src=\"img")))
                    ? 1
                    : 0;
    EXPECT_GT(enlarged, 0);
    EXPECT_TRUE(ReadText(dir.filePath(QStringLiteral("qkstyle.css"))).contains(QStringLiteral(".qkrechdg")));

    const QString home = ReadText(dir.filePath(QStringLiteral("index.html")));
    EXPECT_TRUE(home.contains(QStringLiteral("The Ashworths &amp; Friends &lt;online&gt;")));
    EXPECT_TRUE(home.contains(QStringLiteral("class=\"qkextlink\" href=\"https://example.org/?a=1&amp;b=2\"")));
    EXPECT_TRUE(home.contains(QStringLiteral("<meta charset=\"utf-8\" />")));
    EXPECT_TRUE(home.contains(QStringLiteral("rel=\"lytebox\"")));
    EXPECT_TRUE(ReadText(dir.filePath(QStringLiteral("lytebox.js"))).contains(QStringLiteral("__doAnimations=true")));
    const QString css = ReadText(dir.filePath(QStringLiteral("qkstyle.css")));
    EXPECT_FALSE(css.contains(QStringLiteral("_COL")));
    EXPECT_FALSE(css.contains(QStringLiteral("DYNAMIC_GRID")));
    EXPECT_TRUE(css.contains(QStringLiteral("background: #808080")));   // menu bar
    const QString stats = ReadText(dir.filePath(QStringLiteral("_statistics.html")));
    EXPECT_TRUE(stats.contains(QStringLiteral("Downloadable Files:")));
    // The site pages' frame and bodies: the menu ends with the index, each
    // page's content box names its kind, and every class a site page uses
    // has a rule in the style sheet.
    EXPECT_TRUE(home.contains(QStringLiteral("<li><span class=\"qkmenuend\"><a href=\"_nameindex.html\">Index</a></span></li>")));
    EXPECT_TRUE(home.contains(QStringLiteral("<div class=\"qkcontent qkpage_Home\">")));
    EXPECT_TRUE(home.contains(QStringLiteral("<p class=\"QkSiteTitle\">")));
    EXPECT_TRUE(home.contains(QStringLiteral("<div class=\"QkTOC\">\n<p class=\"QkPageTitle\">Contents</p>\n<ul>\n")));
    EXPECT_TRUE(home.contains(QStringLiteral(">Created with Lindorel 7</a></p>")));
    EXPECT_TRUE(stats.contains(QStringLiteral("<div class=\"qkcontent qkpage_Stats\">")));
    EXPECT_TRUE(stats.contains(QStringLiteral("<table class=\"qkdatatable\">\n<col class=\"qkcolw15\" /><col class=\"qkcolw85\" />")));
    for (const char *name : {"index.html", "_contact.html", "_statistics.html", "_nameindex.html"}) {
        const QString page = ReadText(dir.filePath(QLatin1String(name)));
        QRegularExpression classes(QStringLiteral("class=\"([^\"]*)\""));
        for (auto it = classes.globalMatch(page); it.hasNext();)
            for (const QString &c : it.next().captured(1).split(u' ', Qt::SkipEmptyParts))
                EXPECT_TRUE(QRegularExpression(QStringLiteral("\\.%1\\b").arg(QRegularExpression::escape(c)))
                                .match(css)
                                .hasMatch())
                    << name << " " << c.toStdString();
    }

    // A copy to look at, when asked for.
    const QString keep = qEnvironmentVariable("LINDOREL_WEBSITE_OUT");
    if (!keep.isEmpty())
        EXPECT_TRUE(UtCopyFolder(site, keep, true));

    // In a real browser, when one is installed: the home page, a contents
    // page and a family page load their scripts without an error, the menu
    // bar is in the document, and the rendered page is not blank.
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (chromium.isEmpty()) {
        std::printf("note: chromium is not installed; the site was checked without a browser\n");
        return;
    }
    QString familyPage;
    for (const QString &name : dir.entryList({QStringLiteral("fam*.html")}, QDir::Files, QDir::Name)) {
        familyPage = name;
        break;
    }
    ASSERT_FALSE(familyPage.isEmpty());
    const QStringList common = {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
                                QStringLiteral("--disable-gpu"), QStringLiteral("--enable-logging=stderr"),
                                QStringLiteral("--v=0"), QStringLiteral("--hide-scrollbars"),
                                QStringLiteral("--user-data-dir=") + out.path() + QStringLiteral("/chromium")};
    for (const QString &page : {QStringLiteral("index.html"), QStringLiteral("toc1.html"), familyPage}) {
        const QString url = QUrl::fromLocalFile(dir.filePath(page)).toString();
        QProcess browser;
        browser.start(chromium, common + QStringList{QStringLiteral("--dump-dom"), url});
        ASSERT_TRUE(browser.waitForFinished(60000)) << page.toStdString();
        const QString dom = QString::fromUtf8(browser.readAllStandardOutput());
        const QString log = QString::fromUtf8(browser.readAllStandardError());
        EXPECT_TRUE(dom.contains(QStringLiteral("id=\"menubar\""))) << page.toStdString();
        for (const char *error : {"Uncaught", "SyntaxError", "ReferenceError", "TypeError"})
            EXPECT_FALSE(log.contains(QLatin1String(error))) << page.toStdString() << log.toStdString();

        const QString shot = out.path() + QStringLiteral("/shot-") + page + QStringLiteral(".png");
        QProcess painter;
        painter.start(chromium, common + QStringList{QStringLiteral("--window-size=1000,800"),
                                                     QStringLiteral("--screenshot=") + shot, url});
        ASSERT_TRUE(painter.waitForFinished(60000)) << page.toStdString();
        const QImage image(shot);
        ASSERT_FALSE(image.isNull()) << page.toStdString() << painter.readAllStandardError().toStdString();
        // Not blank: the menu bar, the text and the pictures give the page
        // many colours; an empty or failed page is one or two.
        QSet<QRgb> colours;
        for (int y = 0; y < image.height() && colours.size() < 50; y += 7)
            for (int x = 0; x < image.width() && colours.size() < 50; x += 7)
                colours.insert(image.pixel(x, y));
        EXPECT_GE(colours.size(), 20) << page.toStdString();
    }
}

// Names, texts and paths from the tree are escaped and never leave the site
// folder; a click action without pop-ups copies no viewer.
TEST_F(WebSiteTest, HostileTextsStayEscapedAndInsideTheSite)
{
    ASSERT_TRUE(ReadWebGedcom("0 HEAD\n1 CHAR UTF-8\n"
                              "0 @I1@ INDI\n1 NAME <script>alert(1)</script> /O'Brien & \"Co\"/\n1 SEX M\n"
                              "1 OCCU <b>weaver</b>\n1 FAMS @F1@\n"
                              "1 NOTE See <web=\"javascript:alert(1)\",\"the map\"> and <web=\"https://example.org/"
                              "\\\" onmouseover=\\\"alert(2)\",\"the record\">\n2 _FMT 1\n"
                              "0 @I2@ INDI\n1 NAME Mary /Smith/\n1 SEX F\n1 FAMS @F1@\n"
                              "0 @I3@ INDI\n1 NAME Kid /O'Brien/\n1 FAMC @F1@\n"
                              "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n0 TRLR\n"));
    QTemporaryDir pictures;
    const QString evilDir = pictures.path() + QStringLiteral("/evil");
    ASSERT_TRUE(QDir().mkpath(evilDir));
    QImage img(20, 10, QImage::Format_RGB32);
    img.fill(Qt::red);
    const QString picPath = evilDir + QStringLiteral("/..\\..\\escape.png");
    ASSERT_TRUE(img.save(picPath, "PNG"));
    CWebPackageSettings s;
    s.featuredIds = {1, 2};
    s.clickAction = 5;
    s.headerText = QStringLiteral("</div><script>x</script>");
    s.contactAddress = QStringLiteral("<i>me</i>");
    s.homePageName = QStringLiteral("../outside");
    auto *pic = new CWebTocPic;
    pic->entryText = QStringLiteral("<b>pic</b>");
    pic->caption = QStringLiteral("a \"quoted\" <caption>");
    pic->picture = picPath;
    s.tocItems.append(pic);
    ASSERT_TRUE(Generate(s)) << error.toStdString();

    const SiteCheck check = CheckSite(site);
    EXPECT_TRUE(check.problems.isEmpty()) << check.problems.join(QLatin1Char('\n')).toStdString();
    // Nothing was written beside the site folder.
    QDirIterator it(out.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        EXPECT_TRUE(path.startsWith(site + QLatin1Char('/'))) << path.toStdString();
    }
    const QDir dir(site);
    EXPECT_TRUE(dir.exists(QStringLiteral("outside.html")));
    EXPECT_TRUE(dir.exists(QStringLiteral("_toc_escape.png")));
    EXPECT_FALSE(dir.exists(QStringLiteral("lytebox.js")));
    // One page for the couple, both featured.
    EXPECT_TRUE(dir.exists(QStringLiteral("fam1.html")));
    EXPECT_FALSE(dir.exists(QStringLiteral("ind1.html")));
    EXPECT_FALSE(dir.exists(QStringLiteral("ind2.html")));
    const QString fam = ReadText(dir.filePath(QStringLiteral("fam1.html")));
    EXPECT_FALSE(fam.contains(QStringLiteral("<script>")));
    EXPECT_TRUE(fam.contains(QStringLiteral("&lt;script&gt;")));
    EXPECT_TRUE(fam.contains(QStringLiteral("&lt;b&gt;weaver&lt;/b&gt;")));
    // A rich note's web links: the script address is no link, and the quote
    // in the other address stays inside its attribute.
    EXPECT_TRUE(fam.contains(QStringLiteral("See the map and ")));
    EXPECT_TRUE(fam.contains(
        QStringLiteral("<a href=\"https://example.org/&quot; onmouseover=&quot;alert(2)\">the record</a>")))
        << fam.toStdString();
    EXPECT_FALSE(fam.contains(QStringLiteral("javascript"), Qt::CaseInsensitive));
    QXmlStreamReader xml(fam);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        for (const QXmlStreamAttribute &a : xml.attributes())
            EXPECT_FALSE(a.name().startsWith(QLatin1String("on"), Qt::CaseInsensitive))
                << xml.name().toString().toStdString() << " " << a.name().toString().toStdString();
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // The ampersand escaped; quotes in text may stand as they are.
    EXPECT_TRUE(fam.contains(QRegularExpression(QStringLiteral("O(&#39;|')Brien &amp; (&quot;|\")Co(&quot;|\")"),
                                                QRegularExpression::CaseInsensitiveOption)))
        << fam.toStdString();
    // The child, not featured, appears on the family page and links there from the index.
    const QString index = ReadText(dir.filePath(QStringLiteral("_nameindex.html")));
    // Index lines read "SURNAME, Given (dates)"; people with pages of their
    // own are starred, the child met only on the family page is not.
    EXPECT_TRUE(index.contains(QStringLiteral("<a href=\"fam1.html\">O&#39;BRIEN, Kid ()</a></li>")))
        << index.toStdString();
    EXPECT_TRUE(index.contains(QStringLiteral("<a href=\"fam1.html\">SMITH, Mary ()</a><sup>*</sup></li>")))
        << index.toStdString();
    EXPECT_TRUE(index.contains(QStringLiteral("<p class=\"QkPageTitleCentred\">Index of Names</p>")));
    EXPECT_TRUE(index.contains(QStringLiteral("<a href=\"#S\">S</a>&#160;T&#160;")));
    EXPECT_TRUE(index.contains(QStringLiteral("<p><a id=\"S\"></a>SMITH</p>\n<ul>\n")));
}

// An individual-based primary report gives individual pages; no contact or
// statistics page when they are off; no logo in mode None.
TEST_F(WebSiteTest, IndividualPagesWithoutOptionalPages)
{
    ASSERT_TRUE(ReadWebGedcom("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Ann /Lee/\n1 BIRT\n2 DATE 1 JAN 1900\n"
                              "2 PLAC Leeds\n1 FAMC @F1@\n0 @I2@ INDI\n1 NAME Bob /Lee/\n1 FAMS @F1@\n"
                              "0 @F1@ FAM\n1 HUSB @I2@\n1 CHIL @I1@\n"
                              "0 @I3@ INDI\n1 NAME Carl  James Edward /Lee/\n0 TRLR\n"));
    CWebPackageSettings s;
    s.primaryReport = QStringLiteral("Individual Summary Report (for Web, CD or DVD)");
    s.featureAll = true;
    s.contactPage = 0;
    s.statisticsPage = 0;
    s.logoMode = 2;
    ASSERT_TRUE(Generate(s)) << error.toStdString();
    const QDir dir(site);
    EXPECT_TRUE(dir.exists(QStringLiteral("ind1.html")));
    EXPECT_TRUE(dir.exists(QStringLiteral("ind2.html")));
    EXPECT_FALSE(dir.exists(QStringLiteral("fam1.html")));
    EXPECT_FALSE(dir.exists(QStringLiteral("_contact.html")));
    EXPECT_FALSE(dir.exists(QStringLiteral("_statistics.html")));
    EXPECT_FALSE(dir.exists(QStringLiteral("defaultlogo.jpg")));
    const QString page = ReadText(dir.filePath(QStringLiteral("ind1.html")));
    EXPECT_TRUE(page.contains(QStringLiteral("1 Jan 1900"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("Leeds")));
    EXPECT_TRUE(page.contains(QStringLiteral("<a href=\"ind2.html\">Bob LEE</a>"), Qt::CaseInsensitive));
    // "See also" opens the content, naming Ann's father by his page; Bob has
    // no parents or siblings, so his page has none.
    EXPECT_TRUE(page.contains(QStringLiteral("<div class=\"QkSeeAlso\">\n<p>See also</p>\n<ul>\n")))
        << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("<li>Ann LEE&#39;s father: <a href=\"ind2.html\">Bob LEE</a></li>"),
                              Qt::CaseInsensitive))
        << page.toStdString();
    EXPECT_LT(page.indexOf(QStringLiteral("QkSeeAlso")), page.indexOf(QStringLiteral("1 Jan 1900")));
    EXPECT_FALSE(ReadText(dir.filePath(QStringLiteral("ind2.html"))).contains(QStringLiteral("See also")));
    EXPECT_FALSE(page.contains(QStringLiteral("_contact.html")));
    EXPECT_TRUE(ReadText(dir.filePath(QStringLiteral("qkstyle.css"))).contains(QStringLiteral("min-height: 96px")));
    // The index names a person by the first given name only.
    const QString index = ReadText(dir.filePath(QStringLiteral("_nameindex.html")));
    EXPECT_TRUE(index.contains(QStringLiteral("<li><a href=\"ind3.html\">LEE, Carl ()</a><sup>*</sup></li>")))
        << index.toStdString();
    EXPECT_FALSE(index.contains(QStringLiteral("James"))) << index.toStdString();
    const SiteCheck check = CheckSite(site);
    EXPECT_TRUE(check.problems.isEmpty()) << check.problems.join(QLatin1Char('\n')).toStdString();
}

// People of one name come in the index by their life dates, not by record
// number.
TEST_F(WebSiteTest, IndexListsNamesakesByTheirDates)
{
    ASSERT_TRUE(ReadWebGedcom("0 HEAD\n1 CHAR UTF-8\n"
                              "0 @I1@ INDI\n1 NAME John /Ash/\n1 BIRT\n2 DATE 1920\n1 DEAT\n2 DATE 1990\n"
                              "0 @I2@ INDI\n1 NAME John /Ash/\n1 BIRT\n2 DATE 1850\n1 DEAT\n2 DATE 1910\n"
                              "0 @I3@ INDI\n1 NAME John /Ash/\n1 BIRT\n2 DATE 1880\n1 DEAT\n2 DATE 1950\n0 TRLR\n"));
    CWebPackageSettings s;
    s.primaryReport = QStringLiteral("Individual Summary Report (for Web, CD or DVD)");
    s.featureAll = true;
    ASSERT_TRUE(Generate(s)) << error.toStdString();
    const QString index = ReadText(QDir(site).filePath(QStringLiteral("_nameindex.html")));
    const qsizetype first = index.indexOf(QStringLiteral("ind2.html"));
    const qsizetype second = index.indexOf(QStringLiteral("ind3.html"));
    const qsizetype third = index.indexOf(QStringLiteral("ind1.html"));
    ASSERT_GE(first, 0) << index.toStdString();
    EXPECT_LT(first, second) << index.toStdString();
    EXPECT_LT(second, third) << index.toStdString();
}

// Private individuals are never named when they are omitted.
TEST_F(WebSiteTest, PrivateIndividualsAreLeftOut)
{
    ASSERT_TRUE(ReadWebGedcom("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Ann /Lee/\n1 FAMC @F1@\n"
                              "0 @I2@ INDI\n1 NAME Secret /Person/\n1 FAMS @F1@\n"
                              "0 @F1@ FAM\n1 HUSB @I2@\n1 CHIL @I1@\n0 TRLR\n"));
    ASSERT_TRUE(SetPrivate(Individual(2)));
    CWebPackageSettings s;
    s.primaryReport = QStringLiteral("Individual Summary Report (for Web, CD or DVD)");
    s.featureAll = true;
    ASSERT_TRUE(Generate(s)) << error.toStdString();
    const QDir dir(site);
    EXPECT_FALSE(dir.exists(QStringLiteral("ind2.html")));
    for (const QString &name : dir.entryList({QStringLiteral("*.html")}))
        EXPECT_FALSE(ReadText(dir.filePath(name)).contains(QStringLiteral("Secret"))) << name.toStdString();
}

// Private facts and the details of basic-details individuals stay off the pages.
TEST_F(WebSiteTest, PrivateFactsAndBasicDetailsAreHidden)
{
    ASSERT_TRUE(ReadWebGedcom("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Ann /Lee/\n1 BIRT\n2 DATE 1900\n"
                              "1 OCCU Hidden job\n2 _FLGS\n3 _PRIVATE Y\n1 RESI\n2 PLAC Openly\n"
                              "0 @I2@ INDI\n1 NAME Liv /Lee/\n1 _FLGS\n2 __LIVING Y\n1 BIRT\n2 DATE 1990\n"
                              "1 OCCU Living job\n0 TRLR\n"));
    ASSERT_TRUE(FactHasQualifier(Individual(1)->FindChild(TypeId::OCCU), TypeId::QualPrivate));
    ASSERT_NE(Individual(2)->FindChild(TypeId::Flags), nullptr);
    CWebPackageSettings s;
    s.primaryReport = QStringLiteral("Individual Summary Report (for Web, CD or DVD)");
    s.featureAll = true;
    ASSERT_TRUE(Generate(s)) << error.toStdString();
    const QString ann = ReadText(site + QStringLiteral("/ind1.html"));
    EXPECT_FALSE(ann.contains(QStringLiteral("Hidden job")));
    EXPECT_TRUE(ann.contains(QStringLiteral("Openly")));
    // A basic-details individual is named without dates or facts.
    const QString liv = ReadText(site + QStringLiteral("/ind2.html"));
    EXPECT_FALSE(liv.contains(QStringLiteral("Living job")));
    EXPECT_FALSE(liv.contains(QStringLiteral("1990")));
    EXPECT_TRUE(liv.contains(QStringLiteral("Liv"))) << liv.toStdString();

    s.hidePrivateFacts = false;
    s.basicDetailsOnly = false;
    s.basicDetailsLiving = false;
    QDir(site).removeRecursively();
    ASSERT_TRUE(Generate(s)) << error.toStdString();
    EXPECT_TRUE(ReadText(site + QStringLiteral("/ind1.html")).contains(QStringLiteral("Hidden job")));
    EXPECT_TRUE(ReadText(site + QStringLiteral("/ind2.html")).contains(QStringLiteral("Living job")));
}

// Catches living people published in full when no flag is set: by default
// the probably living (no death recorded; born, or married, within the last
// 100 years) get basic details only on every page of the site (their own,
// their family's, the index); the dead and the long-born are shown in full;
// the option off shows everyone in full.
TEST_F(WebSiteTest, ProbablyLivingGetBasicDetailsByDefault)
{
    const int year = QDate::currentDate().year();
    const QByteArray young = QByteArray::number(year - 60), grandchild = QByteArray::number(year - 30),
                     wedding = QByteArray::number(year - 70);
    ASSERT_TRUE(ReadWebGedcom(
        "0 HEAD\n1 CHAR UTF-8\n"
        "0 @I1@ INDI\n1 NAME Otto /Brandt/\n1 SEX M\n1 BIRT\n2 DATE 1901\n2 PLAC Basel\n1 DEAT\n2 DATE 1988\n"
        "1 OCCU Miller\n1 FAMS @F1@\n"
        "0 @I2@ INDI\n1 NAME Vera /Brandt/\n1 SEX F\n1 BIRT\n2 DATE 1910\n1 OCCU Weaver\n1 FAMS @F1@\n"
        "0 @I3@ INDI\n1 NAME Karl /Brandt/\n1 SEX M\n1 BIRT\n2 DATE 12 MAR " + young + "\n2 PLAC Bern\n"
        "1 OCCU Engineer\n1 FAMC @F1@\n1 FAMS @F2@\n"
        "0 @I4@ INDI\n1 NAME Lena /Brandt/\n1 SEX F\n1 BIRT\n2 DATE " + grandchild + "\n1 FAMC @F2@\n"
        "0 @I5@ INDI\n1 NAME Hedi /Old/\n1 SEX F\n1 BIRT\n2 DATE 1890\n1 OCCU Teacher\n"
        "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE " + wedding + "\n1 CHIL @I3@\n"
        "0 @F2@ FAM\n1 HUSB @I3@\n1 CHIL @I4@\n"
        "0 TRLR\n"));
    CWebPackageSettings s;
    s.primaryReport = QStringLiteral("Individual Summary Report (for Web, CD or DVD)");
    s.featureAll = true;
    ASSERT_TRUE(s.basicDetailsLiving);
    // Karl and Lena by their births, Vera (born 1910) by her marriage.
    EXPECT_EQ(s.CountTreatedAsLiving(year), 3);
    ASSERT_TRUE(Generate(s)) << error.toStdString();
    const QString karl = ReadText(site + QStringLiteral("/ind3.html"));
    ASSERT_TRUE(karl.contains(QStringLiteral("Karl"))) << karl.toStdString();
    for (const QString &hidden : {QStringLiteral("Engineer"), QStringLiteral("Bern"), QString::fromLatin1(young)})
        EXPECT_FALSE(karl.contains(hidden)) << hidden.toStdString();
    const QString vera = ReadText(site + QStringLiteral("/ind2.html"));
    EXPECT_FALSE(vera.contains(QStringLiteral("Weaver"))) << vera.toStdString();
    EXPECT_FALSE(ReadText(site + QStringLiteral("/ind4.html")).contains(QString::fromLatin1(grandchild)));
    // The dead and those born long ago without a recent marriage: in full.
    const QString otto = ReadText(site + QStringLiteral("/ind1.html"));
    EXPECT_TRUE(otto.contains(QStringLiteral("Miller")) && otto.contains(QStringLiteral("Basel"))) << otto.toStdString();
    EXPECT_TRUE(ReadText(site + QStringLiteral("/ind5.html")).contains(QStringLiteral("Teacher")));
    // Nowhere else on the site either.
    const QDir dir(site);
    for (const QString &name : dir.entryList({QStringLiteral("*.html")})) {
        const QString page = ReadText(dir.filePath(name));
        EXPECT_FALSE(page.contains(QStringLiteral("Engineer"))) << name.toStdString();
        EXPECT_FALSE(page.contains(QStringLiteral("12 March ") + QString::fromLatin1(young))) << name.toStdString();
    }

    s.basicDetailsLiving = false;
    EXPECT_EQ(s.CountTreatedAsLiving(year), 0);
    QDir(site).removeRecursively();
    ASSERT_TRUE(Generate(s)) << error.toStdString();
    EXPECT_TRUE(ReadText(site + QStringLiteral("/ind3.html")).contains(QStringLiteral("Engineer")));
}

// A logo that cannot be copied asks; Cancel stops the run as cancelled.
TEST_F(WebSiteTest, FailedLogoCopyAsksAndCancelStops)
{
    ASSERT_TRUE(ReadWebGedcom("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Ann /Lee/\n0 TRLR\n"));
    CWebPackageSettings s;
    s.featureAll = true;
    s.logoMode = 1;
    s.logoFile = out.path() + QStringLiteral("/no such logo.png");
    script.Push(kIdCancel);
    EXPECT_FALSE(Generate(s));
    EXPECT_TRUE(cancelled);
    ASSERT_EQ(script.Count(), 1);
    EXPECT_TRUE(script.Texts().at(0).startsWith(QStringLiteral("Copy failed with file")));
    EXPECT_FALSE(QFileInfo::exists(site + QStringLiteral("/index.html")));

    script.Push(kIdOk);
    EXPECT_TRUE(Generate(s)) << error.toStdString();
    EXPECT_FALSE(cancelled);
    EXPECT_TRUE(QFileInfo::exists(site + QStringLiteral("/index.html")));
}

TEST(WebSafeName, KeepsOnlyABareFileName)
{
    const struct
    {
        const char *in;
        const char *out;
    } cases[] = {
        {"C:\\Pictures\\a.jpg", "a.jpg"},
        {"/x/y/b c.png", "b c.png"},
        {"..", "file"},
        {"a/..", "file"},
        {"", "file"},
        {"we<ir>d:na|me?.jpg", "weirdname.jpg"},
        {"..\\..\\etc\\passwd", "passwd"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WebSafeFileName(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

} // namespace WebSiteGenTests

namespace WebPictureTests {

// Fitting only shrinks, keeping the aspect ratio; a chosen size is exact; a
// copy (or a picture that already fits, same kind) keeps the file's bytes.
TEST(WebPlacePicture, ModesGiveTheExpectedSizes)
{
    QTemporaryDir dir;
    const QString big = dir.filePath(QStringLiteral("big.png"));
    const QString small = dir.filePath(QStringLiteral("small.png"));
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(big, "PNG"));
    ASSERT_TRUE(image.scaled(100, 50).save(small, "PNG"));
    const struct
    {
        const QString *source;
        const char *target;
        int mode, w, h;
        int outW, outH;
        bool sameBytes;
    } cases[] = {
        {&big, "a.png", 0, 640, 480, 640, 480, false},
        {&big, "b.jpg", 0, 400, 400, 400, 300, false},
        {&big, "c.png", 2, 120, 90, 120, 90, false},
        {&big, "d.png", 1, 0, 0, 800, 600, true},
        {&small, "e.png", 0, 640, 480, 100, 50, true},
        {&small, "f.jpg", 0, 640, 480, 100, 50, false},
    };
    for (const auto &c : cases) {
        const QString target = dir.filePath(QString::fromLatin1(c.target));
        int w = 0, h = 0;
        ASSERT_TRUE(WebPlacePicture(*c.source, target, c.mode, c.w, c.h, &w, &h)) << c.target;
        EXPECT_EQ(w, c.outW) << c.target;
        EXPECT_EQ(h, c.outH) << c.target;
        const QImage written(target);
        EXPECT_EQ(written.size(), QSize(c.outW, c.outH)) << c.target;
        EXPECT_EQ(TestFiles::ReadBytes(target) == TestFiles::ReadBytes(*c.source), c.sameBytes) << c.target;
    }
    EXPECT_FALSE(WebPlacePicture(dir.filePath(QStringLiteral("none.png")), dir.filePath(QStringLiteral("x.png")), 0,
                                 10, 10, nullptr, nullptr));
}

} // namespace WebPictureTests

namespace WebSiteGenTests {

// A contents item's report is written with the options chosen for it in its
// dialog (kept as definition text with the item): Descendants By Generation
// set to 2 generations shows two on its page, where the definition's own
// options show more. The pages of the featured people likewise take the
// options chosen for the primary report on the wizard's page-type step.
TEST_F(WebSiteTest, ReportPagesUseTheOptionsChosenForThem)
{
    ASSERT_TRUE(LoadSample());
    const auto generations = [this](const QString &optionsText) {
        CWebPackageSettings s;
        auto *rpt = new CWebTocRpt;
        rpt->entryText = QStringLiteral("Descendants");
        rpt->reportName = QStringLiteral("Descendants By Generation");
        rpt->recordKind = 0;
        rpt->recordIds = {1};
        rpt->optionsText = optionsText;
        s.tocItems.append(rpt);
        EXPECT_TRUE(Generate(s)) << error.toStdString();
        const QString page = ReadText(site + QStringLiteral("/toc1.html"));
        QStringList shown;
        for (const char *title : {"Second Generation", "Third Generation", "Fourth Generation"})
            if (page.contains(QLatin1String(title)))
                shown << QLatin1String(title);
        return shown;
    };
    const QStringList byDefinition = generations(QString());
    ASSERT_TRUE(byDefinition.contains(QStringLiteral("Third Generation"))) << byDefinition.join(u'|').toStdString();

    QString openError;
    std::unique_ptr<CNewReport> report(
        OpenReport(QStringLiteral("Descendants By Generation"), kRptStandard, openError));
    ASSERT_TRUE(report) << openError.toStdString();
    report->options.gens = 2;
    EXPECT_EQ(generations(report->options.ToText()), QStringList{QStringLiteral("Second Generation")});

    // The text round trip keeps the options; a text that is no definition
    // gives the defaults, not a failed site.
    CRptSettings back;
    ASSERT_TRUE(back.FromText(report->options.ToText()));
    EXPECT_EQ(back.gens, 2);
    EXPECT_FALSE(generations(QStringLiteral("not a definition")).isEmpty());

    // The featured people's pages: Descendants By Generation as the primary
    // report, set to 2 generations on the page-type step.
    const auto pagesWithThird = [this](const QString &optionsText) {
        CWebPackageSettings s;
        s.featureAll = true;
        s.primaryReport = QStringLiteral("Descendants By Generation");
        s.primaryOptionsText = optionsText;
        QDir(site).removeRecursively();   // as Finish empties the site folder first
        EXPECT_TRUE(Generate(s)) << error.toStdString();
        int pages = 0;
        for (const QString &name : QDir(site).entryList({QStringLiteral("ind*.html")}, QDir::Files))
            if (ReadText(site + u'/' + name).contains(QStringLiteral("Third Generation")))
                ++pages;
        return pages;
    };
    ASSERT_GT(pagesWithThird(QString()), 0);
    EXPECT_EQ(pagesWithThird(report->options.ToText()), 0);
}

} // namespace WebSiteGenTests
