// The box visitor and the box-level geometry: size handles, resizing by a
// handle, profile entries, and duplicate counting with the marks kept by the
// walk.

#include "testing/diagramfixture.h"

#include "diagram/engine/rtbuildctx.h"

#include "model/records/famrec.h"
#include "model/records/indrec.h"

#include <climits>

using namespace DiagramTest;

namespace {

struct VisitRecorder : CRtVisitHost
{
    void SelectBox(CRtNode *box) override { box->selected = true; }
    void DeselectBox(CRtNode *box) override { box->selected = false; }
    void AddIndividualBox(CRtNode *box, int, CIndRec *person) override { individuals.push_back({box, person}); }
    void AddFamilyBox(CRtNode *box, int, CFamRec *family) override { families.push_back({box, family}); }
    std::vector<std::pair<CRtNode *, CIndRec *>> individuals;
    std::vector<std::pair<CRtNode *, CFamRec *>> families;
};

// Cousins 6 and 8 marry (F4): their family and their child 9 are shown under
// both of them in a descendants diagram of F1.
Ged CousinMarriage()
{
    Ged g;
    for (int sex : {0, 1, 0, 1, 1, 0, 0, 1, 0})
        g.AddPerson(sex);
    const int f1 = g.AddFamily(1, 2);
    g.AddChild(f1, 3);
    g.AddChild(f1, 4);
    g.AddChild(g.AddFamily(3, 5), 6);
    g.AddChild(g.AddFamily(7, 4), 8);
    g.AddChild(g.AddFamily(6, 8), 9);
    return g;
}

} // namespace

// Handles of a selected box 100 wide and 60 tall with tolerance 3.
TEST_F(DiagramFixture, Visit_HandleHits)
{
    Load(Pedigree(2));
    auto g = BuildPerson(kKindAncestors, 1, 2, 0);
    CRtNode &box = *g->mainTree->parents.father;
    box.rect = RtRect{100, 200, 200, 140};
    struct Case
    {
        QPoint p;
        int handle;   // -1: no hit
    };
    const Case cases[] = {
        {{102, 170}, 6}, {{150, 170}, -1}, {{150, 200}, 0}, {{200, 200}, 1}, {{197, 170}, 2}, {{200, 140}, 3},
        {{150, 143}, 4}, {{100, 140}, 5}, {{100, 200}, 7}, {{104, 170}, -1}, {{125, 200}, -1},
    };
    int h = -1;
    EXPECT_FALSE(box.HitTestHandle({100, 200}, &h, 3));   // only a selected box answers
    box.selected = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(c.p.x()).arg(c.p.y()).toStdString());
        h = -1;
        EXPECT_EQ(box.HitTestHandle(c.p, &h, 3), c.handle >= 0);
        if (c.handle >= 0)
            EXPECT_EQ(h, c.handle);
    }
}

// Resizing: at least 9 units each way, an unchanged rectangle is no change,
// and the handle numbers follow the orientation.
TEST_F(DiagramFixture, Visit_ResizeByHandle)
{
    Load(Pedigree(2));
    auto g = BuildPerson(kKindAncestors, 1, 2, 0);
    CRtNode &box = *g->mainTree->parents.father;
    box.rect = RtRect{100, 200, 200, 140};
    box.flags &= ~kBoxFixedSize;
    EXPECT_FALSE(box.ResizeByHandle({150, 200}, 0));
    EXPECT_FALSE(box.flags & kBoxFixedSize);
    EXPECT_TRUE(box.ResizeByHandle({150, 100}, 0));   // top dragged below the bottom
    EXPECT_EQ(box.rect.top, 149);
    EXPECT_TRUE(box.flags & kBoxFixedSize);
    EXPECT_TRUE(box.ResizeByHandle({250, 120}, 3));
    EXPECT_EQ(box.rect.right, 250);
    EXPECT_EQ(box.rect.bottom, 120);
    EXPECT_TRUE(box.ResizeByHandle({300, 0}, 5));
    EXPECT_EQ(box.rect.left, 241);
    EXPECT_EQ(box.rect.bottom, 0);
    // Bottom-up: the drawn top handle moves the layout bottom.
    g->orientation.orientation = 3;
    box.rect = RtRect{100, 200, 200, 140};
    const QPoint drawnTop = g->orientation.ToDrawing(QPoint(150, 130));
    EXPECT_TRUE(box.ResizeByHandle(drawnTop, 0));
    EXPECT_EQ(box.rect.bottom, 130);
    EXPECT_EQ(box.rect.top, 200);
}

