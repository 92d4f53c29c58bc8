// Section pictures on report pages: rows, pictures above the text, the side
// column with text beside it, natural size at the image's resolution, a
// missing file, the bitmap cache modes, drawing, mirrored pages, and the
// resolution steps when a picture cannot be held in memory.

#include "layouttestsupport.h"

#include "model/datamodel.h"
#include "model/records/objrec.h"
#include "model/tree/recordids.h"
#include "model/tree/recordkind.h"
#include "prefs/prefssinks.h"
#include "prefs/prefvalues.h"
#include "query/queryservices.h"
#include "testing/gedcomtest.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

QTemporaryDir *g_dir = nullptr;

// A picture of w x h pixels at dpi, one colour.
QString MakeImage(const QString &name, int w, int h, int dpi)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(40, 90, 160));
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    const QString path = g_dir->filePath(name);
    image.save(path, "PNG");
    return path;
}

class ReportPicLayoutTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
        g_dir = new QTemporaryDir;
        const QString wide = MakeImage(QStringLiteral("wide.png"), 600, 300, 300);
        const QString tall = MakeImage(QStringLiteral("tall.png"), 300, 600, 300);
        const QString gedcom = QStringLiteral("0 HEAD\n1 CHAR UTF-8\n"
                                              "0 @O1@ OBJE\n1 FILE %1\n2 FORM png\n2 TITL Wide\n"
                                              "0 @O2@ OBJE\n1 FILE %2\n2 FORM png\n2 TITL Tall\n"
                                              "0 @O3@ OBJE\n1 FILE %3\n2 FORM png\n2 TITL Gone\n"
                                              "0 @O4@ OBJE\n1 FILE %4\n2 FORM png\n2 TITL Moved\n"
                                              "0 TRLR\n")
                                   .arg(wide, tall, g_dir->filePath(QStringLiteral("missing.png")),
                                        MakeImage(QStringLiteral("moved.png"), 300, 300, 300));
        ASSERT_TRUE(InitDataModel(nullptr));
        RegisterQueryServices();
        ASSERT_EQ(LindorelTest::ReadTestGedcom(gedcom.toUtf8(), QStringLiteral("piclayout.ged")), 0);
    }
    static void TearDownTestSuite()
    {
        FreeDataModel();
        UnregisterQueryServices();
        delete g_dir;
        g_dir = nullptr;
    }
    void SetUp() override { Prefs::rptCacheOpt = 1; }
    void TearDown() override
    {
        Prefs::rptCacheOpt = 1;
        SetRptFormatterSink(nullptr);
    }

    static CObjRec *Media(int id)
    {
        return dynamic_cast<CObjRec *>(FindRecordById(int(RecordKind::Media), id));
    }
    // Sets a kind's placement with a custom maximum size in thousandths.
    static void Place(LayoutBench &bench, int kind, int position, int width, int height)
    {
        RptPicOpts &o = kind == 5 ? bench.options.sourcePicOpts : bench.options.picOpts[kind];
        o.position = position;
        o.size = 3;
        o.width = width;
        o.height = height;
        bench.paginator.Prepare(bench.options, bench.print);
        bench.paginator.MeasureHeaderFooter(bench.options);
    }
    static CRptPicItem *AddPic(CRptSection *s, int kind, int mediaId, const QString &caption = QString())
    {
        auto item = std::make_unique<CRptPicItem>();
        item->kind = kind;
        item->mediaRecord = Media(mediaId);
        item->caption = caption;
        s->pictures.push_back(std::move(item));
        return s->pictures.back().get();
    }
    static const CFdTextBlock *FirstBlock(CRptSection *s)
    {
        const CFdPara *p = ItemAt<CFdPara>(s, 0);
        return p ? p->Blocks() : nullptr;
    }
};

