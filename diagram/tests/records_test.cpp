// The diagram's file records: a group written, read into a fresh group and
// written again gives the same bytes and the same picture; older versions
// read with the values their files lacked; damaged records fail cleanly.

#include "diagram/engine/rtpaint.h"
#include "diagram/engine/rtrecords.h"

#include "core/uterror.h"
#include "testing/diagramfixture.h"

#include <QBuffer>
#include <QDataStream>

using DiagramTest::DiagramFixture;
using DiagramTest::Ged;

namespace {

// A man (1) and his wife (2) with his parents (3, 4), a sister (5) and her
// husband (6), his second wife (7), and children and grandchildren.
Ged RecordFamily()
{
    Ged g;
    const int man = g.AddPerson(0);
    const int wife = g.AddPerson(1);
    const int father = g.AddPerson(0);
    const int mother = g.AddPerson(1);
    const int sister = g.AddPerson(1);
    const int brotherInLaw = g.AddPerson(0);
    const int second = g.AddPerson(1);
    const int f1 = g.AddFamily(man, wife);
    const int parents = g.AddFamily(father, mother);
    g.AddChild(parents, man);
    g.AddChild(parents, sister);
    const int sf = g.AddFamily(brotherInLaw, sister);
    g.AddChild(sf, g.AddPerson(0));
    const int f2 = g.AddFamily(man, second);
    g.AddChild(f2, g.AddPerson(1));
    for (int i = 0; i < 3; ++i) {
        const int child = g.AddPerson(i % 2);
        g.AddChild(f1, child);
        if (i == 1) {
            const int cf = g.AddFamily(child, g.AddPerson(0 + 1 - i % 2));
            g.AddChild(cf, g.AddPerson(0));
        }
    }
    // Grandparents on the father's side.
    const int gp = g.AddFamily(g.AddPerson(0), g.AddPerson(1));
    g.AddChild(gp, father);
    return g;
}

QByteArray WriteGroup(const CRtTreeGroup &g, const CRtRecordContext &context)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    RtWriteGroupRecord(out, g, context);
    return bytes;
}

// The thrown integer of a read, or 1 when it succeeded.
int ReadGroup(const QByteArray &bytes, int version, CRtTreeGroup &g, const CRtRecordContext &context)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QDataStream in(&buffer);
    try {
        RtReadGroupRecord(in, version, g, context);
    } catch (int e) {
        return e;
    }
    return 1;
}

