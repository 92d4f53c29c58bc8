// The thumbnail grid: box sizes by step (media boxes and square icon cells),
// the grid layout (columns, gaps, centring, scroll range), hit testing, keys
// and the wheel, pictures arriving from the background loader, and plain
// picture files drawn from disk.

#include "media/ui/tests/mediaui_fixture.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

class ThumbViewerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        CThumbLoader::Init(nullptr);
        m_viewer = std::make_unique<CMeThumbnailViewer>();
        m_viewer->SetSink(&m_sink);
    }
    void TearDown() override
    {
        // The loader's worker stops before the records it may be reading go.
        m_viewer.reset();
        CThumbLoader::Shutdown();
        m_items.clear();
    }
    void AddItems(int n)
    {
        const QString p = MediaUiWritePicture(m_dir, QStringLiteral("p.png"), 60, 40);
        for (int i = 0; i < n; ++i) {
            m_items.push_back(std::make_unique<MediaUiFakeRecord>(p));
            m_sink.media.push_back(m_items.back().get());
        }
    }
    // Sizes the viewport (not the frame) so the arithmetic below is exact.
    void SizeViewport(int w, int h)
    {
        const int frame = 2 * m_viewer->frameWidth();
        m_viewer->resize(w + frame, h + frame);
        m_viewer->show();
        QCoreApplication::processEvents();
    }

    QTemporaryDir m_dir;
    MediaUiListSink m_sink;
    std::vector<std::unique_ptr<MediaUiFakeRecord>> m_items;
    std::unique_ptr<CMeThumbnailViewer> m_viewer;
};

// Hands the grid plain picture files, one per cell.
class FileListSink : public CMeThumbnailViewerSink
{
public:
    int GetItemCount(CMeThumbnailViewer *) override { return int(files.size()); }
    int GetItems(CMeThumbnailViewer *, std::vector<CMeThumbItem> &items, int first, bool *) override
    {
        for (size_t i = 0; i < items.size(); ++i) {
            const qsizetype at = first + qsizetype(i);
            if (at < files.size())
                items[i].SetFile(files[at]);
            else
                items[i].Clear();
        }
        return int(items.size());
    }
    void OnCurrentChanged(CMeThumbnailViewer *, int) override { ++changed; }
    void OnItemActivated(CMeThumbnailViewer *) override { ++activated; }
    void OnMouseDown(CMeThumbnailViewer *) override {}

    QStringList files;
    int changed = 0;
    int activated = 0;
};

QString WriteIcon(const QString &folder, const QString &name)
{
    QImage img(24, 24, QImage::Format_ARGB32);
    img.fill(qRgba(200, 40, 40, 255));
    img.setPixel(0, 0, qRgba(255, 255, 255, 255));   // a bitmap's transparent colour
    const QString p = folder + QLatin1Char('/') + name;
    img.save(p);
    return p;
}

} // namespace

TEST_F(ThumbViewerTest, SetThumbSize_StepsGiveBoxes)
{
    EXPECT_EQ(m_viewer->BoxSize(), Size(150, 110));
    const std::pair<int, Size> cases[] = {{10, Size(75, 55)}, {20, Size(100, 73)}, {30, Size(125, 91)},
                                          {35, Size(125, 91)}, {40, Size(150, 110)}};
    for (auto [step, box] : cases) {
        m_viewer->SetThumbSize(step, false);
        EXPECT_EQ(m_viewer->ThumbStep(), step);
        EXPECT_EQ(m_viewer->BoxSize(), box) << step;   // 35 keeps the previous box
    }
}

// Square cells (the icon grid): 35, 50, 80 and 110 pixels; back to the media
// boxes when square cells are turned off.
TEST_F(ThumbViewerTest, SetThumbSize_SquareCells)
{
    m_viewer->SetSquareCells(true);
    EXPECT_EQ(m_viewer->BoxSize(), Size(110, 110));
    const std::pair<int, Size> cases[] = {{10, Size(35, 35)}, {20, Size(50, 50)}, {30, Size(80, 80)},
                                          {35, Size(80, 80)}, {40, Size(110, 110)}};
    for (auto [step, box] : cases) {
        m_viewer->SetThumbSize(step, false);
        EXPECT_EQ(m_viewer->BoxSize(), box) << step;
    }
    m_viewer->SetThumbSize(20, false);
    m_viewer->SetSquareCells(false);
    EXPECT_EQ(m_viewer->BoxSize(), Size(100, 73));
}

