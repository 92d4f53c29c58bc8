// The Diagram Window's view: building from a root, the page metrics and page
// grid, zoom and scrolling, centring on the root, the wheel, painting, the
// change broadcast and printing pages to a PDF file.

#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreeselect.h"
#include "diagram/ui/reltreepaint.h"
#include "diagram/ui/reltreegeometry.h"
#include "diagram/ui/tests/viewfixture.h"

#include "diagram/engine/rtlayer.h"
#include "diagram/engine/rtpersonbox.h"
#include "diagram/engine/rtpicture.h"
#include "model/records/mediaobject.h"
#include "diagram/options/boxfeatures.h"
#include "testing/diagramfixture.h"

#include "core/ui/messageservice.h"
#include "model/tree/undolog.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "testing/grab.h"

#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using DiagramTest::Ged;

namespace {

class RelTreeViewTest : public DiagramTest::ViewFixture
{
protected:
    void SetUp() override
    {
        MakeView(QSize(800, 600), QSize(1000, 1500));
    }

};

} // namespace

// The page metrics follow the printer page, the margins and the scale; the
// printable width never drops below an inch.
TEST_F(RelTreeViewTest, PageMetricsFollowPageMarginsAndScale)
{
    EXPECT_EQ(m_view->PageLogWidth(), 1000);
    EXPECT_EQ(m_view->Geometry().PageLogHeight(), 1500);
    EXPECT_EQ(m_view->PageScreenWidth(), 1000 * m_view->logicalDpiX() / 300);

    // Half-inch margins on a page with a quarter-inch unprintable edge: the
    // quarter inch the printer keeps anyway counts towards them.
    RtPrinterPage page;
    page.dpiX = page.dpiY = 300;
    page.physW = 1200;
    page.physH = 1800;
    page.horzRes = 1050;
    page.vertRes = 1650;
    page.offX = page.offY = 75;
    m_view->Options().marginLeft = m_view->Options().marginTop = 500;
    m_view->Options().marginRight = m_view->Options().marginBottom = 500;
    RtPrintableArea a = m_view->Geometry().GetPrintableArea(page, true);
    EXPECT_EQ(a.x, 75);
    EXPECT_EQ(a.width, 1050 - 75 - 75);
    EXPECT_EQ(a.y, 75);
    EXPECT_EQ(a.height, 1650 - 150);

    // Margins leaving less than an inch: an inch remains.
    m_view->Options().marginLeft = m_view->Options().marginRight = 2000;
    a = m_view->Geometry().GetPrintableArea(page, true);
    EXPECT_EQ(a.width, 300);

    // A 50% diagram covers twice the logical area per page.
    m_view->Options().marginLeft = m_view->Options().marginRight = 0;
    m_view->Options().marginTop = m_view->Options().marginBottom = 0;
    m_view->Options().scaling = 5000;
    m_view->ComputePageMetrics();
    EXPECT_EQ(m_view->PageLogWidth(), 2000);
}

// Zoom steps: one step in from 100% is the smallest step; stepping out from a
// magnified view stops at exactly 100%; magnification stops at ten times.
TEST_F(RelTreeViewTest, ZoomStepsStopAtHundredPercentAndTenTimes)
{
    const int step = m_view->Geometry().MinZoomStep();
    ASSERT_GT(step, 1);
    m_view->ZoomIn();
    EXPECT_EQ(m_view->Zoom(), -step);
    EXPECT_GT(m_view->GetZoomPercent(), 10000);
    m_view->ZoomIn();
    m_view->ZoomIn();
    ASSERT_LT(m_view->Zoom(), -step);
    for (int i = 0; i < 10 && m_view->Zoom() < 0; ++i)
        m_view->ZoomOut();
    EXPECT_EQ(m_view->Zoom(), 0);
    m_view->ZoomOut();
    EXPECT_GT(m_view->Zoom(), 0);
    EXPECT_LT(m_view->GetZoomPercent(), 10000);
    m_view->Zoom100();
    EXPECT_EQ(m_view->Zoom(), 0);
    EXPECT_EQ(m_view->GetZoomPercent(), 10000);
    for (int i = 0; i < 200; ++i)
        m_view->ZoomIn();
    EXPECT_EQ(m_view->Zoom(), -(1000 * 9 / 10));
    EXPECT_EQ(m_view->Zoom(), m_view->GetMinZoom());
    EXPECT_EQ(m_view->GetZoomPercent(), 100000);

    // Percentages round-trip.
    for (int percent : {2500, 5000, 20000, 40000}) {
        m_view->Geometry().SetZoomPercent(percent, false);
        EXPECT_NEAR(m_view->GetZoomPercent(), percent, percent / 100) << percent;
    }
}

// Zooming keeps the logical point at the client centre where it was.
TEST_F(RelTreeViewTest, ZoomKeepsTheCentrePoint)
{
    const QPointF centre(m_view->ClientSize().width() / 2, m_view->ClientSize().height() / 2);
    m_view->ScrollPointTo(400, -250, int(centre.x()), int(centre.y()), false);
    const QPointF before = m_view->ClientToLogical(centre);
    EXPECT_NEAR(before.x(), 400, 2);
    m_view->ZoomIn();
    m_view->ZoomIn();
    const QPointF after = m_view->ClientToLogical(centre);
    EXPECT_NEAR(after.x(), before.x(), 4);
    EXPECT_NEAR(after.y(), before.y(), 4);
    // Logical and client coordinates map back and forth (y grows upward).
    const QPointF c = m_view->LogicalToClient(QPointF(100, 200));
    const QPointF l = m_view->ClientToLogical(c);
    EXPECT_NEAR(l.x(), 100, 1);
    EXPECT_NEAR(l.y(), 200, 1);
    EXPECT_LT(m_view->LogicalToClient(QPointF(0, 100)).y(), m_view->LogicalToClient(QPointF(0, 0)).y());
}

