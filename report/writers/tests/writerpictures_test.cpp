// Pictures that a section carries reach the exports: the web page writes a
// JPEG beside the page scaled to the picture class's size, in the block of
// its placement, with the caption escaped; the RTF document embeds it at 300
// pixels per inch with its caption and still reads back; a missing image is
// left out without a message.

#include "report/writers/rpthtmlwriter.h"
#include "report/writers/rptrtfwriter.h"
#include "report/writers/tests/writerfixture.h"

#include "model/datamodel.h"
#include "model/records/objrec.h"
#include "model/tree/recordids.h"
#include "model/tree/recordkind.h"
#include "report/engine/rptpicitem.h"
#include "report/engine/rptsection.h"
#include "report/options/rptsettings.h"
#include "richtext/richtext.h"
#include "richtext/rtfreader.h"
#include "testing/gedcomtest.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QImage>
#include <QTemporaryDir>

namespace {

class CPictureReport : public CWriterFixtureReport
{
public:
    explicit CPictureReport(std::vector<CObjRec *> media)
        : CWriterFixtureReport({{QStringLiteral("With pictures"), QStringLiteral("Body text."), {}}}),
          m_media(std::move(media))
    {
    }
    bool WriteEntry(CNewRptEntry &entry) override
    {
        CWriterFixtureReport::WriteEntry(entry);
        const QString caption = QStringLiteral("Portrait <of> {Tom} & \\co");
        for (CObjRec *m : m_media)
            entry.Sections()->AddPicture(nullptr, m, 4, &caption, nullptr, &options);
        return true;
    }

private:
    std::vector<CObjRec *> m_media;
};

class WriterPictures : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
        s_dir = new QTemporaryDir;
        QImage image(600, 300, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        ASSERT_TRUE(image.save(s_dir->path() + QStringLiteral("/portrait.jpg"), "JPEG"));
        const QByteArray gedcom = "0 HEAD\n1 CHAR UTF-8\n"
                                  "0 @O1@ OBJE\n1 FILE " +
                                  (s_dir->path() + QStringLiteral("/missing.jpg")).toUtf8() +
                                  "\n2 FORM jpg\n2 TITL Missing\n"
                                  "0 @O2@ OBJE\n1 FILE " +
                                  (s_dir->path() + QStringLiteral("/portrait.jpg")).toUtf8() +
                                  "\n2 FORM jpg\n2 TITL Portrait\n0 TRLR\n";
        ASSERT_TRUE(InitDataModel(nullptr));
        ASSERT_EQ(LindorelTest::ReadTestGedcom(gedcom, QStringLiteral("pictures.ged")), 0);
    }
    static void TearDownTestSuite()
    {
        FreeDataModel();
        delete s_dir;
        s_dir = nullptr;
    }
    static CObjRec *Media(int id)
    {
        return dynamic_cast<CObjRec *>(FindRecordById(int(RecordKind::Media), id));
    }
    static void PictureOptions(CRptSettings &o)
    {
        // Kind 4 ("other") top left, custom 1 x 1 inch.
        o.picOpts[4].position = 1;
        o.picOpts[4].size = 3;
        o.picOpts[4].width = 1000;
        o.picOpts[4].height = 1000;
    }
    static QTemporaryDir *s_dir;
};

QTemporaryDir *WriterPictures::s_dir = nullptr;

} // namespace

