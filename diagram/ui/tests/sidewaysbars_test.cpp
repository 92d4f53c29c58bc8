// Bars dragged sideways in "Box && Bar" mode: a children's bar takes the
// children across with it (the family's children offset), an ancestor's bar
// his parents (his junction bar); the values stay through a saved chart read
// back, and Reset Branch Moves puts the bar back over its box.

#include "diagram/ui/chartfile.h"
#include "diagram/engine/rthelpers.h"
#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreeselect.h"
#include "diagram/ui/reltreegeometry.h"
#include "diagram/ui/reltreefiles.h"
#include "diagram/ui/tests/viewfixture.h"

#include "core/stdiofile.h"
#include "diagram/engine/rttree.h"
#include "testing/diagramfixture.h"

#include <QBuffer>
#include <QTest>

namespace {

using DiagramTest::Ged;

class SidewaysBarTest : public DiagramTest::ViewFixture
{
protected:
    void SetUp() override
    {
        MakeView(QSize(900, 700), QSize(1000, 1500));
        m_view->Geometry().SetZoomPercent(20000);
    }
    QWidget *Port() const { return m_view->viewport(); }
    CRtNode *BoxOf(const CRelTreeView &view, int person) const { return view.MainTree()->FindBox(Ind(person)); }
    QPoint Offset(QPoint client, int dx, int dy) const
    {
        const QPointF l = m_view->ClientToLogical(QPointF(client));
        return m_view->LogicalToClient(l + QPointF(dx, dy)).toPoint();
    }
    // The client point of a layout point, scrolled into the middle first.
    QPoint ClientOf(const CRtNode &box, QPoint layout)
    {
        const RtRect r = CRelTreeSelection::DrawnRect(box);
        const QSize c = m_view->ClientSize();
        m_view->ScrollPointTo(r.CentreX(), r.bottom, c.width() / 2, c.height() / 2, true);
        return m_view->LogicalToClient(QPointF(box.tree->group->orientation.ToDrawing(layout))).toPoint();
    }
    void Drag(QPoint from, QPoint to)
    {
        QTest::mousePress(Port(), Qt::LeftButton, {}, from);
        for (int i = 1; i <= 6; ++i)
            QTest::mouseMove(Port(), from + (to - from) * i / 6);
        QTest::mouseRelease(Port(), Qt::LeftButton, {}, to);
    }
    static QByteArray ChartBytes(const CRelTreeView &view)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        CUtStdioFile file(&buffer);
        view.Files().WriteChartFile(file, QStringLiteral("{ID}"), QStringLiteral("Bars"));
        return bytes;
    }
    static bool ReadChart(CRelTreeView &view, QByteArray bytes)
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        CUtStdioFile file(&buffer);
        try {
            RtChartHeader header;
            if (RtReadChartHeader(file, &header))
                return false;
            view.ReadChartFile(file, header.version, QStringLiteral("/charts/Bars.qkc"), 0);
        } catch (...) {
            return false;
        }
        return true;
    }
};

// A couple (1, 2) with two children (3, 4).
Ged SidewaysCouple()
{
    Ged g;
    g.AddPerson(0);
    g.AddPerson(1);
    g.AddPerson(0);
    g.AddPerson(1);
    const int f = g.AddFamily(1, 2);
    g.AddChild(f, 3);
    g.AddChild(f, 4);
    return g;
}

// Where the bar's far end stands across from its own box: the first
// child's centre from the family's mid point, or the parents' couple
// point from the ancestor's centre.
int SidewaysCrossOf(const CRtNode &box, const CRtNode *child)
{
    if (box.GetBoxKind() == kBoxFamily)
        return child->rect.CentreX() - static_cast<const CRtNodeFam &>(box).midX;
    const auto &a = static_cast<const CRtNodeAnc &>(box);
    return a.parents.CoupleX() - a.rect.CentreX();
}

int SidewaysStoredOf(const CRtNode &box)
{
    return box.GetBoxKind() == kBoxFamily ? static_cast<const CRtNodeFam &>(box).childrenOffset
                                          : static_cast<const CRtNodeAnc &>(box).junctionBar;
}

} // namespace

TEST_F(SidewaysBarTest, ABarDraggedSidewaysKeepsItsPlaceThroughASavedChart)
{
    struct Case
    {
        const char *name;
        int kind;
        int owner, child;   // the bar's box and a box it joins (family bars)
        int code;
        int dx, dy;
    };
    const Case cases[] = {
        {"children's bar right", kKindDescendants, 1, 3, 9, 150, -30},
        {"children's bar left", kKindDescendants, 1, 3, 9, -120, 0},
        {"ancestor's bar right", kKindAncestors, 2, 0, 12, 140, 20},
        {"ancestor's bar left", kKindAncestors, 3, 0, 12, -110, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.kind == kKindAncestors ? DiagramTest::Pedigree(3) : SidewaysCouple());
        ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, c.kind));
        m_view->SetMoveMode(CRelTreeView::kMoveBoxBar);
        m_view->SetEdited(false);
        CRtNode *box = BoxOf(*m_view, c.owner);
        ASSERT_NE(box, nullptr);
        const CRtNode *child = c.child ? BoxOf(*m_view, c.child) : nullptr;
        const int before = SidewaysCrossOf(*box, child);
        QPoint bar;
        if (c.code == 9) {
            const auto *f = static_cast<const CRtNodeFam *>(box);
            bar = ClientOf(*box, QPoint(f->midX, f->lineY));
        } else {
            const auto *a = static_cast<const CRtNodeAnc *>(box);
            bar = ClientOf(*box, QPoint((a->rect.CentreX() + a->parents.CoupleX()) / 2, a->junctionY));
        }
        CRtHitInfo hit;
        ASSERT_EQ(m_view->Selection().HitTest(hit, bar), c.code);
        Drag(bar, Offset(bar, c.dx, c.dy));
        box = BoxOf(*m_view, c.owner);
        child = c.child ? BoxOf(*m_view, c.child) : nullptr;
        EXPECT_TRUE(m_view->IsEdited());
        const int stored = SidewaysStoredOf(*box);
        EXPECT_NEAR(stored, c.dx, 6);
        EXPECT_EQ(SidewaysCrossOf(*box, child), before + stored);
        // A picture for a person to look at, only when asked for.
        if (const QString dir = qEnvironmentVariable("LINDOREL_BAR_SHOTS"); !dir.isEmpty()) {
            m_view->grab().save(dir + QStringLiteral("/bar-%1.png").arg(&c - cases));
        }

        // Written and read back: the same offset, the same drawing, and
        // written again the same bytes.
        const QByteArray bytes = ChartBytes(*m_view);
        CRelTreeView reopened;
        reopened.resize(900, 700);
        ASSERT_TRUE(ReadChart(reopened, bytes));
        const CRtNode *again = BoxOf(reopened, c.owner);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(SidewaysStoredOf(*again), stored);
        EXPECT_EQ(SidewaysCrossOf(*again, c.child ? BoxOf(reopened, c.child) : nullptr), before + stored);
        EXPECT_EQ(ChartBytes(reopened), bytes);

        // Reset Branch Moves puts the bar back over its box.
        m_view->Selection().SelectBox(box, true, true, true, false);
        EXPECT_TRUE(m_view->ResetChildBars());
        box = BoxOf(*m_view, c.owner);
        EXPECT_EQ(SidewaysStoredOf(*box), 0);
        EXPECT_EQ(SidewaysCrossOf(*box, c.child ? BoxOf(*m_view, c.child) : nullptr), before);
        m_view->SetMoveMode(CRelTreeView::kMoveOff);
    }
}