// The wheel: half a notch waits for the other half; a turn back discards it;
// the point under the pointer stays under it; Ctrl scrolls instead.
TEST_F(RelTreeViewTest, WheelAccumulatesNotchesAndZoomsAboutThePointer)
{
    const QPoint pointer(200, 150);
    const QPointF under = m_view->ClientToLogical(pointer);
    m_view->Geometry().WheelAt(pointer, 60, false);
    EXPECT_EQ(m_view->Zoom(), 0);
    m_view->Geometry().WheelAt(pointer, -60, false);
    EXPECT_EQ(m_view->Zoom(), 0);
    m_view->Geometry().WheelAt(pointer, 60, false);
    EXPECT_EQ(m_view->Zoom(), 0);
    m_view->Geometry().WheelAt(pointer, 60, false);
    EXPECT_EQ(m_view->Zoom(), -m_view->Geometry().MinZoomStep());   // forward magnifies
    const QPointF still = m_view->ClientToLogical(pointer);
    EXPECT_NEAR(still.x(), under.x(), 4);
    EXPECT_NEAR(still.y(), under.y(), 4);

    const int zoom = m_view->Zoom();
    const QPoint scroll = m_view->Geometry().ScrollPosition();
    m_view->Geometry().WheelAt(pointer, -240, true);
    EXPECT_EQ(m_view->Zoom(), zoom);
    EXPECT_EQ(m_view->Geometry().ScrollPosition().y(), scroll.y() + 2 * (m_view->ClientSize().height() / 15));
}

// The page grid: origins outside a page are folded into it, the grid covers
// the diagram, an empty diagram has one page, page rectangles go row by row.
TEST_F(RelTreeViewTest, PageGridCoversTheDiagram)
{
    m_view->Options().pageXOrigin = -10;
    m_view->Options().pageYOrigin = 0;
    QPoint tl;
    int rows = 0, cols = 0;
    m_view->Geometry().GetPageGrid(&tl, &rows, &cols);
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(cols, 1);
    EXPECT_EQ(tl.x(), -10);   // 990, moved left by a page to cover x = 0
    EXPECT_EQ(m_view->PageCount(), 1);
    EXPECT_EQ(m_view->Geometry().GetPageRect(1).Width(), 0);

    Load(DiagramTest::Pedigree(6));
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    const RtRect e = m_view->Geometry().GetDiagramExtent(true, true);
    m_view->Geometry().GetPageGrid(&tl, &rows, &cols);
    const RtRect all = m_view->Geometry().GetPageRect(-1);
    EXPECT_LE(all.left, e.left);
    EXPECT_GE(all.right, e.right);
    EXPECT_GE(all.top, e.top);
    EXPECT_LE(all.bottom, e.bottom);
    EXPECT_EQ(all.Width(), cols * m_view->PageLogWidth());
    EXPECT_GT(cols, 1);   // 32 boxes in the top row do not fit one page
    // Page 1 is right of page 0; page `cols` below it.
    EXPECT_EQ(m_view->Geometry().GetPageRect(1).left, m_view->Geometry().GetPageRect(0).right);
    if (rows > 1)
        EXPECT_EQ(m_view->Geometry().GetPageRect(cols).top, m_view->Geometry().GetPageRect(0).bottom);
    // Centred: the slack is split on both sides.
    EXPECT_NEAR(e.left - all.left, all.right - e.right, m_view->PageLogWidth() / 2 + 1);
}

// An ancestors diagram of a person: the root is selected, the title names
// him, the root's box sits at the client's horizontal centre and, the
// diagram being taller than the window, the diagram's bottom at the bottom.
TEST_F(RelTreeViewTest, AncestorsDiagramCentresTheRoot)
{
    Load(DiagramTest::Pedigree(5));
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    ASSERT_NE(m_view->MainTree(), nullptr);
    EXPECT_EQ(m_view->MainTree()->BoxCount(), 31);
    CRtNode *root = m_view->Selection().GetRootBox();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(m_view->CurrentBox(), root);
    EXPECT_EQ(m_view->ShortTitle(), QStringLiteral("Ancestors of Person N1"));
    EXPECT_EQ(m_view->LongTitle(), QStringLiteral("Ancestors of Person N1 - Diagram Window"));

    const QPointF centre = m_view->LogicalToClient(QPointF(root->rect.CentreX(), 0));
    EXPECT_NEAR(centre.x(), m_view->ClientSize().width() / 2, 1);
    const QPointF top = m_view->LogicalToClient(QPointF(0, root->rect.top));
    const QPointF bottom = m_view->LogicalToClient(QPointF(0, root->rect.bottom));
    EXPECT_GT(top.y(), 0);
    EXPECT_LE(bottom.y(), m_view->ClientSize().height());

    // A small diagram that fits is centred both ways.
    m_view->Geometry().SetZoomPercent(1000, false);
    m_view->CentreOnRoot(true);
    const RtRect e = m_view->Geometry().GetDiagramExtent(true, false);
    const double mid = (m_view->LogicalToClient(QPointF(0, e.top)).y()
                        + m_view->LogicalToClient(QPointF(0, e.bottom)).y()) / 2;
    EXPECT_NEAR(mid, m_view->ClientSize().height() / 2, 2);

    // View Whole Diagram: the whole extent inside the client area.
    m_view->ViewWholeDiagram();
    const QPointF tl = m_view->LogicalToClient(QPointF(e.left, e.top));
    const QPointF br = m_view->LogicalToClient(QPointF(e.right, e.bottom));
    EXPECT_GE(tl.x(), -1);
    EXPECT_GE(tl.y(), -1);
    EXPECT_LE(br.x(), m_view->ClientSize().width() + 1);
    EXPECT_LE(br.y(), m_view->ClientSize().height() + 1);
}

// A descendants diagram taller than the window: its top at the window's top,
// the root at the horizontal centre.
TEST_F(RelTreeViewTest, DescendantsDiagramStartsAtTheTop)
{
    Load(DiagramTest::Descendants(5, 11));
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindDescendants));
    m_view->Geometry().SetZoomPercent(40000, false);
    m_view->CentreOnRoot(true);
    const RtRect e = m_view->Geometry().GetDiagramExtent(true, false);
    const int band = m_view->Options().Dim(kDimAlignedBand);
    ASSERT_GT(m_view->LogicalToClient(QPointF(0, e.bottom - band)).y(), m_view->ClientSize().height());
    EXPECT_NEAR(m_view->LogicalToClient(QPointF(0, e.top + band)).y(), 0, 1);
    CRtNode *root = m_view->Selection().GetRootBox();
    ASSERT_NE(root, nullptr);
    EXPECT_NEAR(m_view->LogicalToClient(QPointF(root->rect.CentreX(), 0)).x(), m_view->ClientSize().width() / 2, 1);
    EXPECT_EQ(m_view->ShortTitle(), QStringLiteral("Descendants of Person N1"));
}

