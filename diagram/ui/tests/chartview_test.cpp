// Pedigree and fan charts in the Diagram Window's view: the window's kind,
// root and page boundaries after a build, a fan chart added to a diagram
// keeping what the diagram had, and the charts drawing ink on the page.

#include "diagram/engine/rtfanchart.h"
#include "diagram/engine/rtitems.h"
#include "diagram/engine/rtpedigree.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/tree/undolog.h"
#include "query/queryservices.h"
#include "viewfixture.h"
#include "diagram/ui/reltreegeometry.h"
#include "diagram/ui/reltreepaint.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

namespace {

class ChartViewTest : public DiagramTest::ViewFixture
{
protected:
    void SetUp() override { RegisterQueryServices(); }
    void TearDown() override
    {
        ViewFixture::TearDown();
        UnregisterQueryServices();
    }

    // The page drawn into a picture; the number of pixels that are not white.
    // With LINDOREL_CHART_SHOTS set to a folder the picture is kept there.
    int InkOnPage(int page, const QString &name = QString())
    {
        QImage image(1000, 1500, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        m_view->PrintGridPage(painter, QRect(0, 0, 1000, 1500), page, 300, 300);
        painter.end();
        if (const QString shots = qEnvironmentVariable("LINDOREL_CHART_SHOTS"); !shots.isEmpty() && !name.isEmpty())
            image.save(shots + QLatin1Char('/') + name + QStringLiteral(".png"));
        int ink = 0;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                ink += (image.pixel(x, y) & 0xffffff) != 0xffffff;
        return ink;
    }
};

CRtPedigreeSettings PedigreeOf(CIndRec *root)
{
    CRtPedigreeSettings s;
    s.rootPerson = root;
    s.boxTemplate = QStringLiteral("%INDI.NAME%\n    b. %INDI.BIRT.DATE%");
    s.continuationLevels = 1;
    for (LogFont &f : s.fonts) {
        f.lfHeight = 200;
        f.lfWeight = 400;
        f.lfFaceName = QStringLiteral("DejaVu Sans");
    }
    return s;
}

} // namespace

TEST_F(ChartViewTest, PedigreeChartsFillTheWindow)
{
    MakeView(QSize(800, 600), QSize(1000, 1500));
    Load(DiagramTest::Pedigree(6));
    CTreeOpts options = CRelTreeView::DefaultOptions();
    ASSERT_TRUE(m_view->BuildPedigreeCharts(PedigreeOf(Ind(1)), options));
    EXPECT_EQ(m_view->Options().special, 4);
    EXPECT_EQ(m_view->RootIndividual(), Ind(1));
    EXPECT_EQ(m_view->ShortTitle(), QStringLiteral("Pedigree Chart"));
    EXPECT_TRUE(m_view->PageBoundariesShown());
    EXPECT_TRUE(m_view->IsWindowReady());
    EXPECT_FALSE(m_view->IsEdited());
    // Chart 1, its 16 continuation charts and a title for each; fitted to
    // the page, each chart on a page of its own.
    int groups = 0;
    for (int i = 0; i < m_view->CountLayers(); ++i) {
        CRtLayer *layer = m_view->GetLayerAt(i);
        if (layer->Kind() != kLayerGroup)
            continue;
        ++groups;
        const RtRect r = layer->GetRotatedBounds();
        EXPECT_LT(r.Width(), m_view->PageLogWidth());
    }
    EXPECT_EQ(groups, 17);
    EXPECT_GE(m_view->PageCount(), 17);
    EXPECT_GT(InkOnPage(0, QStringLiteral("pedigree-page1")), 500);
    EXPECT_GT(InkOnPage(1, QStringLiteral("pedigree-page2")), 500);

    // A fan chart added: the root, the kind and the options stay.
    CRtFanSettings fan;
    fan.rootPerson = Ind(2);
    fan.segmentTemplate = QStringLiteral("%INDI.NAME%");
    fan.generations = 4;
    fan.colours = CRtFanSettings::DefaultColours();
    const int before = m_view->CountLayers();
    ASSERT_TRUE(m_view->BuildFanChart(fan, true));
    EXPECT_EQ(m_view->CountLayers(), before + 1);
    EXPECT_EQ(m_view->Options().special, 4);
    EXPECT_EQ(m_view->RootIndividual(), Ind(1));
    EXPECT_TRUE(m_view->IsEdited());
}

TEST_F(ChartViewTest, FanChartInAnEmptiedWindow)
{
    MakeView(QSize(800, 600), QSize(1000, 1500));
    Load(DiagramTest::Pedigree(5));
    m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, 0);
    ASSERT_GT(m_view->CountTreeLayers(), 0);
    CRtFanSettings fan;
    fan.rootPerson = Ind(1);
    fan.segmentTemplate = QStringLiteral("%INDI.NAME%");
    fan.chartType = 2;
    fan.generations = 5;
    fan.colours = CRtFanSettings::DefaultColours();
    ASSERT_TRUE(m_view->BuildFanChart(fan, false));
    EXPECT_EQ(m_view->CountTreeLayers(), 0);
    ASSERT_EQ(m_view->CountLayers(), 1);
    EXPECT_EQ(m_view->Options().special, 2);
    EXPECT_EQ(m_view->Options().printLandscape, 1);
    EXPECT_EQ(m_view->ShortTitle(), QStringLiteral("Fan Chart"));
    auto *group = static_cast<CRtItemGroup *>(m_view->GetLayerAt(0));
    EXPECT_EQ(group->CountChildren(), 31);
    EXPECT_GT(InkOnPage(-1, QStringLiteral("fan-full")), 500);
}

