// Relationship paths walked through a diagram's boxes and marked as routes:
// the colours of traced routes, a hidden partner ending the walk, a closed
// branch opened only when allowed, and hiding what lies off the route.

#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreepaths.h"
#include "diagram/ui/reltreecommands.h"
#include "diagram/ui/tests/viewfixture.h"

#include "diagram/engine/rttree.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/relations/relpathlist.h"
#include "testing/diagramfixture.h"

namespace {

using DiagramTest::Ged;

class RelTreePathsTest : public DiagramTest::ViewFixture
{
protected:
    void SetUp() override
    {
        MakeView(QSize(800, 600), QSize(2500, 3300));
    }

    CRtNode *BoxOf(int person) const { return m_view->MainTree()->FindBox(Ind(person)); }
    // The family whose only child is `child`'s record.
    static CFamRec *ParentsOf(int child) { return Ind(child)->GetNextParentFamily(); }
    // A path from `start` through (kind, person) steps; a parent step passes
    // through the previous person's parents' family.
    static CRelPath Path(int start, const std::vector<std::pair<int, int>> &steps)
    {
        CRelPath path;
        path.AddStep({CRTypeStep::kStart, Ind(start), nullptr});
        int previous = start;
        for (auto [kind, person] : steps) {
            CFamRec *family = kind == CRTypeStep::kParent ? ParentsOf(previous) : ParentsOf(person);
            path.AddStep({kind, Ind(person), family});
            previous = person;
        }
        return path;
    }

};

}   // namespace

// Each traced route takes the next colour: red, green, blue, ... and the
// tenth is red again; every box of the way carries it.
TEST_F(RelTreePathsTest, TracedRoutesCycleThroughNineColours)
{
    Load(DiagramTest::Pedigree(3));   // 1's parents 2, 3; 2's 4, 5
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    const CRelPath path = Path(1, {{CRTypeStep::kParent, 2}, {CRTypeStep::kParent, 4}});
    CRelTreePaths::TraceColourCounter() = -1;
    std::vector<QRgb> colours;
    for (int i = 0; i < 10; ++i) {
        bool complete = false;
        const int id = m_view->Paths().TracePath(&path, 0, nullptr, false, false, &complete, false);
        ASSERT_NE(id, 0);
        EXPECT_TRUE(complete);
        colours.push_back(m_view->Paths().FindRoute(id)->colour);
        for (int p : {1, 2, 4})
            EXPECT_TRUE(BoxOf(p)->HasRoute(id)) << p;
        for (int p : {3, 5})
            EXPECT_FALSE(BoxOf(p)->HasRoute(id)) << p;
    }
    EXPECT_EQ(colours[0], qRgb(255, 0, 0));
    EXPECT_EQ(colours[1], qRgb(0, 255, 0));
    EXPECT_EQ(colours[2], qRgb(0, 0, 255));
    EXPECT_EQ(colours[8], qRgb(127, 0, 127));
    EXPECT_EQ(colours[9], qRgb(255, 0, 0));
    EXPECT_EQ(m_view->Routes().size(), 10u);

    // A route given is extended, not replaced; a test-only walk marks nothing.
    const int first = m_view->Routes().front().id;
    bool complete = false;
    EXPECT_EQ(m_view->Paths().TracePath(&path, first, nullptr, false, true, &complete, false), 0);
    EXPECT_TRUE(complete);
    EXPECT_EQ(m_view->Routes().size(), 10u);
    // A path that does not start at the start box gives nothing.
    const CRelPath other = Path(2, {{CRTypeStep::kParent, 4}});
    EXPECT_EQ(m_view->Paths().TracePath(&other, 0, nullptr, false, false, &complete, false), 0);
    EXPECT_FALSE(complete);
    EXPECT_EQ(m_view->Paths().FindBoxForPaths(&other, nullptr, nullptr), BoxOf(2));
}