// Profile entries: one per row, the smaller left edge (side 0) or larger
// right edge (side 1) wins; split profiles fill skipped rows with sentinels.
TEST_F(DiagramFixture, Visit_ContourEntries)
{
    Load(Pedigree(2));
    auto g = BuildPerson(kKindAncestors, 1, 2, 0);
    CRtNode &box = *g->mainTree->parents.father;
    box.rect = RtRect{100, 200, 200, 140};
    box.extents = RtMargins{5, 0, 7, 0};
    std::vector<int> left{120, 90};
    box.AddToContour(left, 10, 2, 1, 0);
    EXPECT_EQ(left, (std::vector<int>{120, 90, 105}));
    std::vector<int> right{150};
    box.AddToContour(right, 0, 1, 1, 1);
    EXPECT_EQ(right, (std::vector<int>{207, 207}));
    std::vector<int> upper, lower;
    box.AddToContours(upper, lower, 0, 2, 1, 0);
    EXPECT_EQ(upper, (std::vector<int>{INT_MAX, 95, 95}));
    EXPECT_TRUE(lower.empty());
    std::vector<int> upperRight;
    box.AddToContours(upperRight, lower, 0, -1, 2, 1);
    EXPECT_EQ(lower, (std::vector<int>{207, 207}));
    EXPECT_EQ(upperRight, (std::vector<int>{207}));
}

// Duplicate detection over a walk: the cousins' family and child are counted
// twice; registering closes the later branch only, and nothing is written
// into the records.
TEST_F(DiagramFixture, Visit_DuplicatesCountedRegisteredAndClosed)
{
    Load(CousinMarriage());
    m_options.dupsAutoClose = false;
    m_options.spouseOption = 1;
    auto g = BuildFamily(kKindDescendants, Ind(1)->GetNextSpouseFamily(nullptr), 0, kAllGenerations);
    std::vector<CRtNodeFam *> f4;
    for (CRtTree *t : g->treeList)
        t->ForEachBox([&](CRtNode *b) {
            if (b->GetBoxKind() == kBoxFamily && static_cast<CRtNodeFam *>(b)->family
                && static_cast<CRtNodeFam *>(b)->family->GetRecordId() == 4)
                f4.push_back(static_cast<CRtNodeFam *>(b));
        });
    ASSERT_EQ(f4.size(), 2u);
    ASSERT_EQ(f4[0]->expansion, kExpShown);
    ASSERT_EQ(f4[1]->expansion, kExpShown);
    VisitRecorder host;
    EXPECT_TRUE(g->VisitBoxes(host, kVisitDupStart));
    EXPECT_TRUE(g->VisitBoxes(host, kVisitDupCount));
    EXPECT_TRUE(host.Marks(Ind(9)) & 0x40);
    EXPECT_EQ(host.Marks(Ind(3)), 0x20);
    // Registering alone: both boxes of 9 and one link box per family box.
    EXPECT_TRUE(g->VisitBoxes(host, kVisitDupRegister));
    auto countNine = [&] {
        int n = 0;
        for (const auto &[box, person] : host.individuals)
            n += person == Ind(9);
        return n;
    };
    EXPECT_EQ(countNine(), 2);
    EXPECT_EQ(host.families.size(), 2u);
    EXPECT_EQ(f4[1]->expansion, kExpShown);
    // Registering and closing: the later branch closes, so its 9 is no
    // longer shown and not registered.
    host.individuals.clear();
    EXPECT_TRUE(g->VisitBoxes(host, kVisitDupRegisterClose));
    EXPECT_EQ(countNine(), 1);
    EXPECT_EQ(f4[0]->expansion, kExpShown);
    EXPECT_EQ(f4[1]->expansion, kExpHidden);
    EXPECT_TRUE(f4[1]->flags & kBoxDuplicate);
    // A new detection starts from clear marks.
    EXPECT_TRUE(g->VisitBoxes(host, kVisitDupStart));
    EXPECT_EQ(host.Marks(Ind(9)), 0);
    EXPECT_FALSE(f4[1]->flags & kBoxDuplicate);
}

