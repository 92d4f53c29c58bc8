// Attaching boxes to their rows and aligning them with the others in the
// row: what each box kind keeps, where it stands after a new layout, and
// when a box cannot be attached.

#include "testing/diagramfixture.h"

#include <functional>

using namespace DiagramTest;

// Named, so that its helpers hide those of other test files built with it.
namespace RowStates {

namespace {

CRtNode *FindBox(const CRtTreeGroup &g, int recordId, int kind)
{
    for (const CRtTree *t : g.treeList) {
        CRtNode *found = nullptr;
        t->ForEachBox([&](CRtNode *n) {
            if (!found && n->GetBoxKind() == kind && n->GetRecord() && n->GetRecord()->GetRecordId() == recordId)
                found = n;
        });
        if (found)
            return found;
    }
    return nullptr;
}

// Grandparents gf, gm; parents father, mother; the root with a wife and
// children kid1, kid2.
struct Family
{
    int gf, gm, father, mother, root, wife, kid1, kid2;
};

Family ThreeGenerations(Ged &g)
{
    Family f{};
    f.gf = g.AddPerson(0);
    f.gm = g.AddPerson(1);
    f.father = g.AddPerson(0);
    f.mother = g.AddPerson(1);
    g.AddChild(g.AddFamily(f.gf, f.gm), f.father);
    const int parents = g.AddFamily(f.father, f.mother);
    f.root = g.AddPerson(0);
    g.AddChild(parents, f.root);
    f.wife = g.AddPerson(1);
    const int marriage = g.AddFamily(f.root, f.wife);
    f.kid1 = g.AddPerson(0);
    f.kid2 = g.AddPerson(1);
    g.AddChild(marriage, f.kid1);
    g.AddChild(marriage, f.kid2);
    return f;
}

// The edge a box's row aligns it by.
int AlignedEdge(const CRtNode *n)
{
    return n->IsTopAligned() ? n->rect.top + n->extents.top : n->rect.bottom - n->extents.bottom;
}

// Moves a box (its set, for family and spouse boxes) below its row's edge,
// as a drag does.
void GiveDrop(CRtNode *n, int drop)
{
    if (n->GetBoxKind() == kBoxAncestor)
        static_cast<CRtNodeAnc *>(n)->verticalOffset = drop;
    else if (n->GetBoxKind() == kBoxFamily)
        static_cast<CRtNodeFam *>(n)->set->rowOffset = drop;
    else if (n->GetBoxKind() == kBoxSpouse)
        static_cast<CRtNodeSpoz *>(n)->owner->set->rowOffset = drop;
}

} // namespace

TEST_F(DiagramFixture, RowStates_DetachKeepsTheDropAlignSharesTheRowEdge)
{
    Ged ged;
    const Family f = ThreeGenerations(ged);
    Load(ged);
    m_options.spouseOption = 2;
    struct Case
    {
        const char *what;
        int id, kind;
        int peerId, peerKind;   // a box of the same row that keeps no drop; 0: the box's own first place
    };
    const Case cases[] = {
        {"father", f.father, kBoxAncestor, f.mother, kBoxAncestor},
        {"grandfather", f.gf, kBoxAncestor, f.gm, kBoxAncestor},
        {"child's family box", f.kid1, kBoxFamily, f.kid2, kBoxFamily},
        {"root's family box", f.root, kBoxFamily, 0, 0},
        {"wife's spouse box", f.wife, kBoxSpouse, 0, 0},
    };
    const int kDrop = 40;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto g = BuildPerson(kKindBoth, f.root, 3, 3);
        ASSERT_TRUE(g->Relayout());
        CRtNode *box = FindBox(*g, c.id, c.kind);
        CRtNode *peer = c.peerId ? FindBox(*g, c.peerId, c.peerKind) : nullptr;
        ASSERT_TRUE(box);
        const int firstEdge = AlignedEdge(box);
        EXPECT_TRUE(box->IsAttached());
        EXPECT_TRUE(box->IsRowAligned());

        GiveDrop(box, kDrop);
        ASSERT_TRUE(g->Relayout());
        const RtRect dropped = box->rect;
        ASSERT_EQ(box->RowDrop(), kDrop);

        // Detached: the box keeps its drop and its place.
        box->SetAttached(false);
        EXPECT_FALSE(box->IsAttached());
        EXPECT_FALSE(box->CanAttach());
        ASSERT_TRUE(g->Relayout());
        EXPECT_EQ(box->RowDrop(), kDrop);
        EXPECT_EQ(box->rect.top, dropped.top);
        EXPECT_EQ(box->rect.bottom, dropped.bottom);
        CheckInvariants(*g);
        box->SetAttached(true);
        EXPECT_TRUE(box->IsAttached());
        EXPECT_TRUE(box->CanAttach());

        // Not aligned: the current drop is frozen.
        box->SetRowAligned(false);
        EXPECT_FALSE(box->IsRowAligned());
        ASSERT_TRUE(g->Relayout());
        EXPECT_EQ(box->RowDrop(), kDrop);
        EXPECT_EQ(box->rect.top, dropped.top);

        // Aligned again: on the row's edge, with the other boxes of the row.
        box->SetRowAligned(true);
        EXPECT_TRUE(box->IsRowAligned());
        EXPECT_EQ(box->RowDrop(), 0);
        ASSERT_TRUE(g->Relayout());
        EXPECT_EQ(AlignedEdge(box), peer ? AlignedEdge(peer) : firstEdge);
        CheckInvariants(*g);
    }
}

