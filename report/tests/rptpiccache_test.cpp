// A picture file shown at one size by several entries of a report is read
// and scaled once: the bitmaps are the very ones a fresh reading makes, the
// same picture at another size or crop is read again, and a file changed on
// disk is read anew.

#include "layouttestsupport.h"

#include "model/datamodel.h"
#include "model/records/objrec.h"
#include "model/tree/recordids.h"
#include "model/tree/recordkind.h"
#include "prefs/prefvalues.h"
#include "query/queryservices.h"
#include "testing/gedcomtest.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

QTemporaryDir *g_cacheDir = nullptr;

QString WriteImage(const QString &name, int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    for (int x = 0; x < w; ++x)
        image.setPixelColor(x, x % h, Qt::white);   // something to scale
    image.setDotsPerMeterX(11811);
    image.setDotsPerMeterY(11811);
    const QString path = g_cacheDir->filePath(name);
    image.save(path, "PNG");
    return path;
}

class ReportPicCacheTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
        g_cacheDir = new QTemporaryDir;
        const QString one = WriteImage(QStringLiteral("one.png"), 800, 600, QColor(40, 90, 160));
        const QString two = WriteImage(QStringLiteral("two.png"), 800, 600, QColor(160, 90, 40));
        const QString gedcom = QStringLiteral("0 HEAD\n1 CHAR UTF-8\n"
                                              "0 @O1@ OBJE\n1 FILE %1\n2 FORM png\n2 TITL One\n"
                                              "0 @O2@ OBJE\n1 FILE %2\n2 FORM png\n2 TITL Two\n"
                                              "0 TRLR\n")
                                   .arg(one, two);
        ASSERT_TRUE(InitDataModel(nullptr));
        RegisterQueryServices();
        ASSERT_EQ(LindorelTest::ReadTestGedcom(gedcom.toUtf8(), QStringLiteral("piccache.ged")), 0);
    }
    static void TearDownTestSuite()
    {
        FreeDataModel();
        UnregisterQueryServices();
        delete g_cacheDir;
        g_cacheDir = nullptr;
    }
    void SetUp() override { Prefs::rptCacheOpt = 1; }
    void TearDown() override { Prefs::rptCacheOpt = 1; }

    static std::unique_ptr<CRptPicItem> Pic(int mediaId, QRectF rect)
    {
        auto item = std::make_unique<CRptPicItem>();
        item->mediaRecord = dynamic_cast<CObjRec *>(FindRecordById(int(RecordKind::Media), mediaId));
        item->page = 0;
        item->pictureRect = rect;
        return item;
    }
    // What a reading of the file alone makes for the picture (a report of
    // its own, laid out alike).
    static QImage Fresh(const CRptPicItem &item)
    {
        LayoutBench alone;
        QImage out;
        EXPECT_TRUE(alone.paginator.CreatePictureBitmap(item, false, out));
        return out;
    }
};

TEST_F(ReportPicCacheTest, OnePictureAtOneSizeIsReadOnceAndEqualsAFreshReading)
{
    LayoutBench bench;
    CNewRptFormatter &paginator = bench.paginator;
    const QRectF small(0, 0, 96, 72), large(0, 0, 400, 300);
    struct Case
    {
        int media;
        QRectF rect;
    };
    const Case cases[] = {{1, small}, {1, small}, {1, large}, {2, small}, {1, small}, {2, small}};
    std::vector<QImage> made;
    for (const Case &c : cases) {
        const auto item = Pic(c.media, c.rect);
        QImage out;
        ASSERT_TRUE(paginator.CreatePictureBitmap(*item, false, out));
        EXPECT_EQ(out, Fresh(*item));
        made.push_back(out);
    }
    // The same file at the same size: one bitmap; otherwise each its own.
    EXPECT_EQ(made[0].cacheKey(), made[1].cacheKey());
    EXPECT_EQ(made[0].cacheKey(), made[4].cacheKey());
    EXPECT_EQ(made[3].cacheKey(), made[5].cacheKey());
    EXPECT_NE(made[0].cacheKey(), made[2].cacheKey());
    EXPECT_NE(made[0].cacheKey(), made[3].cacheKey());
    EXPECT_NE(made[0], made[3]);
    // A crop is another picture.
    auto cropped = Pic(1, small);
    cropped->frame.left = 100;
    cropped->frame.top = 100;
    cropped->frame.right = 500;
    cropped->frame.bottom = 400;
    QImage out;
    ASSERT_TRUE(paginator.CreatePictureBitmap(*cropped, false, out));
    EXPECT_NE(out.cacheKey(), made[0].cacheKey());
    EXPECT_EQ(out, Fresh(*cropped));
}

TEST_F(ReportPicCacheTest, AFileChangedOnDiskIsReadAnew)
{
    LayoutBench bench;
    const auto item = Pic(2, QRectF(0, 0, 96, 72));
    QImage before;
    ASSERT_TRUE(bench.paginator.CreatePictureBitmap(*item, false, before));
    // Another size of file (and picture) under the same name.
    WriteImage(QStringLiteral("two.png"), 640, 480, QColor(20, 200, 20));
    QImage after;
    ASSERT_TRUE(bench.paginator.CreatePictureBitmap(*item, false, after));
    EXPECT_NE(after, before);
    EXPECT_EQ(after, Fresh(*item));
    // Released bitmaps go with the report's.
    bench.paginator.ReleasePictureBitmaps();
    QImage again;
    ASSERT_TRUE(bench.paginator.CreatePictureBitmap(*item, false, again));
    EXPECT_NE(again.cacheKey(), after.cacheKey());
    EXPECT_EQ(again, after);
}

} // namespace

// "Dgm/Rpt Pic DPI" caps the pixels of a report picture per inch on screen;
// for printing only with "Use Max Image DPI On Print".
TEST_F(ReportPicCacheTest, PictureResolutionPreferenceCapsScreenAndPrintAsAsked)
{
    const int savedDpi = Prefs::dgmRptPicDpi;
    const bool savedOnPrint = Prefs::useMaxImageDpiOnPrint;
    // 360 x 270 report units (96 per inch) of an 800 x 600 picture, read at
    // the power-of-two reduction nearest the width wanted: the whole 800
    // pixels at the bench's 300 pixels per inch, 200 at the cap of 75.
    const int capped = 200, uncapped = 800;
    struct Case
    {
        int dpi;
        bool onPrint;
        bool forPrinting;
        bool expectCapped;
    };
    const Case cases[] = {
        {75, true, false, true},   {75, false, false, true}, {75, true, true, true},
        {75, false, true, false},  {0, true, false, false},  {0, true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.dpi << " onPrint " << c.onPrint << " printing " << c.forPrinting);
        Prefs::dgmRptPicDpi = c.dpi;
        Prefs::useMaxImageDpiOnPrint = c.onPrint;
        LayoutBench bench;
        const auto item = Pic(1, QRectF(0, 0, 360, 270));
        QImage out;
        ASSERT_TRUE(bench.paginator.CreatePictureBitmap(*item, c.forPrinting, out));
        EXPECT_EQ(out.width(), c.expectCapped ? capped : uncapped);
    }
    Prefs::dgmRptPicDpi = savedDpi;
    Prefs::useMaxImageDpiOnPrint = savedOnPrint;
}