// A spouse step to a hidden partner fails; the start stays marked.
TEST_F(RelTreePathsTest, HiddenSpouseStopsTheWalkWithTheStartMarked)
{
    Load(DiagramTest::Pedigree(3));
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    CRtNode *father = BoxOf(2);
    CRtNode *mother = BoxOf(3);
    ASSERT_TRUE(father && mother);
    CRelPath path;
    path.AddStep({CRTypeStep::kStart, Ind(2), nullptr});
    path.AddStep({CRTypeStep::kPartner, Ind(3), ParentsOf(1)});

    bool complete = false;
    const int shown = m_view->Paths().TracePath(&path, 0, father, false, false, &complete, false);
    EXPECT_NE(shown, 0) << "the partner is shown";
    EXPECT_TRUE(mother->HasRoute(shown));

    ASSERT_TRUE(mother->Hide(true, false));
    const size_t before = m_view->Routes().size();
    EXPECT_EQ(m_view->Paths().TracePath(&path, 0, father, false, false, &complete, false), 0);
    EXPECT_FALSE(complete);
    ASSERT_EQ(m_view->Routes().size(), before + 1) << "the route stays";
    const int failed = m_view->Routes().back().id;
    EXPECT_TRUE(father->HasRoute(failed));
    EXPECT_FALSE(mother->HasRoute(failed));
}

// A parent step above a closed branch opens it only while marking with
// opening allowed.
TEST_F(RelTreePathsTest, ClosedBranchOpensOnlyWhenAllowed)
{
    Load(DiagramTest::Pedigree(4));
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    CRtNode *father = BoxOf(2);
    ASSERT_TRUE(father && BoxOf(4));
    m_view->BoxCommands().ToggleBranch(father);
    ASSERT_EQ(father->expansion, int(kExpHidden));
    ASSERT_EQ(BoxOf(4), nullptr) << "the grandparents are hidden";
    const CRelPath path = Path(1, {{CRTypeStep::kParent, 2}, {CRTypeStep::kParent, 4}, {CRTypeStep::kParent, 8}});

    bool complete = true;
    EXPECT_EQ(m_view->Paths().TracePath(&path, 0, nullptr, true, true, &complete, false), 0);
    EXPECT_FALSE(complete) << "a test never opens";
    EXPECT_EQ(father->expansion, int(kExpHidden));
    EXPECT_EQ(m_view->Paths().TracePath(&path, 0, nullptr, false, false, &complete, false), 0);
    EXPECT_FALSE(complete) << "not allowed to open";
    EXPECT_EQ(father->expansion, int(kExpHidden));

    const int id = m_view->Paths().TracePath(&path, 0, nullptr, true, false, &complete, false);
    ASSERT_NE(id, 0);
    EXPECT_TRUE(complete);
    EXPECT_EQ(father->expansion, int(kExpShown));
    for (int p : {1, 2, 4, 8})
        EXPECT_TRUE(BoxOf(p) && BoxOf(p)->HasRoute(id)) << p;
}

// A full sibling reached through the parents: both parents are marked; with
// spouses and siblings hidden, only the boxes on the way and the parents stay.
TEST_F(RelTreePathsTest, SiblingPathMarksBothParentsAndHidingKeepsTheRoute)
{
    Ged g;
    for (int sex : {0, 1, 0, 1, 0, 1})
        g.AddPerson(sex);
    const int f = g.AddFamily(1, 2);
    for (int c : {3, 4, 5})
        g.AddChild(f, c);
    const int f2 = g.AddFamily(5, 6);
    (void)f2;
    Load(g);
    ASSERT_TRUE(m_view->BuildDiagramFromRootCouple(Ind(1)->GetNextSpouseFamily(), true, kKindDescendants));
    CRelPath path;
    path.AddStep({CRTypeStep::kStart, Ind(3), nullptr});
    path.AddStep({CRTypeStep::kParent, Ind(1), ParentsOf(3)});
    path.AddStep({CRTypeStep::kChild, Ind(4), ParentsOf(3)});
    CRtNode *start = BoxOf(3);
    ASSERT_TRUE(start);
    bool complete = false;
    const int id = m_view->Paths().TracePath(&path, 0, start, false, false, &complete, false);
    ASSERT_NE(id, 0);
    EXPECT_TRUE(complete);
    for (int p : {3, 1, 2, 4})
        EXPECT_TRUE(BoxOf(p)->HasRoute(id)) << p;
    EXPECT_FALSE(BoxOf(5)->HasRoute(id));

    m_view->Paths().HideSpousesSiblings(true, true);
    for (int p : {1, 2, 3, 4})
        EXPECT_TRUE(BoxOf(p) && BoxOf(p)->visible) << p;
    EXPECT_EQ(BoxOf(5), nullptr) << "the sibling off the route is hidden";
    EXPECT_EQ(BoxOf(6), nullptr);
}