// Painted: the root's box is drawn (white inside its frame) at the client
// centre over the background; the background modes colour the window.
TEST_F(RelTreeViewTest, PaintShowsTheRootBoxOverTheBackground)
{
    Load(DiagramTest::Descendants(3, 7));
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindDescendants));
    m_view->Options().background = 3;   // one colour
    const QImage img = LindorelTest::GrabImage(m_view->viewport());
    ASSERT_FALSE(img.isNull());
    CRtNode *root = m_view->Selection().GetRootBox();
    ASSERT_NE(root, nullptr);
    const QPointF inside = m_view->LogicalToClient(
        QPointF(root->rect.left + root->rect.Width() / 5, root->rect.bottom + root->rect.Height() / 5));
    EXPECT_EQ(img.pixelColor(inside.toPoint()), QColor(Qt::white));
    const QColor background = QColor::fromRgb(m_view->Options().colours[11].colour);
    EXPECT_EQ(img.pixelColor(2, 2), background);

    // Ancestors and descendants with "Depends on diagram type": both sides.
    Load(DiagramTest::Pedigree(3));
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindBoth));
    m_view->Options().background = 2;
    m_view->Options().boundaries = 2;
    m_view->Geometry().SetZoomPercent(10000, false);
    m_view->CentreOnRoot(true);
    const QImage both = LindorelTest::GrabImage(m_view->viewport());
    const QColor anc = QColor::fromRgb(m_view->Options().colours[5].colour);
    const QColor desc = QColor::fromRgb(m_view->Options().colours[6].colour);
    EXPECT_EQ(both.pixelColor(2, 2), anc);
    EXPECT_EQ(both.pixelColor(2, both.height() - 3), desc);
}

// A background picture is stretched over every page of the grid, faded by
// its transparency; outside the grid the window is white.
TEST_F(RelTreeViewTest, BackgroundPictureFillsThePagesFaded)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/bkg.png");
    QImage red(60, 40, QImage::Format_RGB32);
    red.fill(QColor(255, 0, 0));
    ASSERT_TRUE(red.save(path));
    Load(DiagramTest::Pedigree(3));
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    m_view->Options().background = 4;
    m_view->Options().bkgPicPath = path;
    m_view->Options().bkgPicLayout = 1;   // stretch
    m_view->Options().bkgPicTransparency = 50;
    m_view->Painter().OnBackgroundChanged();
    ASSERT_FALSE(m_view->Painter().BackgroundPicture().isNull());
    m_view->Geometry().SetZoomPercent(1500, false);
    m_view->CentreOnRoot(true);
    const QImage img = LindorelTest::GrabImage(m_view->viewport());
    const RtRect page = m_view->Geometry().GetPageRect(0);
    const QPointF inPage = m_view->LogicalToClient(QPointF(page.left + 20, page.top - 20));
    const QColor c = img.pixelColor(inPage.toPoint());
    EXPECT_EQ(c.red(), 255);
    EXPECT_NEAR(c.green(), 128, 2);
    EXPECT_NEAR(c.blue(), 128, 2);
    EXPECT_EQ(img.pixelColor(1, 1), QColor(Qt::white));   // outside the grid

    // A missing picture: the window colour.
    m_view->Options().bkgPicPath = dir.path() + QStringLiteral("/missing.png");
    m_view->Painter().OnBackgroundChanged();
    EXPECT_TRUE(m_view->Painter().BackgroundPicture().isNull());
}

// A tiled background picture is scaled once for a zoom and drawn from that
// copy on every paint after; a new zoom, a new picture or an emptied diagram
// lets the copy go. The tiles run on from the grid's corner, a whole picture
// to a tile.
TEST_F(RelTreeViewTest, TiledBackgroundIsScaledOncePerZoom)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/tile.png");
    QImage picture(150, 100, QImage::Format_RGB32);
    picture.fill(QColor(255, 0, 0));
    {
        QPainter p(&picture);
        p.fillRect(75, 0, 75, 100, QColor(0, 0, 255));
    }
    ASSERT_TRUE(picture.save(path));
    Load(DiagramTest::Pedigree(2));
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    m_view->Options().background = 4;
    m_view->Options().bkgPicPath = path;
    m_view->Options().bkgPicLayout = 2;   // tile
    m_view->Options().bkgPicTransparency = 0;
    m_view->Painter().OnBackgroundChanged();
    m_view->Geometry().SetZoomPercent(10000, false);
    m_view->CentreOnRoot(true);

    const QImage first = LindorelTest::GrabImage(m_view->viewport());
    EXPECT_EQ(m_view->Painter().BackgroundScalings(), 1);
    EXPECT_EQ(m_view->Painter().ScaledBackgroundCount(), 1);
    const QImage second = LindorelTest::GrabImage(m_view->viewport());
    EXPECT_EQ(m_view->Painter().BackgroundScalings(), 1) << "painting again scaled the picture again";

    // The picture is 300 dots to the inch at the least: half an inch wide.
    const RtRect grid = m_view->Geometry().GetPageRect(-1);
    const double scale = 10000.0 / m_view->Options().scaling;
    const double tileW = 150.0 / 300 * m_view->LogicalDpi() * scale;
    const double tileH = 100.0 / 300 * m_view->LogicalDpi() * scale;
    struct Sample
    {
        double across, down;
        bool red;
    };
    // Points along the grid's bottom row of tiles in the first page, clear of the boxes.
    const Sample samples[] = {{0.25, 0.5, true}, {0.75, 0.5, false}, {1.25, 0.5, true}, {1.75, 0.5, false},
                              {2.25, 1.5, true}, {2.75, 1.5, false}};
    for (const QImage &img : {first, second})
    for (const Sample &s : samples) {
        const QPoint at =
            m_view->LogicalToClient(QPointF(grid.left + s.across * tileW, grid.top - s.down * tileH)).toPoint();
        ASSERT_TRUE(img.rect().contains(at)) << s.across << "," << s.down;
        const QColor c = img.pixelColor(at);
        EXPECT_EQ(c.red() > 200 && c.blue() < 60, s.red) << s.across << "," << s.down << " " << c.name().toStdString();
        EXPECT_EQ(c.blue() > 200 && c.red() < 60, !s.red) << s.across << "," << s.down << " " << c.name().toStdString();
    }

    // Another zoom: the old copy goes, one new one is made.
    m_view->ZoomIn();
    EXPECT_EQ(m_view->Painter().ScaledBackgroundCount(), 0);
    m_view->viewport()->grab();
    m_view->viewport()->grab();
    EXPECT_EQ(m_view->Painter().BackgroundScalings(), 2);
    EXPECT_EQ(m_view->Painter().ScaledBackgroundCount(), 1);

    // Another picture, and an emptied diagram, let the copies go.
    m_view->Painter().OnBackgroundChanged();
    EXPECT_EQ(m_view->Painter().ScaledBackgroundCount(), 0);
    m_view->viewport()->grab();
    EXPECT_EQ(m_view->Painter().ScaledBackgroundCount(), 1);
    m_view->ClearDiagram();
    EXPECT_EQ(m_view->Painter().ScaledBackgroundCount(), 0);
}

