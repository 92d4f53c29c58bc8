// Pedigree charts and fan charts built from drawn items: numbering, the
// persons each box shows, continuation charts and their titles, fitting to
// a page, and the segments of a fan chart.

#include "diagram/engine/rtfanchart.h"
#include "diagram/engine/rtitempie.h"
#include "diagram/engine/rtitemtext.h"
#include "diagram/engine/rtpedigree.h"

#include "query/queryservices.h"
#include "testing/diagramfixture.h"

#include <QRegularExpression>

#include <map>

namespace {

// Box texts are templates: the query services make them.
class PedigreeFixture : public DiagramTest::DiagramFixture
{
protected:
    void SetUp() override
    {
        DiagramFixture::SetUp();
        RegisterQueryServices();
    }
    void TearDown() override { UnregisterQueryServices(); }
};

constexpr int kDpi = 300;
constexpr int kPageW = 2400, kPageH = 3300;   // 8 x 11 inches

CRtPedigreeSettings Settings(CIndRec *root, int generations, int levels)
{
    CRtPedigreeSettings s;
    s.rootPerson = root;
    s.boxTemplate = QStringLiteral("%INDI.NAME%\n    b. %INDI.BIRT.DATE%");
    s.generations = generations;
    s.continuationLevels = levels;
    s.fitOnPage = false;
    for (LogFont &f : s.fonts) {
        f.lfHeight = 200;
        f.lfWeight = 400;
        f.lfFaceName = QStringLiteral("DejaVu Sans");
    }
    return s;
}

struct Box
{
    int number = 0;
    CIndRec *person = nullptr;
    RtRect rect;
    int arrowTarget = 0;   // the number beside the box; 0 none
};

// The boxes of a chart by number: the numbered first-line items, and the
// arrow labels that stand level with them.
std::map<int, Box> BoxesOf(const CRtItemGroup *chart)
{
    std::map<int, Box> boxes;
    std::vector<std::pair<RtRect, int>> labels;
    static const QRegularExpression numbered(QStringLiteral("^(\\d+)\\. "));
    for (int i = 0; i < chart->CountChildren(); ++i) {
        const auto *text = dynamic_cast<const CRtItemText *>(chart->Child(i));
        if (!text)
            continue;
        const QRegularExpressionMatch m = numbered.match(text->text.Text());
        if (m.hasMatch()) {
            Box b;
            b.number = m.captured(1).toInt();
            b.person = dynamic_cast<CIndRec *>(text->GetContextRecord());
            b.rect = text->rect;
            EXPECT_EQ(boxes.count(b.number), 0u) << b.number;
            boxes[b.number] = b;
        } else if (!text->text.Text().isEmpty() && text->text.Text().toInt() > 0) {
            labels.push_back({text->rect, text->text.Text().toInt()});
        }
    }
    for (auto &[number, box] : boxes)
        for (const auto &[r, target] : labels)
            if (r.CentreX() > box.rect.right && r.top <= box.rect.top && r.bottom >= box.rect.bottom)
                box.arrowTarget = target;
    return boxes;
}

std::vector<const CRtItemText *> TopLevelTexts(const CRtPedigreeBuilder &b)
{
    std::vector<const CRtItemText *> out;
    for (const auto &layer : b.Layers())
        if (const auto *t = dynamic_cast<const CRtItemText *>(layer.get()))
            out.push_back(t);
    return out;
}

} // namespace

TEST_F(PedigreeFixture, PedigreeChartOfFiveGenerationsNumbersItsBoxes)
{
    Load(DiagramTest::Pedigree(5));
    for (int shape : {1, 0}) {
        SCOPED_TRACE(shape);
        CRtPedigreeSettings s = Settings(Ind(1), 5, 0);
        s.chartShape = shape;
        CRtPedigreeBuilder b(s, kDpi, kPageW, kPageH);
        ASSERT_TRUE(b.BuildPedigreeCharts());
        ASSERT_EQ(b.Charts().size(), 1u);
        const std::map<int, Box> boxes = BoxesOf(b.Charts()[0]);
        ASSERT_EQ(boxes.size(), 31u);
        EXPECT_EQ(boxes.begin()->first, 1);
        EXPECT_EQ(boxes.rbegin()->first, 31);
        // Each box shows the person of its Ahnentafel number: 16 the
        // father's father's father's father, 31 the mother's line.
        for (const auto &[number, box] : boxes)
            EXPECT_EQ(box.person, Ind(number)) << number;
        // Parents stand to the right, centred on their child.
        for (int child = 1; child <= 15; ++child) {
            const RtRect c = boxes.at(child).rect, f = boxes.at(2 * child).rect, m = boxes.at(2 * child + 1).rect;
            EXPECT_GT(f.left, c.left) << child;
            EXPECT_GT(f.top, m.top) << child;   // the father above the mother
            EXPECT_EQ((f.top + m.top) / 2, c.top) << child;
        }
        EXPECT_TRUE(b.Links().empty());
        // The title has no chart number without continuation charts.
        const auto titles = TopLevelTexts(b);
        ASSERT_EQ(titles.size(), 1u);
        EXPECT_EQ(titles[0]->text.Text(), QStringLiteral("Ancestors of ") + Ind(1)->CopyName(300));
        EXPECT_GT(titles[0]->rect.bottom, b.Charts()[0]->GetRotatedBounds().top);
    }
}

