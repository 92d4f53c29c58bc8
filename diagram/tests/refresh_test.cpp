// Refreshing a built diagram in place after record edits: the boxes follow
// the records in record order, new ones come closed, kept boxes keep their
// states, and the result shows what a fresh build shows.

#include "testing/diagramfixture.h"

#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/tree/datatree.h"
#include "model/tree/undolog.h"

using namespace DiagramTest;

namespace {

// The family used by every case:
//   2 x 3 (F1): children 1, 4
//   1 x 5 (F2): children 6, 7        1 x 8 (F3): child 9
//   6 x 10 (F4): child 11
Ged RfFixture()
{
    Ged g;
    for (int sex : {0, 0, 1, 0, 1, 0, 1, 1, 1, 1, 0})
        g.AddPerson(sex);
    const int f1 = g.AddFamily(2, 3);
    g.AddChild(f1, 1);
    g.AddChild(f1, 4);
    const int f2 = g.AddFamily(1, 5);
    g.AddChild(f2, 6);
    g.AddChild(f2, 7);
    const int f3 = g.AddFamily(1, 8);
    g.AddChild(f3, 9);
    const int f4 = g.AddFamily(6, 10);
    g.AddChild(f4, 11);
    return g;
}

CFamRec *RfFam(int id)
{
    return dynamic_cast<CFamRec *>(CDataTree::LookupRecord(1, id));
}

// The visible boxes in walk order: kind, record id, expansion.
QStringList RfShown(const CRtTreeGroup &g)
{
    QStringList out;
    for (const CRtTree *t : g.treeList)
        t->ForEachBox([&](const CRtNode *b) {
            if (!b->visible)
                return;
            const CRecordNode *r = b->GetRecord();
            out << QStringLiteral("%1:%2:%3").arg(b->GetBoxKind()).arg(r ? r->GetRecordId() : 0).arg(b->expansion);
        });
    return out;
}

// The set of a person among a family box's child sets (or the top sets).
CRtSet *RfSetOf(std::vector<std::unique_ptr<CRtSet>> &sets, int person)
{
    for (auto &s : sets)
        if (s->person == FindIndRecById(person))
            return s.get();
    return nullptr;
}

struct RfEdit
{
    const char *name;
    std::function<void()> apply;
    // Record ids whose boxes are expected in the root's (person 1's) set,
    // family boxes in order (0: a box without a family).
    std::vector<int> rootFamilies;
    // Children shown under the root's first family box.
    std::vector<int> firstFamilyChildren;
};

class RefreshTest : public DiagramFixture
{
protected:
    void TearDown() override
    {
        CDataNode::BroadcastAndCommit();
        CUndoLog::Reset();
    }

    std::unique_ptr<CRtTreeGroup> Build()
    {
        m_options.spouseOption = 1;
        return BuildPerson(kKindBoth, 1, 2, 3);
    }
};

} // namespace