// Page boundaries cycle hidden -> shown with numbers -> hidden; shown, the
// area outside the grid is white.
TEST_F(RelTreeViewTest, PageBoundariesCycleAndWhitenOutsideTheGrid)
{
    Load(DiagramTest::Pedigree(3));
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    EXPECT_FALSE(m_view->PageBoundariesShown());
    m_view->ToggleShowPageBoundaries();
    EXPECT_TRUE(m_view->PageBoundariesShown());
    EXPECT_TRUE(m_view->Geometry().PageNumbersShown());
    m_view->Geometry().SetZoomPercent(1000, false);
    m_view->CentreOnRoot(true);
    const QImage img = LindorelTest::GrabImage(m_view->viewport());
    EXPECT_EQ(img.pixelColor(1, 1), QColor(Qt::white));
    m_view->ToggleShowPageBoundaries();
    EXPECT_FALSE(m_view->PageBoundariesShown());
    EXPECT_FALSE(m_view->Geometry().PageNumbersShown());
}

// The change broadcast: an edit keeps the diagram (built again from the same
// root), deleting the root empties it, and a new file empties it too.
TEST_F(RelTreeViewTest, BroadcastFollowsTheRecords)
{
    Load(DiagramTest::Pedigree(3));
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    m_view->ZoomIn();
    const int zoom = m_view->Zoom();
    m_view->OnUpdate(BroadcastHint::DataChanged, nullptr);
    ASSERT_NE(m_view->MainTree(), nullptr);
    EXPECT_EQ(m_view->MainTree()->BoxCount(), 7);
    EXPECT_EQ(m_view->Zoom(), zoom);

    CIndRec *root = Ind(1);
    root->SetFlag(kNodeDeleted);
    m_view->OnUpdate(BroadcastHint::DataChanged, nullptr);
    root->ClearFlag(kNodeDeleted);
    EXPECT_EQ(m_view->CountLayers(), 0);
    EXPECT_EQ(m_view->RootIndividual(), nullptr);
    EXPECT_EQ(m_view->ShortTitle(), QStringLiteral("Ancestors of <none>"));

    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    m_view->OnUpdate(BroadcastHint::ClearContents, nullptr);
    EXPECT_EQ(m_view->CountLayers(), 0);
    EXPECT_EQ(m_view->ShortTitle(), QStringLiteral("Diagram Window"));
}