TEST_F(WriterPictures, WebPageWritesTheScaledJpegAndItsBlock)
{
    ASSERT_NE(Media(2), nullptr);
    // Record 1's file is missing; record 2 is the portrait.
    CPictureReport report({Media(1), Media(2)});
    PictureOptions(report.options);
    ASSERT_TRUE(report.Generate());
    ASSERT_EQ(report.Entry(0)->Sections()->PictureCount(), 2);
    QTemporaryDir out;
    CNewRptFormatterHtml writer;
    writer.SetStyles(nullptr, report.options);
    QString error;
    const QString path = out.path() + QStringLiteral("/index.html");
    ASSERT_TRUE(writer.WriteReportPage(&report, path, error, report.options)) << error.toStdString();
    QString page;
    ASSERT_TRUE(UtLoadTextFile(path, &page, CUtTextFile::Utf8));
    // 1 inch at 96 pixels per inch: 96 x 48 from the 600 x 300 image.
    EXPECT_TRUE(page.contains(QStringLiteral("<div class=\"qkimgblock qkimgleft\">\r\n"
                                             "<div class=\"qkimgwrap qkimgdimc96\">\r\n"
                                             "<img src=\"img2-96x48-600x300.jpg\" alt=\"picture\" />\r\n"
                                             "<p>Portrait &lt;of&gt; {Tom} &amp; \\co</p>")))
        << page.toStdString();
    EXPECT_LT(page.indexOf(QStringLiteral("qkimgblock")), page.indexOf(QStringLiteral("Body text.")));
    QImage written(out.path() + QStringLiteral("/img2-96x48-600x300.jpg"));
    EXPECT_EQ(written.size(), QSize(96, 48));
    // The missing image is left out and not counted.
    EXPECT_EQ(writer.PicturesWritten(), 1);
    EXPECT_FALSE(page.contains(QStringLiteral("img1")));
    // The same picture on another page of the site is still one picture (a
    // site's statistics counted one photo four times).
    ASSERT_TRUE(writer.WriteReportPage(&report, out.path() + QStringLiteral("/other.html"), error, report.options))
        << error.toStdString();
    EXPECT_EQ(writer.PicturesWritten(), 1);
}

TEST_F(WriterPictures, RtfEmbedsThePictureAndReadsBack)
{
    CPictureReport report({Media(1), Media(2)});
    PictureOptions(report.options);
    ASSERT_TRUE(report.Generate());
    CRptRtfWriter writer(&report.options);
    const QString rtf = writer.BuildDocument(&report);
    EXPECT_EQ(rtf.count(QStringLiteral("\\pict\\jpegblip")), 1);
    EXPECT_TRUE(rtf.contains(QStringLiteral("{\\*\\shppict {\\pict\\jpegblip\\brdrs\\picw300\\pich150\n")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("Portrait <of> \\{Tom\\} & \\\\co\\cell ")));
    CRichText read;
    ASSERT_TRUE(RtfToRichText(QStringLiteral("Arial"), 20, &read, rtf.toLatin1()));
    EXPECT_TRUE(read.text.contains(QStringLiteral("Body text."))) << read.text.toStdString();
}

// A page with pictures in every placement, saved with the shipped style-sheet
// template: every class the page names has a rule in the style sheet (so
// column pictures float beside the text and rows lie side by side).
TEST_F(WriterPictures, EveryClassOfAPageWithPicturesHasAStyleRule)
{
    for (int position : {0, 1, 2, 3, 4, 5}) {
        SCOPED_TRACE(position);
        CPictureReport report({Media(2)});
        PictureOptions(report.options);
        report.options.picOpts[4].position = position;
        report.options.picOpts[4].size = position % 3;   // small, medium and large
        ASSERT_TRUE(report.Generate());
        QTemporaryDir out;
        CNewRptFormatterHtml::SetTemplateFolder(QStringLiteral(LINDOREL_SOURCE_DIR "/data/web"));
        CNewRptFormatterHtml writer;
        writer.SetStyles(nullptr, report.options);
        QString error;
        const QString path = out.path() + QStringLiteral("/index.html");
        ASSERT_TRUE(writer.WriteReportPage(&report, path, error, report.options)) << error.toStdString();
        const QString css = out.path() + QStringLiteral("/qkstyle.css");
        ASSERT_TRUE(writer.WriteHtmlStyleSheet(css, nullptr, 0, error, 0, 0, report.options)) << error.toStdString();
        ASSERT_TRUE(writer.WriteHtmlBaseCss(css));
        CNewRptFormatterHtml::SetTemplateFolder(QString());
        QString page, sheet;
        ASSERT_TRUE(UtLoadTextFile(path, &page, CUtTextFile::Utf8));
        ASSERT_TRUE(UtLoadTextFile(css, &sheet, CUtTextFile::Utf8));
        ASSERT_TRUE(page.contains(QStringLiteral("qkimgwrap")));
        QRegularExpression classes(QStringLiteral("class=\"([^\"]*)\""));
        for (auto it = classes.globalMatch(page); it.hasNext();) {
            for (const QString &name : it.next().captured(1).split(u' ', Qt::SkipEmptyParts))
                EXPECT_TRUE(QRegularExpression(QStringLiteral("\\.%1\\b").arg(QRegularExpression::escape(name)))
                                .match(sheet)
                                .hasMatch())
                    << name.toStdString();
        }
    }
}

