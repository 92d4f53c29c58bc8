// Connectors as they are drawn: the double couple lines in the style of the
// family's status, the connector between two boxes of one person (zig-zag
// through the window, two dotted lines, none), and routes along the lines.

#include "diagram/engine/rthelpers.h"

#include "testing/diagramfixture.h"

using namespace DiagramTest;

namespace {

// Records the zig-zags the group asks the window for.
class ZigzagHost final : public CRtDiagramHost
{
public:
    CFamRec *ChooseParentFamily(CIndRec *) override { return nullptr; }
    void DrawZigzagLine(QPainter &, const CRtOrientation &orientation, QPoint from, QPoint to, int halfStep,
                        int halfSwing) override
    {
        calls.push_back({from, to, halfStep, halfSwing, orientation.orientation});
    }
    struct Call
    {
        QPoint from, to;
        int halfStep, halfSwing, orientation;
    };
    std::vector<Call> calls;
};

// A man (1) with parents (3, 4) married twice: to 2 with a child (5), then
// to 6 with a child (7).
Ged TwiceMarried()
{
    Ged ged;
    const int man = ged.AddPerson(0);                     // 1
    const int first = ged.AddPerson(1);                   // 2
    const int parents = ged.AddFamily(ged.AddPerson(0), ged.AddPerson(1));   // 3, 4: family 1
    ged.AddChild(parents, man);
    const int f1 = ged.AddFamily(man, first);             // family 2
    ged.AddChild(f1, ged.AddPerson(0));                   // 5
    const int second = ged.AddPerson(1);                  // 6
    const int f2 = ged.AddFamily(man, second);            // family 3
    ged.AddChild(f2, ged.AddPerson(1));                   // 7
    return ged;
}

std::vector<const CRtLine *> OfKind(const std::vector<CRtLine> &lines, int kind)
{
    std::vector<const CRtLine *> out;
    for (const CRtLine &l : lines)
        if (l.kind == kind)
            out.push_back(&l);
    return out;
}

QImage RenderPlain(CRtTreeGroup &g, QTransform *toImage)
{
    const RtRect b = g.GetRect();
    const int margin = 60;
    QImage img(b.Width() + 2 * margin + 1, b.Height() + 2 * margin + 1, QImage::Format_RGB32);
    img.fill(QColor(200, 200, 200));
    QPainter p(&img);
    p.translate(-(b.left - margin), b.top + margin);
    *toImage = p.transform();
    g.Draw(p, QRect());
    p.end();
    return img;
}

} // namespace

