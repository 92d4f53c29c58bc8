// The duplicate-box registry: which boxes are counted and registered under
// "Dups Inc Rems" and "Dups Inc Proxies", the finishing pass (single boxes,
// colours, redundant groups), the registry block, and the link curves.

#include "testing/diagramfixture.h"

#include "diagram/engine/rtdups.h"
#include "model/tree/recordids.h"

#include "model/records/famrec.h"
#include "model/records/indrec.h"

#include <QBuffer>
#include <QDataStream>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPicture>

#include <map>
#include <memory>

using namespace DiagramTest;

namespace {

// The window's side of a registering walk: the registry only.
struct DupMapHost : CRtVisitHost
{
    explicit DupMapHost(CRtDupMap &m) : map(m) {}
    void SelectBox(CRtNode *) override {}
    void DeselectBox(CRtNode *) override {}
    void AddIndividualBox(CRtNode *box, int kind, CIndRec *person) override { map.AddIndividualBox(box, kind, person); }
    void AddFamilyBox(CRtNode *box, int kind, CFamRec *family) override { map.AddFamilyBox(box, kind, family); }
    CRtDupMap &map;
};

void DupRegisterPass(CRtTreeGroup &g, CRtDupMap &map, bool close = false)
{
    map.ClearBoxes(true);
    DupMapHost host(map);
    g.VisitBoxes(host, kVisitDupStart);
    g.VisitBoxes(host, kVisitDupCount);
    g.VisitBoxes(host, close ? kVisitDupRegisterClose : kVisitDupRegister);
    map.FinishRegistration();
}

// A man with three wives, a child in each marriage, and his parents.
Ged DupThreeMarriages()
{
    Ged g;
    const int man = g.AddPerson(0);
    int wives[3];
    for (int &w : wives)
        w = g.AddPerson(1);
    for (int i = 0; i < 3; ++i)
        g.AddChild(g.AddFamily(man, wives[i]), g.AddPerson(i % 2));
    const int pf = g.AddFamily(g.AddPerson(0), g.AddPerson(1));
    g.AddChild(pf, man);
    g.AddChild(pf, g.AddPerson(1));
    return g;
}

// The root's father (3) is the eldest of three; his proxy stands in his
// sibling sub-tree.
Ged DupFatherWithSiblings()
{
    Ged g;
    const int gpf = g.AddFamily(g.AddPerson(0), g.AddPerson(1));   // 1, 2
    const int father = g.AddPerson(0);                              // 3
    g.AddChild(gpf, father);
    g.AddChild(gpf, g.AddPerson(1));
    g.AddChild(gpf, g.AddPerson(0));
    const int pf = g.AddFamily(father, g.AddPerson(1));
    g.AddChild(pf, g.AddPerson(0));   // 7, the root
    return g;
}

// Cousins 6 and 8 marry (F4): their family and their child 9 show under both
// of them in a descendants diagram of F1.
Ged DupCousinMarriage()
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

CFamRec *DupFam(int id)
{
    return dynamic_cast<CFamRec *>(FindRecordById(1, id));
}

} // namespace

