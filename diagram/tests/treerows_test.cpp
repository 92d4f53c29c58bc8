// A whole tree's rows: the root-row offset lowers a tree's root row (and with
// it every row below it and the tree's bar) while its parents stay; rows
// detached from the bands stay where they were when the bands above them
// change, and follow them again once attached; the tree record keeps all of
// it. Also the widening of a couple moved apart by hand.

#include "diagram/engine/rtrecords.h"
#include "diagram/engine/rttreebars.h"

#include "testing/diagramfixture.h"

#include <QBuffer>
#include <QDataStream>

using DiagramTest::DiagramFixture;
using DiagramTest::Ged;

namespace {

// The root 1 with his parents 2 and 3, grandparents 4 and 5 and an uncle 6
// (the father's sibling sub-tree); the root's wife 7 and their son 8.
Ged RowsFamily()
{
    Ged g;
    for (int sex : {0, 0, 1, 0, 1, 0, 1, 0})
        g.AddPerson(sex);
    g.AddChild(g.AddFamily(2, 3), 1);
    const int grand = g.AddFamily(4, 5);
    g.AddChild(grand, 2);
    g.AddChild(grand, 6);
    g.AddChild(g.AddFamily(1, 7), 8);
    return g;
}

class TreeRowsTest : public DiagramFixture
{
protected:
    void SetUp() override
    {
        DiagramFixture::SetUp();
        Load(RowsFamily());
        m_group = BuildPerson(kKindAllRelatives, 1, kAllGenerations, kAllGenerations);
        ASSERT_TRUE(m_group->Relayout());
        main = m_group->mainTree.get();
        CRtNodeAnc *father = main->parents.father.get();
        ASSERT_TRUE(father && father->siblingTree);
        sub = father->siblingTree.get();
    }

    const CRtNode *BoxOf(int person) const { return m_group->FindBox(Ind(person)); }

    // Every box's vertical place, by its record and kind.
    std::map<std::pair<int, int>, int> Heights() const
    {
        std::map<std::pair<int, int>, int> out;
        for (const CRtTree *t : m_group->treeList)
            t->ForEachBox([&](CRtNode *n) {
                if (n->visible && n->GetRecord())
                    out[{n->GetRecord()->GetRecordId(), n->GetBoxKind()}] = n->rect.top;
            });
        return out;
    }

    QByteArray Written(const CRtTreeGroup &g) const
    {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        RtWriteGroupRecord(out, g);
        return bytes;
    }

    std::unique_ptr<CRtTreeGroup> ReadBack(const QByteArray &bytes)
    {
        auto fresh = std::make_unique<CRtTreeGroup>(&m_options);
        QBuffer buffer(const_cast<QByteArray *>(&bytes));
        buffer.open(QIODevice::ReadOnly);
        QDataStream in(&buffer);
        RtReadGroupRecord(in, kRtFileVersion, *fresh);
        EXPECT_TRUE(fresh->Relayout());
        return fresh;
    }

    std::unique_ptr<CRtTreeGroup> m_group;
    CRtTree *main = nullptr, *sub = nullptr;
};

bool InRows(const CRtNode &n)
{
    return n.GetBoxKind() == kBoxFamily || n.GetBoxKind() == kBoxSpouse;
}

} // namespace