// Partners are joined by two lines a marriage line gap apart; the child's
// line ends on the lower one at the couple's midpoint. The family's status
// picks the style: none plain, divorced (option 0, default crossed) with a
// stroke across both lines at the midpoint, unmarried (option 2, default
// dotted) dotted. An ancestor couple's lower line never drops below a
// partner's bottom.
TEST_F(DiagramFixture, Lines_CouplesAreDoubleInTheirStatusStyle)
{
    struct Case
    {
        int status;
        int style;
        bool dotted;
    };
    const Case cases[] = {{-1, 0, false}, {0, 1, false}, {1, 0, false}, {2, 2, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        Load(TwiceMarried());
        Ind(1)->GetNextParentFamily(nullptr)->SetStatus(c.status);
        for (CFamRec *f = Ind(1)->GetNextSpouseFamily(); f; f = Ind(1)->GetNextSpouseFamily(f))
            f->SetStatus(c.status);
        m_options.forkAncs = false;   // the parents joined by couple lines
        auto g = BuildPerson(kKindBoth, 1, 1, 1);
        const std::vector<CRtLine> lines = g->CollectLines();
        const auto couples = OfKind(lines, kLineCouple);
        ASSERT_GE(couples.size(), 2u);
        const int gap = m_options.Dim(kDimMarrLineGap);
        ASSERT_GT(gap, 0);
        bool sawAncestors = false, sawFamily = false;
        for (const CRtLine *l : couples) {
            EXPECT_EQ(l->style, c.style);
            EXPECT_EQ(l->dotted, c.dotted);
            ASSERT_EQ(l->points.size(), 2u);
            ASSERT_EQ(l->lower.size(), 2u);
            EXPECT_EQ(l->lower[0].x(), l->points[0].x());
            EXPECT_EQ(l->lower[1].x(), l->points[1].x());
            const int y1 = l->points[0].y(), y2 = l->lower[0].y();
            if (l->from->GetBoxKind() == kBoxAncestor) {
                sawAncestors = true;
                EXPECT_EQ(y2, std::max({y1 - gap, l->from->rect.bottom, l->to->rect.bottom}));
            } else {
                sawFamily = true;
                EXPECT_EQ(y2, y1 - gap);
            }
            EXPECT_GT(l->midX, l->points[0].x());
            EXPECT_LT(l->midX, l->points[1].x());
            if (c.style == 1) {
                // From below the lower line to above the upper, centred on the midpoint.
                ASSERT_EQ(l->mark.size(), 2u);
                EXPECT_EQ(l->mark[0].x() + l->mark[1].x(), 2 * l->midX);
                EXPECT_LT(l->mark[0].y(), y2);
                EXPECT_GT(l->mark[1].y(), y1);
            } else {
                EXPECT_TRUE(l->mark.empty());
            }
            // Every line down from this couple leaves from the lower line at the midpoint.
            for (const CRtLine &down : lines)
                if ((down.kind == kLineChild || down.kind == kLineParents) && down.to == l->from && down.to2 == l->to)
                    EXPECT_EQ(down.points.back(), QPoint(l->midX, y2));
        }
        EXPECT_TRUE(sawAncestors);
        EXPECT_TRUE(sawFamily);
    }
}

// Both couple lines are drawn, with clear space between them.
TEST_F(DiagramFixture, Lines_BothCoupleLinesAreDrawn)
{
    Load(Pedigree(2));
    m_options.lineThickness = 4;
    m_options.forkAncs = false;
    auto g = BuildPerson(kKindAncestors, 1, 2, 0);
    const std::vector<CRtLine> lines = g->CollectLines();
    const auto couples = OfKind(lines, kLineCouple);
    ASSERT_EQ(couples.size(), 1u);
    const CRtLine &l = *couples[0];
    ASSERT_EQ(l.lower.size(), 2u);
    ASSERT_GE(l.points[0].y() - l.lower[0].y(), 6);
    QTransform t;
    const QImage img = RenderPlain(*g, &t);
    const int x = (l.points[0].x() + l.points[1].x()) / 2 + 3;
    auto at = [&](int y) { return img.pixel(t.map(QPoint(x, -y))); };
    const QRgb background = qRgb(200, 200, 200);
    EXPECT_NE(at(l.points[0].y()), background);
    EXPECT_NE(at(l.lower[0].y()), background);
    EXPECT_EQ(at((l.points[0].y() + l.lower[0].y()) / 2), background);
}

// The connector between a person's two family boxes: a zig-zag that the
// window draws, with half the zig-zag sizes, in every orientation; two dotted
// lines a marriage line gap apart; or nothing.
TEST_F(DiagramFixture, Lines_DuplicateConnectorStyles)
{
    Load(TwiceMarried());
    m_options.spouseOption = 1;   // a family box for each marriage
    ZigzagHost host;
    for (int style : {0, 1, 2, 3, 4}) {
        SCOPED_TRACE(style);
        m_options.duplicateLine = style;
        for (int orientation : {0, 1, 3}) {
            m_options.SetKindAndGenerations(kKindDescendants, 0, 2, false, 0);
            m_options.orientation = orientation;
            auto g = std::make_unique<CRtTreeGroup>(&m_options, &host);
            ASSERT_EQ(g->BuildFromRootCouple(Ind(1), nullptr, 0, 2), 1);
            const std::vector<CRtLine> lines = g->CollectLines();
            const auto dups = OfKind(lines, kLineDuplicate);
            if (style == 4) {
                EXPECT_TRUE(dups.empty());
                continue;
            }
            ASSERT_EQ(dups.size(), 1u);
            const CRtLine &d = *dups[0];
            EXPECT_EQ(d.style, style);
            EXPECT_EQ(d.dotted, style == 2 || style == 3);
            EXPECT_LT(d.points[0].x(), d.points[1].x());
            if (style == 3) {
                ASSERT_EQ(d.lower.size(), 2u);
                EXPECT_EQ(d.lower[0].y(), d.points[0].y() - m_options.Dim(kDimMarrLineGap));
            } else {
                EXPECT_TRUE(d.lower.empty());
            }
            host.calls.clear();
            QImage img(200, 200, QImage::Format_RGB32);
            QPainter p(&img);
            g->Draw(p, QRect());
            p.end();
            if (style != 1) {
                EXPECT_TRUE(host.calls.empty());
                continue;
            }
            ASSERT_EQ(host.calls.size(), 1u);
            EXPECT_EQ(host.calls[0].from, d.points[0]);
            EXPECT_EQ(host.calls[0].to, d.points[1]);
            EXPECT_EQ(host.calls[0].halfStep, m_options.Dim(kDimHalfZagWidth));
            EXPECT_EQ(host.calls[0].halfSwing, m_options.Dim(kDimHalfZagHeight));
            EXPECT_EQ(host.calls[0].orientation, orientation);
        }
    }
}

// A zig-zag starts on the line, swings half a swing either side with a
// corner every two half steps, and ends exactly at the far end's x, running
// either way.
TEST(RtZigzag, PointsStayWithinTheSwingAndEndAtTheEnd)
{
    struct Case
    {
        QPoint from, to;
        int step, swing;
    };
    const Case cases[] = {{{0, 0}, {100, 0}, 5, 4},  {{0, 10}, {3, 10}, 5, 4}, {{50, 0}, {-31, 0}, 4, 2},
                          {{0, 0}, {40, 0}, 0, 0},   {{7, 7}, {7, 7}, 3, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.to.x());
        const std::vector<QPoint> p = RtZigzagPoints(c.from, c.to, c.step, c.swing);
        ASSERT_GE(p.size(), 2u);
        EXPECT_EQ(p.front(), c.from);
        EXPECT_EQ(p.back().x(), c.to.x());
        const int swing = std::max(1, c.swing), step = std::max(1, c.step);
        const int dir = c.to.x() >= c.from.x() ? 1 : -1;
        for (size_t i = 1; i < p.size(); ++i) {
            EXPECT_LE(std::abs(p[i].y() - c.from.y()), swing);
            if (c.from.x() != c.to.x())
                EXPECT_GT((p[i].x() - p[i - 1].x()) * dir, 0) << i;
            EXPECT_LE(std::abs(p[i].x() - p[i - 1].x()), 2 * step);
            if (i + 1 < p.size())   // whole corners alternate sides
                EXPECT_EQ(p[i].y() - c.from.y(), i % 2 ? swing : -swing);
        }
    }
}

// A route through the father only: the child's line to the couple and the
// father's half of the couple lines, never the mother's; with both parents
// on it the whole couple.
TEST_F(DiagramFixture, Lines_RouteThroughOneParentTakesHisHalfOfTheCouple)
{
    Load(Pedigree(3));
    m_options.forkAncs = false;
    auto g = BuildPerson(kKindAncestors, 1, 3, 0);
    CRtNode *root = g->mainTree->rootBox;
    CRtNodeAnc *father = g->mainTree->parents.father.get();
    CRtNodeAnc *mother = g->mainTree->parents.mother.get();
    ASSERT_TRUE(root && father && mother);
    root->AddRoute(3);
    father->AddRoute(3);
    const std::vector<CRtLine> on = g->RouteLines(3);
    const CRtLine *half = nullptr;
    int parentLines = 0;
    for (const CRtLine &l : on) {
        if (l.kind == kLineParents && l.from == root)
            ++parentLines;
        if (l.kind == kLineCouple)
            half = &l;
    }
    EXPECT_EQ(parentLines, 1);
    ASSERT_TRUE(half);
    EXPECT_EQ(half->half, 1);   // the father stands left
    EXPECT_EQ(half->points[0].x(), father->rect.right);
    EXPECT_EQ(half->points[1].x(), half->midX);
    EXPECT_EQ(half->lower[1].x(), half->midX);
    EXPECT_TRUE(half->mark.empty());
    // The father's parents carry no route: nothing above him.
    for (const CRtLine &l : on)
        EXPECT_TRUE(l.from == root || l.from == father) << Describe(l.from).toStdString();
    // The mother too: the couple whole, once.
    mother->AddRoute(3);
    int couples = 0;
    for (const CRtLine &l : g->RouteLines(3))
        if (l.kind == kLineCouple) {
            ++couples;
            EXPECT_EQ(l.half, 0);
            EXPECT_EQ(l.points[1].x(), mother->rect.left);
        }
    EXPECT_EQ(couples, 1);
    // A route on the father alone (no child below on it) draws no half.
    CRtNodeAnc *grandfather = father->parents.father.get();
    ASSERT_TRUE(grandfather);
    grandfather->AddRoute(9);
    EXPECT_TRUE(g->RouteLines(9).empty());
}

// Drawn: the route's colour runs along the father's half of the couple up
// to the midpoint and not along the mother's half.
TEST_F(DiagramFixture, Lines_RouteHalfIsDrawnInTheRouteColour)
{
    Load(Pedigree(2));
    m_options.forkAncs = false;
    auto g = BuildPerson(kKindAncestors, 1, 2, 0);
    CRtNode *root = g->mainTree->rootBox;
    CRtNodeAnc *father = g->mainTree->parents.father.get();
    CRtNodeAnc *mother = g->mainTree->parents.mother.get();
    root->AddRoute(4);
    father->AddRoute(4);
    const std::vector<CRtRoute> routes{CRtRoute{4, qRgb(0, 200, 0), 8, 0}};
    g->routes = &routes;
    QTransform t;
    const QImage img = RenderPlain(*g, &t);
    const int y = father->rect.top - std::max(0, m_options.Dim(kDimMarrLineOff));
    const int mid = g->mainTree->parents.CoupleX();
    auto at = [&](int x) { return img.pixel(t.map(QPoint(x, -y))); };
    EXPECT_EQ(at((father->rect.right + mid) / 2), qRgb(0, 200, 0));
    EXPECT_NE(at((mid + mother->rect.left) / 2), qRgb(0, 200, 0));
}

// A man shown once with both wives on his right ("All spouses on the
// right"): the lines to the second wife start the spouse gap gap right of
// the first wife's box, not at it, and still meet the line down to the
// second marriage's child.
TEST_F(DiagramFixture, Lines_SecondSpouseLinesStartClearOfTheFirst)
{
    Load(TwiceMarried());
    m_options.spouseOption = 2;
    m_options.spouseLayout = 2;
    m_options.useDuplicatesWithSpouses = 0;
    auto g = BuildPerson(kKindDescendants, 1, 0, 2);
    CheckInvariants(*g);
    const CRtSet &set = *g->mainTree->sets.front();
    ASSERT_EQ(set.boxes.size(), 2u);
    const CRtNodeSpoz *first = set.boxes[0]->spouse.get(), *second = set.boxes[1]->spouse.get();
    ASSERT_TRUE(first && second && first->visible && second->visible);
    ASSERT_LT(first->rect.right, second->rect.left);
    const int ssg = m_options.Dim(kDimSpouseGapGap);
    ASSERT_GT(ssg, 0);
    const std::vector<CRtLine> lines = g->CollectLines();
    const CRtLine *toSecond = nullptr;
    for (const CRtLine &l : lines)
        if (l.kind == kLineCouple && (l.from == second || l.to == second))
            toSecond = &l;
    ASSERT_TRUE(toSecond);
    const CRtNodeFam &hidden = *set.boxes[1];
    EXPECT_EQ(toSecond->points[0].x(), std::min(first->rect.right + ssg, hidden.midX));
    EXPECT_EQ(toSecond->lower[0].x(), toSecond->points[0].x());
    EXPECT_EQ(toSecond->points[1].x(), second->rect.left);
    EXPECT_GT(toSecond->points[0].x(), first->rect.right);
    EXPECT_LE(toSecond->points[0].x(), hidden.midX);
}

// The father's other marriage in an all-relatives diagram: its couple lines
// run from the father's own box to the second wife's; with "Dim gaps for
// anc spouses" they start the spouse gap gap away from him.
TEST_F(DiagramFixture, Lines_AncestorsOtherMarriageGapOption)
{
    Ged ged;
    const int father = ged.AddPerson(0), mother = ged.AddPerson(1);     // 1, 2
    const int pfam = ged.AddFamily(father, mother);
    const int root = ged.AddPerson(0);                                   // 3
    ged.AddChild(pfam, root);
    const int second = ged.AddPerson(1);                                 // 4
    const int sfam = ged.AddFamily(father, second);
    ged.AddChild(sfam, ged.AddPerson(0));                                // 5, a half-brother
    Load(ged);
    const int ssg = m_options.Dim(kDimSpouseGapGap);
    ASSERT_GT(ssg, 0);
    for (int gaps : {0, 1}) {
        SCOPED_TRACE(gaps);
        m_options.scaledDims[kDimGapsForAncSpouses] = gaps;
        auto g = BuildPerson(kKindAllRelatives, root, kAllGenerations, kAllGenerations);
        CheckInvariants(*g);
        const CRtNodeAnc *fatherBox = g->mainTree->parents.father.get();
        ASSERT_TRUE(fatherBox && fatherBox->otherFamiliesTree);
        const std::vector<CRtLine> lines = g->CollectLines();
        const CRtLine *other = nullptr;
        for (const CRtLine &l : lines)
            if (l.kind == kLineCouple && (l.from == fatherBox || l.to == fatherBox)
                && (l.from->GetBoxKind() == kBoxSpouse || l.to->GetBoxKind() == kBoxSpouse))
                other = &l;
        ASSERT_TRUE(other);
        const bool fatherLeft = fatherBox->rect.left < (other->from == fatherBox ? other->to : other->from)->rect.left;
        const int at = fatherLeft ? other->points[0].x() : other->points[1].x();
        const int edge = fatherLeft ? fatherBox->rect.right : fatherBox->rect.left;
        EXPECT_EQ(std::abs(at - edge), gaps ? std::min(ssg, std::abs(other->midX - edge)) : 0);
        if (gaps)
            EXPECT_GT(std::abs(at - edge), 0);
    }
}
