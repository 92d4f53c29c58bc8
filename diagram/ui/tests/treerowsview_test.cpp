// A whole tree's rows in the Diagram Window: the tree's bar dragged below its
// band top takes the rows down with it and detaches them, and the chart keeps
// them there; within the row the bar offers its place back, rows included;
// Attach to Row on a root-row box attaches them. A couple moved apart in
// fixed-point moving is widened first. Box pictures go to the loader root
// first, then the boxes in sight, then the rest, while "Loading..." shows.

#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreeselect.h"
#include "diagram/ui/reltreegeometry.h"
#include "diagram/ui/reltreefiles.h"
#include "diagram/ui/reltreedrag.h"
#include "diagram/ui/tests/viewfixture.h"

#include "core/startup.h"
#include "core/stdiofile.h"
#include "core/ui/messageservice.h"
#include "diagram/engine/rthelpers.h"
#include "diagram/engine/rtpersonbox.h"
#include "diagram/engine/rttreebars.h"
#include "diagram/ui/chartfile.h"
#include "media/pictureloader.h"
#include "model/records/mediaobject.h"
#include "testing/diagramfixture.h"
#include "ui/commands/commandids.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <set>

using DiagramTest::Ged;
using DiagramTest::UncleFamily;

namespace {

class TreeRowsViewTest : public DiagramTest::ViewFixture
{
protected:
    void SetUp() override
    {
        MakeView(QSize(900, 700), QSize(1000, 1500));
        m_view->Geometry().SetZoomPercent(10000);
    }

    void BuildUncle()
    {
        Load(UncleFamily());
        ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAllRelatives));
        group = m_view->MainTree();
        main = group->mainTree.get();
        father = main->parents.father.get();
        ASSERT_TRUE(father && father->siblingTree);
        sub = father->siblingTree.get();
        m_view->SetMoveMode(CRelTreeView::kMoveBoxBar);
    }

    QWidget *Port() const { return m_view->viewport(); }
    QPoint Client(QPoint layout)
    {
        const QPoint drawn = group->orientation.ToDrawing(layout);
        const QSize c = m_view->ClientSize();
        m_view->ScrollPointTo(drawn.x(), drawn.y(), c.width() / 2, c.height() / 2, true);
        return m_view->LogicalToClient(QPointF(drawn)).toPoint();
    }
    QPoint BarPoint(const CRtTree &tree)
    {
        RtTreeBar bar;
        EXPECT_TRUE(RtTreeBarOf(tree, &bar));
        return Client(QPoint((bar.x0 + bar.x1) / 2, bar.y));
    }
    QPoint Towards(QPoint client, int along) const
    {
        const QPointF l = m_view->ClientToLogical(QPointF(client));
        return m_view->LogicalToClient(l + QPointF(0, along)).toPoint();
    }
    void Drag(QPoint from, int along)
    {
        QTest::mousePress(Port(), Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(Port(), Towards(from, along / 3));
        QTest::mouseMove(Port(), Towards(from, along));
        QTest::mouseRelease(Port(), Qt::LeftButton, Qt::NoModifier, Towards(from, along));
    }
    const CRtNode *BoxOf(int person) const { return group->FindBox(Ind(person)); }

    static QByteArray ChartBytes(const CRelTreeView &view)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        CUtStdioFile file(&buffer);
        view.Files().WriteChartFile(file, QStringLiteral("{PROJECT-ID}"), QStringLiteral("Gwynne"));
        return bytes;
    }
    static void ReadChart(CRelTreeView &view, QByteArray bytes)
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        CUtStdioFile file(&buffer);
        RtChartHeader header;
        ASSERT_EQ(RtReadChartHeader(file, &header), 0);
        view.ReadChartFile(file, header.version, QStringLiteral("/charts/Rows.qkc"), 0);
    }

    CRtTreeGroup *group = nullptr;
    CRtTree *main = nullptr, *sub = nullptr;
    CRtNodeAnc *father = nullptr;
};

} // namespace