// The root-row offset of each tree lowers that tree's rows (root row and
// below) by itself, its bar with them; its parents and the other tree stay,
// and the rows below the lowered root row go down with it.
TEST_F(TreeRowsTest, RootRowOffsetLowersTheTreesRowsAndItsBar)
{
    const auto before = Heights();
    const int mainBar = RtTreeBarBase(*main), subBar = RtTreeBarBase(*sub);
    const QByteArray unchanged = Written(*m_group);
    struct Case
    {
        const char *name;
        bool mainTree;
        bool detached;
    } cases[] = {{"main tree, attached", true, false},
                 {"main tree, detached", true, true},
                 {"uncle's tree, attached", false, false},
                 {"uncle's tree, detached", false, true}};
    const int kDrop = 90;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CRtTree *t = c.mainTree ? main : sub;
        if (c.detached)
            EXPECT_TRUE(t->DetachRows());
        t->rootRowOffset = kDrop;
        ASSERT_TRUE(m_group->Relayout());
        const auto after = Heights();
        // Seen from the father: the uncle's root row shares his band, which
        // makes room for it (a band above generation 0 grows upward), so
        // the rows below it, the main tree's, go down as far.
        const CRtNode *fatherBox = main->parents.father.get();
        const int fatherRise = fatherBox->rect.top - before.at({fatherBox->GetRecord()->GetRecordId(), kBoxAncestor});
        EXPECT_EQ(fatherRise, c.mainTree ? 0 : kDrop);
        for (const CRtTree *each : m_group->treeList)
            each->ForEachBox([&](CRtNode *n) {
                if (!n->visible || !n->GetRecord())
                    return;
                const int moved =
                    before.at({n->GetRecord()->GetRecordId(), n->GetBoxKind()}) - n->rect.top + fatherRise;
                SCOPED_TRACE(DiagramTest::Describe(n).toStdString());
                EXPECT_EQ(moved, InRows(*n) && (each == t || !c.mainTree) ? kDrop : 0);
            });
        EXPECT_EQ(RtTreeBarBase(*main), mainBar - (c.mainTree ? kDrop : 0));
        EXPECT_EQ(RtTreeBarBase(*sub), subBar - (c.mainTree ? 0 : kDrop) + fatherRise);
        DiagramTest::CheckInvariants(*m_group);
        EXPECT_FALSE(BoxOf(1)->IsRowAligned() && c.mainTree) << "the root row is off its band's edge";

        // Written and read back, the tree stands where it stood.
        auto fresh = ReadBack(Written(*m_group));
        EXPECT_EQ(Written(*fresh), Written(*m_group));
        const CRtNode *was = c.mainTree ? BoxOf(8) : BoxOf(6);
        const CRtNode *now = fresh->FindBox(Ind(c.mainTree ? 8 : 6));
        ASSERT_TRUE(was && now);
        EXPECT_EQ(now->rect.top, was->rect.top);

        // Attached with the offset reset: back where it started, and the
        // tree record as before.
        EXPECT_TRUE(t->AttachRows(true));
        ASSERT_TRUE(m_group->Relayout());
        EXPECT_EQ(Heights(), before);
        EXPECT_EQ(Written(*m_group), unchanged);
        EXPECT_FALSE(t->AttachRows(true)) << "nothing left to attach";
    }
}

// Rows detached stay where they were when the bands they stood in move (a
// box of the band lowered below its row's edge makes an ancestor band taller,
// which raises its top); attached rows follow the bands, and "Attach to Row"
// on a box of the detached root row takes the rows back to them.
TEST_F(TreeRowsTest, DetachedRowsStayWhenTheBandsMove)
{
    CRtNodeAnc *father = main->parents.father.get();
    const int uncle = BoxOf(6)->rect.top, grandfather = sub->parents.father->rect.top;
    const int kGrow = 120;
    for (const bool detached : {false, true}) {
        SCOPED_TRACE(detached ? "detached" : "attached");
        if (detached)
            EXPECT_TRUE(sub->DetachRows());
        EXPECT_EQ(sub->RowsAttached(), !detached);
        EXPECT_EQ(BoxOf(6)->IsAttached(), !detached);
        father->verticalOffset = kGrow;   // the father's band grows
        ASSERT_TRUE(m_group->Relayout());
        EXPECT_EQ(sub->parents.father->rect.top, grandfather + kGrow) << "the bands above went up";
        EXPECT_EQ(BoxOf(6)->rect.top, detached ? uncle : uncle + kGrow);
        father->verticalOffset = 0;
        ASSERT_TRUE(m_group->Relayout());
        EXPECT_EQ(BoxOf(6)->rect.top, uncle);
    }
    EXPECT_FALSE(sub->DetachRows()) << "detached already";
    // Reset Blue Ancestor Bar(s) on the father takes his sub-tree's rows back
    // with its bar.
    sub->rootRowOffset = 40;
    EXPECT_EQ(RtResetSubTreeBars({main->parents.father.get()}), 1);
    EXPECT_TRUE(sub->RowsAttached());
    EXPECT_EQ(sub->rootRowOffset, 0);
    ASSERT_TRUE(m_group->Relayout());
    EXPECT_EQ(BoxOf(6)->rect.top, uncle);
    sub->DetachRows();
    father->verticalOffset = kGrow;
    const_cast<CRtNode *>(BoxOf(6))->SetAttached(true);
    EXPECT_TRUE(sub->RowsAttached());
    EXPECT_EQ(sub->bandOffset, 0);
    ASSERT_TRUE(m_group->Relayout());
    EXPECT_EQ(BoxOf(6)->rect.top, uncle + kGrow);
}