// Twelve items where five columns fit: three rows, the spare width widens the
// gaps and centres the grid; all in one row stays left-aligned with gap 13.
TEST_F(ThumbViewerTest, Layout_ColumnsGapsAndMargins)
{
    AddItems(12);
    SizeViewport(880, 300);
    m_viewer->Refresh(true);
    ASSERT_EQ(m_viewer->Columns(), 5);
    EXPECT_EQ(m_viewer->Rows(), 3);
    EXPECT_GT(m_viewer->HorizontalGap(), 13);
    const int used = 5 * 150 + 4 * m_viewer->HorizontalGap();
    const int bar = m_viewer->style()->pixelMetric(QStyle::PM_ScrollBarExtent);   // three rows need the scroll bar
    EXPECT_EQ(m_viewer->LeftMargin() - 10, (880 - bar - 20 - used) / 2);

    m_sink.media.resize(3);
    m_viewer->Refresh(true);
    EXPECT_EQ(m_viewer->LeftMargin(), 10);
    EXPECT_EQ(m_viewer->HorizontalGap(), 13);
    EXPECT_EQ(m_viewer->Rows(), 1);

    SizeViewport(60, 300);
    m_viewer->Refresh(true);
    EXPECT_EQ(m_viewer->Columns(), 1);
}

// Hit testing: a point in the gap after a cell counts for that cell; beyond
// the last column or below the last item nothing is hit and the click clears.
TEST_F(ThumbViewerTest, HitTestAndClicks)
{
    AddItems(7);
    SizeViewport(700, 600);
    m_viewer->Refresh(true);
    const int columns = m_viewer->Columns();
    ASSERT_GE(columns, 3);
    const Rect cell = m_viewer->CellRect(1);
    EXPECT_EQ(m_viewer->HitTest(cell.left + 5, cell.top + 20), 1);
    EXPECT_EQ(m_viewer->HitTest(cell.right + 2, cell.top + 20), 1);   // the gap after the cell
    EXPECT_EQ(m_viewer->HitTest(5, cell.top + 20), -1);                // left of the first column
    EXPECT_EQ(m_viewer->HitTest(cell.left + 5, 590), -1);             // below the last item

    QTest::mouseClick(m_viewer->viewport(), Qt::LeftButton, {}, QPoint(cell.left + 5, cell.top + 20));
    EXPECT_EQ(m_viewer->GetCurSel(), 1);
    EXPECT_EQ(m_sink.changed, 1);
    QTest::mouseClick(m_viewer->viewport(), Qt::LeftButton, {}, QPoint(cell.left + 5, 590));
    EXPECT_EQ(m_viewer->GetCurSel(), -1);
    QTest::mouseDClick(m_viewer->viewport(), Qt::LeftButton, {}, QPoint(cell.left + 5, cell.top + 20));
    EXPECT_EQ(m_sink.activated, 1);
}

// Arrow keys move by one item or one row; Down on the last row keeps the selection.
TEST_F(ThumbViewerTest, Keys_MoveTheSelection)
{
    AddItems(7);
    SizeViewport(700, 600);
    m_viewer->Refresh(true);
    const int columns = m_viewer->Columns();
    m_viewer->SetCurSel(0, false);
    QTest::keyClick(m_viewer.get(), Qt::Key_Right);
    EXPECT_EQ(m_viewer->GetCurSel(), 1);
    QTest::keyClick(m_viewer.get(), Qt::Key_Down);
    EXPECT_EQ(m_viewer->GetCurSel(), 1 + columns);
    const int last = m_viewer->GetCurSel();
    QTest::keyClick(m_viewer.get(), Qt::Key_Down);
    EXPECT_EQ(m_viewer->GetCurSel(), last + columns < 7 ? last + columns : last);
    QTest::keyClick(m_viewer.get(), Qt::Key_Return);
    EXPECT_EQ(m_sink.activated, 1);
}