// A person in a current and two remarriage family boxes is a duplicate only
// with "Dups Inc Rems"; a father shown again as a proxy in his sibling
// sub-tree only with "Dups Inc Proxies". Neither option touches the other
// case.
TEST_F(DiagramFixture, Dups_CountingFollowsRemarriageAndProxyOptions)
{
    struct Case
    {
        const char *what;
        bool remarriages;   // fixture: the three marriages, else the proxy
        bool incRems, incProxies;
        size_t boxes;       // boxes of the person's group; 0: no group
    };
    const Case cases[] = {
        {"remarriages, both off", true, false, false, 0},
        {"remarriages, Inc Rems", true, true, false, 3},
        {"remarriages, Inc Proxies only", true, false, true, 0},
        {"proxy, both off", false, false, false, 0},
        {"proxy, Inc Proxies", false, false, true, 2},
        {"proxy, Inc Rems only", false, true, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Load(c.remarriages ? DupThreeMarriages() : DupFatherWithSiblings());
        m_options.SetDefaults(0);
        m_options.ScaleDimensions(300);
        m_options.dupsAutoClose = false;
        m_options.dupsIncRems = c.incRems;
        m_options.dupsIncProxies = c.incProxies;
        std::unique_ptr<CRtTreeGroup> g;
        if (c.remarriages) {
            m_options.useDuplicatesWithSpouses = 1;   // every family box shown
            g = BuildPerson(kKindDescendants, 1, 0, 2);
            const CRtSet &set = *g->mainTree->sets.front();
            ASSERT_EQ(set.boxes.size(), 3u);
            for (const auto &b : set.boxes)
                ASSERT_TRUE(b->visible);
        } else {
            m_options.proxyBoxes = 2;   // always
            g = BuildPerson(kKindAllRelatives, 7, kAllGenerations, kAllGenerations);
            ASSERT_TRUE(g->mainTree->parents.father->siblingTree->rootBox->visible);
        }
        CRtDupMap map;
        map.SetOwner(&m_options);
        DupRegisterPass(*g, map);
        const CRtDupList *group = map.FindIndividual(Ind(c.remarriages ? 1 : 3));
        if (c.boxes == 0) {
            EXPECT_EQ(group, nullptr);
            continue;
        }
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->boxes.size(), c.boxes);
        EXPECT_FALSE(group->closed);
        EXPECT_EQ(group->colour, 0);
    }
}

// Cousins who marry: their family and child are linked; each cousin's own
// duplication (a family box and a spouse box of the linked family) is
// explained by the family's link and leaves no group. Closing keeps the first
// branch only, after which the child is no duplicate any more.
TEST_F(DiagramFixture, Dups_RedundantGroupsCloseAndClosingBranches)
{
    Load(DupCousinMarriage());
    m_options.dupsAutoClose = false;
    m_options.spouseOption = 1;
    auto g = BuildFamily(kKindDescendants, DupFam(1), 0, kAllGenerations);
    CRtDupMap map;
    map.SetOwner(&m_options);
    DupRegisterPass(*g, map);
    const CRtDupList *family = map.FindFamily(DupFam(4));
    ASSERT_NE(family, nullptr);
    EXPECT_EQ(family->boxes.size(), 2u);
    EXPECT_TRUE(family->valid);
    EXPECT_FALSE(family->closed);
    const CRtDupList *child = map.FindIndividual(Ind(9));
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->boxes.size(), 2u);
    EXPECT_EQ(map.FindIndividual(Ind(6)), nullptr);
    EXPECT_EQ(map.FindIndividual(Ind(8)), nullptr);
    EXPECT_EQ(map.FindFamilyBoxInGroup(DupFam(4), g.get()), family->boxes.front());
    EXPECT_EQ(map.FindFamilyBoxInGroup(DupFam(4), nullptr), nullptr);
    // Colours: one individual and one family group dealt so far.
    EXPECT_EQ(map.LastIndividualColour(), 0);
    EXPECT_EQ(map.LastFamilyColour(), 0);

    DupRegisterPass(*g, map, true);
    g->Relayout();
    DupRegisterPass(*g, map);
    // The child keeps its coloured group, emptied and closed.
    child = map.FindIndividual(Ind(9));
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(child->boxes.empty());
    EXPECT_TRUE(child->closed);
    EXPECT_FALSE(child->valid);
    EXPECT_EQ(child->colour, 0);
}