// Selection operations and the search for a waiting picture, which stops the
// walk at the first waiting box.
TEST_F(DiagramFixture, Visit_SelectionAndWaitingPicture)
{
    Load(Pedigree(3));
    auto g = BuildPerson(kKindAncestors, 1, 3, 0);
    const int shown = g->CountVisibleBoxes();
    VisitRecorder host;
    g->mainTree->parents.father->ChangeFlags(kBoxMarked, true);
    g->VisitBoxes(host, kVisitSelectMarked);
    int selected = 0;
    for (const CRtNode *b : g->VisibleBoxes())
        selected += b->selected;
    EXPECT_EQ(selected, 1);
    g->VisitBoxes(host, kVisitInvert);
    selected = 0;
    for (const CRtNode *b : g->VisibleBoxes())
        selected += b->selected;
    EXPECT_EQ(selected, shown - 1);
    EXPECT_FALSE(g->mainTree->parents.father->selected);
    EXPECT_TRUE(g->VisitBoxes(host, kVisitFindWaiting));
    EXPECT_EQ(host.waitingBox, nullptr);
    CRtNode *mother = g->mainTree->parents.mother.get();
    mother->picture = std::make_unique<CRtPic>();
    mother->picture->state = kPicWaiting;
    EXPECT_FALSE(g->VisitBoxes(host, kVisitFindWaiting));
    EXPECT_EQ(host.waitingBox, mother);
}

// Link points: top middle, sides at the band's middle, between partners at
// the band's top, and the bottom middle of a box without a shown partner.
TEST_F(DiagramFixture, Visit_LinkPoints)
{
    Load(Pedigree(2));
    auto g = BuildPerson(kKindAncestors, 1, 2, 0);
    CRtNode &father = *g->mainTree->parents.father;
    CRtNode &mother = *g->mainTree->parents.mother;
    father.rect = RtRect{100, 200, 200, 140};
    father.extents = RtMargins{0, 0, 10, 0};
    mother.rect = RtRect{300, 200, 400, 140};
    mother.extents = RtMargins{30, 0, 0, 0};
    CRtBuildCtx ctx{g.get(), g->orientation, &g->Options()};
    QPoint p;
    ASSERT_TRUE(father.GetLinkPoint(ctx, 1, &p));
    EXPECT_EQ(p, QPoint(150, 200));
    ASSERT_TRUE(father.GetLinkPoint(ctx, 2, &p));
    EXPECT_EQ(p, QPoint(100, ctx.GetBandMiddle(father)));
    ASSERT_TRUE(father.GetLinkPoint(ctx, 3, &p));
    EXPECT_EQ(p.x(), 200);
    ASSERT_TRUE(father.GetLinkPoint(ctx, 4, &p));
    EXPECT_EQ(p, QPoint(240, ctx.GetBandTop(father)));   // between 210 and 270
    ASSERT_TRUE(mother.GetLinkPoint(ctx, 4, &p));
    EXPECT_EQ(p.x(), 240);
    mother.visible = false;
    ASSERT_TRUE(father.GetLinkPoint(ctx, 4, &p));
    EXPECT_EQ(p, QPoint(150, 140));
    EXPECT_FALSE(father.GetLinkPoint(ctx, 5, &p));
}

// The walk's record marks: bits set and cleared per record, kept apart for
// thousands of records (the table grows as they come), none for a record
// never marked or a null one.
TEST(VisitMarks, KeptPerRecordAsTheTableGrows)
{
    VisitRecorder host;
    std::vector<int> records(5000);
    EXPECT_EQ(host.Marks(&records[0]), 0);
    host.ClearMarks(&records[0], 0xff);   // nothing to clear
    for (size_t i = 0; i < records.size(); ++i)
        host.SetMarks(&records[i], quint8(1u << (i % 6)));
    for (size_t i = 0; i < records.size(); i += 2)
        host.SetMarks(&records[i], 0x40);
    for (size_t i = 0; i < records.size(); i += 3)
        host.ClearMarks(&records[i], quint8(1u << (i % 6)));
    for (size_t i = 0; i < records.size(); ++i) {
        quint8 want = i % 3 == 0 ? 0 : quint8(1u << (i % 6));
        if (i % 2 == 0)
            want |= 0x40;
        ASSERT_EQ(host.Marks(&records[i]), want) << i;
    }
    int other = 0;
    EXPECT_EQ(host.Marks(&other), 0);
    EXPECT_EQ(host.Marks(nullptr), 0);
    host.SetMarks(nullptr, 0x20);
    EXPECT_EQ(host.Marks(nullptr), 0);
}