QImage RecordPicture(const CRtTreeGroup &g)
{
    const QRect b = DiagramBounds(g).adjusted(-20, -20, 20, 20);
    QImage img(b.width() / 4 + 1, b.height() / 4 + 1, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.scale(0.25, 0.25);
    p.translate(-b.left(), -b.top());
    PaintDiagram(g, p, 300);
    p.end();
    return img;
}

// Little-endian bytes, written by hand the way a file of a given version
// holds them.
struct Bytes
{
    QByteArray data;
    void U8(int v) { data.append(char(v)); }
    void U16(int v) { U8(v & 0xff), U8((v >> 8) & 0xff); }
    void I32(qint32 v)
    {
        const quint32 u = quint32(v);
        for (int i = 0; i < 4; ++i)
            U8(int((u >> (8 * i)) & 0xff));
    }
    void Rect(int l, int t, int r, int b) { I32(l), I32(t), I32(r), I32(b); }
};

class RecordsFixture : public DiagramFixture
{
protected:
    void SetUp() override
    {
        DiagramFixture::SetUp();
        m_features.resize(2);
        m_featureList = {&m_features[0], &m_features[1]};
        m_context.featureSets = &m_featureList;
        Load(RecordFamily());
    }

    std::unique_ptr<CRtTreeGroup> BuildKind(int kind, int orientation)
    {
        m_options.orientation = orientation;
        const int anc = kind == kKindDescendants ? 0 : kAllGenerations;
        const int desc = kind == kKindAncestors ? 0 : kAllGenerations;
        auto g = BuildPerson(kind, 1, anc, desc);
        EXPECT_TRUE(g->Relayout());
        return g;
    }

    // The edits a user leaves in a saved diagram: a hidden box, a set with
    // its own vertical offset, a route and the root's own settings.
    void Decorate(CRtTreeGroup &g)
    {
        CRtTree &t = *g.mainTree;
        CRtNode *root = t.rootBox;
        ASSERT_NE(root, nullptr);
        CRtNode *hidden = nullptr;
        CRtNode *routed = nullptr;
        for (CRtTree *tree : g.treeList)
            tree->ForEachBox([&](CRtNode *n) {
                if (n == root || !n->visible || !n->GetRecord())
                    return;
                if (!routed)
                    routed = n;
                else
                    hidden = n;
            });
        ASSERT_NE(hidden, nullptr);
        hidden->ChangeFlags(kBoxHiddenBox, true);
        hidden->visible = false;
        EXPECT_TRUE(root->AddRoute(7));
        EXPECT_TRUE(routed->AddRoute(7));
        EXPECT_TRUE(routed->AddRoute(9));
        root->settings->picturePreference = 2;
        root->settings->preventLinking = true;
        root->settings->ownFeatures = &m_features[1];
        if (!t.sets.empty()) {
            CRtSet &s = *t.sets.front();
            s.flags |= kSetOwnOffset | kSetHoldsPositions;
            s.rowOffset = 40;
        }
        t.parentsOffsetX = 3;
        t.parentsFollow = false;
        g.band0Reference = 25;
        // The layer moved as a whole, as a drag or a stacking of trees does.
        g.Move(140, -260);
        ASSERT_TRUE(g.Relayout());
    }

    std::vector<CTO_AccentSet> m_features;
    std::vector<const CTO_AccentSet *> m_featureList;
    CRtRecordContext m_context;
};

TEST_F(RecordsFixture, GroupWrittenReadAndWrittenAgainIsUnchanged)
{
    for (int kind : {kKindAncestors, kKindDescendants, kKindBoth, kKindAllRelatives})
        for (int orientation = 0; orientation < 4; ++orientation) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " orientation " << orientation);
            auto g = BuildKind(kind, orientation);
            Decorate(*g);
            const QByteArray first = WriteGroup(*g, m_context);

            CRtTreeGroup fresh(&m_options);
            ASSERT_EQ(ReadGroup(first, kRtFileVersion, fresh, m_context), 1);
            EXPECT_EQ(fresh.treeList.size(), g->treeList.size());
            const QByteArray second = WriteGroup(fresh, m_context);
            int diff = 0;
            while (diff < std::min(first.size(), second.size()) && first[diff] == second[diff])
                ++diff;
            EXPECT_EQ(second.size(), first.size());
            EXPECT_EQ(diff, first.size()) << "first difference at byte " << diff << "\n" << first.mid(diff - 48, 96).toHex(' ').toStdString() << "\n" << second.mid(diff - 48, 96).toHex(' ').toStdString();
            EXPECT_EQ(fresh.BoxCount(), g->BoxCount());
            EXPECT_TRUE(RecordPicture(fresh) == RecordPicture(*g));
            EXPECT_EQ(DiagramBounds(fresh), DiagramBounds(*g)) << "the layer stands where it was moved";

            // What the user left is back.
            ASSERT_NE(fresh.mainTree->rootBox, nullptr);
            const CRtBoxSettings *s = fresh.mainTree->rootBox->settings.get();
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->routes, std::vector<int>{7});
            EXPECT_EQ(s->ownFeatures, &m_features[1]);
            EXPECT_TRUE(s->preventLinking);
            EXPECT_EQ(s->picturePreference, 2);
            EXPECT_EQ(fresh.band0Reference, 25);
            EXPECT_FALSE(fresh.mainTree->parentsFollow);
            int hidden = 0;
            for (CRtTree *t : fresh.treeList)
                t->ForEachBox([&](CRtNode *n) { hidden += (n->flags & kBoxHiddenBox) && !n->visible; });
            EXPECT_GE(hidden, 1);
        }
}