TEST_F(ReportPicLayoutTest, ThreeRowPicturesShareOneRowAndTheTextStartsBelow)
{
    LayoutBench bench;
    Place(bench, 0, 0, 1000, 1000);   // rows, 1 inch wide and high
    CRptSection *s = bench.Section(QString(), Words(20));
    CRptPicItem *pics[3] = {AddPic(s, 0, 1, QStringLiteral("One")), AddPic(s, 0, 2), AddPic(s, 0, 1)};
    bench.Lay(s);
    const float cell = 1.3f * 96.0f;
    float lowest = 0;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pics[i]->page, 0);
        EXPECT_NEAR(pics[i]->pictureRect.center().x(), cell * i + cell / 2, 0.01);
        EXPECT_FLOAT_EQ(float(pics[i]->pictureRect.top()), 0.0f);   // no top gap at the top of the page
        lowest = std::max(lowest, float(pics[i]->captionRect.bottom()) + pics[i]->bottomGap);
    }
    // The tall picture fits the 1-inch box: 48 x 96; the wide ones 96 x 48.
    EXPECT_NEAR(pics[1]->pictureRect.width(), 48.0, 0.01);
    EXPECT_NEAR(pics[0]->pictureRect.height(), 48.0, 0.01);
    EXPECT_GT(pics[0]->captionRect.height(), 0.0);
    ASSERT_NE(FirstBlock(s), nullptr);
    EXPECT_GE(FirstBlock(s)->y + 0.01f, lowest);
    // The tallest box: picture, caption gap and bottom gap.
    EXPECT_NEAR(FirstBlock(s)->y, 96.0f + 1.92f + 14.4f, 0.01f);
}

TEST_F(ReportPicLayoutTest, SideColumnLetsTextRunBesideAndTheNextSectionStartsBelow)
{
    LayoutBench bench;
    Place(bench, 0, 4, 1000, 1000);
    CRptSection *s = bench.Section(QStringLiteral("Heading"), Words(400));
    CRptPicItem *pic = AddPic(s, 0, 2);
    CRptSection *next = bench.Section(QStringLiteral("Next"), QStringLiteral("short"));
    CFdStyleContext style;
    CFdFlowPos flow;
    s->Layout(bench.paginator, style, flow);
    next->Layout(bench.paginator, style, flow);

    const float column = 96.0f + 28.8f;
    EXPECT_NEAR(pic->pictureRect.left(), bench.TextWidth() - column + (column - 48.0f) / 2, 0.01);
    const CFdTextBlock *first = FirstBlock(s);
    ASSERT_NE(first, nullptr);
    // The body starts at the section's text top, beside the picture, narrowed to the box's left edge.
    EXPECT_LT(first->y, pic->pictureRect.bottom());
    const float limit = float(pic->pictureRect.left()) - pic->leftGap;
    EXPECT_LE(first->x + float(first->layout->lineAt(0).width()), limit + 0.01f);
    // A later block below the box takes the full width.
    bool wideBelow = false;
    for (const CFdTextBlock *b = first; b; b = b->next)
        if (b->y >= pic->captionRect.bottom() + pic->bottomGap && b->layout->lineAt(0).width() > limit)
            wideBelow = true;
    EXPECT_TRUE(wideBelow);

    // A short section beside a tall picture: the next one starts below the box.
    LayoutBench b2;
    Place(b2, 0, 4, 1000, 1000);
    CRptSection *a = b2.Section(QStringLiteral("A"), QStringLiteral("short"));
    CRptPicItem *tall = AddPic(a, 0, 2);
    CRptSection *b = b2.Section(QStringLiteral("B"), QStringLiteral("after"));
    CFdFlowPos f2;
    a->Layout(b2.paginator, style, f2);
    b->Layout(b2.paginator, style, f2);
    EXPECT_EQ(b->page, tall->page);
    EXPECT_GE(b->y + 0.01f, float(tall->pictureRect.bottom()) + tall->bottomGap);
}