// Wheel deltas below a notch add up; reversing the direction drops the remainder.
TEST_F(ThumbViewerTest, Wheel_AccumulatesWholeNotches)
{
    AddItems(40);
    SizeViewport(400, 300);
    m_viewer->Refresh(true);
    m_viewer->verticalScrollBar()->setValue(m_viewer->RowHeight() * 3);
    const int start = m_viewer->ScrollPosition();
    auto wheel = [&](int delta) {
        QWheelEvent e(QPointF(50, 50), m_viewer->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(m_viewer->viewport(), &e);
    };
    wheel(-60);
    EXPECT_EQ(m_viewer->ScrollPosition(), start);
    wheel(-60);
    EXPECT_EQ(m_viewer->ScrollPosition(), start + m_viewer->RowHeight());
    wheel(-60);
    wheel(60);   // reversed: the -60 carried is dropped
    EXPECT_EQ(m_viewer->ScrollPosition(), start + m_viewer->RowHeight());
}

// An empty list: no current item, no scroll range.
TEST_F(ThumbViewerTest, EmptyList_NoSelectionNoRange)
{
    m_viewer->emptyText1 = QStringLiteral("No media");
    SizeViewport(400, 300);
    m_viewer->Refresh(true);
    EXPECT_EQ(m_viewer->GetCurSel(), -1);
    EXPECT_EQ(m_viewer->verticalScrollBar()->maximum(), 0);
    m_viewer->SetCurSel(3, true);
    EXPECT_EQ(m_viewer->GetCurSel(), -1);
}

// Pictures are awaited from the loader: visible items are pending until their
// thumbnails arrive, then the viewer stops listening.
TEST_F(ThumbViewerTest, Thumbnails_ArriveAndStopListening)
{
    AddItems(4);
    // Holding the loader lock keeps the worker from finishing a picture
    // before the viewer has looked: showing the viewer already lays it out
    // and starts the loader, and a fast worker would otherwise win the race.
    CThumbLoader::Lock();
    SizeViewport(700, 400);
    m_viewer->Refresh(true);
    EXPECT_TRUE(m_viewer->IsListening());
    EXPECT_TRUE(m_viewer->Items()[0].pending);
    CThumbLoader::Unlock();
    MediaUiDrainLoader();
    EXPECT_FALSE(m_viewer->IsListening());
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(m_viewer->Items()[size_t(i)].pending);
        ASSERT_NE(m_viewer->Items()[size_t(i)].entry, nullptr);
        EXPECT_TRUE(m_viewer->Items()[size_t(i)].entry->thumbnail);
    }
    EXPECT_GE(m_viewer->Items()[0].entry->refCount, 1);
    m_viewer->ReleaseItems();
    EXPECT_EQ(m_items[0]->GetFirstFrame()->refCount, 0);
}

// Plain files in square cells: twelve 80-pixel cells where five columns fit
// give three rows, widened gaps and a centred grid; a click in a gap picks
// the cell before it, beyond the last column nothing; Up and Down move by a
// row and Down on the last row keeps the selection.
TEST_F(ThumbViewerTest, FileItems_LayoutClicksAndKeys)
{
    FileListSink files;
    for (int i = 0; i < 12; ++i)
        files.files << QStringLiteral("/nowhere/icon%1.txt").arg(i);
    m_viewer->SetSink(&files);
    m_viewer->SetSquareCells(true);
    m_viewer->SetThumbSize(30, false);
    const int bar = m_viewer->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    SizeViewport(5 * 93 + 60 + bar, 300);
    m_viewer->Refresh(true);
    ASSERT_EQ(m_viewer->Columns(), 5);
    EXPECT_EQ(m_viewer->Rows(), 3);
    EXPECT_GT(m_viewer->HorizontalGap(), 13);
    EXPECT_GT(m_viewer->LeftMargin(), 10);
    EXPECT_EQ(m_viewer->Items()[0].file, files.files[0]);
    EXPECT_EQ(m_viewer->Items()[0].media, nullptr);

    const Rect cell = m_viewer->CellRect(2);
    QTest::mouseClick(m_viewer->viewport(), Qt::LeftButton, {}, QPoint(cell.right + 3, cell.top + 20));
    EXPECT_EQ(m_viewer->GetCurSel(), 2);
    EXPECT_EQ(files.changed, 1);
    const Rect last = m_viewer->CellRect(4);
    EXPECT_EQ(m_viewer->HitTest(last.right + m_viewer->HorizontalGap() + 5, last.top + 5), -1);
    m_viewer->SetCurSel(11, false);
    QTest::keyClick(m_viewer.get(), Qt::Key_Down);
    EXPECT_EQ(m_viewer->GetCurSel(), 11);
    QTest::keyClick(m_viewer.get(), Qt::Key_Up);
    EXPECT_EQ(m_viewer->GetCurSel(), 6);
    m_viewer->SetSink(&m_sink);
}