// The main tree's bar dragged down past its band top: the root goes down
// with it by the distance past the band top, detached from the bands; his
// parents stay. Dragged back up past the band top the row comes back up and
// the bar rises. Saved and reopened, the chart stands the same and writes
// the same bytes. (A sibling sub-tree's bar: siblingrowsview_test.cpp.)
TEST_F(TreeRowsViewTest, TreeBarDraggedBelowItsBandTopLowersTheRows)
{
    BuildUncle();
    const int rootTop = BoxOf(1)->rect.top, fatherTop = father->rect.top;
    const QByteArray untouched = ChartBytes(*m_view);
    m_view->SetEdited(false);

    Drag(BarPoint(*main), -150);
    EXPECT_NEAR(main->rootRowOffset, 150, 4);
    EXPECT_FALSE(main->RowsAttached());
    EXPECT_EQ(main->parentsOffsetY, 0);
    EXPECT_EQ(BoxOf(1)->rect.top, rootTop - main->rootRowOffset);
    EXPECT_EQ(father->rect.top, fatherTop);
    EXPECT_TRUE(m_view->IsEdited());
    CRtHitInfo hit;
    EXPECT_EQ(m_view->Selection().HitTest(hit, BarPoint(*main)), kHitTreeBar) << "the bar went down with the rows";

    // Saved and reopened: where it was, and the same bytes again.
    const QByteArray saved = ChartBytes(*m_view);
    EXPECT_NE(saved, untouched);
    CRelTreeView fresh;
    fresh.resize(900, 700);
    RtPrinterPage page;
    page.dpiX = page.dpiY = 300;
    page.horzRes = page.physW = 1000;
    page.vertRes = page.physH = 1500;
    fresh.SetPrinterPage(page);
    ASSERT_NO_FATAL_FAILURE(ReadChart(fresh, saved));
    ASSERT_TRUE(fresh.MainTree());
    const CRtNode *reread = fresh.MainTree()->FindBox(Ind(1));
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->rect.top, BoxOf(1)->rect.top);
    EXPECT_EQ(ChartBytes(fresh), saved);

    // Back up past the band top: the row is back, the bar rises.
    Drag(BarPoint(*main), main->rootRowOffset + 20);
    EXPECT_EQ(main->rootRowOffset, 0);
    EXPECT_NEAR(main->parentsOffsetY, 20, 4);
    EXPECT_EQ(BoxOf(1)->rect.top, rootTop);
}

// Within the row: the bar of a tree whose rows are lowered offers its place
// back (Cancel keeps all, OK attaches the rows and clears the offset) and is
// not dragged; Attach to Row on the root's box attaches detached rows.
TEST_F(TreeRowsViewTest, LoweredRowsGoBackWithinTheRowAndByAttachToRow)
{
    BuildUncle();
    const int rootTop = BoxOf(1)->rect.top;
    Drag(BarPoint(*main), -100);
    const int lowered = main->rootRowOffset;
    ASSERT_GT(lowered, 80);
    m_view->Drag().SetMoveWithinRow(true);
    for (int answer : {kIdCancel, kIdOk}) {
        SCOPED_TRACE(answer);
        CUtMessageScript script({answer});
        Drag(BarPoint(*main), -30);
        ASSERT_EQ(script.Count(), 1);
        EXPECT_TRUE(script.Texts().value(0).contains(QStringLiteral("re-attach it")));
        EXPECT_EQ(main->rootRowOffset, answer == kIdOk ? 0 : lowered) << "no drag either way";
        EXPECT_EQ(main->RowsAttached(), answer == kIdOk);
    }
    EXPECT_EQ(BoxOf(1)->rect.top, rootTop);
    // Within the row the bar stops at its band top.
    {
        CUtMessageScript none;
        Drag(BarPoint(*main), -200);
        EXPECT_EQ(none.Count(), 0);
        EXPECT_EQ(main->rootRowOffset, 0);
    }

    // Detached rows and Attach to Row on the root's box.
    m_view->Drag().SetMoveWithinRow(false);
    Drag(BarPoint(*main), -60);
    ASSERT_FALSE(main->RowsAttached());
    CRtNode *root = const_cast<CRtNode *>(BoxOf(1));
    m_view->Selection().SelectBox(root, true, true, true, false);
    bool enabled = false, checked = true;
    QString text;
    m_view->OnUpdateBoxCommand(CommandId::DiagramAttachToRow, &enabled, &checked, &text);
    EXPECT_TRUE(enabled);
    EXPECT_FALSE(checked) << "the root's rows are detached";
    EXPECT_TRUE(m_view->OnBoxCommand(CommandId::DiagramAttachToRow));
    EXPECT_TRUE(main->RowsAttached());
    m_view->OnUpdateBoxCommand(CommandId::DiagramAttachToRow, &enabled, &checked, &text);
    EXPECT_TRUE(checked);
}