TEST_F(ReportPicLayoutTest, SidePicturesAreLaidOutLast)
{
    LayoutBench bench;
    Place(bench, 0, 4, 1000, 1000);   // individual: side
    Place(bench, 1, 1, 1000, 1000);   // family: top left
    CRptSection *s = bench.Section(QString(), Words(10));
    CRptPicItem *side = AddPic(s, 0, 1);
    CRptPicItem *top = AddPic(s, 1, 1);
    bench.Lay(s);
    EXPECT_EQ(s->pictures.front().get(), top);
    EXPECT_EQ(s->pictures.back().get(), side);
    EXPECT_FLOAT_EQ(float(top->pictureRect.top()), 0.0f);
    EXPECT_NEAR(top->pictureRect.left(), 14.4, 0.01);
    // The side picture starts below the top-left box and the text beside it.
    const float topBox = float(top->captionRect.bottom()) + top->bottomGap;
    EXPECT_GE(side->pictureRect.top() + 0.01, topBox);
    ASSERT_NE(FirstBlock(s), nullptr);
    EXPECT_NEAR(FirstBlock(s)->y, topBox, 0.01f);
}

TEST_F(ReportPicLayoutTest, PlacementsAboveAndBelowTheText)
{
    struct Case
    {
        const char *name;
        int position;
        bool belowText;
        float left;   // less the text width times widthShare
        float widthShare;
    } cases[] = {
        {"TL at the left gap", 1, false, 14.4f, 0},
        {"TC centred, gaps not counted", 2, false, -48.0f, 0.5f},
        {"TR at the right gap", 3, false, -14.4f - 96.0f, 1},
        {"BL below the text", 5, true, 14.4f, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LayoutBench bench;
        Place(bench, 0, c.position, 1000, 1000);
        CRptSection *s = bench.Section(QStringLiteral("Heading"), Words(40));
        CRptPicItem *pic = AddPic(s, 0, 1);   // 96 x 48
        const CFdFlowPos after = bench.Lay(s);
        EXPECT_EQ(pic->page, 0);
        EXPECT_NEAR(pic->pictureRect.left(), c.left + bench.TextWidth() * c.widthShare, 0.01);
        const CFdTextBlock *first = FirstBlock(s);
        ASSERT_NE(first, nullptr);
        if (c.belowText) {
            EXPECT_GT(pic->pictureRect.top(), first->y);
            EXPECT_GE(after.y + 0.01f, float(pic->captionRect.bottom()) + pic->bottomGap);
        } else {
            EXPECT_GT(pic->pictureRect.top(), s->y);   // below the heading, after the top gap
            EXPECT_GE(first->y + 0.01f, float(pic->captionRect.bottom()) + pic->bottomGap);
        }
    }
}

TEST_F(ReportPicLayoutTest, HeadingMovesWithAPictureThatGoesToTheNextPage)
{
    struct Case
    {
        const char *name;
        float startFromBottom;   // where the section starts, above the text area's bottom
        int page;
    } cases[] = {
        {"room for heading and picture", 400, 0},
        {"room for the heading only: both move", 60, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LayoutBench bench;
        Place(bench, 0, 1, 2000, 2000);   // top left, up to 2 x 2 inches
        CRptSection *s = bench.Section(QStringLiteral("Heading"), Words(10));
        CRptPicItem *pic = AddPic(s, 0, 2);   // 96 x 192
        bench.Lay(s, 0, bench.TextHeight() - c.startFromBottom);
        EXPECT_EQ(s->page, c.page);
        EXPECT_EQ(pic->page, c.page);
    }
    // At the top of a page nothing moves: a picture taller than what is left goes alone.
    LayoutBench bench;
    Place(bench, 0, 1, 2000, 2000);
    CRptSection *s = bench.Section(QStringLiteral("Heading"), Words(10));
    for (int i = 0; i < 5; ++i)
        AddPic(s, 0, 2);
    bench.Lay(s);
    EXPECT_EQ(s->page, 0);
    EXPECT_EQ(s->pictures.front()->page, 0);
    EXPECT_GT(s->pictures.back()->page, 0);
}

TEST_F(ReportPicLayoutTest, SizeAtTheImageResolutionOrFittedToTheBox)
{
    struct Case
    {
        const char *name;
        int kind;
        bool sourceEnlarge;
        int maxThousandths;
        double width, height;
    } cases[] = {
        {"source picture at its natural size", 5, false, 4000, 192, 96},
        {"source picture shrunk into a smaller box", 5, false, 1000, 96, 48},
        {"source picture enlarged when asked", 5, true, 4000, 384, 192},
        {"other pictures always fill the box", 0, false, 4000, 384, 192},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LayoutBench bench;
        bench.options.sourcePicEnlarge = c.sourceEnlarge;
        Place(bench, c.kind, 1, c.maxThousandths, c.maxThousandths);
        CRptSection *s = bench.Section(QString(), QStringLiteral("text"));
        CRptPicItem *pic = AddPic(s, c.kind, 1);
        bench.Lay(s);
        EXPECT_EQ(pic->page, 0);
        EXPECT_NEAR(pic->pictureRect.width(), c.width, 0.01);
        EXPECT_NEAR(pic->pictureRect.height(), c.height, 0.01);
    }
}

TEST_F(ReportPicLayoutTest, MissingFileLaysOutAsNoPicture)
{
    LayoutBench bench;
    Place(bench, 0, 1, 1000, 1000);
    CRptSection *plain = bench.Section(QStringLiteral("Plain"), Words(30));
    CRptSection *missing = bench.Section(QStringLiteral("Missing"), Words(30));
    CRptPicItem *pic = AddPic(missing, 0, 3, QStringLiteral("caption"));
    bench.Lay(plain);
    bench.Lay(missing);
    EXPECT_EQ(pic->page, -1);
    EXPECT_TRUE(pic->pictureRect.isNull());
    ASSERT_TRUE(FirstBlock(plain) && FirstBlock(missing));
    EXPECT_FLOAT_EQ(FirstBlock(plain)->y, FirstBlock(missing)->y);
    EXPECT_EQ(FirstBlock(plain)->layout->lineAt(0).textLength(), FirstBlock(missing)->layout->lineAt(0).textLength());
}

TEST_F(ReportPicLayoutTest, CacheModesKeepOrDropTheScreenBitmap)
{
    struct Case
    {
        int mode;
        bool afterLayout, afterDraw;
    } cases[] = {{0, true, true}, {1, false, true}, {2, false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        Prefs::rptCacheOpt = c.mode;
        LayoutBench bench;
        Place(bench, 0, 1, 1000, 1000);
        CRptSection *s = bench.Section(QString(), QStringLiteral("text"));
        CRptPicItem *pic = AddPic(s, 0, 1);
        bench.Lay(s);
        EXPECT_EQ(!pic->bitmap.isNull(), c.afterLayout);

        QImage image(int(bench.paginator.PageWidth()), int(bench.paginator.PageHeight()), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        bench.paginator.SetPainter(&painter);
        painter.translate(bench.paginator.TextLeft(), bench.paginator.TextTop());
        s->Draw(bench.paginator, 0);
        EXPECT_EQ(!pic->bitmap.isNull(), c.afterDraw);
        // Printing leaves the cached bitmap as it was.
        const bool before = !pic->bitmap.isNull();
        bench.paginator.SwapPageState(true, 600);
        s->Draw(bench.paginator, 0);
        bench.paginator.SwapPageState(false);
        EXPECT_EQ(!pic->bitmap.isNull(), before);
        painter.end();
        const QPoint centre = (pic->pictureRect.center() +
                               QPointF(bench.paginator.TextLeft(), bench.paginator.TextTop())).toPoint();
        EXPECT_EQ(image.pixel(centre), qRgb(40, 90, 160));
        s->ReleaseBitmaps();
        EXPECT_TRUE(pic->bitmap.isNull());
    }
}

TEST_F(ReportPicLayoutTest, MirroredPagesSwapMarginsAndHeaderParts)
{
    LayoutBench bench;
    bench.options.mirrorPages = true;
    bench.options.marginLeft = 1500;
    bench.options.marginRight = 500;
    bench.options.headerTexts[0] = QStringLiteral("LEFT PART");
    bench.options.headerTexts[1] = bench.options.headerTexts[2] = QString();
    bench.options.headerLine = false;
    bench.paginator.Prepare(bench.options, bench.print);
    bench.paginator.MeasureHeaderFooter(bench.options);
    struct Case
    {
        int page;
        bool mirrored;
        double left, right;
    } cases[] = {{0, false, 144, 48}, {1, true, 48, 144}, {2, false, 144, 48}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.page);
        bool mirrored = !c.mirrored;
        const QMarginsF m = bench.paginator.GetPageMargins(c.page, &mirrored);
        EXPECT_EQ(mirrored, c.mirrored);
        EXPECT_DOUBLE_EQ(m.left(), c.left);
        EXPECT_DOUBLE_EQ(m.right(), c.right);

        QImage image(int(bench.paginator.PageWidth()), int(bench.paginator.PageHeight()), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        bench.paginator.DrawPage(painter, c.page);
        painter.end();
        auto inkIn = [&](int x0, int x1) {
            int ink = 0;
            for (int y = 0; y < int(bench.paginator.TextTop()); ++y)
                for (int x = x0; x < x1; ++x)
                    if (image.pixel(x, y) != qRgb(255, 255, 255))
                        ++ink;
            return ink;
        };
        const int half = image.width() / 2;
        // The left part's text is at the left edge, on mirrored pages at the right.
        EXPECT_EQ(inkIn(0, half) > 0, !c.mirrored);
        EXPECT_EQ(inkIn(half, image.width()) > 0, c.mirrored);
    }
    // With an even first number the other pages are mirrored.
    bench.options.startingPageNo = 2;
    bench.paginator.Prepare(bench.options, bench.print);
    bool mirrored = false;
    bench.paginator.GetPageMargins(0, &mirrored);
    EXPECT_TRUE(mirrored);
}

class TraceCollector : public CPrefsTraceSink
{
public:
    void WriteTrace(const QString &line) override { lines.append(line); }
    QStringList lines;
};

TEST_F(ReportPicLayoutTest, PrintedPictureStepsDownUnderMemoryPressure)
{
    struct Case
    {
        const char *name;
        int failBelow;   // divisors below this fail; 0: every one
        QList<int> divisors;
        bool made, reduced;
        int width;
    } cases[] = {
        {"lasting pressure gives up after 16", 0, {1, 1, 2, 4, 8, 16}, false, true, 0},
        {"loads at divisor 4 without the reduced flag", 4, {1, 1, 2, 4}, true, false, 150},
        {"loads at divisor 8 with the reduced flag", 8, {1, 1, 2, 4, 8}, true, true, 75},
    };
    TraceCollector traces;
    SetPrefsTraceSink(&traces);
    const int savedTrace = Prefs::traceLevel;
    Prefs::traceLevel = 1;
    // The printer's whole resolution (no picture-resolution cap for printing).
    const bool savedOnPrint = Prefs::useMaxImageDpiOnPrint;
    Prefs::useMaxImageDpiOnPrint = false;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        traces.lines.clear();
        LayoutBench bench;
        Place(bench, 0, 1, 2000, 2000);
        CRptSection *s = bench.Section(QString(), QStringLiteral("text"));
        CRptPicItem *pic = AddPic(s, 0, 1);
        bench.Lay(s);
        ASSERT_NEAR(pic->pictureRect.width(), 192.0, 0.01);   // 1200 pixels at 600 ppi
        struct Memory final : CRptFormatterSink
        {
            void FreeDrawingResources() override { ++freed; }
            bool DecidesBitmapMemory() const override { return true; }
            bool BitmapRunsOutOfMemory(int divisor) override
            {
                seen.append(divisor);
                return failBelow == 0 || divisor < failBelow;
            }
            int failBelow = 0;
            QList<int> seen;
            int freed = 0;
        } memory;
        memory.failBelow = c.failBelow;
        const QList<int> &seen = memory.seen;
        const int &freed = memory.freed;
        SetRptFormatterSink(&memory);
        bench.paginator.SwapPageState(true, 600);
        QImage bitmap;
        EXPECT_EQ(bench.paginator.CreatePictureBitmap(*pic, true, bitmap), c.made);
        EXPECT_EQ(seen, c.divisors);
        EXPECT_EQ(freed, 1);
        EXPECT_EQ(bench.paginator.ReducedPictureResolution(), c.reduced);
        EXPECT_EQ(bitmap.width(), c.width);
        ASSERT_FALSE(traces.lines.isEmpty());
        EXPECT_EQ(traces.lines.first(), QStringLiteral("S3_CreateBitmap - Image error (E_OUTOFMEMORY).  DPI=600.  MinDiv=1"));
        if (!c.made)
            EXPECT_TRUE(traces.lines.last().startsWith(QStringLiteral("Image error (hr=8007000e). (released-mem) [E_OUTOFMEMORY] DPI=600x600. File = \"")));
        SetRptFormatterSink(nullptr);
    }
    Prefs::useMaxImageDpiOnPrint = savedOnPrint;
    Prefs::traceLevel = savedTrace;
    SetPrefsTraceSink(nullptr);
}

// A picture laid out whose bitmap cannot be made when its page is drawn
// raises the notice of image errors once; pictures made, and pictures left
// out at layout (file missing then), raise none.
TEST_F(ReportPicLayoutTest, PictureThatCannotBeMadeRaisesTheImageNoticeOnce)
{
    struct Case
    {
        const char *name;
        int mediaId;
        bool outOfMemory, removeFile, notice;
    } cases[] = {
        {"made", 1, false, false, false},
        {"missing at layout: left out", 3, false, false, false},
        {"lasting memory failure", 1, true, false, true},
        {"file gone after layout", 4, false, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LayoutBench bench;
        Place(bench, 0, 1, 2000, 2000);
        CRptSection *s = bench.Section(QString(), QStringLiteral("text"));
        CRptPicItem *pic = AddPic(s, 0, c.mediaId);
        bench.Lay(s);
        struct Notices final : CRptFormatterSink
        {
            void ShowNotice(int kind) override { kinds.append(kind); }
            bool DecidesBitmapMemory() const override { return outOfMemory; }
            bool BitmapRunsOutOfMemory(int) override { return true; }
            bool outOfMemory = false;
            QList<int> kinds;
        } notices;
        notices.outOfMemory = c.outOfMemory;
        const QList<int> &kinds = notices.kinds;
        SetRptFormatterSink(&notices);
        if (c.removeFile)
            ASSERT_TRUE(QFile::remove(g_dir->filePath(QStringLiteral("moved.png"))));
        QImage bitmap;
        EXPECT_EQ(bench.paginator.CreatePictureBitmap(*pic, false, bitmap), !c.notice && pic->page >= 0);
        EXPECT_EQ(bench.paginator.HasImageNotice(), c.notice);
        bench.paginator.PassOnNotice();
        bench.paginator.PassOnNotice();
        EXPECT_EQ(kinds, c.notice ? QList<int>{5} : QList<int>{});
        EXPECT_FALSE(bench.paginator.HasImageNotice());
        SetRptFormatterSink(nullptr);
    }
}

TEST_F(ReportPicLayoutTest, CropAndDivisorOfTheImageReader)
{
    const QString file = g_dir->filePath(QStringLiteral("wide.png"));
    struct Case
    {
        const char *name;
        QRect crop;
        int target, minDivisor;
        QSize size;
        bool ok;
    } cases[] = {
        {"whole image, no target", QRect(), 0, 1, QSize(600, 300), true},
        {"nearest power of two to the target", QRect(), 160, 1, QSize(150, 75), true},
        {"minimum divisor wins over the target", QRect(), 600, 2, QSize(300, 150), true},
        {"crop clamped to the image", QRect(-50, 100, 200, 400), 0, 1, QSize(150, 200), true},
        {"crop outside the image", QRect(700, 0, 10, 10), 0, 1, QSize(0, 0), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QImage out;
        bool oom = true;
        EXPECT_EQ(CNewRptFormatter::CreateImageBitmap(c.crop, file, c.target, 0, c.minDivisor, out, &oom), c.ok);
        EXPECT_EQ(out.size(), c.size);
        EXPECT_FALSE(oom);
    }
    QImage out;
    bool oom = true;
    EXPECT_FALSE(CNewRptFormatter::CreateImageBitmap(QRect(), g_dir->filePath(QStringLiteral("missing.png")), 0, 0, 1,
                                                     out, &oom));
    EXPECT_FALSE(oom);
}

}   // namespace