TEST_F(DiagramFixture, RowStates_SpouseBoxSharesItsFamilyBoxState)
{
    // A spouse box and its family box share one set: aligning either aligns both.
    Ged ged;
    const Family f = ThreeGenerations(ged);
    Load(ged);
    m_options.spouseOption = 2;
    auto g = BuildPerson(kKindBoth, f.root, 3, 3);
    auto *root = static_cast<CRtNodeFam *>(FindBox(*g, f.root, kBoxFamily));
    CRtNode *wife = FindBox(*g, f.wife, kBoxSpouse);
    ASSERT_TRUE(root && wife);
    wife->SetRowAligned(false);
    EXPECT_FALSE(root->IsRowAligned());
    wife->SetAttached(false);
    EXPECT_FALSE(root->IsAttached());
    EXPECT_TRUE(root->set->flags & kSetOwnOffset);
    root->SetAttached(true);
    root->SetRowAligned(true);
    EXPECT_TRUE(wife->IsRowAligned());
    EXPECT_TRUE(wife->IsAttached());
}

TEST_F(DiagramFixture, RowStates_CanAttachRefusals)
{
    Ged ged;
    const Family f = ThreeGenerations(ged);
    Load(ged);
    m_options.spouseOption = 2;
    struct Case
    {
        const char *what;
        std::function<void(CRtTreeGroup &)> change;
        int id, kind;   // the box asked
    };
    auto anc = [](CRtTreeGroup &g, int id) { return static_cast<CRtNodeAnc *>(FindBox(g, id, kBoxAncestor)); };
    auto fam = [](CRtTreeGroup &g, int id) { return static_cast<CRtNodeFam *>(FindBox(g, id, kBoxFamily)); };
    const Case cases[] = {
        {"a detached ancestor", [&](CRtTreeGroup &g) { anc(g, f.father)->SetAttached(false); }, f.father, kBoxAncestor},
        {"above a detached ancestor", [&](CRtTreeGroup &g) { anc(g, f.father)->SetAttached(false); }, f.gf, kBoxAncestor},
        {"parents not following the rows", [&](CRtTreeGroup &g) { g.mainTree->parentsFollow = false; }, f.gm,
         kBoxAncestor},
        {"a detached family set", [&](CRtTreeGroup &g) { fam(g, f.kid1)->SetAttached(false); }, f.kid1, kBoxFamily},
        {"below a detached family set", [&](CRtTreeGroup &g) { fam(g, f.root)->SetAttached(false); }, f.kid2,
         kBoxFamily},
        {"the spouse of a detached family box", [&](CRtTreeGroup &g) { fam(g, f.root)->SetAttached(false); }, f.wife,
         kBoxSpouse},
        {"rows not following the bands", [&](CRtTreeGroup &g) { g.mainTree->rowsFollowBands = false; }, f.kid1,
         kBoxFamily},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto g = BuildPerson(kKindBoth, f.root, 3, 3);
        CRtNode *box = FindBox(*g, c.id, c.kind);
        ASSERT_TRUE(box);
        EXPECT_TRUE(box->CanAttach());
        EXPECT_TRUE(box->HasStandardJunction());
        c.change(*g);
        EXPECT_FALSE(box->CanAttach());
        EXPECT_FALSE(box->CanAlign());
        // A spouse box has no junction of its own.
        EXPECT_EQ(box->HasStandardJunction(), c.kind == kBoxSpouse);
    }

    // A junction fixed by hand, or one that is not at its standard height.
    auto g = BuildPerson(kKindBoth, f.root, 3, 3);
    CRtNodeAnc *father = anc(*g, f.father);
    CRtNodeFam *root = fam(*g, f.root);
    father->junctionHeight = 12;
    EXPECT_TRUE(father->CanAttach());
    EXPECT_FALSE(father->HasStandardJunction());
    root->ChangeFlags(kBoxAdjusted, true);
    EXPECT_TRUE(root->CanAttach());
    EXPECT_FALSE(root->CanAlign());
    EXPECT_FALSE(root->HasStandardJunction());

    // Duplicate links attach to the couple's father and to a shown family box.
    int kind = -1;
    EXPECT_EQ(anc(*g, f.mother)->GetDuplicateAnchorBox(&kind), father);
    EXPECT_EQ(kind, kBoxAncestor);
    EXPECT_EQ(FindBox(*g, f.wife, kBoxSpouse)->GetDuplicateAnchorBox(&kind), root);
    EXPECT_EQ(kind, kBoxFamily);
    father->visible = false;
    EXPECT_EQ(anc(*g, f.mother)->GetDuplicateAnchorBox(&kind), anc(*g, f.mother));
}