// A group record of the shape a version-5 or version-8 file holds: a
// descendants diagram of the couple 1 and 2, rooted in their family, with the
// man's parents 3 and 4 above. `countAt` gets the place of the top set count.
QByteArray OldGroup(int version, int *countAt = nullptr)
{
    Bytes b;
    auto box = [&](int generation, int left, int flags, bool withPicture, bool withSettings) {
        b.I32(generation);
        b.Rect(left, 0, left + 100, -50);
        b.Rect(0, 0, 0, 0);
        b.I32(0);   // expansion
        b.U8(1);    // visible
        b.U8(withPicture ? 1 : 0);
        if (withPicture) {
            b.I32(80), b.I32(90);
            if (version >= 9)
                b.U8(1);
            b.I32(0);   // media: none, so the picture is dropped
            b.Rect(0, 0, 0, 0);
        }
        b.U16(flags);
        if (version >= 7) {
            b.U8(withSettings ? 1 : 0);
            if (withSettings) {
                b.I32(2), b.I32(9), b.I32(4);   // routes, newest first
                b.I32(1);                        // own feature set: the first
                b.U8(0), b.I32(3), b.U8(1), b.U8(1);
            }
        }
    };
    auto ancestor = [&](int person, int left) {
        box(1, left, 0, false, false);
        b.I32(person);
        b.I32(0), b.I32(0), b.I32(0), b.I32(0);
        if (version >= 7)
            b.I32(11);
        b.I32(0), b.I32(0);
        b.I32(0), b.U16(0);   // no parents of their own
        if (version < 6)
            b.I32(0), b.I32(0);
        else if (version == 6)
            b.I32(0);
        b.U8(0), b.U8(0);
        b.U8(0), b.U8(0);     // no sub-trees
    };
    b.I32(kKindDescendants);
    b.I32(0), b.I32(0), b.I32(0);
    if (version >= 6)
        b.I32(12);
    b.U8(1);
    if (version >= 6)
        b.U8(0), b.U8(1);
    b.I32(1);
    // Tree.
    b.I32(0), b.I32(1);      // root person, root family
    b.I32(0), b.I32(0);      // root box: set 0, box 0
    b.I32(0), b.U8(0), b.I32(0);
    if (version >= 6)
        b.I32(5), b.I32(6), b.U8(0);
    b.I32(0), b.I32(0);
    if (version <= 5)
        b.U8(9), b.U8(9), b.U8(9);
    b.U8(1), b.U8(1), b.U8(0);
    b.U16(0);
    b.I32(0), b.I32(0), b.I32(0), b.U8(0);
    b.I32(0), b.I32(0);
    b.U8(0), b.U8(0), b.U8(0);
    if (countAt)
        *countAt = int(b.data.size());
    b.I32(1);
    // The man's set with his family box and his wife's spouse box.
    b.I32(1);
    b.U16(0);
    if (version < 6)
        b.I32(0);
    b.I32(0), b.I32(0), b.U8(1);
    b.I32(1);
    box(0, 0, kBoxRoot, true, true);
    b.I32(1), b.U8(1), b.I32(0), b.I32(0), b.I32(0), b.I32(0), b.I32(0), b.I32(0);
    b.U8(1);
    box(0, 120, 0, false, false);
    b.I32(2);
    b.I32(0);   // no child sets
    // The parents pair: the man's parents.
    b.I32(2);
    b.U16(version <= 6 ? 0x7 : 0x4);
    if (version < 6)
        b.I32(10), b.I32(3);
    else if (version == 6)
        b.I32(7);
    b.U8(1), b.U8(1);
    ancestor(3, 0);
    ancestor(4, 120);
    return b.data;
}

TEST_F(RecordsFixture, OldVersionsReadWithTheDefaultsTheyLacked)
{
    {
        SCOPED_TRACE("version 5");
        CRtTreeGroup g(&m_options);
        ASSERT_EQ(ReadGroup(OldGroup(5), 5, g, m_context), 1);
        const CRtTree &t = *g.mainTree;
        EXPECT_EQ(g.band0Reference, 0);
        EXPECT_TRUE(g.ancestorAligned);
        EXPECT_TRUE(g.descendantAligned);
        EXPECT_EQ(t.parentsOffsetX, 0);
        EXPECT_EQ(t.parentsOffsetY, 0);
        EXPECT_TRUE(t.parentsFollow);
        ASSERT_EQ(t.sets.size(), 1u);
        EXPECT_EQ(t.rootBox, t.sets[0]->boxes[0].get());
        EXPECT_EQ(t.rootBox->settings, nullptr);
        EXPECT_EQ(t.sets[0]->boxes[0]->spouse->spouse, Ind(2));
        // The pair's attach and align bits move to the parents, with the
        // offset the two stored values give.
        for (const CRtNodeAnc *a : {t.parents.father.get(), t.parents.mother.get()}) {
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->flags & 0xc00u, 0xc00u);
            EXPECT_EQ(a->verticalOffset, 7);
        }
        EXPECT_EQ(t.parents.flags, 0x4);
        EXPECT_EQ(t.parents.father->person, Ind(3));
        EXPECT_EQ(t.parents.father->childLink, &g.mainTree->parents);
        // Measured by the window's boxes, it lays out as a built diagram.
        g.MeasureAllBoxes(true);
        ASSERT_TRUE(g.Relayout());
        DiagramTest::CheckInvariants(g);
    }
    {
        SCOPED_TRACE("version 8");
        CRtTreeGroup g(&m_options);
        ASSERT_EQ(ReadGroup(OldGroup(8), 8, g, m_context), 1);
        const CRtTree &t = *g.mainTree;
        EXPECT_EQ(g.band0Reference, 12);
        EXPECT_FALSE(g.ancestorAligned);
        EXPECT_TRUE(g.descendantAligned);
        EXPECT_EQ(t.parentsOffsetX, 5);
        EXPECT_EQ(t.parentsOffsetY, 6);
        EXPECT_FALSE(t.parentsFollow);
        ASSERT_NE(t.rootBox, nullptr);
        // No free-size byte before version 9: the settings after the picture
        // read in their place; the picture without media is dropped.
        EXPECT_EQ(t.rootBox->picture, nullptr);
        ASSERT_NE(t.rootBox->settings, nullptr);
        EXPECT_EQ(t.rootBox->settings->routes, (std::vector<int>{9, 4}));
        EXPECT_EQ(t.rootBox->settings->ownFeatures, &m_features[0]);
        EXPECT_EQ(t.rootBox->settings->picturePreference, 3);
        EXPECT_TRUE(t.rootBox->settings->silhouetteIfNone);
        EXPECT_TRUE(t.rootBox->settings->preventLinking);
        EXPECT_EQ(t.parents.flags, 0x4);
        EXPECT_EQ(t.parents.father->verticalOffset, 11);
        EXPECT_EQ(t.parents.father->flags & 0xc00u, 0u);
        g.MeasureAllBoxes(true);
        ASSERT_TRUE(g.Relayout());
        DiagramTest::CheckInvariants(g);
    }
}