// What the user drew stays through a records change whatever the diagram's
// root: text boxes in an empty diagram, a couple's tree added to one, and a
// diagram whose root is deleted, where only the root's tree goes (a tree
// added from someone else stays).
TEST_F(RelTreeViewTest, BroadcastKeepsDrawnItemsAndTreesWithRoots)
{
    struct Case
    {
        const char *name;
        std::function<void(CRelTreeView &)> build;
        std::function<void()> edit;
        int treesAfter;
        const char *titleAfter;
    };
    const auto twoTexts = [](CRelTreeView &v) {
        v.Selection().AddItem(CRtLayer::CreateLayer(kLayerText));
        v.Selection().AddItem(CRtLayer::CreateLayer(kLayerText));
    };
    const auto drawnItems = [this] {
        std::vector<CRtLayer *> out;
        for (int i = 0; i < m_view->CountLayers(); ++i)
            if (m_view->GetLayerAt(i)->Kind() != kLayerTreeGroup)
                out.push_back(m_view->GetLayerAt(i));
        return out;
    };
    const auto newChild = [this] {
        CUndoStep step(489);
        ASSERT_TRUE(Ind(2)->GetNextSpouseFamily(nullptr)->AddNewChild(nullptr, true, false));
    };
    const Case cases[] = {
        {"empty diagram with two text boxes, a new individual",
         [&](CRelTreeView &v) {
             v.BuildEmptyDiagram();
             twoTexts(v);
         },
         newChild, 0, "Diagram Window"},
        {"a couple's tree added to an empty diagram",
         [&](CRelTreeView &v) {
             v.BuildEmptyDiagram();
             twoTexts(v);
             CRtAddTreeRequest request;
             request.kind = kKindDescendants;
             request.family = Ind(2)->GetNextSpouseFamily(nullptr);
             request.down = 2;
             ASSERT_TRUE(v.AddTree(request));
         },
         newChild, 1, nullptr},
        {"root deleted: its tree goes, the added tree and the texts stay",
         [&](CRelTreeView &v) {
             ASSERT_TRUE(v.BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
             twoTexts(v);
             CRtAddTreeRequest request;
             request.kind = kKindAncestors;
             request.person = Ind(4);
             request.up = 1;
             ASSERT_TRUE(v.AddTree(request));
         },
         [this] { Ind(1)->SetFlag(kNodeDeleted); }, 1, "Ancestors of <none>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Load(DiagramTest::Pedigree(3));
        c.build(*m_view);
        const std::vector<CRtLayer *> items = drawnItems();
        ASSERT_EQ(items.size(), 2u);
        const QString title = m_view->ShortTitle();
        c.edit();
        m_view->OnUpdate(BroadcastHint::DataChanged, nullptr);
        Ind(1)->ClearFlag(kNodeDeleted);
        EXPECT_EQ(m_view->CountTreeLayers(), c.treesAfter);
        EXPECT_EQ(m_view->CountLayers(), c.treesAfter + 2);
        EXPECT_EQ(drawnItems(), items);
        EXPECT_EQ(m_view->ShortTitle(), c.titleAfter ? QString::fromLatin1(c.titleAfter) : title);
        for (int i = 0; i < m_view->CountLayers(); ++i)
            if (m_view->GetLayerAt(i)->Kind() == kLayerTreeGroup)
                EXPECT_FALSE(static_cast<CRtTreeGroup *>(m_view->GetLayerAt(i))->IsRootMissing());
        m_view->viewport()->grab();   // draws what is left
        CUndoLog::Reset();
        m_view->ClearDiagram();
    }
}

// The default scheme with the default sex colours: the name in the man's
// colour, his dates in the dates' own black (their font does not let the
// box decide).
TEST_F(RelTreeViewTest, SexColoursOnlyForFontsThatAllowThem)
{
    Ged g;
    g.AddPerson(0);
    g.people[1].extra = "1 BIRT\n2 DATE 1 JAN 1900\n1 DEAT\n2 DATE 2 FEB 1980\n";
    Load(g);
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    ASSERT_NE(m_view->MainTree(), nullptr);
    m_view->ViewWholeDiagram();
    const CRtNode *root = m_view->MainTree()->mainTree->rootBox;
    ASSERT_NE(root, nullptr);
    const RtRect r = CRelTreeSelection::DrawnRect(*root);
    const QPoint a = m_view->LogicalToClient(QPointF(r.left, r.top)).toPoint();
    const QPoint b = m_view->LogicalToClient(QPointF(r.right, r.bottom)).toPoint();
    const QRect box = QRect(a, b).normalized().adjusted(4, 4, -4, -4);
    // Pixels near the man's colour (128, 0, 64) and near black, in the top
    // third (the name) and the bottom third (the death date) of the box.
    struct Count
    {
        int sex = 0, black = 0;
    };
    auto count = [&](const QImage &shot, int fromY, int toY) {
        Count c;
        for (int y = fromY; y < toY; ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                const QColor p = shot.pixelColor(x, y);
                c.sex += std::abs(p.red() - 128) < 40 && p.green() < 40 && std::abs(p.blue() - 64) < 40;
                c.black += p.red() < 50 && p.green() < 50 && p.blue() < 50;
            }
        return c;
    };
    const int third = box.height() / 3;
    const QImage shot = LindorelTest::GrabImage(m_view->viewport());
    const Count name = count(shot, box.top(), box.top() + third);
    const Count dates = count(shot, box.bottom() - third, box.bottom());
    EXPECT_GT(name.sex, 10) << "the name in the sex colour";
    EXPECT_EQ(dates.sex, 0) << "no date in the sex colour";
    EXPECT_GT(dates.black, 10) << "the dates black";
}

// An empty diagram at 100% titled "Diagram Window".
TEST_F(RelTreeViewTest, EmptyDiagram)
{
    m_view->ZoomIn();
    m_view->BuildEmptyDiagram();
    EXPECT_EQ(m_view->CountLayers(), 0);
    EXPECT_EQ(m_view->Zoom(), 0);
    EXPECT_EQ(m_view->ShortTitle(), QStringLiteral("Diagram Window"));
    EXPECT_EQ(m_view->PageCount(), 1);
}

// The first tree added to an empty diagram (Add > Into a Diagram > New
// Individual adds an all-relatives tree of a person not named yet) names its
// root in the title: a person, a couple, or "[unnamed person]".
TEST_F(RelTreeViewTest, TreeAddedToEmptyDiagramNamesItsRoot)
{
    Load(DiagramTest::Pedigree(3));
    CIndRec *unnamed = dynamic_cast<CIndRec *>(CDataNode::GetRecordRoot(0)->AddChild());
    ASSERT_NE(unnamed, nullptr);
    ASSERT_TRUE(unnamed->GetPreferredName(300).isEmpty());
    struct Case
    {
        int kind;
        CIndRec *person;
        bool couple;
        const char *prefix;
        const char *name;   // null: the record's own
    };
    const Case cases[] = {
        {kKindAllRelatives, Ind(2), false, "Relatives of ", nullptr},
        {kKindDescendants, nullptr, true, "Descendants of ", nullptr},
        {kKindAllRelatives, unnamed, false, "Relatives of ", "[unnamed person]"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name ? c.name : c.prefix);
        m_view->BuildEmptyDiagram();
        CRtAddTreeRequest request;
        request.kind = c.kind;
        if (c.couple)
            request.family = Ind(2)->GetNextSpouseFamily(nullptr);
        else
            request.person = c.person;
        ASSERT_TRUE(m_view->AddTree(request));
        QString name;
        if (c.name)
            name = QString::fromLatin1(c.name);
        else if (c.couple)
            request.family->GetCoupleText(name, false);
        else
            name = c.person->GetPreferredName(300);
        ASSERT_FALSE(name.isEmpty());
        EXPECT_EQ(m_view->ShortTitle().toStdString(), (QLatin1String(c.prefix) + name).toStdString());
        m_view->ClearDiagram();
    }
    CUndoLog::Reset();
}

// Printing: every page of the grid is drawn on its own sheet, the boxes of a
// page land inside its printable area, and the PDF has the grid's page count
// at the page size asked for.
TEST_F(RelTreeViewTest, PrintsEveryGridPageToPdf)
{
    Load(DiagramTest::Pedigree(6));
    // A4 landscape, 300 dpi, no unprintable edge.
    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF());
    m_view->SetPrinterPage(RtPrinterPage::FromLayout(layout, 300));
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    const int pages = m_view->PageCount();
    ASSERT_GT(pages, 1);

    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/dgm.pdf");
    {
        QPdfWriter writer(path);
        writer.setResolution(300);
        writer.setPageLayout(layout);
        QPainter painter(&writer);
        const QRect area = writer.pageLayout().paintRectPixels(300);
        for (int k = 0; k < pages; ++k) {
            if (k)
                writer.newPage();
            m_view->PrintGridPage(painter, QRect(0, 0, area.width(), area.height()), k, 300, 300);
        }
    }
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (pdfinfo.isEmpty())
        GTEST_SKIP() << "pdfinfo is not installed";
    QProcess p;
    p.start(pdfinfo, {path});
    ASSERT_TRUE(p.waitForFinished(20000));
    const QString info = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\b").arg(pages)))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("842 x 595"))) << info.toStdString();   // A4 landscape in points

    // One page drawn into an image: the part of the diagram on it is there
    // (not blank), inside the printable area.
    QImage sheet(1000, 1500, QImage::Format_RGB32);
    RtPrinterPage small;
    small.dpiX = small.dpiY = 300;
    small.horzRes = small.physW = 1000;
    small.vertRes = small.physH = 1500;
    m_view->SetPrinterPage(small);
    m_view->Options().printBackground = 0;
    int inked = 0;
    for (int k = 0; k < m_view->PageCount(); ++k) {
        sheet.fill(Qt::white);
        QPainter painter(&sheet);
        m_view->PrintGridPage(painter, sheet.rect(), k, 300, 300);
        painter.end();
        for (int y = 0; y < sheet.height(); y += 7)
            for (int x = 0; x < sheet.width(); x += 7)
                inked += sheet.pixelColor(x, y) != QColor(Qt::white);
    }
    EXPECT_GT(inked, 100);
}

namespace {

// The window shows box features: coloured fills, shadows, the icons of
// matching rules below the boxes, and the focus frame on the current box.
// With LINDOREL_DIAGRAM_SHOW_MS set the window stays up that long (to look at
// it on a display).
TEST_F(RelTreeViewTest, BoxFeaturesIconsAndFocusFrameAreShown)
{
    DiagramTest::ScopedIconsFolder icons(QStringLiteral(LINDOREL_SOURCE_ICONS));
    CRelTreeView::DefaultOptions().ApplyFeaturePreset(5, -1);
    auto e = std::make_unique<CTO_CondSetExpr>();
    ASSERT_TRUE(e->SetExpression(QStringLiteral("INDI.NAME")));
    e->features.enabled[kFeatIcon] = true;
    e->features.SetIconPath(QStringLiteral("Star.svg"));
    CRelTreeView::DefaultOptions().featureRules.AddFront(std::move(e));
    m_view = std::make_unique<CRelTreeView>();
    m_view->resize(900, 600);
    m_view->show();
    Load(DiagramTest::Pedigree(3));
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    m_view->Geometry().SetZoomPercent(10000, false);
    m_view->CentreOnRoot(true);
    QCoreApplication::processEvents();
    const CRtNode *root = m_view->Selection().GetRootBox();
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(m_view->CurrentBox(), root);
    EXPECT_GT(root->extents.bottom, 0);   // room for the star below it

    const QImage img = LindorelTest::GrabImage(m_view->viewport());
    if (!qEnvironmentVariable("LINDOREL_DIAGRAM_DUMP").isEmpty())
        img.save(qEnvironmentVariable("LINDOREL_DIAGRAM_DUMP") + QStringLiteral("/view_features.png"));
    // A quarter up the left edge (the middle has a selection handle).
    const QPointF left = m_view->LogicalToClient(QPointF(root->rect.left, root->rect.bottom + root->rect.Height() / 4));
    EXPECT_EQ(img.pixel(left.toPoint()), qRgb(225, 68, 0));
    // The mother's box (person 3) is filled pink by the sex rule.
    for (const CRtNode *n : m_view->MainTree()->VisibleBoxes()) {
        if (n->GetRecord() != Ind(3))
            continue;
        const QPointF inside = m_view->LogicalToClient(QPointF(n->rect.CentreX(), n->rect.bottom + 6));
        EXPECT_EQ(img.pixel(inside.toPoint()), qRgb(255, 221, 221));
    }
    const int showMs = qEnvironmentVariableIntValue("LINDOREL_DIAGRAM_SHOW_MS");
    if (showMs > 0)
        QTest::qWait(showMs);
}

} // namespace

// Turned diagrams: the split background puts the ancestors' colour on the
// side the ancestors stand (left, right or below the root), the root box is
// drawn upright where the engine turned it, and a descendants diagram wider
// than the window starts at the root's end.
TEST_F(RelTreeViewTest, OrientationsTurnBackgroundAndCentring)
{
    Load(DiagramTest::Pedigree(3));
    const QColor anc = QColor::fromRgb(m_view->Options().colours[5].colour);
    const QColor desc = QColor::fromRgb(m_view->Options().colours[6].colour);
    struct Case
    {
        int orientation;
        QPoint ancestorsPixel, descendantsPixel;   // corners, in tenths of the client area
    } cases[] = {{0, {0, 0}, {0, 10}}, {1, {0, 0}, {10, 0}}, {2, {10, 0}, {0, 0}}, {3, {0, 10}, {0, 0}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.orientation);
        CRelTreeView::DefaultOptions().orientation = c.orientation;   // a build starts from the defaults
        ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindBoth));
        m_view->Options().background = 2;
        m_view->Options().boundaries = 2;
        ASSERT_EQ(m_view->MainTree()->orientation.orientation, c.orientation);
        m_view->Geometry().SetZoomPercent(10000, false);
        m_view->CentreOnRoot(true);
        const QImage img = LindorelTest::GrabImage(m_view->viewport());
        const QSize s = m_view->ClientSize();
        auto at = [&](QPoint tenths) {
            return QPoint(std::clamp(tenths.x() * s.width() / 10, 2, s.width() - 3),
                          std::clamp(tenths.y() * s.height() / 10, 2, s.height() - 3));
        };
        EXPECT_EQ(img.pixelColor(at(c.ancestorsPixel)), anc);
        EXPECT_EQ(img.pixelColor(at(c.descendantsPixel)), desc);
        // The root box stands where the engine drew it, centred in the window.
        const RtRect r = RtDrawingRect(*m_view->Selection().GetRootBox());
        const QPointF centre = m_view->LogicalToClient(QPointF(r.CentreX(), r.bottom + r.Height() / 2));
        EXPECT_NEAR(centre.x(), s.width() / 2, 2);
        EXPECT_NEAR(centre.y(), s.height() / 2, 2);
    }
    // Descendants running to the right, wider than the window: the left edge
    // (the root's end) at the window's left.
    Load(DiagramTest::Descendants(5, 11));
    CRelTreeView::DefaultOptions().orientation = 1;
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindDescendants));
    m_view->Geometry().SetZoomPercent(40000, false);
    m_view->CentreOnRoot(false);
    const RtRect e = m_view->Geometry().GetDiagramExtent(true, false);
    const int band = m_view->Options().Dim(kDimAlignedBand);
    ASSERT_GT(m_view->LogicalToClient(QPointF(e.right, 0)).x(), m_view->ClientSize().width());
    EXPECT_NEAR(m_view->LogicalToClient(QPointF(e.left - band, 0)).x(), 0, 1);
}

