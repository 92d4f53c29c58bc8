// Recorded relationship paths walked from the other end and cut in two.

#include "model/relations/relpathlist.h"

#include <gtest/gtest.h>

#include <vector>

namespace RelPathTest {

// Stand-in records: only their addresses are compared.
CIndRec *Ind(int n) { return reinterpret_cast<CIndRec *>(quintptr(0x1000 * n)); }
CFamRec *Fam(int n) { return reinterpret_cast<CFamRec *>(quintptr(0x1000 * n + 8)); }

struct Step
{
    int kind, person, family;   // family 0: none
};

CRelPath Make(const std::vector<Step> &steps)
{
    CRelPath path;
    for (const Step &s : steps)
        path.AddStep({s.kind, Ind(s.person), s.family ? Fam(s.family) : nullptr});
    return path;
}

void ExpectSteps(const CRelPath *path, const std::vector<Step> &expected)
{
    ASSERT_TRUE(path);
    ASSERT_EQ(path->GetCount(), int(expected.size()));
    for (int i = 0; i < path->GetCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(path->GetStep(i)->kind, expected[size_t(i)].kind);
        EXPECT_EQ(path->GetStep(i)->individual, Ind(expected[size_t(i)].person));
        EXPECT_EQ(path->GetStep(i)->family, expected[size_t(i)].family ? Fam(expected[size_t(i)].family) : nullptr);
    }
}

}   // namespace RelPathTest

using namespace RelPathTest;

TEST(RelPath, ReversedSwapsParentAndChildSteps)
{
    const struct
    {
        const char *name;
        std::vector<Step> path, reversed;
    } cases[] = {
        {"sibling through the parent", {{1, 1, 0}, {3, 2, 7}, {4, 3, 7}}, {{1, 3, 0}, {3, 2, 7}, {4, 1, 7}}},
        {"spouse then child", {{1, 1, 0}, {2, 2, 5}, {4, 3, 5}}, {{1, 3, 0}, {3, 2, 5}, {2, 1, 5}}},
        {"sibling step kept", {{1, 1, 0}, {5, 2, 9}}, {{1, 2, 0}, {5, 1, 9}}},
        {"start only", {{1, 4, 0}}, {{1, 4, 0}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const CRelPath path = Make(c.path);
        ExpectSteps(path.Reversed().get(), c.reversed);
        // Walking back twice gives the path again.
        ExpectSteps(path.Reversed()->Reversed().get(), c.path);
    }
    EXPECT_EQ(CRelPath().Reversed(), nullptr);
}

TEST(RelPath, SplitGivesTheTwoHalvesFromTheCut)
{
    // 1 -parent-> 2 -parent-> 3 -child-> 4 -spouse-> 5
    const CRelPath path = Make({{1, 1, 0}, {3, 2, 10}, {3, 3, 11}, {4, 4, 12}, {2, 5, 13}});
    const struct
    {
        int n;
        bool hasBackward, hasForward;
        std::vector<Step> backward, forward;
    } cases[] = {
        {0, false, true, {}, {{1, 1, 0}, {3, 2, 10}, {3, 3, 11}, {4, 4, 12}, {2, 5, 13}}},
        {2, true, true, {{1, 3, 0}, {4, 2, 11}, {4, 1, 10}}, {{1, 3, 0}, {4, 4, 12}, {2, 5, 13}}},
        {4, true, false, {{1, 5, 0}, {2, 4, 13}, {3, 3, 12}, {4, 2, 11}, {4, 1, 10}}, {}},
        {5, false, false, {}, {}},
        {-1, false, false, {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.n);
        std::unique_ptr<CRelPath> backward, forward;
        const CRTypeStep *at = path.GetStep(c.n);
        const CRTypeStep cut = at ? *at : CRTypeStep{};
        path.Split(cut, c.n, backward, forward);
        EXPECT_EQ(bool(backward), c.hasBackward);
        EXPECT_EQ(bool(forward), c.hasForward);
        if (c.hasBackward)
            ExpectSteps(backward.get(), c.backward);
        if (c.hasForward)
            ExpectSteps(forward.get(), c.forward);
    }
}

TEST(RelPath, FirstSpouseFamilyOnlyThroughASpouseStep)
{
    EXPECT_EQ(Make({{1, 1, 0}, {2, 2, 5}, {4, 3, 5}}).GetFirstSpouseFamily(), Fam(5));
    EXPECT_EQ(Make({{1, 1, 0}, {3, 2, 5}}).GetFirstSpouseFamily(), nullptr);
    EXPECT_EQ(Make({{1, 1, 0}}).GetFirstSpouseFamily(), nullptr);
}

TEST(RelPathList, EmptyListAnswersNothing)
{
    CRelPathList list;
    list.PopStep();   // an empty stack stays empty
    EXPECT_EQ(list.GetFirst(), nullptr);
    EXPECT_EQ(list.GetAt(-1), nullptr);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetCount(true), 0);
    EXPECT_FALSE(list.InvolvesDeleted());
}