// Every cut of a record fails with the reader's exception and leaves the
// group empty; so does a count the rest of the file cannot hold.
TEST_F(RecordsFixture, DamagedRecordsFailCleanly)
{
    auto built = BuildKind(kKindAllRelatives, 0);
    Decorate(*built);
    const QByteArray bytes = WriteGroup(*built, m_context);
    for (int cut = 0; cut < bytes.size(); ++cut) {
        CRtTreeGroup g(&m_options);
        const int thrown = ReadGroup(bytes.left(cut), kRtFileVersion, g, m_context);
        ASSERT_TRUE(thrown == Lindorel::kUtShortRead || thrown == Lindorel::kUtErrorThrown) << "cut at " << cut;
        EXPECT_EQ(g.mainTree, nullptr);
        EXPECT_TRUE(g.treeList.empty());
    }
    for (int version : {5, 8}) {
        int countAt = 0;
        QByteArray old = OldGroup(version, &countAt);
        for (int cut = 0; cut < old.size(); ++cut) {
            CRtTreeGroup g(&m_options);
            EXPECT_EQ(ReadGroup(old.left(cut), version, g, m_context), Lindorel::kUtShortRead) << cut;
        }
        old[countAt + 3] = char(0x7f);
        CRtTreeGroup g(&m_options);
        EXPECT_EQ(ReadGroup(old, version, g, m_context), Lindorel::kUtShortRead);
    }
    // A tree count that does not match the trees read.
    QByteArray wrongCount = OldGroup(8);
    wrongCount[23] = char(2);
    CRtTreeGroup g(&m_options);
    EXPECT_EQ(ReadGroup(wrongCount, 8, g, m_context), Lindorel::kUtErrorThrown);
    EXPECT_EQ(g.mainTree, nullptr);
}

TEST_F(RecordsFixture, RoutesAndSettingsKeepTheirValues)
{
    CRtRoute route;
    route.id = 42;
    route.colour = qRgb(0x12, 0x34, 0x56);
    route.width = 12;
    route.kind = 1;
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        RtWriteRoute(out, route);
    }
    // COLORREF order: red in the lowest byte.
    EXPECT_EQ(bytes.toHex(), QByteArray("12345600" "0c000000" "01000000" "2a000000"));
    CRtRoute back;
    {
        QDataStream in(bytes);
        RtReadRoute(in, back);
    }
    EXPECT_EQ(back.id, 42);
    EXPECT_EQ(back.colour, route.colour);
    EXPECT_EQ(back.width, 12);
    EXPECT_EQ(back.kind, 1);
    {
        QDataStream in(bytes.left(15));
        EXPECT_THROW(RtReadRoute(in, back), int);
    }

    // A feature-set position beyond the window's list reads as none.
    CRtBoxSettings s;
    s.routes = {5, 3, 8};
    s.ownFeatures = &m_features[1];
    QByteArray sb;
    {
        QDataStream out(&sb, QIODevice::WriteOnly);
        RtWriteBoxSettings(out, s, m_context);
    }
    CRtBoxSettings r;
    {
        QDataStream in(sb);
        RtReadBoxSettings(in, r, m_context);
    }
    EXPECT_EQ(r.routes, s.routes);
    EXPECT_EQ(r.ownFeatures, &m_features[1]);
    const std::vector<const CTO_AccentSet *> shorter{&m_features[0]};
    CRtRecordContext shortList;
    shortList.featureSets = &shorter;
    {
        QDataStream in(sb);
        RtReadBoxSettings(in, r, shortList);
    }
    EXPECT_EQ(r.ownFeatures, nullptr);
}

} // namespace