// The finishing pass on hand-registered groups of a pedigree's boxes: a
// single box leaves no group (a coloured one stays closed), colours wrap at
// "Dup Ind Cols", a count above 8 is bounded, ResetColours deals on from the
// last index, and boxes that prevent linking leave after the finish.
TEST_F(DiagramFixture, Dups_FinishingDealsColoursAndDropsSingles)
{
    Load(Pedigree(4));
    auto g = BuildPerson(kKindAncestors, 1, kAllGenerations, 0);
    std::vector<CRtNode *> boxes;
    g->mainTree->ForEachBox([&](CRtNode *b) { boxes.push_back(b); });
    ASSERT_GE(boxes.size(), 12u);
    m_options.dupIndCols = 12;
    CRtDupMap map;
    map.SetOwner(&m_options);
    // Five groups of two boxes each, under people 1-5; one single box (6).
    for (int i = 0; i < 5; ++i) {
        map.AddIndividualBox(boxes[size_t(2 * i)], 1, Ind(i + 1));
        map.AddIndividualBox(boxes[size_t(2 * i + 1)], 1, Ind(i + 1));
    }
    map.AddIndividualBox(boxes[10], 1, Ind(6));
    // A deleted person is never registered.
    Ind(7)->SetFlag(kNodeDeleted);
    EXPECT_EQ(map.AddIndividualBox(boxes[11], 1, Ind(7)), -1);
    EXPECT_EQ(map.AddIndividualBox(boxes[10], 1, Ind(7)), -1);
    Ind(7)->ClearFlag(kNodeDeleted);
    EXPECT_EQ(map.FindIndividual(Ind(7)), nullptr);
    map.FinishRegistration();
    EXPECT_EQ(m_options.dupIndCols, 8);
    EXPECT_EQ(map.FindIndividual(Ind(6)), nullptr);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(map.FindIndividual(Ind(i + 1))->colour, i);

    // Three colours: after ResetColours the next deal starts after the last
    // index dealt (4), wrapping at 3.
    m_options.dupIndCols = 3;
    map.ResetColours();
    map.FinishRegistration();
    const int expected[] = {0, 1, 2, 0, 1};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(map.FindIndividual(Ind(i + 1))->colour, expected[i]) << "person " << i + 1;

    // A coloured group down to one shown box stays, emptied and closed.
    boxes[1]->visible = false;
    map.FinishRegistration();
    const CRtDupList *first = map.FindIndividual(Ind(1));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->closed);
    EXPECT_FALSE(first->valid);
    EXPECT_TRUE(first->boxes.empty());
    boxes[1]->visible = true;

    // Prevent linking: the box is dropped after the group is dealt.
    boxes[3]->settings = std::make_unique<CRtBoxSettings>();
    boxes[3]->settings->preventLinking = true;
    map.FinishRegistration();
    const CRtDupList *second = map.FindIndividual(Ind(2));
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->boxes.size(), 1u);
    EXPECT_EQ(second->boxes.front(), boxes[2]);

    // Only other colour counts ask for a new deal.
    EXPECT_FALSE(map.ColourCountsChanged());
    m_options.dupIndCols = 5;
    EXPECT_TRUE(map.ColourCountsChanged());

    map.RemoveAll();
    EXPECT_TRUE(map.Groups().empty());
    EXPECT_EQ(map.LastIndividualColour(), -1);
}