// On a site whose pictures lead to a larger copy: the copy is only ever
// reduced (never enlarged past the picture), click actions 1 and 2 copy the
// whole image under the media's own name, 3 and 4 the cropped part under the
// picture file's name; the link carries the caption as its title (the
// viewer's caption), and only the pop-up actions name the viewer.
TEST_F(WriterPictures, SiteFullSizeCopiesAreReducedOnlyAndNamedByClickAction)
{
    struct Case
    {
        const char *name;
        int mode;
        bool noLimit;
        int maxWidth, maxHeight;   // of the copy; 0: the site's default 1000 x 800
        bool cropped;              // the picture shows the left half (300 x 300)
        const char *file;          // the copy's name
        QSize size;                // the copy's size
        bool popup;
    };
    const Case cases[] = {
        {"whole, smaller than the limit", 1, false, 0, 0, false, "img2_full.jpg", {600, 300}, true},
        {"whole of a cropped picture", 2, false, 0, 0, true, "img2_full.jpg", {600, 300}, false},
        {"cropped part", 3, false, 0, 0, true, "img2-96x96-300x300_full.jpg", {300, 300}, true},
        {"no limit", 4, true, 0, 0, false, "img2-96x48-600x300_full.jpg", {600, 300}, false},
        {"reduced to the width", 1, false, 200, 150, false, "img2_full.jpg", {200, 100}, true},
        {"then to the height", 3, false, 500, 100, false, "img2-96x48-600x300_full.jpg", {200, 100}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CPictureReport report({Media(2)});
        PictureOptions(report.options);
        ASSERT_TRUE(report.Generate());
        if (c.cropped)
            report.Entry(0)->Sections()->pictures[0]->frame = Rect{0, 0, 300, 300};
        CRptHtmlSiteSettings site;
        site.pictureMode = c.mode;
        site.fullSizeNoLimit = c.noLimit;
        site.fullSizeMaxWidth = c.maxWidth;
        site.fullSizeMaxHeight = c.maxHeight;
        QTemporaryDir out;
        CNewRptFormatterHtml writer;
        writer.SetStyles(&site, report.options);
        const QString page = writer.BuildSitePage(&report, out.path() + QStringLiteral("/ind1.html"), report.options);
        const QString first = c.cropped ? QStringLiteral("img2-96x96-300x300.jpg") : QStringLiteral("img2-96x48-600x300.jpg");
        EXPECT_TRUE(page.contains(QStringLiteral("<a href=\"%1\"%2 title=\"Portrait &lt;of&gt; {Tom} &amp; \\co\">"
                                                 "<img src=\"%3\" alt=\"picture\" /></a>")
                                      .arg(QLatin1String(c.file),
                                           c.popup ? QStringLiteral(" rel=\"lytebox\"") : QString(), first)))
            << page.toStdString();
        const QImage copy(out.path() + u'/' + QLatin1String(c.file));
        EXPECT_EQ(copy.size(), c.size);
        EXPECT_EQ(QDir(out.path()).entryList({QStringLiteral("*.jpg")}).size(), 2);
        EXPECT_EQ(writer.PicturesWritten(), 1);
    }
    // Click action 5: no copy and no link.
    CPictureReport report({Media(2)});
    PictureOptions(report.options);
    ASSERT_TRUE(report.Generate());
    CRptHtmlSiteSettings site;
    site.pictureMode = 5;
    QTemporaryDir out;
    CNewRptFormatterHtml writer;
    writer.SetStyles(&site, report.options);
    const QString page = writer.BuildSitePage(&report, out.path() + QStringLiteral("/ind1.html"), report.options);
    EXPECT_TRUE(page.contains(QStringLiteral("<img src=\"img2-96x48-600x300.jpg\" alt=\"picture\" />"))) << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("<a href")));
    EXPECT_EQ(QDir(out.path()).entryList({QStringLiteral("*.jpg")}).size(), 1);
}