// "Avoid Page Boundaries": after the layout no box that fits on a page lies
// across a page edge (within the edge gap), and switching it off lays the
// diagram out as before.
TEST_F(RelTreeViewTest, AvoidPageBoundariesMovesBoxesOffTheEdges)
{
    Load(DiagramTest::Pedigree(7));
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    auto edgeCuts = [this] {
        QPoint tl;
        int rows = 0, cols = 0;
        m_view->Geometry().GetPageGrid(&tl, &rows, &cols);
        const int w = m_view->PageLogWidth(), gap = m_view->Options().Dim(kDimEdgeGapX);
        int cuts = 0;
        for (int li = 0; li < m_view->CountLayers(); ++li) {
            auto *g = dynamic_cast<CRtTreeGroup *>(m_view->GetLayerAt(li));
            if (!g)
                continue;
            for (const CRtNode *n : g->VisibleBoxes()) {
                const RtRect r = g->orientation.ToDrawing(n->rect);
                for (int k = 1; k < cols; ++k) {
                    const int b = tl.x() + k * w;
                    cuts += r.right > b - gap && r.left < b + gap && r.Width() < w - 2 * gap;
                }
            }
        }
        return cuts;
    };
    const int widthBefore = m_view->Geometry().GetDiagramExtent(true, true).Width();
    ASSERT_GT(edgeCuts(), 0) << "64 boxes in the top row cross some page edge";
    m_view->SetAvoidPageBoundaries(true);
    EXPECT_TRUE(m_view->AvoidsPageBoundaries());
    EXPECT_EQ(edgeCuts(), 0);
    EXPECT_GT(m_view->Geometry().GetDiagramExtent(true, true).Width(), widthBefore);
    m_view->SetAvoidPageBoundaries(false);
    EXPECT_EQ(m_view->Geometry().GetDiagramExtent(true, true).Width(), widthBefore);
}