// The registry block: written and read back group by group; a group whose
// records do not resolve, a second group of one record and colours outside
// 0-7 are not taken; a count beyond the bytes left and a cut block throw -1.
TEST_F(DiagramFixture, Dups_RegistryBlockRoundTripAndBadInput)
{
    Load(DupCousinMarriage());
    m_options.dupsAutoClose = false;
    m_options.spouseOption = 1;
    auto g = BuildFamily(kKindDescendants, DupFam(1), 0, kAllGenerations);
    CRtDupMap map;
    map.SetOwner(&m_options);
    DupRegisterPass(*g, map);
    ASSERT_EQ(map.Groups().size(), 2u);
    auto idOf = [](const CRecordNode *r) { return quint32(r->GetRecordId()); };
    auto person = [](quint32 id) { return FindIndRecById(int(id)); };
    auto family = [](quint32 id) { return DupFam(int(id)); };
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QDataStream out(&buffer);
        map.Write(out, idOf);
    }
    ASSERT_EQ(bytes.size(), 12 + 2 * 14);
    CRtDupMap read;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QDataStream in(&buffer);
        read.Read(in, person, family);
    }
    ASSERT_EQ(read.Groups().size(), map.Groups().size());
    for (size_t i = 0; i < map.Groups().size(); ++i) {
        const CRtDupList &a = *map.Groups()[i], &b = *read.Groups()[i];
        EXPECT_EQ(a.person, b.person);
        EXPECT_EQ(a.family, b.family);
        EXPECT_EQ(a.colour, b.colour);
        EXPECT_EQ(a.valid, b.valid);
        EXPECT_EQ(a.closed, b.closed);
        EXPECT_TRUE(b.boxes.empty());
    }
    EXPECT_EQ(read.LastIndividualColour(), map.LastIndividualColour());
    EXPECT_EQ(read.LastFamilyColour(), map.LastFamilyColour());

    // Hand-made blocks.
    auto block = [](qint32 lastInd, qint32 lastFam, std::vector<std::array<qint32, 3>> groups, quint32 count) {
        QByteArray b;
        QBuffer buffer(&b);
        buffer.open(QIODevice::WriteOnly);
        QDataStream out(&buffer);
        out.setByteOrder(QDataStream::LittleEndian);
        out << lastInd << lastFam << count;
        for (const auto &gr : groups)
            out << quint32(gr[0]) << quint32(gr[1]) << gr[2] << quint8(1) << quint8(0);
        return b;
    };
    auto readBlock = [&](const QByteArray &b, CRtDupMap &into) {
        QByteArray copy = b;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        QDataStream in(&buffer);
        into.Read(in, person, family);
    };
    CRtDupMap odd;
    readBlock(block(2, 99, {{999, 0, 1}, {9, 0, 3}, {9, 0, 4}, {0, 4, 42}, {0, 0, 1}}, 5), odd);
    ASSERT_EQ(odd.Groups().size(), 2u);
    EXPECT_EQ(odd.FindIndividual(Ind(9))->colour, 3);
    EXPECT_EQ(odd.FindFamily(DupFam(4))->colour, -1);
    EXPECT_EQ(odd.LastIndividualColour(), 2);
    EXPECT_EQ(odd.LastFamilyColour(), -1);
    CRtDupMap bad;
    EXPECT_THROW(readBlock(block(0, 0, {}, 0x7fffffff), bad), int);
    EXPECT_THROW(readBlock(bytes.left(bytes.size() - 3), bad), int);
    EXPECT_THROW(readBlock(bytes.left(6), bad), int);
}

// The link curve between two boxes of one person: straight at curve 0, the
// control points two thirds of the row distance off the row at 100, and
// bottom-up diagrams bulge the other way from top-down ones.
TEST_F(DiagramFixture, Dups_LinkCurveControlPoints)
{
    Load(Pedigree(2));
    auto g = BuildPerson(kKindAncestors, 1, 2, 0);
    CRtNode *a = g->mainTree->parents.father.get();
    CRtNode *b = g->mainTree->parents.mother.get();
    a->rect = RtRect{0, 100, 100, 0};      // centre (50, 50)
    b->rect = RtRect{650, 100, 750, 0};    // centre (700, 50)
    CRtDupList list;
    list.person = Ind(2);
    list.boxes = {a, b};
    struct Case
    {
        int orientation, percent;
        double bulge;   // control point offset from the row, drawing frame (y up)
    };
    // |dx| = 650: m = 216; at 100 m = 2 * 216 = 432.
    const Case cases[] = {{0, 0, 0}, {0, 100, -432}, {3, 100, 432}, {0, 50, -216}};
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("orientation %1, curve %2").arg(c.orientation).arg(c.percent).toStdString());
        m_options.orientation = c.orientation;
        g->orientation.orientation = c.orientation;
        m_options.dupIndCurve = c.percent;
        const QPoint start = RtDupAnchor(*a, true);
        const QPoint end = RtDupAnchor(*b, true);
        QPainterPath path(QPointF(start.x(), -start.y()));
        QPoint cursor = start;
        list.AddLinkCurves(path, list.boxes, m_options, &cursor, 0, true, 0);
        // One curve (its two controls and end) after the start.
        const int n = path.elementCount();
        ASSERT_GE(n, 4);
        ASSERT_EQ(path.elementAt(n - 3).type, QPainterPath::CurveToElement);
        const QPainterPath::Element c1 = path.elementAt(n - 3), c2 = path.elementAt(n - 2), e = path.elementAt(n - 1);
        EXPECT_DOUBLE_EQ(-c1.y - start.y(), c.bulge);
        EXPECT_DOUBLE_EQ(-c2.y - end.y(), c.bulge);
        EXPECT_DOUBLE_EQ(c1.x, start.x());
        EXPECT_DOUBLE_EQ(c2.x, end.x());
        EXPECT_EQ(QPointF(e.x, e.y), QPointF(end.x(), -end.y()));
        EXPECT_EQ(cursor, end);
    }
}