// Partners moved apart by hand: the free space between them (beyond the
// spouse gap) becomes their extra spacings when it is more than they hold,
// half (rounded down) to the moved box; the layout keeps the couple as wide
// as it was, and from then on its extra spacing is the space between them.
// The root's parents of a pedigree stand apart by their own parents' width.
TEST_F(DiagramFixture, TreeRows_WidenCoupleTakesInTheFreeSpace)
{
    Load(DiagramTest::Pedigree(4));
    auto g = BuildPerson(kKindAncestors, 1, 4, 0);
    ASSERT_TRUE(g->Relayout());
    CRtTree *main = g->mainTree.get();
    CRtNodeAnc *father = main->parents.father.get(), *mother = main->parents.mother.get();
    ASSERT_TRUE(father && mother);
    const int gap = m_options.Dim(kDimSpouseGap);
    auto freeSpace = [&] {
        return (mother->rect.left - mother->extents.left) - (father->rect.right + father->extents.right) - gap;
    };
    const int spread = freeSpace();
    ASSERT_GT(spread, 1) << "the grandparents spread the couple";
    const QByteArray before = [&] {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        RtWriteGroupRecord(out, *g);
        return bytes;
    }();
    const int width = mother->rect.CentreX() - father->rect.CentreX();

    EXPECT_TRUE(mother->WidenCouple());
    EXPECT_TRUE(main->parents.Widened());
    EXPECT_EQ(mother->extraSpacing, spread / 2) << "the moved box takes the half rounded down";
    EXPECT_EQ(father->extraSpacing, spread - spread / 2);
    ASSERT_TRUE(g->Relayout());
    EXPECT_EQ(mother->rect.CentreX() - father->rect.CentreX(), width) << "the couple keeps its width";
    EXPECT_FALSE(mother->WidenCouple()) << "nothing more to take in";

    // Widened further by hand and narrowed again: each unit of extra
    // spacing counts at once, down to what the ancestors need.
    mother->extraSpacing += 100;
    ASSERT_TRUE(g->Relayout());
    EXPECT_EQ(freeSpace(), spread + 100);
    mother->extraSpacing -= 10;
    ASSERT_TRUE(g->Relayout());
    EXPECT_EQ(freeSpace(), spread + 90);
    father->extraSpacing = mother->extraSpacing = 0;
    ASSERT_TRUE(g->Relayout());
    EXPECT_EQ(freeSpace(), spread) << "the ancestors' need";

    // A lone parent has no couple to widen.
    mother->visible = false;
    EXPECT_FALSE(father->WidenCouple());
    mother->visible = true;

    // The pair's mark is in the tree record; a pair never widened writes as
    // it did.
    QByteArray after;
    {
        QDataStream out(&after, QIODevice::WriteOnly);
        RtWriteGroupRecord(out, *g);
    }
    EXPECT_NE(after, before);
    main->parents.flags &= quint16(~CRtParentPair::kWidened);
    QByteArray cleared;
    {
        QDataStream out(&cleared, QIODevice::WriteOnly);
        RtWriteGroupRecord(out, *g);
    }
    EXPECT_EQ(cleared, before);
}
