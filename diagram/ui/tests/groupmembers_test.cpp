// Members of a drawn-item group under the mouse in the Diagram Window: the
// hit test names the member hit, a click on a selected group picks out a
// text-along-a-segment member (drawn with the corners of its text band), one
// member at a time, and the Format sheet and a double click then work on it;
// members that may not be selected by themselves stay with their group.

#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreeselect.h"
#include "diagram/ui/reltreegeometry.h"
#include "diagram/ui/reltreedragstate.h"
#include "diagram/ui/tests/viewfixture.h"

#include "diagram/engine/rthelpers.h"
#include "diagram/engine/rtitempie.h"
#include "diagram/engine/rtitems.h"
#include "diagram/engine/rtlayer.h"
#include "testing/diagramfixture.h"
#include "testing/grab.h"

#include <QColor>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <vector>

using DiagramTest::Ged;

namespace {

class GroupMembersTest : public DiagramTest::ViewFixture
{
protected:
    void SetUp() override
    {
        MakeView(QSize(900, 700), QSize(1000, 1500));
        m_view->BuildEmptyDiagram();
        m_view->Geometry().SetZoomPercent(10000);
        // A fan-like group: the top and the bottom segment of one circle
        // (texts along segments), a rectangle beside them, and a nested
        // group holding the left segment.
        auto group = std::make_unique<CRtItemGroup>();
        m_top = static_cast<CRtItemTextPie *>(group->AppendChild(Segment(450, 3150)));
        m_bottom = static_cast<CRtItemTextPie *>(group->AppendChild(Segment(2250, 1350)));
        auto rect = std::make_unique<CRtItemRect>();
        rect->rect = RtRect{500, 100, 700, -100};
        m_rect = group->AppendChild(std::move(rect));
        auto inner = std::make_unique<CRtItemGroup>();
        m_left = static_cast<CRtItemTextPie *>(inner->AppendChild(Segment(3150, 2250)));
        m_inner = group->AppendChild(std::move(inner));
        m_group = static_cast<CRtItemGroup *>(m_view->Selection().AddItem(std::move(group)));
        m_view->SetEdited(false);
    }

    static std::unique_ptr<CRtLayer> Segment(int to, int from)
    {
        auto pie = std::make_unique<CRtItemTextPie>();
        pie->rect = RtRect{-400, 400, 400, -400};
        pie->toAngle = to;
        pie->fromAngle = from;
        pie->margins[0] = 100;
        pie->margins[2] = 200;
        pie->text.SetText(QString());
        return pie;
    }

    QWidget *Port() const { return m_view->viewport(); }
    QPoint At(QPoint logical) const { return m_view->LogicalToClient(QPointF(logical)).toPoint(); }
    void Click(QPoint logical, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::mouseClick(Port(), Qt::LeftButton, mods, At(logical));
    }
    std::vector<CRtLayer *> Picked() const
    {
        std::vector<CRtLayer *> out;
        for (CRtLayer *m : {static_cast<CRtLayer *>(m_top), static_cast<CRtLayer *>(m_bottom), m_rect, m_inner,
                            static_cast<CRtLayer *>(m_left)})
            if (m->IsSelected())
                out.push_back(m);
        return out;
    }
    // How many corners of the segment's text band show the grey square.
    int GreyCorners(const CRtItemTextPie &pie) const
    {
        const QImage shot = LindorelTest::GrabImage(Port());
        int found = 0;
        for (const QPoint &corner : pie.TextBandCorners()) {
            const QPoint c = At(pie.ItemToDiagram(corner));
            bool grey = false;
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    grey = grey || QColor(shot.pixel(c + QPoint(dx, dy))) == QColor(128, 128, 128);
            found += grey;
        }
        return found;
    }

