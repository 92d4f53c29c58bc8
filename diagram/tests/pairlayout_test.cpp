// Parent pairs as their flags ask: a pair kept with the mother as its anchor
// stands mother first, the father beside her on the right; a tree whose
// pair-spreading byte is cleared keeps each couple side by side and moves
// the couple's own parents apart instead; a diagram saved with either and
// opened again lays out to the very bytes it was saved with.

#include "testing/diagramfixture.h"

#include "diagram/engine/rtrecords.h"

#include <QBuffer>
#include <QDataStream>

namespace {

using namespace DiagramTest;

// The space between two partners' boxes (outer edges).
int PairGap(const CRtNodeAnc &left, const CRtNodeAnc &right)
{
    return (right.rect.left - right.extents.left) - (left.rect.right + left.extents.right);
}

QByteArray PairWrite(const CRtTreeGroup &g)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    RtWriteGroupRecord(out, g);
    return bytes;
}

bool PairRead(const QByteArray &bytes, CRtTreeGroup &g)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QDataStream in(&buffer);
    try {
        RtReadGroupRecord(in, kRtFileVersion, g);
    } catch (int) {
        return false;
    }
    return true;
}

} // namespace

TEST_F(DiagramFixture, PairLayout_MotherAsAnchorStandsFirst)
{
    Load(Pedigree(3));
    auto plain = BuildPerson(kKindAncestors, 1, 3, 0);
    ASSERT_TRUE(plain->Relayout());
    ASSERT_NE(plain->mainTree->rootBox, nullptr);
    const CRtParentPair &pp = plain->mainTree->parents;
    ASSERT_TRUE(pp.father && pp.father->visible && pp.mother && pp.mother->visible);
    const int rootX = plain->mainTree->rootBox->rect.CentreX();
    const int plainGap = PairGap(*pp.father, *pp.mother);
    ASSERT_LT(pp.father->rect.left, pp.mother->rect.left);

    // Which pairs are kept with the mother as anchor: the root's parents,
    // the father's parents, or both.
    struct Case
    {
        const char *name;
        bool root, fathers;
    };
    const Case cases[] = {{"root pair", true, false}, {"father's pair", false, true}, {"both", true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto g = BuildPerson(kKindAncestors, 1, 3, 0);
        CRtParentPair &p = g->mainTree->parents;
        if (c.root)
            p.flags |= 4;
        if (c.fathers)
            p.father->parents.flags |= 4;
        ASSERT_TRUE(g->Relayout());
        const CRtNodeAnc &f = *p.father, &m = *p.mother;
        // The root pair: the mother on the left when she is its anchor, the
        // same space between them either way, the couple over the root.
        if (c.root) {
            EXPECT_LT(m.rect.right, f.rect.left);
            EXPECT_EQ(PairGap(m, f), plainGap);
        } else {
            EXPECT_LT(f.rect.right, m.rect.left);
            EXPECT_EQ(PairGap(f, m), plainGap);
        }
        EXPECT_EQ(p.CoupleX() - g->mainTree->rootBox->rect.CentreX(), pp.CoupleX() - rootX);
        // The father's own parents: grandmother first when theirs is kept so.
        const CRtNodeAnc &gf = *f.parents.father, &gm = *f.parents.mother;
        ASSERT_TRUE(gf.visible && gm.visible);
        EXPECT_EQ(gm.rect.left < gf.rect.left, c.fathers);
        EXPECT_EQ(f.parents.CoupleX(), f.rect.CentreX());
        // Nothing overlaps: the father's side stays clear of the mother's.
        const CRtNodeAnc &mf = *m.parents.father, &mm = *m.parents.mother;
        const bool fatherLeft = f.rect.left < m.rect.left;
        const int fatherSideEdge = fatherLeft ? std::max(gf.rect.right, gm.rect.right)
                                              : std::min(gf.rect.left, gm.rect.left);
        const int motherSideEdge = fatherLeft ? std::min(mf.rect.left, mm.rect.left)
                                              : std::max(mf.rect.right, mm.rect.right);
        EXPECT_GT(fatherLeft ? motherSideEdge - fatherSideEdge : fatherSideEdge - motherSideEdge, 0);
        // A second layout lands on the same places.
        const int before = m.rect.left;
        ASSERT_TRUE(g->Relayout());
        EXPECT_EQ(m.rect.left, before);
    }
}

TEST_F(DiagramFixture, PairLayout_ClearedSpreadingKeepsCouplesSideBySide)
{
    Load(Pedigree(4));
    // The parents' gap with nothing above them to push them apart.
    auto lone = BuildPerson(kKindAncestors, 1, 2, 0);
    ASSERT_TRUE(lone->Relayout());
    const int sideBySide = PairGap(*lone->mainTree->parents.father, *lone->mainTree->parents.mother);

    struct Case
    {
        const char *name;
        int generations;   // shown above the root
        int spread;
    };
    const Case cases[] = {{"two generations, spread", 2, 1},
                          {"two generations, kept", 2, 0},
                          {"three generations, spread", 3, 1},
                          {"three generations, kept", 3, 0},
                          {"one generation, kept", 1, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto g = BuildPerson(kKindAncestors, 1, c.generations + 1, 0);
        g->mainTree->parentsPlacement = quint8(c.spread);
        ASSERT_TRUE(g->Relayout());
        const CRtParentPair &p = g->mainTree->parents;
        const CRtNodeAnc &f = *p.father, &m = *p.mother;
        const int gap = PairGap(f, m);
        if (c.spread == 0 || c.generations == 1) {
            // The couple side by side; the root's couple still over it.
            EXPECT_EQ(gap, sideBySide);
        } else {
            EXPECT_GT(gap, sideBySide) << "the grandparents spread the parents";
        }
        EXPECT_EQ(p.CoupleX(), g->mainTree->rootBox->rect.CentreX());
        if (c.generations < 2)
            continue;
        // The grandparents never overlap: the father's parents clear of the
        // mother's.
        const CRtNodeAnc &fm = *f.parents.mother, &mf = *m.parents.father;
        EXPECT_GT(PairGap(fm, mf), 0);
        // Kept couples: the grandparents moved apart instead, away from over
        // their children, half each way.
        const int fatherOff = f.parents.CoupleX() - f.rect.CentreX();
        const int motherOff = m.parents.CoupleX() - m.rect.CentreX();
        if (c.spread == 0) {
            EXPECT_LT(fatherOff, 0);
            EXPECT_GT(motherOff, 0);
            EXPECT_LE(std::abs(motherOff + fatherOff), 1);
        } else {
            EXPECT_EQ(fatherOff, 0);
            EXPECT_EQ(motherOff, 0);
        }
    }
}

TEST_F(DiagramFixture, PairLayout_SavedAndOpenedAgainLaysOutToTheSameBytes)
{
    Load(Pedigree(4));
    struct Case
    {
        const char *name;
        int spread;
        quint16 flags;
    };
    const Case cases[] = {{"defaults", 1, 0}, {"kept", 0, 0}, {"mother anchor", 1, 4}, {"both", 0, 4}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto g = BuildPerson(kKindAncestors, 1, 4, 0);
        g->mainTree->parentsPlacement = quint8(c.spread);
        g->mainTree->parents.flags = c.flags;
        ASSERT_TRUE(g->Relayout());
        const QByteArray saved = PairWrite(*g);

        CRtTreeGroup opened(&m_options);
        ASSERT_TRUE(PairRead(saved, opened));
        EXPECT_EQ(opened.mainTree->parentsPlacement, c.spread);
        EXPECT_EQ(opened.mainTree->parents.flags, c.flags);
        // Opened as saved, and laid out again with nothing changed.
        EXPECT_EQ(PairWrite(opened), saved);
        ASSERT_TRUE(opened.Relayout());
        EXPECT_EQ(PairWrite(opened), saved);
    }
}