TEST_F(PedigreeFixture, PedigreeChartReferencesFollowTheBitsOfThePosition)
{
    const struct { int generation, position; const char *person, *marriage; } cases[] = {
        {1, 0, "%INDI%", "INDI.FAMS>MARR"},
        {2, 1, "%INDI.~MOTH>%", "CUR_BASE.FAMC>MARR"},
        {3, 2, "%INDI.~MOTH>~FATH>%", "CUR_BASE.~MOTH>FAMC>MARR"},
        {4, 3, "%INDI.~FATH>~MOTH>~MOTH>%", "CUR_BASE.~FATH>~MOTH>FAMC>MARR"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(PedigreePersonReference(c.generation, c.position), QLatin1String(c.person));
        EXPECT_EQ(PedigreeMarriageReference(c.generation, c.position), QLatin1String(c.marriage));
    }
    QString first, detail;
    SplitBoxTemplate(QStringLiteral("a\nb\nc"), &first, &detail);
    EXPECT_EQ(first, QStringLiteral("a"));
    EXPECT_EQ(detail, QStringLiteral("b\nc"));
    SplitBoxTemplate(QStringLiteral("only"), &first, &detail);
    EXPECT_EQ(first, QStringLiteral("only"));
    EXPECT_TRUE(detail.isEmpty());
}

TEST_F(PedigreeFixture, PedigreeContinuationChartsFollowTheLastGeneration)
{
    Load(DiagramTest::Pedigree(7));
    CRtPedigreeSettings s = Settings(Ind(1), 5, 1);
    CRtPedigreeBuilder b(s, kDpi, kPageW, kPageH);
    ASSERT_TRUE(b.BuildPedigreeCharts());
    // Each of boxes 16 to 31 has parents: charts 2 to 17 in box order.
    ASSERT_EQ(b.Links().size(), 16u);
    for (int k = 0; k < 16; ++k) {
        const CRtPedChartLink &link = b.Links()[size_t(k)];
        EXPECT_EQ(link.person, Ind(16 + k));
        EXPECT_EQ(link.chart, 1);
        EXPECT_EQ(link.box, 16 + k);
        EXPECT_EQ(link.target, k + 2);
    }
    ASSERT_EQ(b.Charts().size(), 17u);
    const std::map<int, Box> chart1 = BoxesOf(b.Charts()[0]);
    EXPECT_EQ(chart1.at(16).arrowTarget, 2);
    EXPECT_EQ(chart1.at(31).arrowTarget, 17);
    EXPECT_EQ(chart1.at(15).arrowTarget, 0);
    // Chart 2 is box 16's ancestry, without further continuation (one level).
    const std::map<int, Box> chart2 = BoxesOf(b.Charts()[1]);
    ASSERT_EQ(chart2.size(), 31u);
    EXPECT_EQ(chart2.at(1).person, Ind(16));
    EXPECT_EQ(chart2.at(2).person, Ind(32));
    EXPECT_EQ(chart2.at(16).arrowTarget, 0);
    // Chart 2 stands to the right of chart 1, tops level.
    const RtRect r1 = b.Charts()[0]->GetRotatedBounds(), r2 = b.Charts()[1]->GetRotatedBounds();
    EXPECT_GE(r2.left, r1.right);
    EXPECT_EQ(r2.top, r1.top);
    // Its title and the line that says where it continues from.
    bool titled = false, continued = false;
    const QString name = Ind(1)->CopyName(300);
    for (const CRtItemText *t : TopLevelTexts(b)) {
        if (t->text.Text() == QStringLiteral("Ancestors of ") + name + QStringLiteral(" - Chart 2")) {
            titled = true;
            EXPECT_GE(t->rect.left, r2.left - b.Measures().Tw);
        }
        if (t->text.Text() == QStringLiteral("Continued from box 16 chart 1")) {
            continued = true;
            EXPECT_GE(t->rect.bottom, r2.top);
        }
    }
    EXPECT_TRUE(titled);
    EXPECT_TRUE(continued);
    EXPECT_TRUE(b.HasChart(Ind(16)));
    EXPECT_FALSE(b.HasChart(Ind(15)));
    // The record flags are left alone.
    EXPECT_FALSE(Ind(16)->HasFlag(kNodeMark20));
}

TEST_F(PedigreeFixture, PedigreeCollapseGivesOneContinuationChart)
{
    // Person 16 fathers both person 8 and person 12: boxes 16 and 24 of the
    // first chart show the same man.
    DiagramTest::Ged g = DiagramTest::Pedigree(6);
    g.families[12].husband = 16;
    g.people[16].fams.push_back(12);
    g.people[24].fams.clear();
    Load(g);
    CRtPedigreeSettings s = Settings(Ind(1), 5, 2);
    CRtPedigreeBuilder b(s, kDpi, kPageW, kPageH);
    ASSERT_TRUE(b.BuildPedigreeCharts());
    int chartsOf16 = 0;
    for (const CRtPedChartLink &link : b.Links())
        chartsOf16 += link.person == Ind(16);
    EXPECT_EQ(chartsOf16, 1);
    const std::map<int, Box> chart1 = BoxesOf(b.Charts()[0]);
    EXPECT_EQ(chart1.at(24).person, Ind(16));
    EXPECT_EQ(chart1.at(16).arrowTarget, 2);
    EXPECT_EQ(chart1.at(24).arrowTarget, 2);
    // Boxes 17 to 31 but 24 have parents: 15 charts after chart 1.
    EXPECT_EQ(b.Links().size(), 15u);
    EXPECT_EQ(chart1.at(25).arrowTarget, 10);
}

TEST_F(PedigreeFixture, PedigreeBoxOfAPersonWithAChartPointsToIt)
{
    // Person 17 is also the mother of person 16, so chart 2 (for box 16)
    // meets her again in its second generation while she has chart 3: a box
    // with an arrow to chart 3 and nothing above it, arrows off or on.
    DiagramTest::Ged g = DiagramTest::Pedigree(6);
    g.families[16].wife = 17;
    g.people[17].fams.push_back(16);
    g.people[33].fams.clear();
    Load(g);
    for (bool arrows : {false, true}) {
        SCOPED_TRACE(arrows);
        CRtPedigreeSettings s = Settings(Ind(1), 5, 1);
        s.continuationArrows = arrows;
        CRtPedigreeBuilder b(s, kDpi, kPageW, kPageH);
        ASSERT_TRUE(b.BuildPedigreeCharts());
        ASSERT_GE(b.Charts().size(), 3u);
        const std::map<int, Box> chart2 = BoxesOf(b.Charts()[1]);
        EXPECT_EQ(chart2.at(1).person, Ind(16));
        EXPECT_EQ(chart2.at(3).person, Ind(17));
        EXPECT_EQ(chart2.at(3).arrowTarget, 3);
        EXPECT_EQ(chart2.count(6), 0u);
        EXPECT_EQ(chart2.count(7), 0u);
        EXPECT_EQ(chart2.count(15), 0u);
        // The father's side goes on with blank boxes.
        EXPECT_EQ(chart2.at(2).person, Ind(32));
        EXPECT_EQ(chart2.at(4).person, nullptr);
        EXPECT_EQ(chart2.at(2).arrowTarget, 0);
    }
}

TEST_F(PedigreeFixture, PedigreeUnknownAncestorsGiveBlankBoxes)
{
    DiagramTest::Ged g = DiagramTest::Pedigree(5);
    g.families[2].husband = 0;   // person 2's father is unknown
    g.people[4].fams.clear();
    Load(g);
    CRtPedigreeBuilder b(Settings(Ind(1), 5, 0), kDpi, kPageW, kPageH);
    ASSERT_TRUE(b.BuildPedigreeCharts());
    const std::map<int, Box> boxes = BoxesOf(b.Charts()[0]);
    ASSERT_EQ(boxes.size(), 31u);
    for (int n : {4, 8, 9, 16, 17, 18, 19})
        EXPECT_EQ(boxes.at(n).person, nullptr) << n;
    EXPECT_EQ(boxes.at(5).person, Ind(5));
}

TEST_F(PedigreeFixture, PedigreeBlankContentsHaveNoTitleNorContinuation)
{
    Load(DiagramTest::Pedigree(6));
    CRtPedigreeSettings s = Settings(Ind(1), 5, 3);
    s.contents = CRtPedigreeSettings::kContentsBlank;
    s.boxTemplate = QStringLiteral("\n\n\n");
    CRtPedigreeBuilder b(s, kDpi, kPageW, kPageH);
    ASSERT_TRUE(b.BuildPedigreeCharts());
    EXPECT_EQ(b.Charts().size(), 1u);
    EXPECT_TRUE(b.Links().empty());
    EXPECT_TRUE(TopLevelTexts(b).empty());
    EXPECT_EQ(b.Measures().lines, 4);
}

TEST_F(PedigreeFixture, PedigreeChartFitsThePage)
{
    Load(DiagramTest::Pedigree(5));
    CRtPedigreeSettings s = Settings(Ind(1), 5, 0);
    s.fitOnPage = true;
    s.boxWidth = 3000;
    // A page narrower than the chart: it shrinks to the room less one unit,
    // keeping its proportions and its top-left corner.
    {
        CRtPedigreeBuilder wide(Settings(Ind(1), 5, 0), kDpi, kPageW, kPageH);
        ASSERT_TRUE(wide.BuildPedigreeCharts());
        const RtRect natural = wide.Charts()[0]->GetRotatedBounds();
        const int room = natural.Width() / 2;
        CRtPedigreeBuilder b(s, kDpi, room + 300, kPageH * 4);
        ASSERT_TRUE(b.BuildPedigreeCharts());
        const RtRect fitted = b.Charts()[0]->GetRotatedBounds();
        CRtPedigreeBuilder unscaled([&] { CRtPedigreeSettings u = s; u.fitOnPage = false; return u; }(), kDpi,
                                    room + 300, kPageH * 4);
        ASSERT_TRUE(unscaled.BuildPedigreeCharts());
        const RtRect before = unscaled.Charts()[0]->GetRotatedBounds();
        EXPECT_NEAR(fitted.Width(), room - 1, 2);
        EXPECT_NEAR(double(fitted.Height()) / fitted.Width(), double(before.Height()) / before.Width(), 0.01);
        EXPECT_NEAR(fitted.left, before.left, 2);
        EXPECT_NEAR(fitted.top, before.top, 2);
    }
    // A chart that fits keeps its size.
    CRtPedigreeBuilder roomy(s, kDpi, 100000, 100000);
    ASSERT_TRUE(roomy.BuildPedigreeCharts());
    CRtPedigreeSettings u = s;
    u.fitOnPage = false;
    CRtPedigreeBuilder plain(u, kDpi, 100000, 100000);
    ASSERT_TRUE(plain.BuildPedigreeCharts());
    EXPECT_EQ(roomy.Charts()[0]->GetRotatedBounds().Width(), plain.Charts()[0]->GetRotatedBounds().Width());
}

TEST_F(PedigreeFixture, HalfFanChartOfThreeGenerations)
{
    Load(DiagramTest::Pedigree(4));
    CRtFanSettings s;
    s.rootPerson = Ind(1);
    s.segmentTemplate = QStringLiteral("%INDI.NAME%");
    s.chartType = 0;
    s.generations = 3;
    s.colourScheme = 3;
    s.colours = CRtFanSettings::DefaultColours();
    CRtFanChartBuilder b(s, kDpi);
    std::unique_ptr<CRtItemGroup> group = b.BuildFanChart();
    ASSERT_TRUE(group);
    ASSERT_EQ(group->CountChildren(), 7);
    // Root, mother, her parents, father, his parents.
    const struct { int sweep; int person; int colour; } expected[] = {
        {1800, 1, 0}, {900, 3, 2}, {450, 7, 6}, {450, 6, 5}, {900, 2, 1}, {450, 5, 4}, {450, 4, 3}};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        const auto *pie = dynamic_cast<const CRtItemTextPie *>(group->Child(i));
        ASSERT_TRUE(pie);
        EXPECT_EQ(FanSweep(pie->fromAngle, pie->toAngle), expected[i].sweep);
        EXPECT_EQ(pie->GetContextRecord(), Ind(expected[i].person));
        EXPECT_EQ(pie->fillColour, s.colours[size_t(expected[i].colour)]);
    }
    const auto *root = static_cast<const CRtItemTextPie *>(group->Child(0));
    const auto *mother = static_cast<const CRtItemTextPie *>(group->Child(1));
    const auto *father = static_cast<const CRtItemTextPie *>(group->Child(4));
    // The mother's half lies between the middle angle and A; the rings grow
    // by one depth (an inch) on each side.
    EXPECT_EQ(mother->fromAngle, FanMiddleAngle(root->fromAngle, root->toAngle));
    EXPECT_EQ(mother->toAngle, root->toAngle);
    EXPECT_EQ(father->fromAngle, root->fromAngle);
    EXPECT_EQ(mother->rect.Width(), root->rect.Width() + 2 * kDpi);
    EXPECT_EQ(root->rect.left, -kDpi);
    EXPECT_EQ(root->rect.bottom, 0);
    // The text keeps out of the inner ring: the inner radius in thousandths.
    EXPECT_EQ(mother->margins[2], 1000);
}

