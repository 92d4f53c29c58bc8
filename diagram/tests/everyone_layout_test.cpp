// The Everyone diagram laid out to the unit: a fingerprint of every box
// (kind, record, visibility, expansion, flags, rectangle, extents and the
// layout's own places) of the whole plan, built, laid out and placed as the
// Diagram Window does it. The work that makes the build and layout faster
// must leave these figures as they are; a fingerprint that changes on
// purpose is written here again with the reason in the commit.

#include "diagram/engine/rteveryone.h"
#include "diagram/engine/rtlinked.h"

#include "testing/diagramfixture.h"

#include <cstdio>

using namespace DiagramTest;

namespace {

class Fingerprint
{
public:
    void Add(qint64 v)
    {
        for (int i = 0; i < 8; ++i) {
            m_hash ^= quint64(v >> (8 * i)) & 0xff;
            m_hash *= 0x100000001b3ull;
        }
        ++m_count;
    }
    void AddRect(const RtRect &r)
    {
        Add(r.left);
        Add(r.top);
        Add(r.right);
        Add(r.bottom);
    }
    quint64 Hash() const { return m_hash; }
    qint64 Count() const { return m_count; }

private:
    quint64 m_hash = 0xcbf29ce484222325ull;
    qint64 m_count = 0;
};

class EveryoneLayoutFixture : public DiagramFixture
{
protected:
    // Plans the Everyone diagram from `root`, builds every tree group, lays
    // them out, places child trees and rows and lays them out again; the
    // fingerprint of every box of every group, in group and walk order.
    Fingerprint EveryoneFingerprint(CIndRec *root, int spouseOption, int *boxes)
    {
        CTreeOpts options;
        options.SetDefaults(0);
        options.SetKindAndGenerations(kKindAllRelatives, kAllGenerations, kAllGenerations, false, 1);
        options.spouseOption = spouseOption;
        options.ScaleDimensions(300);
        const int gapX = options.Dim(kDimTreeGapX), gapY = options.Dim(kDimTreeGapY);
        CRtMultiTreePlan plan;
        Fingerprint fp;
        *boxes = 0;
        if (!plan.Plan(CRtMultiTreePlan::kEveryone, root, nullptr)) {
            ADD_FAILURE() << "nothing planned";
            return fp;
        }
        std::vector<std::unique_ptr<CRtTreeGroup>> layers;
        plan.CreateTreeGroups([&options] { return std::make_unique<CRtTreeGroup>(&options); },
                              [&layers](std::unique_ptr<CRtTreeGroup> g) { layers.push_back(std::move(g)); }, 0);
        for (auto &g : layers)
            g->Relayout();
        plan.LayoutChildren(gapX, gapY);
        plan.PlaceRoots(gapX, gapY);
        for (auto &g : layers)
            g->Relayout();
        fp.Add(qint64(plan.roots.size()));
        fp.Add(qint64(layers.size()));
        for (const auto &g : layers) {
            fp.AddRect(g->GetRect());
            fp.Add(qint64(g->treeList.size()));
            for (const CRtTree *t : g->treeList) {
                fp.Add(t->baseGeneration);
                t->ForEachBox([&fp, boxes](CRtNode *n) {
                    ++*boxes;
                    fp.Add(n->GetBoxKind());
                    const CRecordNode *r = n->GetRecord();
                    fp.Add(r ? r->GetRecordId() : -1);
                    fp.Add(n->generation);
                    fp.Add(n->visible);
                    fp.Add(n->expansion);
                    fp.Add(n->flags);
                    fp.AddRect(n->rect);
                    fp.Add(n->extents.left);
                    fp.Add(n->extents.top);
                    fp.Add(n->extents.right);
                    fp.Add(n->extents.bottom);
                    if (n->GetBoxKind() == kBoxFamily) {
                        const auto *f = static_cast<const CRtNodeFam *>(n);
                        fp.Add(f->current);
                        fp.Add(f->spouseRight);
                        fp.Add(f->midX);
                        fp.Add(f->lineY);
                        fp.Add(f->childLineDrop);
                        fp.Add(f->childrenOffset);
                        fp.Add(qint64(f->childSets.size()));
                        fp.Add(f->set ? f->set->rowOffset : 0);
                    } else if (n->GetBoxKind() == kBoxAncestor) {
                        const auto *a = static_cast<const CRtNodeAnc *>(n);
                        fp.Add(a->junctionX);
                        fp.Add(a->junctionY);
                        fp.Add(a->junctionHeight);
                        fp.Add(a->verticalOffset);
                        fp.Add(a->junctionBar);
                        fp.Add(a->topExtent);
                    }
                });
            }
        }
        plan.Free();
        layers.clear();
        return fp;
    }

    static void Expect(const Fingerprint &fp, int boxes, quint64 hash, int expectedBoxes, const char *what)
    {
        std::printf("%s: %d boxes, %lld figures, fingerprint 0x%016llx\n", what, boxes, (long long)fp.Count(),
                    (unsigned long long)fp.Hash());
        EXPECT_EQ(boxes, expectedBoxes) << what;
        EXPECT_EQ(fp.Hash(), hash) << what << ": the Everyone layout changed";
    }
};

// A population with remarriages, half-siblings and cousin marriages, with
// the spouse boxes of every option: the boxes and every figure of the
// layout as they were before the build and layout were made faster.
TEST_F(EveryoneLayoutFixture, EveryoneLayout_Population_Unchanged)
{
    Load(Population(6, 40, 7));
    struct Case
    {
        int spouseOption;
        int boxes;
        quint64 hash;
    };
    const Case cases[] = {
        {0, 4999, 0xcde14e913d2a72e3ull},
        {1, 4765, 0xd98252b5978d03c1ull},
        {2, 7258, 0xb6d96d36c8d98b0dull},
    };
    for (const Case &c : cases) {
        int boxes = 0;
        const Fingerprint fp = EveryoneFingerprint(Ind(1), c.spouseOption, &boxes);
        Expect(fp, boxes, c.hash, c.boxes, qPrintable(QStringLiteral("spouse option %1").arg(c.spouseOption)));
    }
}

// The shared generator's file of 10,000 people (many unconnected groups, the
// trees of the whole file in rows): the same figures as before.
TEST_F(EveryoneLayoutFixture, EveryoneLayout_GeneratedFile_Unchanged)
{
    const QString path = LindorelTest::GeneratedGedcom(10000);
    if (path.isEmpty())
        GTEST_SKIP() << "the family file generator is not there";
    GedcomReadOptions options;
    GedcomReadResult result;
    ASSERT_EQ(ReadGedcomFile(path, options, &result), 0);
    CIndRec *root = nullptr;
    for (int id = 5000; id < 10000 && !root; ++id) {
        CIndRec *p = Ind(id);
        if (p && p->GetNextParentFamily(nullptr) && p->GetNextSpouseFamily(nullptr))
            root = p;
    }
    ASSERT_NE(root, nullptr);
    int boxes = 0;
    const Fingerprint fp = EveryoneFingerprint(root, 2, &boxes);
    Expect(fp, boxes, 0x648acf0873c079a8ull, 14855, "generated file");
}

} // namespace