// Each edit: the refreshed diagram shows what a fresh build shows; boxes that
// still stand for their records are the same objects with the same states.
TEST_F(RefreshTest, Refresh_EditsFollowTheRecordsInPlace)
{
    const std::vector<RfEdit> edits = {
        {"nothing changed", [] {}, {2, 3}, {6, 7}},
        {"child added",
         [] { ASSERT_TRUE(RfFam(2)->AddNewChild(nullptr, true, false)); },
         {2, 3},
         {6, 7, 12}},
        {"child unlinked",
         [] { ASSERT_TRUE(Ind(7)->UnlinkFromFamily(RfFam(2), false, false)); },
         {2, 3},
         {6}},
        {"child deleted",
         [] { ASSERT_TRUE(Ind(7)->GetParent()->DeleteChild(Ind(7))); },
         {2, 3},
         {6}},
        {"spouse families reordered",
         [] { ASSERT_TRUE(Ind(1)->MoveFamilyLink(RfFam(3), RfFam(2), true, true)); },
         {3, 2},
         {9}},
        {"spouse family deleted",
         [] { ASSERT_TRUE(RfFam(3)->GetParent()->DeleteChild(RfFam(3))); },
         {2},
         {6, 7}},
    };
    for (const RfEdit &e : edits) {
        SCOPED_TRACE(e.name);
        Load(RfFixture());
        auto g = Build();
        ASSERT_TRUE(g->mainTree);
        CRtSet *rootSet = RfSetOf(g->mainTree->sets, 1);
        ASSERT_TRUE(rootSet);
        ASSERT_EQ(rootSet->boxes.size(), 2u);
        // States to keep: person 6's branch closed, person 4 hidden and
        // selected, the father's box selected.
        CRtNodeFam *f2 = rootSet->boxes[0].get();
        CRtSet *six = RfSetOf(f2->childSets, 6);
        ASSERT_TRUE(six);
        CRtNodeFam *sixBox = six->GetCurrentBox();
        ASSERT_EQ(sixBox->expansion, kExpShown);
        ASSERT_TRUE(sixBox->ToggleExpansion());
        CRtNodeAnc *father = g->mainTree->parents.father.get();
        ASSERT_TRUE(father);
        father->selected = true;
        CRtSet *four = RfSetOf(g->mainTree->sets, 4);
        ASSERT_TRUE(four);
        CRtNodeFam *fourBox = four->GetCurrentBox();
        fourBox->ChangeFlags(kBoxHiddenBox, true);
        ASSERT_TRUE(g->Relayout());

        {
            CUndoStep step(489);
            e.apply();
        }
        ASSERT_FALSE(g->IsRootMissing());
        ASSERT_EQ(g->RefreshMain(), 1);
        EXPECT_FALSE(g->refreshFailed);
        ASSERT_TRUE(g->Relayout());
        CheckInvariants(*g);

        // Kept boxes with their states.
        EXPECT_EQ(g->mainTree->parents.father.get(), father);
        EXPECT_TRUE(father->selected);
        ASSERT_EQ(RfSetOf(g->mainTree->sets, 4), four);
        EXPECT_TRUE(fourBox->flags & kBoxHiddenBox);
        rootSet = RfSetOf(g->mainTree->sets, 1);
        ASSERT_TRUE(rootSet);
        std::vector<int> fams;
        for (const auto &b : rootSet->boxes)
            fams.push_back(b->family ? b->family->GetRecordId() : 0);
        EXPECT_EQ(fams, e.rootFamilies);
        std::vector<int> kids;
        for (const auto &s : rootSet->boxes.front()->childSets)
            kids.push_back(s->person->GetRecordId());
        EXPECT_EQ(kids, e.firstFamilyChildren);
        CRtSet *sixNow = nullptr;
        for (const auto &fb : rootSet->boxes)
            if (CRtSet *s = RfSetOf(fb->childSets, 6))
                sixNow = s;
        ASSERT_EQ(sixNow, six);
        EXPECT_EQ(six->GetCurrentBox(), sixBox);
        EXPECT_EQ(sixBox->expansion, kExpHidden);   // still closed
        for (const auto &fb : rootSet->boxes)
            for (const auto &s : fb->childSets)
                if (s->person->GetRecordId() == 12)
                    EXPECT_EQ(s->GetCurrentBox()->expansion, kExpNone);   // new, nothing beyond it

        // Reopening what was closed gives what a fresh build shows.
        ASSERT_TRUE(sixBox->ToggleExpansion());
        ASSERT_TRUE(g->Relayout());
        auto fresh = Build();
        EXPECT_EQ(RfShown(*g).join(' '), RfShown(*fresh).join(' '));
    }
}

// The parents' family of the root changes: the old parents' boxes go and the
// new parents come closed; the root person's set stays.
TEST_F(RefreshTest, Refresh_ParentsChanged)
{
    Load(RfFixture());
    auto g = Build();
    CRtSet *rootSet = RfSetOf(g->mainTree->sets, 1);
    CRtNode *rootBox = g->mainTree->rootBox;
    {
        CUndoStep step(489);
        ASSERT_TRUE(Ind(1)->UnlinkFromFamily(RfFam(1), false, false));
    }
    ASSERT_EQ(g->RefreshMain(), 1);
    ASSERT_TRUE(g->Relayout());
    EXPECT_FALSE(g->mainTree->parents.father);
    EXPECT_FALSE(g->mainTree->parents.mother);
    ASSERT_EQ(g->mainTree->sets.size(), 1u);
    EXPECT_EQ(g->mainTree->sets.front().get(), rootSet);
    EXPECT_EQ(g->mainTree->rootBox, rootBox);
    EXPECT_TRUE(rootBox->flags & kBoxRoot);
    CheckInvariants(*g);
    EXPECT_EQ(RfShown(*g).join(' '), RfShown(*Build()).join(' '));

    // Linked to parents again (a new family): closed parent boxes appear.
    {
        CUndoStep step(489);
        ASSERT_TRUE(RfFam(1)->AddChildLink(Ind(1), nullptr, false));
    }
    ASSERT_EQ(g->RefreshMain(), 1);
    ASSERT_TRUE(g->Relayout());
    ASSERT_TRUE(g->mainTree->parents.father);
    EXPECT_EQ(g->mainTree->parents.father->person, Ind(2));
    EXPECT_TRUE(g->mainTree->parents.father->visible);
    EXPECT_EQ(g->mainTree->sets.size(), 2u);
    CheckInvariants(*g);
}

// The root deleted: the group says so and is not refreshed.
TEST_F(RefreshTest, Refresh_RootDeleted)
{
    Load(RfFixture());
    auto g = Build();
    {
        CUndoStep step(489);
        ASSERT_TRUE(Ind(1)->GetParent()->DeleteChild(Ind(1)));
    }
    EXPECT_TRUE(g->IsRootMissing());
}