TEST_F(PedigreeFixture, FanChartColourSchemesAndTypes)
{
    Load(DiagramTest::Pedigree(3));
    const struct { int type, from, to; } types[] = {{0, 2700, 900}, {1, 0, 900}, {2, 1800, 1800}};
    for (const auto &t : types) {
        CRtFanSettings s;
        s.rootPerson = Ind(1);
        s.chartType = t.type;
        s.generations = 2;
        s.colourScheme = 0;
        s.colours = CRtFanSettings::DefaultColours();
        auto group = CRtFanChartBuilder(s, kDpi).BuildFanChart();
        ASSERT_EQ(group->CountChildren(), 3);
        const auto *root = static_cast<const CRtItemTextPie *>(group->Child(0));
        EXPECT_EQ(root->fromAngle, t.from);
        EXPECT_EQ(root->toAngle, t.to);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(static_cast<const CRtItemTextPie *>(group->Child(i))->fillColour, 0xffffffu);
        // Halves of the parent's sweep, whole circles included.
        const int sweep = FanSweep(root->fromAngle, root->toAngle);
        EXPECT_EQ(FanSweep(static_cast<const CRtItemTextPie *>(group->Child(1))->fromAngle,
                           static_cast<const CRtItemTextPie *>(group->Child(1))->toAngle),
                  sweep / 2);
    }
    // "1 Colour": every segment in the root's colour; "3 Colours": parents
    // pass theirs on.
    CRtFanSettings s;
    s.rootPerson = Ind(1);
    s.generations = 3;
    s.colours = CRtFanSettings::DefaultColours();
    s.colourScheme = 1;
    auto one = CRtFanChartBuilder(s, kDpi).BuildFanChart();
    for (int i = 0; i < one->CountChildren(); ++i)
        EXPECT_EQ(static_cast<const CRtItemTextPie *>(one->Child(i))->fillColour, s.colours[0]);
    s.colourScheme = 2;
    auto three = CRtFanChartBuilder(s, kDpi).BuildFanChart();
    const int expected[] = {0, 2, 2, 2, 1, 1, 1};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(static_cast<const CRtItemTextPie *>(three->Child(i))->fillColour, s.colours[size_t(expected[i])])
            << i;
}