TEST_F(DiagramFixture, RowStates_Reposition)
{
    Ged ged;
    const Family f = ThreeGenerations(ged);
    Load(ged);
    m_options.spouseOption = 2;
    auto g = BuildPerson(kKindBoth, f.root, 3, 3);
    auto *father = static_cast<CRtNodeAnc *>(FindBox(*g, f.father, kBoxAncestor));
    auto *gf = static_cast<CRtNodeAnc *>(FindBox(*g, f.gf, kBoxAncestor));
    auto *gm = static_cast<CRtNodeAnc *>(FindBox(*g, f.gm, kBoxAncestor));
    auto *root = static_cast<CRtNodeFam *>(FindBox(*g, f.root, kBoxFamily));
    auto *kid1 = static_cast<CRtNodeFam *>(FindBox(*g, f.kid1, kBoxFamily));
    auto *kid2 = static_cast<CRtNodeFam *>(FindBox(*g, f.kid2, kBoxFamily));
    ASSERT_TRUE(father && gf && gm && root && kid1 && kid2);

    // Ancestors: the chain below the box follows the rows again; the
    // junction resets only when asked; the parents re-attach only when asked.
    auto detachAncestors = [&] {
        g->mainTree->parentsFollow = false;
        for (CRtNodeAnc *a : {father, gf, gm}) {
            a->ChangeFlags(kBoxNotAttached | kBoxAdjusted, true);
            a->junctionHeight = 20;
        }
    };
    detachAncestors();
    gf->Reposition(false, false);
    EXPECT_TRUE(g->mainTree->parentsFollow);
    EXPECT_FALSE(gf->flags & (kBoxNotAttached | kBoxAdjusted));
    EXPECT_FALSE(father->flags & (kBoxNotAttached | kBoxAdjusted)) << "the box below is on the chain";
    EXPECT_TRUE(gm->flags & kBoxNotAttached) << "the partner is not on the chain";
    EXPECT_EQ(gf->junctionHeight, 20);
    detachAncestors();
    father->Reposition(true, true);
    EXPECT_EQ(father->junctionHeight, 0);
    EXPECT_FALSE(gf->flags & kBoxNotAttached);
    EXPECT_FALSE(gm->flags & kBoxNotAttached);
    EXPECT_TRUE(gf->flags & kBoxAdjusted) << "a parent keeps its own junction";
    EXPECT_TRUE(father->HasStandardJunction());

    // Aligning a parent again puts its child box's junction back.
    father->junctionHeight = 20;
    gf->SetRowAligned(false);
    gf->SetRowAligned(true);
    EXPECT_EQ(father->junctionHeight, 0);

    // Family boxes: up the chain of sets to the tree's top set.
    auto detachFamilies = [&] {
        g->mainTree->rowsFollowBands = false;
        for (CRtNodeFam *b : {root, kid1, kid2}) {
            b->set->SetFlags(kSetOwnOffset, true);
            b->ChangeFlags(kBoxAdjusted, true);
        }
        root->childLineDrop = 25;
    };
    detachFamilies();
    kid1->Reposition(false, false);
    EXPECT_TRUE(g->mainTree->rowsFollowBands);
    EXPECT_TRUE(kid1->IsAttached());
    EXPECT_TRUE(root->IsAttached()) << "the set above is on the chain";
    EXPECT_FALSE(kid2->IsAttached()) << "a sibling set is not";
    EXPECT_EQ(root->childLineDrop, 25);
    detachFamilies();
    root->Reposition(true, true);
    EXPECT_EQ(root->childLineDrop, 0);
    EXPECT_TRUE(kid1->IsAttached());
    EXPECT_TRUE(kid2->IsAttached());
    EXPECT_TRUE(kid1->CanAttach());

    // Aligning a child set again puts its parent's child line back.
    root->childLineDrop = 25;
    kid2->SetRowAligned(false);
    EXPECT_FALSE(kid2->IsRowAligned());
    kid2->SetRowAligned(true);
    EXPECT_EQ(root->childLineDrop, 0);
    EXPECT_TRUE(kid2->IsRowAligned());
    ASSERT_TRUE(g->Relayout());
    CheckInvariants(*g);
}

} // namespace RowStates