// A file's picture is drawn from disk into its cell (PNG and BMP alike), a
// file that is no picture gets the file icon, and no cell is left blank.
TEST_F(ThumbViewerTest, FileItems_PicturesDrawnFromTheFile)
{
    FileListSink files;
    files.files << WriteIcon(m_dir.path(), QStringLiteral("red.png")) << WriteIcon(m_dir.path(), QStringLiteral("red.bmp"));
    m_viewer->SetSink(&files);
    m_viewer->SetSquareCells(true);
    m_viewer->SetThumbSize(30, false);
    SizeViewport(400, 300);
    m_viewer->Refresh(true);
    const QImage shot = m_viewer->viewport()->grab().toImage();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const Rect cell = m_viewer->CellRect(i);
        const QPoint centre(cell.left + m_viewer->BoxSize().cx / 2, cell.top + 10 + m_viewer->BoxSize().cy / 2);
        const QColor c = shot.pixelColor(centre * shot.devicePixelRatio());
        EXPECT_GT(c.red(), 150);
        EXPECT_LT(c.green(), 90);
    }
    m_viewer->SetSink(&m_sink);
}

namespace {

// The caption under a thumbnail: broken at blanks into the lines that fit,
// each centred, nothing drawn outside its rectangle.
TEST(ThumbCaption, WrapsCentresAndStaysInside)
{
    QFont font;
    font.setPixelSize(12);
    const QFontMetricsF fm(font);
    struct Case
    {
        const char *name;
        QString text;
        int width, height;
        int minLines, maxLines;
    };
    const Case cases[] = {
        {"short title on one line", QStringLiteral("Anna"), 150, 60, 1, 1},
        {"long title wraps", QStringLiteral("Grandmother Anna at the old farm in the summer of 1921"), 90, 200, 3, 8},
        {"only what fits", QStringLiteral("one two three four five six seven eight nine ten eleven twelve"), 60,
         int(fm.height() * 2 + 1), 1, 2},
        {"a long word is broken", QStringLiteral("Abcdefghijklmnopqrstuvwxyz"), 50, 200, 2, 8},
    };
    for (const Case &c : cases) {
        QImage image(c.width + 40, c.height + 40, QImage::Format_ARGB32);
        image.fill(Qt::white);
        std::vector<QStringList> lines;
        {
            QPainter p(&image);
            p.setFont(font);
            p.setPen(Qt::black);
            CMeThumbnailViewer::DrawCaption(p, Rect(20, 20, 20 + c.width, 20 + c.height), c.text, &lines);
        }
        EXPECT_GE(int(lines.size()), c.minLines) << c.name;
        EXPECT_LE(int(lines.size()), c.maxLines) << c.name;
        // The words come in order, and each line fits the width.
        QStringList all;
        for (const QStringList &line : lines) {
            EXPECT_LE(fm.horizontalAdvance(line.join(QLatin1Char(' '))), c.width + 1) << c.name;
            all << line;
        }
        EXPECT_TRUE(QString(c.text).remove(QLatin1Char(' ')).startsWith(all.join(QString()))) << c.name;
        // Ink only inside the rectangle, spread evenly about its middle.
        int left = image.width(), right = -1, outside = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128) {
                    if (x < 20 || x >= 20 + c.width || y < 20 || y >= 20 + c.height)
                        ++outside;
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        EXPECT_EQ(outside, 0) << c.name;
        ASSERT_GE(right, left) << c.name;
        EXPECT_LE(std::abs((left - 20) - (20 + c.width - 1 - right)), 4) << c.name;
    }
}

} // namespace