// A blank fan chart (no root person) survives edits elsewhere: the records
// change leaves its segments as they are.
TEST_F(ChartViewTest, BlankFanChartSurvivesAnEdit)
{
    MakeView(QSize(800, 600), QSize(1000, 1500));
    Load(DiagramTest::Pedigree(3));
    CRtFanSettings fan;
    fan.segmentTemplate = QStringLiteral("%INDI.NAME%");
    fan.generations = 4;
    fan.colours = CRtFanSettings::DefaultColours();
    ASSERT_TRUE(m_view->BuildFanChart(fan, false));
    ASSERT_EQ(m_view->CountLayers(), 1);
    CRtLayer *chart = m_view->GetLayerAt(0);
    const int segments = static_cast<CRtItemGroup *>(chart)->CountChildren();
    {
        CUndoStep step(489);
        ASSERT_TRUE(Ind(2)->GetNextSpouseFamily(nullptr)->AddNewChild(nullptr, true, false));
    }
    m_view->OnUpdate(BroadcastHint::DataChanged, nullptr);
    CUndoLog::Reset();
    ASSERT_EQ(m_view->CountLayers(), 1);
    EXPECT_EQ(m_view->GetLayerAt(0), chart);
    EXPECT_EQ(static_cast<CRtItemGroup *>(chart)->CountChildren(), segments);
    EXPECT_EQ(m_view->ShortTitle(), QStringLiteral("Fan Chart"));
    EXPECT_GT(InkOnPage(-1), 500);
}

TEST_F(ChartViewTest, BookPagesAsPictures)
{
    MakeView(QSize(800, 600), QSize(300, 300));   // one-inch pages: a grid of several
    Load(DiagramTest::Pedigree(5));
    // No layers: nothing to write.
    bool failed = true;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_FALSE(m_view->Painter().SavePageAsImage(8, dir.filePath(QStringLiteral("none.png")), 300, 300, 25, 25, 300, 300, 0,
                                         &failed));
    EXPECT_FALSE(failed);

    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, 0));
    m_view->Painter().PrepareBookPage(300, 300, 25, 25, 300, 300);
    QPoint corner;
    int rows = 0, columns = 0;
    m_view->Geometry().GetPageGrid(&corner, &rows, &columns);
    ASSERT_GE(rows * columns, 5);
    // Page 4: its column and row in the grid, the page's centre.
    const int w = m_view->PageLogWidth(), h = m_view->Geometry().PageLogHeight();
    EXPECT_EQ(m_view->Painter().BookPageCentre(4),
              QPoint(corner.x() + (4 % columns) * w + w / 2, corner.y() - (4 / columns) * h - h / 2));
    if (columns == 3)
        EXPECT_EQ(m_view->Painter().BookPageCentre(4), QPoint(corner.x() + w + w / 2, corner.y() - h - h / 2));
    EXPECT_EQ(m_view->Painter().BookPageCentre(-1), QPoint(0, 0));

    // Each page as a PNG of the asked size and resolution; the pictures of
    // all pages together hold the diagram's ink.
    int inked = 0;
    for (int page = 0; page < rows * columns; ++page) {
        const QString path = dir.filePath(QStringLiteral("page%1.png").arg(page));
        ASSERT_TRUE(m_view->Painter().SavePageAsImage(8, path, 600, 600, 50, 50, 600, 600, page, &failed)) << page;
        QImage image(path);
        ASSERT_EQ(image.size(), QSize(600, 600));
        EXPECT_EQ(image.dotsPerMeterX(), 23622);
        int ink = 0;
        for (int y = 0; y < 600; y += 3)
            for (int x = 0; x < 600; x += 3)
                ink += (image.pixel(x, y) & 0xffffff) != 0xffffff;
        inked += ink > 20;
    }
    EXPECT_GT(inked, 1);
    // Past the grid, an unwritable file: false, and no retry asked for.
    EXPECT_FALSE(m_view->Painter().SavePageAsImage(8, dir.filePath(QStringLiteral("past.png")), 600, 600, 50, 50, 600, 600,
                                         rows * columns * 4, &failed));
    EXPECT_FALSE(failed);
    EXPECT_FALSE(m_view->Painter().SavePageAsImage(8, dir.filePath(QStringLiteral("no/such/folder/p.png")), 600, 600, 50, 50,
                                         600, 600, 0, &failed));
    EXPECT_FALSE(failed);
    // A JPEG as well; another format writes nothing.
    EXPECT_TRUE(m_view->Painter().SavePageAsImage(3, dir.filePath(QStringLiteral("p.jpg")), 600, 600, 50, 50, 600, 600, 0,
                                        &failed));
    EXPECT_FALSE(QImage(dir.filePath(QStringLiteral("p.jpg"))).isNull());
    EXPECT_TRUE(m_view->Painter().SavePageAsImage(5, dir.filePath(QStringLiteral("p.bmp")), 600, 600, 50, 50, 600, 600, 0,
                                        &failed));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("p.bmp"))));
}