// On a fully open tree, each change of the spouse display gives the boxes a
// fresh build with the new display shows; kept boxes stay the same objects.
TEST_F(RefreshTest, SpouseOption_ChangesMatchAFreshBuild)
{
    struct Step
    {
        int from, to;
    };
    const std::vector<Step> steps = {{1, 0}, {0, 1}, {1, 2}, {2, 0}, {0, 2}, {2, 1}};
    for (int kind : {kKindBoth, kKindDescendants}) {
        SCOPED_TRACE(kind);
        Load(RfFixture());
        m_options.spouseOption = 1;
        auto g = BuildPerson(kind, 1, 2, 3);
        const CRtNodeAnc *father = g->mainTree->parents.father.get();
        for (const Step &st : steps) {
            SCOPED_TRACE(QStringLiteral("%1 -> %2").arg(st.from).arg(st.to).toStdString());
            m_options.spouseOption = st.to;
            g->ChangeSpouseOption(st.from, st.to);
            ASSERT_FALSE(g->refreshFailed);
            ASSERT_TRUE(g->Relayout());
            CheckInvariants(*g);
            EXPECT_EQ(g->mainTree->parents.father.get(), father);
            ASSERT_TRUE(g->mainTree->rootBox);
            EXPECT_TRUE(g->mainTree->rootBox->flags & kBoxRoot);
            auto fresh = BuildPerson(kind, 1, 2, 3);
            EXPECT_EQ(RfShown(*g).join(' '), RfShown(*fresh).join(' '));
        }
    }
}

// Separate spouse boxes with two marriages: the later family box is current
// only for a person whose spouse boxes stand to the right and "Spouse Layout"
// 0; merging back keeps the children under the one box.
TEST_F(RefreshTest, SpouseOption_SeparateSpousesCurrentBox)
{
    for (int layout : {0, 1}) {
        SCOPED_TRACE(layout);
        Load(RfFixture());
        m_options.spouseLayout = layout;
        m_options.spouseOption = 1;
        auto g = BuildPerson(kKindDescendants, 1, 0, 3);
        m_options.spouseOption = 2;
        g->ChangeSpouseOption(1, 2);
        ASSERT_TRUE(g->Relayout());
        CRtSet *s = RfSetOf(g->mainTree->sets, 1);
        ASSERT_TRUE(s);
        ASSERT_EQ(s->boxes.size(), 2u);
        EXPECT_EQ(s->GetCurrentBox(), s->boxes[layout == 0 ? 1 : 0].get());
        EXPECT_EQ(g->mainTree->rootBox, s->GetCurrentBox());
        m_options.spouseOption = 0;
        g->ChangeSpouseOption(2, 0);
        ASSERT_TRUE(g->Relayout());
        ASSERT_EQ(s->boxes.size(), 1u);
        std::vector<int> kids;
        for (const auto &c : s->boxes.front()->childSets)
            kids.push_back(c->person->GetRecordId());
        EXPECT_EQ(kids, (std::vector<int>{6, 7, 9}));
        CheckInvariants(*g);
    }
}

// All relatives: a child added to the root's marriage and a sibling added to
// the parents' family show as after a fresh build; the sub-trees stay.
TEST_F(RefreshTest, Refresh_AllRelativesChildAndSiblingAdded)
{
    Load(RfFixture());
    m_options.spouseOption = 1;
    auto g = BuildPerson(kKindAllRelatives, 1, kAllGenerations, kAllGenerations);
    const size_t trees = g->treeList.size();
    {
        CUndoStep step(489);
        ASSERT_TRUE(RfFam(2)->AddNewChild(nullptr, true, false));
        ASSERT_TRUE(RfFam(1)->AddNewChild(nullptr, true, false));
    }
    ASSERT_EQ(g->RefreshMain(), 1);
    ASSERT_FALSE(g->refreshFailed);
    ASSERT_TRUE(g->Relayout());
    CheckInvariants(*g);
    EXPECT_EQ(g->treeList.size(), trees);
    auto fresh = BuildPerson(kKindAllRelatives, 1, kAllGenerations, kAllGenerations);
    EXPECT_EQ(RfShown(*g).join(' '), RfShown(*fresh).join(' '));
}

// Spouse boxes follow the partners: a partner unlinked from the family loses
// the box (a single marriage), the undo brings it back.
TEST_F(RefreshTest, Refresh_SpouseBoxFollowsThePartner)
{
    Load(RfFixture());
    m_options.spouseOption = 2;
    auto g = BuildPerson(kKindBoth, 1, 2, 3);
    const QString before = RfShown(*g).join(' ');
    ASSERT_TRUE(before.contains(QStringLiteral("2:10:")));
    CUndoLog::Reset();
    {
        CUndoStep step(489);
        ASSERT_TRUE(Ind(10)->UnlinkFromFamily(RfFam(4), true, false));
    }
    ASSERT_EQ(g->RefreshMain(), 1);
    ASSERT_TRUE(g->Relayout());
    CheckInvariants(*g);
    EXPECT_FALSE(RfShown(*g).join(' ').contains(QStringLiteral("2:10:")));
    EXPECT_EQ(RfShown(*g).join(' '), RfShown(*BuildPerson(kKindBoth, 1, 2, 3)).join(' '));
    CDataNode::BroadcastAndCommit();
    ASSERT_TRUE(CUndoLog::Undo());
    ASSERT_EQ(g->RefreshMain(), 1);
    ASSERT_TRUE(g->Relayout());
    CheckInvariants(*g);
    EXPECT_EQ(RfShown(*g).join(' '), before);
}