// The window shows its boxes before their pictures are read; the pictures
// come in from the background loader by themselves and the boxes take their
// sizes.
TEST_F(RelTreeViewTest, PicturesFillInAfterTheBoxesShow)
{
    ASSERT_TRUE(m_reports.isValid());
    QImage red(200, 300, QImage::Format_RGB32);
    red.fill(qRgb(230, 20, 20));
    red.setDotsPerMeterX(11811);
    red.setDotsPerMeterY(11811);
    const QString file = m_reports.filePath(QStringLiteral("red.png"));
    ASSERT_TRUE(red.save(file));
    QByteArray text = DiagramTest::Descendants(2, 3).Text();
    const qsizetype at = text.indexOf("0 @I1@ INDI\n");
    ASSERT_GE(at, 0);
    text.insert(text.indexOf("\n0 ", at) + 1, "1 OBJE @M1@\n");
    text.replace("0 TRLR\n", "0 @M1@ OBJE\n1 FILE " + file.toUtf8() + "\n2 FORM png\n0 TRLR\n");
    GedcomReadOptions options;
    options.reportFolder = m_reports.path();
    GedcomReadResult result;
    ReadGedcomBytes(text, QStringLiteral("pictures.ged"), options, &result);
    CRelTreeView::DefaultOptions().pictureIndex = 1;
    CRelTreeView::DefaultOptions().pictureDescendants = 1;
    CRelTreeView::DefaultOptions().pictureStretchToFit = 0;
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindDescendants));
    CRtNode *root = m_view->Selection().GetRootBox();
    ASSERT_TRUE(root && root->picture);
    EXPECT_EQ(root->picture->state, kPicWaiting);
    const int square = root->picture->width;
    EXPECT_EQ(square, root->picture->height);
    EXPECT_FALSE(root->picture->media->IsLoaded());
    for (int i = 0; i < 500 && root->picture->state == kPicWaiting; ++i)
        QTest::qWait(10);
    EXPECT_EQ(root->picture->state, kPicLoaded) << "the view's timer takes the arrived picture";
    EXPECT_EQ(root->picture->height, square);
    EXPECT_EQ(root->picture->width, square * 2 / 3) << "measured again at the picture's own shape";
    EXPECT_FALSE(root->picture->media->IsLoaded());
}