// Drawing: a linked pair paints pixels in its group's line colour; with one
// box preventing linking the group draws nothing at all, hooks and ovals
// included.
TEST_F(DiagramFixture, Dups_LinksDrawnUnlessPrevented)
{
    Load(DupCousinMarriage());
    m_options.dupsAutoClose = false;
    m_options.spouseOption = 1;
    m_options.dupsHooks = true;
    m_options.dupsRibbons = true;
    auto g = BuildFamily(kKindDescendants, DupFam(1), 0, kAllGenerations);
    g->Relayout();
    CRtDupMap map;
    map.SetOwner(&m_options);
    DupRegisterPass(*g, map);
    ASSERT_EQ(map.Groups().size(), 2u);
    const RtRect extent = g->GetRect();
    auto paint = [&] {
        QImage image(400, 400, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        // The diagram (y up) into the picture (y down).
        p.scale(380.0 / std::max(1, extent.Width()), 380.0 / std::max(1, extent.Height()));
        p.translate(-extent.left, extent.top);
        map.DrawLinks(p, nullptr);
        p.end();
        int painted = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                painted += image.pixel(x, y) != qRgb(255, 255, 255);
        return painted;
    };
    EXPECT_GT(paint(), 100);
    for (const auto &group : map.Groups()) {
        CRtNode *box = group->boxes.back();
        box->settings = std::make_unique<CRtBoxSettings>();
        box->settings->preventLinking = true;
    }
    EXPECT_EQ(paint(), 0);
}

// Culling: with generations side by side, a link between two boxes of one
// generation is visible when only its bulge reaches into the clip; a clip
// beside the other side, or beyond the bulge, does not see it.
TEST_F(DiagramFixture, Dups_ClipSeesTheBulge)
{
    Load(Pedigree(2));
    auto g = BuildPerson(kKindAncestors, 1, 2, 0);
    CRtNode *a = g->mainTree->parents.father.get();
    CRtNode *b = g->mainTree->parents.mother.get();
    m_options.orientation = 1;
    g->orientation.orientation = 1;
    m_options.scaledDupIndLinkWidth = 10;
    // One generation: the same layout row, so the same drawn x.
    a->rect = RtRect{0, 100, 100, 0};
    b->rect = RtRect{900, 100, 1000, 0};
    CRtDupList list;
    list.person = Ind(2);
    list.boxes = {a, b};
    const QPoint pa = RtDupAnchor(*a, true), pb = RtDupAnchor(*b, true);
    ASSERT_EQ(pa.x(), pb.x());
    const int top = std::max(pa.y(), pb.y()), bottom = std::min(pa.y(), pb.y());
    // A painter-space clip (y down) of the drawing-frame box (left, top, right, bottom).
    auto clip = [](int left, int topY, int right, int bottomY) {
        return QRect(QPoint(left, -topY), QPoint(right, -bottomY));
    };
    const int span = top - bottom;   // the bulge reaches this far across
    EXPECT_TRUE(list.IntersectsClip(list.boxes, m_options, clip(pa.x() + 200, top, pa.x() + 300, bottom)));
    EXPECT_FALSE(list.IntersectsClip(list.boxes, m_options, clip(pa.x() - 300, top, pa.x() - 200, bottom)));
    EXPECT_FALSE(
        list.IntersectsClip(list.boxes, m_options, clip(pa.x() + span + 50, top, pa.x() + span + 100, bottom)));
}

// A link whose second box stands far off (as across an Everyone diagram):
// drawn through a window-sized clip it paints what the whole drawing shows
// in that window, and nothing when the clip sees none of it.
TEST_F(DiagramFixture, Dups_ClippedLinkPaintsWhatTheWholeLinkShows)
{
    Load(Pedigree(2));
    auto g = BuildPerson(kKindAncestors, 1, 2, 0);
    CRtNode *a = g->mainTree->parents.father.get();
    CRtNode *b = g->mainTree->parents.mother.get();
    m_options.scaledDupIndLinkWidth = 40;
    m_options.scaledDupLineWidth = 30;
    // The mother a long way to the right and below.
    b->rect.left += 2000000;
    b->rect.right += 2000000;
    b->rect.top -= 600000;
    b->rect.bottom -= 600000;
    CRtDupList list;
    list.person = Ind(2);
    list.boxes = {a, b};
    const QPoint pa = RtDupAnchor(*a, true);
    struct Case
    {
        const char *name;
        QPointF origin;   // the window's top left, painter frame
        bool sees;
    };
    const Case cases[] = {
        {"at the first box", QPointF(pa.x() - 2000, -pa.y() - 2000), true},
        {"half-way along", QPointF(pa.x() + 1000000 - 2000, -pa.y() + 300000 - 2000), false},
        {"far beyond", QPointF(pa.x() - 100000, -pa.y() - 100000), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A 400 x 400 window at one pixel per ten units.
        auto paint = [&](const QRect *clip) {
            QImage image(400, 400, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing, true);
            p.scale(0.1, 0.1);
            p.translate(-c.origin);
            list.Draw(p, m_options, clip);
            return image;
        };
        const QRect window = QRectF(c.origin, QSizeF(4000, 4000)).toAlignedRect();
        const QImage whole = paint(nullptr), clipped = paint(&window);
        int differing = 0, painted = 0;
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 400; ++x) {
                const QRgb u = whole.pixel(x, y), v = clipped.pixel(x, y);
                painted += v != qRgb(255, 255, 255);
                differing += std::abs(qRed(u) - qRed(v)) + std::abs(qGreen(u) - qGreen(v))
                                 + std::abs(qBlue(u) - qBlue(v)) > 24;
            }
        EXPECT_EQ(differing, 0);
        if (c.sees)
            EXPECT_GT(painted, 100);
        // What reaches the paint engine stays near the window (the whole
        // link is 200,000 pixels wide).
        QPicture picture;
        {
            QPainter p(&picture);
            p.scale(0.1, 0.1);
            p.translate(-c.origin);
            list.Draw(p, m_options, &window);
        }
        EXPECT_LE(picture.boundingRect().width(), 2400);
        EXPECT_LE(picture.boundingRect().height(), 2400);
    }
}

// The registry's index of groups by record: the answers of a plain map
// through a long run of settings and removals among addresses that crowd
// into the same slots (removals in the middle of runs, at their ends and
// across the end of the array), growing from empty, and after clearing.
TEST(DupIndex, AnswersAsAMapThroughSettingsAndRemovals)
{
    // Fake record addresses, 16 apart like allocated objects; nothing is
    // read through them.
    std::vector<std::unique_ptr<CRtDupList>> groups;
    for (int i = 0; i < 8; ++i)
        groups.push_back(std::make_unique<CRtDupList>());
    const auto record = [](int i) { return reinterpret_cast<const CIndRec *>(quintptr(0x10000) + quintptr(i) * 16); };
    CRtDupIndex<CIndRec> index;
    std::map<const CIndRec *, CRtDupList *> expected;
    EXPECT_EQ(index.Find(record(1)), nullptr);
    index.Erase(record(1));
    quint32 state = 12345;
    const auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return int((state >> 8) % 3000);
    };
    for (int step = 0; step < 40000; ++step) {
        const int n = next();
        const CIndRec *r = record(n % 700);
        if (n % 3 == 0) {
            index.Erase(r);
            expected.erase(r);
        } else {
            CRtDupList *g = groups[size_t(n % 8)].get();
            index.Set(r, g);
            expected[r] = g;
        }
        if (step % 500 == 0 || step > 39000)
            for (int i = 0; i < 700; ++i) {
                const auto it = expected.find(record(i));
                ASSERT_EQ(index.Find(record(i)), it == expected.end() ? nullptr : it->second) << step << " " << i;
            }
    }
    index.Clear();
    EXPECT_EQ(index.Find(expected.begin()->first), nullptr);
    index.Set(record(3), groups[0].get());
    EXPECT_EQ(index.Find(record(3)), groups[0].get());
}