    CRtItemGroup *m_group = nullptr;
    CRtItemTextPie *m_top = nullptr, *m_bottom = nullptr, *m_left = nullptr;
    CRtLayer *m_rect = nullptr, *m_inner = nullptr;
};

TEST_F(GroupMembersTest, HitTestNamesTheMemberHit)
{
    struct Case {
        QPoint at;
        CRtLayer *member;
    };
    const Case cases[] = {
        {QPoint(0, 300), m_top}, {QPoint(0, -300), m_bottom}, {QPoint(600, 0), m_rect},
        {QPoint(-300, 0), m_left},   // inside the nested group: the innermost item
    };
    for (const Case &c : cases) {
        CRtHitInfo hit;
        CRtLayer *layer = nullptr, *member = nullptr;
        EXPECT_EQ(m_view->Selection().HitTest(hit, At(c.at), &layer, &member), 4) << c.at.x() << "," << c.at.y();
        EXPECT_EQ(layer, m_group);
        EXPECT_EQ(member, c.member) << c.at.x() << "," << c.at.y();
    }
    CRtHitInfo hit;
    CRtLayer *layer = m_group, *member = m_top;
    EXPECT_EQ(m_view->Selection().HitTest(hit, At(QPoint(2000, 2000)), &layer, &member), 0);
    EXPECT_EQ(layer, nullptr);
    EXPECT_EQ(member, nullptr);
}

// The first click selects the group alone; a click on the selected group
// picks out the segment under the mouse, one at a time; a member that may
// not be selected by itself is not; a click outside lets go of all.
TEST_F(GroupMembersTest, ClickOnSelectedGroupPicksOutTheSegment)
{
    Click(QPoint(0, 300));
    EXPECT_TRUE(m_group->IsSelected());
    EXPECT_TRUE(Picked().empty()) << "the first click selects the group only";
    EXPECT_EQ(m_view->Selection().FormatTargets(), std::vector<CRtLayer *>{m_group});
    EXPECT_EQ(GreyCorners(*m_top), 0);

    Click(QPoint(0, 300));
    EXPECT_TRUE(m_group->IsSelected());
    EXPECT_EQ(Picked(), std::vector<CRtLayer *>{m_top});
    EXPECT_EQ(m_view->Selection().FormatTargets(), std::vector<CRtLayer *>{m_top});
    EXPECT_EQ(m_view->Selection().SelectedItems(), std::vector<CRtLayer *>{m_group}) << "the group stays the selected item";
    EXPECT_EQ(GreyCorners(*m_top), 4) << "the picked segment shows its text band";
    EXPECT_EQ(GreyCorners(*m_bottom), 0);

    Click(QPoint(0, -300));
    EXPECT_EQ(Picked(), std::vector<CRtLayer *>{m_bottom}) << "one member at a time";
    EXPECT_EQ(GreyCorners(*m_top), 0);
    EXPECT_EQ(GreyCorners(*m_bottom), 4);

    Click(QPoint(-300, 0));
    EXPECT_EQ(Picked(), std::vector<CRtLayer *>{m_left}) << "a segment in a nested group";
    EXPECT_EQ(m_view->Selection().FormatTargets(), std::vector<CRtLayer *>{m_left});

    Click(QPoint(600, 0));
    EXPECT_TRUE(Picked().empty()) << "a rectangle is not selected by itself";
    EXPECT_TRUE(m_group->IsSelected());
    EXPECT_EQ(m_view->Selection().FormatTargets(), std::vector<CRtLayer *>{m_group});

    Click(QPoint(0, 300));
    Click(QPoint(2000, 2000));
    EXPECT_FALSE(m_group->IsSelected());
    EXPECT_TRUE(Picked().empty()) << "an unselected group holds no picked member";
    EXPECT_EQ(GreyCorners(*m_top), 0);
}

// Ctrl+click selects the group and picks out the segment at once, and
// unselects both on the second press; dragging by a picked segment moves the
// whole group and keeps the segment picked.
TEST_F(GroupMembersTest, CtrlClickAndDragKeepTheGroupTogether)
{
    Click(QPoint(0, -300), Qt::ControlModifier);
    EXPECT_TRUE(m_group->IsSelected());
    EXPECT_EQ(Picked(), std::vector<CRtLayer *>{m_bottom});
    Click(QPoint(0, -300), Qt::ControlModifier);
    EXPECT_FALSE(m_group->IsSelected());
    EXPECT_TRUE(Picked().empty());

    Click(QPoint(0, 300));
    Click(QPoint(0, 300));
    ASSERT_EQ(Picked(), std::vector<CRtLayer *>{m_top});
    const RtRect rect = static_cast<CRtItemRect *>(m_rect)->rect;
    const QPoint from = At(QPoint(0, 300));
    QTest::mousePress(Port(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(Port(), At(QPoint(30, 300)));
    QTest::mouseMove(Port(), At(QPoint(100, 300)));
    QTest::mouseRelease(Port(), Qt::LeftButton, Qt::NoModifier, At(QPoint(100, 300)));
    EXPECT_NEAR(static_cast<CRtItemRect *>(m_rect)->rect.left, rect.left + 100, 4) << "the group moved as one";
    EXPECT_NEAR(m_top->rect.left, -300, 4);
    EXPECT_TRUE(m_view->IsEdited());
    EXPECT_EQ(Picked(), std::vector<CRtLayer *>{m_top});
}

// A double click on a picked segment asks for the properties of the person
// it is about (a fan chart's segment: a relative of the chart's root), though
// the group holds segments about others too.
TEST_F(GroupMembersTest, DoubleClickOnPickedSegmentShowsItsPerson)
{
    Ged g;
    g.AddPerson(0);   // 1, the root
    g.AddPerson(0);   // 2, his father
    g.AddPerson(1);   // 3, his mother
    g.AddChild(g.AddFamily(2, 3), 1);
    Load(g);
    m_top->basePersonId = 1;
    m_top->relation = QStringLiteral("%INDI.FAMC>WIFE>%");
    m_bottom->basePersonId = 1;
    std::vector<CRecordNode *> asked;
    QObject::connect(m_view.get(), &CRelTreeView::recordPropertiesRequested, m_view.get(),
                     [&asked](CRecordNode *record) { asked.push_back(record); });
    Click(QPoint(0, 300));
    Click(QPoint(0, 300));
    ASSERT_EQ(Picked(), std::vector<CRtLayer *>{m_top});
    // (Else the double click would open the Format sheet.)
    ASSERT_EQ(RtLinkedPersonId(m_top), 3);
    QTest::mouseDClick(Port(), Qt::LeftButton, Qt::NoModifier, At(QPoint(0, 300)));
    EXPECT_EQ(asked, std::vector<CRecordNode *>{Ind(3)});
}

} // namespace
