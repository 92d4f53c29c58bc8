// The Everyone diagram as the Diagram Window makes it now: every tree group
// laid out once by its build and moved laid out (CRtTreeGroup::MoveLaidOut)
// while the plan places the linked trees, with no layout after. The boxes
// must stand exactly where the earlier way put them (a layout of every group
// after the build and again after the placing): the fingerprints below are
// that way's figures, and over every orientation and spouse option the two
// ways are compared figure by figure, bands and trees included.

#include "diagram/engine/rteveryone.h"
#include "diagram/engine/rtlinked.h"

#include "testing/diagramfixture.h"

using namespace DiagramTest;

namespace {

class Figures
{
public:
    void Add(qint64 v)
    {
        for (int i = 0; i < 8; ++i) {
            m_hash ^= quint64(v >> (8 * i)) & 0xff;
            m_hash *= 0x100000001b3ull;
        }
        m_values.push_back(v);
    }
    void AddRect(const RtRect &r)
    {
        Add(r.left);
        Add(r.top);
        Add(r.right);
        Add(r.bottom);
    }
    quint64 Hash() const { return m_hash; }
    const std::vector<qint64> &Values() const { return m_values; }

private:
    quint64 m_hash = 0xcbf29ce484222325ull;
    std::vector<qint64> m_values;
};

enum class Flow {
    MovedLaidOut,   // the window's way: laid out by the build, moved laid out
    LaidOutAgain,   // the earlier way: a layout after the build and after the placing
};

struct Result
{
    Figures boxes;    // the figures of every box (as everyone_layout_test takes them)
    Figures more;     // bands, trees' origins and root points, straight lines, group rects
    int boxCount = 0;
};

class EveryoneMovedFixture : public DiagramFixture
{
protected:
    Result Everyone(CIndRec *root, int spouseOption, int orientation, Flow flow, int minBandHeight = 0)
    {
        CTreeOpts options;
        options.SetDefaults(0);
        options.SetKindAndGenerations(kKindAllRelatives, kAllGenerations, kAllGenerations, false, 1);
        options.spouseOption = spouseOption;
        options.ScaleDimensions(300);
        const int gapX = options.Dim(kDimTreeGapX), gapY = options.Dim(kDimTreeGapY);
        CRtMultiTreePlan plan;
        Result out;
        if (!plan.Plan(CRtMultiTreePlan::kEveryone, root, nullptr)) {
            ADD_FAILURE() << "nothing planned";
            return out;
        }
        std::vector<std::unique_ptr<CRtTreeGroup>> layers;
        plan.CreateTreeGroups(
            [&options, minBandHeight] {
                auto g = std::make_unique<CRtTreeGroup>(&options);
                g->minBandHeight = minBandHeight;
                return g;
            },
            [&layers](std::unique_ptr<CRtTreeGroup> g) { layers.push_back(std::move(g)); }, orientation);
        if (flow == Flow::LaidOutAgain)
            for (auto &g : layers)
                g->Relayout();
        plan.LayoutChildren(gapX, gapY);
        plan.PlaceRoots(gapX, gapY);
        if (flow == Flow::LaidOutAgain)
            for (auto &g : layers)
                g->Relayout();
        Figures &fp = out.boxes;
        fp.Add(qint64(plan.roots.size()));
        fp.Add(qint64(layers.size()));
        for (const auto &g : layers) {
            fp.AddRect(g->GetRect());
            fp.Add(qint64(g->treeList.size()));
            out.more.Add(g->GetOrigin().x());
            out.more.Add(g->GetOrigin().y());
            for (const CRtBand &b : g->Bands()) {
                out.more.Add(b.generation);
                out.more.Add(b.top);
                out.more.Add(b.height);
            }
            for (const CRtTree *t : g->treeList) {
                out.more.Add(t->originX);
                out.more.Add(t->originY);
                out.more.Add(t->rootPointX);
                out.more.Add(t->straightLine);
                out.more.Add(t->rowsShift);
                fp.Add(t->baseGeneration);
                t->ForEachBox([&fp, &out](CRtNode *n) {
                    ++out.boxCount;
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
        return out;
    }

    // The first value where two results part, for the message.
    static std::string FirstDifference(const Figures &a, const Figures &b)
    {
        const auto &x = a.Values(), &y = b.Values();
        const size_t n = std::min(x.size(), y.size());
        for (size_t i = 0; i < n; ++i)
            if (x[i] != y[i])
                return "figure " + std::to_string(i) + ": " + std::to_string(x[i]) + " against " + std::to_string(y[i]);
        return x.size() == y.size() ? std::string("none") : "counts " + std::to_string(x.size()) + " and " + std::to_string(y.size());
    }
};

// The window's way gives the figures the earlier way gave before the build
// and layout were made faster (the same fingerprints as everyone_layout_test).
TEST_F(EveryoneMovedFixture, MovedLaidOut_Population_KeepsEarlierFingerprints)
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
        const Result r = Everyone(Ind(1), c.spouseOption, 0, Flow::MovedLaidOut);
        EXPECT_EQ(r.boxCount, c.boxes) << "spouse option " << c.spouseOption;
        EXPECT_EQ(r.boxes.Hash(), c.hash) << "spouse option " << c.spouseOption << ": the Everyone layout changed";
    }
}

// Every orientation (the moves are given in the drawing frame and turned),
// every spouse option (hidden family boxes keep their edges across, as a
// layout keeps them), with and without a minimum band height, over a
// population with remarriages and cousin marriages: the two ways agree in
// every figure.
TEST_F(EveryoneMovedFixture, MovedLaidOut_EqualsLayoutAfterPlacing)
{
    {
        const unsigned seed = 23;
        Load(Population(5, 30, seed));
        for (int orientation = 0; orientation < 4; ++orientation)
            for (int spouseOption = 0; spouseOption < 3; ++spouseOption)
                for (const int minBand : {0, 4000}) {
                    const Result moved = Everyone(Ind(1), spouseOption, orientation, Flow::MovedLaidOut, minBand);
                    const Result again = Everyone(Ind(1), spouseOption, orientation, Flow::LaidOutAgain, minBand);
                    const std::string what = "seed " + std::to_string(seed) + ", orientation "
                                             + std::to_string(orientation) + ", spouse option "
                                             + std::to_string(spouseOption) + ", band " + std::to_string(minBand);
                    ASSERT_GT(moved.boxCount, 100) << what;
                    EXPECT_EQ(moved.boxCount, again.boxCount) << what;
                    EXPECT_EQ(moved.boxes.Values(), again.boxes.Values())
                        << what << ": boxes differ at " << FirstDifference(moved.boxes, again.boxes);
                    EXPECT_EQ(moved.more.Values(), again.more.Values())
                        << what << ": bands or trees differ at " << FirstDifference(moved.more, again.more);
                }
    }
}

} // namespace