// Fixed-point moving between the root's grandfathers: the couple where their
// lines meet (the root's parents) is widened as the move starts, then moves
// apart with the mouse.
TEST_F(TreeRowsViewTest, FixedPointMoveWidensTheCouple)
{
    Load(DiagramTest::Pedigree(4));
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    group = m_view->MainTree();
    CRtParentPair &pair = group->mainTree->parents;
    ASSERT_TRUE(pair.father && pair.mother);
    const int width = pair.mother->rect.CentreX() - pair.father->rect.CentreX();
    m_view->SetMoveMode(CRelTreeView::kMoveBoxBar);
    auto centre = [&](int person) {
        const RtRect r = CRelTreeSelection::DrawnRect(*BoxOf(person));
        const QSize c = m_view->ClientSize();
        m_view->ScrollPointTo(r.CentreX(), r.bottom + r.Height() / 2, c.width() / 2, c.height() / 2, true);
        return m_view->Selection().BoxCentreClient(*BoxOf(person));
    };
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::AltModifier, centre(4));
    ASSERT_EQ(m_view->Drag().FixedPointBox(), BoxOf(4));
    const QPoint at = centre(7);
    QTest::mousePress(Port(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseMove(Port(), at + QPoint(20, 0));
    QTest::mouseMove(Port(), at + QPoint(60, 0));
    QTest::mouseRelease(Port(), Qt::LeftButton, Qt::NoModifier, at + QPoint(60, 0));
    EXPECT_TRUE(pair.Widened());
    const int spacing = pair.father->extraSpacing + pair.mother->extraSpacing;
    EXPECT_GT(spacing, 0);
    EXPECT_GT(pair.mother->rect.CentreX() - pair.father->rect.CentreX(), width);
}

// A diagram whose boxes all have pictures: the root's picture is asked for
// first, then those of the boxes in sight, then the rest; meanwhile the
// window says its pictures are loading, and once they are in it no longer
// does.
TEST_F(TreeRowsViewTest, PicturesLoadRootFirstThenInSight)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Ged g;
    const int root = g.AddPerson(0), wife = g.AddPerson(1);
    const int family = g.AddFamily(root, wife);
    for (int i = 0; i < 24; ++i)
        g.AddChild(family, g.AddPerson(i % 2));
    for (size_t i = 1; i < g.people.size(); ++i) {
        const QString file = dir.path() + QStringLiteral("/p%1.png").arg(i);
        QImage image(30, 40, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(int(i * 13 % 360), 200, 200));
        ASSERT_TRUE(image.save(file));
        g.people[i].extra = "1 OBJE\n2 FILE " + file.toUtf8() + "\n2 FORM png\n";
    }
    Load(g);
    CRelTreeView::DefaultOptions().pictureIndex = 1;
    m_view->resize(500, 400);
    std::vector<QString> order;
    CRtPersonBoxes::onRequestSent = [&order](const CPictureRequest &r) { order.push_back(r.path); };
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(root), nullptr, true, kKindDescendants));
    EXPECT_TRUE(m_view->PicturesLoading());
    QTest::qWait(20);
    CRtPersonBoxes::onRequestSent = nullptr;
    group = m_view->MainTree();

    auto fileOf = [&](int person) { return dir.path() + QStringLiteral("/p%1.png").arg(person); };
    ASSERT_GE(order.size(), 26u);
    EXPECT_EQ(order[0], fileOf(root));
    EXPECT_EQ(order[1], fileOf(wife));
    // Every picture of a box in sight went before any other.
    const QSize c = m_view->ClientSize();
    const QRectF sight = QRectF(m_view->ClientToLogical(QPointF(0, 0)),
                                m_view->ClientToLogical(QPointF(c.width(), c.height())))
                             .normalized();
    std::set<QString> inSight;
    for (const CRtNode *n : group->VisibleBoxes()) {
        const RtRect d = CRelTreeSelection::DrawnRect(*n);
        if (n->picture && QRectF(QPointF(d.left, d.bottom), QPointF(d.right, d.top)).normalized().intersects(sight))
            inSight.insert(n->picture->media->GetFilePath());
    }
    ASSERT_GT(inSight.size(), 2u);
    ASSERT_LT(inSight.size(), 26u) << "some boxes out of sight";
    size_t lastInSight = 0, firstOther = order.size();
    for (size_t i = 0; i < order.size(); ++i) {
        if (inSight.count(order[i]))
            lastInSight = i;
        else
            firstOther = std::min(firstOther, i);
    }
    EXPECT_LT(lastInSight, firstOther);

    ASSERT_TRUE(CPictureLoader::WaitIdle(20000));
    for (int i = 0; i < 100 && m_view->PicturesLoading(); ++i)
        QTest::qWait(20);
    EXPECT_FALSE(m_view->PicturesLoading());
    CRelTreeView::DefaultOptions().pictureIndex = 0;
}