// A big diagram is painted in slices between event-loop turns and the pass
// ends complete; a zoom key arriving anywhere in the program ends the pass
// after the set it stopped at; with slicing off a paint draws whole.
TEST_F(RelTreeViewTest, ScreenPassDrawsInSlicesAndStopsOnZoomKeys)
{
    Load(DiagramTest::Pedigree(6));
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    m_view->Painter().SetScreenSliceMinimum(1);
    m_view->Painter().SetScreenSliceBudget(10000, 5);
    m_view->viewport()->grab();
    EXPECT_TRUE(m_view->Painter().ScreenPassPending());
    QTRY_VERIFY(!m_view->Painter().ScreenPassPending());
    EXPECT_GT(m_view->Painter().ScreenPassSlices(), 3);
    EXPECT_FALSE(m_view->Painter().ScreenPassAbandoned());

    // Ctrl+K typed into another window while the pass is under way.
    QWidget other;
    other.show();
    m_view->viewport()->grab();
    ASSERT_TRUE(m_view->Painter().ScreenPassPending());
    QTest::keyClick(&other, Qt::Key_K, Qt::ControlModifier);
    QTRY_VERIFY(!m_view->Painter().ScreenPassPending());
    EXPECT_TRUE(m_view->Painter().ScreenPassAbandoned());
    EXPECT_EQ(m_view->Painter().ScreenPassSlices(), 2);

    // Other keys do not stop it.
    m_view->viewport()->grab();
    QTest::keyClick(&other, Qt::Key_K);
    QTRY_VERIFY(!m_view->Painter().ScreenPassPending());
    EXPECT_FALSE(m_view->Painter().ScreenPassAbandoned());

    // Slices turned off in the middle of a pass end it.
    m_view->viewport()->grab();
    ASSERT_TRUE(m_view->Painter().ScreenPassPending());
    m_view->Painter().SetScreenSliceBudget(0);
    EXPECT_FALSE(m_view->Painter().ScreenPassPending());
    m_view->viewport()->grab();
    EXPECT_FALSE(m_view->Painter().ScreenPassPending());
}

// A pass after a scroll draws from the plan of the last pass; a diagram
// built again draws from a new plan (never the old one's boxes, which may be
// gone): each picture is the one the same diagram at the same place drew
// before.
TEST_F(RelTreeViewTest, ScreenPassPlanServesScrollsButNotRebuilds)
{
    Load(DiagramTest::Pedigree(6));
    m_view->resize(500, 400);
    m_view->Painter().SetScreenSliceMinimum(1);
    m_view->Painter().SetScreenSliceBudget(100000, 0);   // one slice draws the whole pass
    auto picture = [&] {
        const QImage image = LindorelTest::GrabImage(m_view->viewport());
        EXPECT_FALSE(m_view->Painter().ScreenPassPending());
        return image;
    };
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(2), nullptr, true, kKindDescendants));
    const QImage descendants = picture();
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    const QImage ancestors = picture();
    EXPECT_NE(ancestors, descendants);
    QScrollBar *h = m_view->horizontalScrollBar(), *v = m_view->verticalScrollBar();
    const int x = h->value(), y = v->value();
    ASSERT_GT(h->maximum(), 0);
    h->setValue(x > h->maximum() / 2 ? 0 : h->maximum());
    v->setValue(y > v->maximum() / 2 ? 0 : v->maximum());
    EXPECT_NE(picture(), ancestors);
    h->setValue(x);
    v->setValue(y);
    EXPECT_EQ(picture(), ancestors);
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(2), nullptr, true, kKindDescendants));
    EXPECT_EQ(picture(), descendants);
}

// Generation stripes closer than two device pixels (a tree far larger than
// the window, seen whole) are drawn through a strip stretched over the
// window: the picture is the one the stripes drawn one by one across the
// window give (within the rounding of blending in the strip first: a few
// steps of a colour channel), upright and turned, with filled stripes and
// lines, lines only and fills only; stripes two pixels apart or more are
// drawn one by one either way.
TEST_F(RelTreeViewTest, DenseStripesDrawAsTheStripesOneByOne)
{
    Load(DiagramTest::Descendants(3, 7));
    struct Case
    {
        int orientation, background, boundaries, percent;   // zoom in hundredths of a percent
        bool dense;
    } cases[] = {
        {0, 0, 0, 100, true},  {0, 0, 0, 37, true},    {0, 0, 2, 100, true},   {0, 3, 0, 60, true},
        {1, 0, 0, 100, true},  {2, 1, 1, 45, true},    {0, 0, 0, 10000, false}, {1, 0, 0, 5000, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.orientation << " " << c.background << " " << c.boundaries << " "
                                        << c.percent);
        CRelTreeView::DefaultOptions().orientation = c.orientation;
        ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindDescendants));
        m_view->Options().background = c.background;
        m_view->Options().boundaries = c.boundaries;
        m_view->Geometry().SetZoomPercent(c.percent, false);
        m_view->CentreOnRoot(true);
        const CTreeOpts &o = m_view->Options();
        const int pitch = o.Dim(kDimStdBoxHeight) + o.Dim(kDimAlignedBand) + o.Dim(kDimUnalignedBand);
        const QPointF a = m_view->LogicalToClient(QPointF(0, 0)), b = m_view->LogicalToClient(QPointF(pitch, pitch));
        const double devicePitch = c.orientation == 1 || c.orientation == 2 ? std::abs(b.x() - a.x())
                                                                            : std::abs(b.y() - a.y());
        ASSERT_EQ(devicePitch < 2, c.dense) << devicePitch;
        if (!c.dense || m_view->viewport()->devicePixelRatioF() != 1)
            continue;   // drawn one by one either way
        // The picture once the paints after a zoom settled (the scroll ranges).
        const auto settled = [&](bool strips) {
            m_view->Painter().SetStripeStrips(strips);
            QImage last = LindorelTest::GrabImage(m_view->viewport());
            for (int i = 0; i < 8; ++i) {
                QImage next = LindorelTest::GrabImage(m_view->viewport());
                if (next == last)
                    break;
                last = std::move(next);
            }
            return last.convertToFormat(QImage::Format_RGB32);
        };
        const QImage strips = settled(true);
        const QImage whole = settled(false);
        m_view->Painter().SetStripeStrips(true);
        ASSERT_EQ(strips.size(), whole.size());
        int differ = 0, worst = 0;
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x) {
                const QRgb p = strips.pixel(x, y), q = whole.pixel(x, y);
                const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                        std::abs(qBlue(p) - qBlue(q))});
                worst = std::max(worst, d);
                differ += d > 8;
            }
        // Up to a window's edge line of pixels (where the strip's stretched
        // line meets the clip) may differ more.
        EXPECT_LE(differ, std::max(whole.width(), whole.height())) << "worst " << worst;
        // Something is drawn: not one colour over the window.
        bool drawn = false;
        for (int y = 0; y < whole.height() && !drawn; ++y)
            for (int x = 0; x < whole.width() && !drawn; ++x)
                drawn = whole.pixel(x, y) != whole.pixel(1, 1);
        EXPECT_TRUE(drawn);
    }
    CRelTreeView::DefaultOptions().orientation = 0;
}