TEST_F(PedigreeFixture, FanSegmentTextReadsLeftToRightAllRound)
{
    // A text laid out alone and with one more letter: the longer one ends
    // further right, on the segments at the top, the sides and the bottom.
    const struct { int from, to; bool inward; } segments[] = {
        {3150, 450, false}, {450, 1350, false}, {1350, 2250, true}, {2250, 3150, false}, {1000, 2600, true}};
    for (const auto &seg : segments) {
        SCOPED_TRACE(seg.from);
        QRectF bounds[2];
        for (int n = 0; n < 2; ++n) {
            CRtItemTextPie pie;
            pie.rect = RtRect{-600, 600, 600, -600};
            pie.quality = 300;
            pie.fromAngle = seg.from;
            pie.toAngle = seg.to;
            pie.alignment = 0;
            pie.margins[2] = 1000;   // the text keeps to the outer ring
            pie.SetText(n ? QStringLiteral("HHH") : QStringLiteral("HH"));
            pie.Layout();
            ASSERT_NE(pie.GlyphPath(), nullptr);
            EXPECT_EQ(pie.ReadsInward(), seg.inward);
            bounds[n] = pie.GlyphPath()->boundingRect();
        }
        // Along the arc the way the reader reads: rightwards at the top and
        // the bottom, downwards on the right side, upwards on the left.
        const int middle = (seg.from + FanSweep(seg.from, seg.to) / 2) % 3600;
        if (FanSweep(seg.from, seg.to) > 900)
            continue;   // the wide segment starts where its arc is steep
        if (middle < 450 || middle > 3150 || (middle > 1350 && middle < 2250)) {
            EXPECT_NEAR(bounds[1].left(), bounds[0].left(), 30);
            EXPECT_GT(bounds[1].right(), bounds[0].right() + 20);
        } else if (middle < 1800) {
            EXPECT_LT(bounds[1].top(), bounds[0].top() - 20);   // y up: further down
        } else {
            EXPECT_GT(bounds[1].bottom(), bounds[0].bottom() + 20);
        }
    }
}
