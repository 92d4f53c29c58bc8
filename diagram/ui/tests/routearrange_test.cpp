// One route of a diagram made the diagram's subject (How Related's new
// diagrams): the families along it brought forward, and the boxes off it
// hidden by kind, whatever other routes they carry.

#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreepaths.h"
#include "diagram/ui/tests/viewfixture.h"

#include "diagram/engine/rttree.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "testing/diagramfixture.h"

namespace {

using DiagramTest::Ged;

class RouteArrangeTest : public DiagramTest::ViewFixture
{
protected:
    void SetUp() override { MakeView(QSize(800, 600), QSize(2500, 3300)); }
    CRtNode *BoxOf(int person) const { return m_view->MainTree()->FindBox(Ind(person)); }
};

// A couple (1, 2) with the children 3, 4 and 5; 5 married to 6.
Ged ThreeChildren()
{
    Ged g;
    for (int sex : {0, 1, 0, 1, 0, 1})
        g.AddPerson(sex);
    const int f = g.AddFamily(1, 2);
    for (int c : {3, 4, 5})
        g.AddChild(f, c);
    g.AddFamily(5, 6);
    return g;
}

} // namespace

// Route A runs 3 - 1 (with 2) - 4; route B marks 5 only. Hiding off route A
// by siblings hides 5's branch although B runs there; by spouses it hides
// 5's wife 6, and with her 5's marriage (a spouse box hides with its
// family's box). Off route B, 5 and his wife stay (her family's box is on
// the route), and so do the root and its partner.
TEST_F(RouteArrangeTest, HidingOffOneRouteFollowsTheChoices)
{
    const struct
    {
        bool siblings, spouses, routeA;
        std::vector<int> shown, hidden;
    } cases[] = {
        {true, false, true, {1, 2, 3, 4}, {5, 6}},
        {false, true, true, {1, 2, 3, 4}, {5, 6}},
        {true, true, false, {1, 2, 5, 6}, {3, 4}},
        {false, false, true, {1, 2, 3, 4, 5, 6}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.siblings << c.spouses << c.routeA);
        Load(ThreeChildren());
        ASSERT_TRUE(m_view->BuildDiagramFromRootCouple(Ind(1)->GetNextSpouseFamily(), true, kKindDescendants));
        for (int p = 1; p <= 6; ++p)
            ASSERT_TRUE(BoxOf(p) && BoxOf(p)->visible) << p;
        const int a = m_view->Paths().AddRoute(), b = m_view->Paths().AddRoute();
        for (int p : {3, 1, 2, 4})
            BoxOf(p)->AddRoute(a);
        BoxOf(5)->AddRoute(b);
        m_view->SetEdited(false);
        m_view->Paths().HideBoxesOffRoute(c.routeA ? a : b, c.siblings, c.spouses);
        for (int p : c.shown)
            EXPECT_TRUE(BoxOf(p) && BoxOf(p)->visible) << p;
        for (int p : c.hidden)
            EXPECT_EQ(BoxOf(p), nullptr) << p;
        EXPECT_EQ(m_view->IsEdited(), !c.hidden.empty());
    }
}

// A man with two wives, spouses in their own boxes: the route runs down
// through the second marriage's child. Arranging the route makes that
// marriage the man's shown family and moves the route's mark onto it.
TEST_F(RouteArrangeTest, ArrangingBringsTheRouteFamilyForward)
{
    Ged g;
    for (int sex : {0, 1, 1, 0, 1})
        g.AddPerson(sex);
    g.AddChild(g.AddFamily(1, 2), 4);
    g.AddChild(g.AddFamily(1, 3), 5);
    Load(g);
    CRelTreeView::DefaultOptions().spouseOption = 2;
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindDescendants));
    auto *shown = static_cast<CRtNodeFam *>(BoxOf(1));
    ASSERT_TRUE(shown && shown->GetBoxKind() == kBoxFamily);
    CRtSet *set = shown->set;
    ASSERT_EQ(set->boxes.size(), 2u);
    ASSERT_EQ(set->GetCurrentBox(), shown);
    // The marriage that is not the man's shown box, and its child.
    CRtNodeFam *other = set->boxes[0].get() == shown ? set->boxes[1].get() : set->boxes[0].get();
    ASSERT_FALSE(other->current);
    ASSERT_EQ(other->expansion, kExpShown);
    ASSERT_FALSE(other->childSets.empty());
    CRtNode *child = other->childSets.front()->boxes.front().get();
    ASSERT_TRUE(child && child->visible);
    const int id = m_view->Paths().AddRoute();
    ASSERT_TRUE(child->AddRoute(id));
    ASSERT_TRUE(shown->AddRoute(id));

    m_view->Paths().ArrangeRouteBoxes(id);
    EXPECT_EQ(set->GetCurrentBox(), other);
    EXPECT_TRUE(other->HasRoute(id));
    EXPECT_FALSE(shown->HasRoute(id)) << "the mark went with the person's box";
    EXPECT_TRUE(other->visible);
    EXPECT_FALSE(shown->visible);
    EXPECT_TRUE(child->HasRoute(id));
    EXPECT_TRUE(child->visible);

    // Nothing left to bring forward: arranging again changes nothing.
    m_view->Paths().ArrangeRouteBoxes(id);
    EXPECT_EQ(set->GetCurrentBox(), other);
    // An unknown route changes nothing either.
    m_view->Paths().ArrangeRouteBoxes(id + 100);
    EXPECT_EQ(set->GetCurrentBox(), other);
}
