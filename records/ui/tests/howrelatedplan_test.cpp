// The diagram a How Related path opens: its kind and root from the path's
// shape, and where the path is cut so that both halves start at the root.

#include "records/ui/howrelateddlg.h"

#include "model/relations/relpathlist.h"

#include <gtest/gtest.h>

namespace PlanTest {

CIndRec *Ind(int n) { return reinterpret_cast<CIndRec *>(quintptr(0x1000 * n)); }
CFamRec *Fam(int n) { return reinterpret_cast<CFamRec *>(quintptr(0x1000 * n + 8)); }

struct Step
{
    int kind, person, family;
};

}   // namespace PlanTest

TEST(HowRelatedPlan, KindAndRootFollowThePathsShape)
{
    using PlanTest::Ind;
    using PlanTest::Fam;
    using PlanTest::Step;
    const struct
    {
        const char *name;
        std::vector<Step> steps;
        int kind, person, family, splitAt;
    } cases[] = {
        {"climb to a grandparent", {{1, 1, 0}, {3, 2, 10}, {3, 4, 11}}, 0, 1, 0, 0},
        {"spouse then the spouse's parent", {{1, 1, 0}, {2, 2, 9}, {3, 5, 12}}, 0, 0, 9, 0},
        {"down to a grandchild", {{1, 1, 0}, {4, 2, 10}, {4, 3, 11}}, 1, 1, 0, 0},
        {"a child's spouse", {{1, 1, 0}, {4, 2, 10}, {2, 3, 11}}, 1, 1, 0, 0},
        {"a single spouse step", {{1, 1, 0}, {2, 2, 9}}, 1, 0, 9, 0},
        {"a full sibling: the parents' couple", {{1, 1, 0}, {3, 2, 10}, {4, 3, 10}}, 1, 0, 10, 1},
        {"a half sibling: the shared parent", {{1, 1, 0}, {3, 2, 10}, {4, 3, 12}}, 1, 2, 0, 1},
        {"first cousins", {{1, 1, 0}, {3, 2, 10}, {3, 4, 11}, {4, 5, 11}, {4, 6, 13}}, 1, 0, 11, 2},
        {"spouse then the spouse's child", {{1, 1, 0}, {2, 2, 9}, {4, 3, 9}}, 1, 0, 9, 0},
        {"a sibling step", {{1, 1, 0}, {5, 2, 9}}, 3, 1, 0, 0},
        {"down then up", {{1, 1, 0}, {4, 2, 10}, {3, 3, 12}}, 3, 1, 0, 0},
        {"a spouse in the middle of a climb", {{1, 1, 0}, {3, 2, 10}, {2, 3, 10}, {3, 4, 11}}, 3, 1, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CRelPath path;
        for (const Step &s : c.steps)
            path.AddStep({s.kind, Ind(s.person), s.family ? Fam(s.family) : nullptr});
        const HowRelatedDiagramPlan plan = PlanHowRelatedDiagram(path);
        EXPECT_EQ(plan.kind, c.kind);
        EXPECT_EQ(plan.person, c.person ? Ind(c.person) : nullptr);
        EXPECT_EQ(plan.family, c.family ? Fam(c.family) : nullptr);
        EXPECT_EQ(plan.splitAt, c.splitAt);
    }
}
