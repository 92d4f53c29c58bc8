// A tree's own offsets through a saved diagram: the set x offset and the
// parents offset x a file holds move the tree's parts when it is reopened,
// and a diagram this program wrote (both 0) reopens with every box where it
// was and writes the same bytes again.

#include "diagram/engine/rtrecords.h"

#include "testing/diagramfixture.h"

#include <QBuffer>
#include <QDataStream>

using DiagramTest::DiagramFixture;
using DiagramTest::Ged;

namespace {

QByteArray OffsetWrite(const CRtTreeGroup &g, const CRtRecordContext &context)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    RtWriteGroupRecord(out, g, context);
    return bytes;
}

bool OffsetRead(const QByteArray &bytes, CRtTreeGroup &g, const CRtRecordContext &context)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QDataStream in(&buffer);
    try {
        RtReadGroupRecord(in, kRtFileVersion, g, context);
    } catch (int) {
        return false;
    }
    return true;
}

// Every box's rectangle, tree by tree, in the order the trees keep them.
std::vector<QRect> OffsetRects(const CRtTreeGroup &g)
{
    std::vector<QRect> rects;
    for (const CRtTree *t : g.treeList)
        t->ForEachBox([&](CRtNode *n) {
            rects.push_back(QRect(QPoint(n->rect.left, n->rect.bottom), QPoint(n->rect.right, n->rect.top)));
        });
    return rects;
}

} // namespace

class TreeOffsetFiles : public DiagramFixture
{
protected:
    void SetUp() override
    {
        DiagramFixture::SetUp();
        m_features.resize(1);
        m_featureList = {&m_features[0]};
        m_context.featureSets = &m_featureList;
        Ged g = DiagramTest::Pedigree(3);
        const int wife = g.AddPerson(1);
        g.AddChild(g.AddFamily(1, wife), g.AddPerson(0));
        Load(g);
    }

    std::vector<CTO_AccentSet> m_features;
    std::vector<const CTO_AccentSet *> m_featureList;
    CRtRecordContext m_context;
};

TEST_F(TreeOffsetFiles, OffsetsComeBackFromTheFileAndZeroChangesNothing)
{
    struct Case
    {
        const char *name;
        int setX, parentsX;
    };
    const Case cases[] = {{"written by this program", 0, 0},
                          {"sets right", 800, 0},
                          {"parents left", 0, -500},
                          {"both", -300, 450}};
    for (int kind : {kKindBoth, kKindAllRelatives}) {
        auto plain = BuildPerson(kind, 1, 2, 2);
        ASSERT_TRUE(plain->Relayout());
        const std::vector<QRect> plainRects = OffsetRects(*plain);
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << ", " << c.name);
            auto g = BuildPerson(kind, 1, 2, 2);
            g->mainTree->setXOffset = c.setX;
            g->mainTree->parentsOffsetX = c.parentsX;
            ASSERT_TRUE(g->Relayout());
            const QByteArray first = OffsetWrite(*g, m_context);

            CRtTreeGroup fresh(&m_options);
            ASSERT_TRUE(OffsetRead(first, fresh, m_context));
            ASSERT_NE(fresh.mainTree, nullptr);
            EXPECT_EQ(fresh.mainTree->setXOffset, c.setX);
            EXPECT_EQ(fresh.mainTree->parentsOffsetX, c.parentsX);
            // Reopened and laid out again, every box stands where it stood.
            ASSERT_TRUE(fresh.Relayout());
            EXPECT_EQ(OffsetRects(fresh), OffsetRects(*g));
            EXPECT_EQ(OffsetWrite(fresh, m_context), first) << "written again, the same bytes";

            const CRtTree &t = *fresh.mainTree;
            ASSERT_TRUE(t.parents.father && t.parents.father->visible);
            const int across = t.rootBox->rect.CentreX() - t.parents.father->rect.CentreX();
            const CRtTree &p = *plain->mainTree;
            const int plainAcross = p.rootBox->rect.CentreX() - p.parents.father->rect.CentreX();
            EXPECT_EQ(across - plainAcross, c.setX - c.parentsX);
            if (c.setX == 0 && c.parentsX == 0) {
                // Zero offsets: the diagram is the one built without them.
                EXPECT_EQ(OffsetRects(fresh), plainRects);
                EXPECT_EQ(first, OffsetWrite(*plain, m_context));
            }
        }
    }
}
