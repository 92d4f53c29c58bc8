// Box features: the condition sets and presets, the merge order that gives a
// box its features, icons laid out below a box, and what the drawn box shows
// (shapes, shadows, handles, focus frame, black and white).

#include "diagram/engine/rtlayer.h"
#include "diagram/engine/rtpersonbox.h"
#include "diagram/options/boxfeatures.h"
#include "diagram/textschemes/texttemplate.h"

#include "personbox_fixture.h"

#include "model/schema/customtypes.h"

#include <QPainterPath>

using DiagramTest::DiagramFixture;

namespace {

// ---------------------------------------------------------------- rules alone

TEST(BoxFeatureRules, GenerationSetsRepeatAndRunBackwardsForAncestors)
{
    CTO_CondSetGen gen;
    EXPECT_EQ(gen.GetForGeneration(0), nullptr);   // no sets yet
    gen.SetCount(4);
    const struct { int generation, index; } cases[] = {{0, 0}, {-1, 1}, {-4, 0}, {-6, 2}, {1, 3}, {2, 2}, {5, 3}, {4, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(gen.GetForGeneration(c.generation), &gen.features[size_t(c.index)]) << c.generation;
    gen.SetCount(1);
    EXPECT_EQ(gen.GetCount(), 4);
    gen.SetCount(11);
    EXPECT_EQ(gen.GetCount(), 4);
    EXPECT_EQ(gen.FillTabs().size(), 4u);
    EXPECT_EQ(gen.FillTabs()[3].name, QStringLiteral("Gen. 4"));
}

TEST(BoxFeatureRules, BoxTypeSetPrefersRootThenProxySpouse)
{
    CTO_CondSetBox box;
    EXPECT_EQ(box.GetForBox(2, true, false), nullptr);
    box.EnableBoxTypes(true);
    EXPECT_EQ(box.GetForBox(2, true, false), &box.features[0]);
    EXPECT_EQ(box.GetForBox(5, false, true), &box.features[5]);   // proxy spouse not enabled
    box.typeEnabled[6] = true;
    EXPECT_EQ(box.GetForBox(5, false, true), &box.features[6]);
    box.typeEnabled[0] = false;
    EXPECT_EQ(box.GetForBox(2, true, false), &box.features[2]);   // root falls back to its category
    EXPECT_EQ(box.GetForBox(9, false, false), nullptr);
    EXPECT_EQ(box.CountFeatureSets(), 6);
}

TEST(BoxFeatureRules, MergeKeepsWhatIsEnabledAndNeverMergesIcons)
{
    CTO_AccentSet own;
    own.enabled[kFeatFill] = true;
    own.fillColour = qRgb(1, 2, 3);
    CTO_AccentSet rule;
    rule.enabled[kFeatFill] = rule.enabled[kFeatLine] = rule.enabled[kFeatIcon] = true;
    rule.fillColour = qRgb(9, 9, 9);
    rule.lineColour = qRgb(4, 5, 6);
    rule.iconPath = QStringLiteral("x.svg");
    CTO_AccentSet merged;
    merged.MergeFrom(own);
    merged.MergeFrom(rule);
    EXPECT_EQ(merged.fillColour, qRgb(1, 2, 3));
    EXPECT_TRUE(merged.enabled[kFeatLine]);
    EXPECT_EQ(merged.lineColour, qRgb(4, 5, 6));
    EXPECT_FALSE(merged.enabled[kFeatIcon]);
    EXPECT_FALSE(merged.enabled[kFeatTextColour]);
    EXPECT_TRUE(rule.SameFeatureState(rule, kFeatIcon));
    EXPECT_FALSE(merged.SameFeatureState(rule, kFeatFill));
    EXPECT_FALSE(merged.SameFeatureState(rule, 6));
}

TEST(BoxFeatureRules, FlagConflictsAppearWhenTwoFlagsDisagree)
{
    CTO_CondSetFlg flg;
    CTO_AccentSetFlg *a = flg.AddFlag(QStringLiteral("Alpha"));
    CTO_AccentSetFlg *b = flg.AddFlag(QStringLiteral("Beta"));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(flg.AddFlag(QStringLiteral("ALPHA")), nullptr);
    a->enabled[kFeatFill] = b->enabled[kFeatFill] = true;
    a->fillColour = b->fillColour = qRgb(10, 10, 10);
    b->enabled[kFeatLine] = true;
    EXPECT_FALSE(flg.ComputeConflicts());
    EXPECT_EQ(flg.FillTabs().size(), 2u);
    b->fillColour = qRgb(20, 20, 20);
    EXPECT_TRUE(flg.ComputeConflicts());
    EXPECT_TRUE(flg.conflict.enabled[kFeatFill]);
    EXPECT_FALSE(flg.conflict.enabled[kFeatLine]);
    const auto tabs = flg.FillTabs();
    ASSERT_EQ(tabs.size(), 3u);
    EXPECT_EQ(tabs[0].name, QStringLiteral("Flag: Alpha"));
    EXPECT_EQ(tabs[2].name, QStringLiteral("<flag conflicts>"));
    flg.MoveFlagUp(b);
    EXPECT_EQ(flg.flags.front().get(), b);
    flg.MoveFlagUp(b);   // already first: nothing
    EXPECT_EQ(flg.flags.front().get(), b);
    flg.RemoveFlag(a);
    EXPECT_EQ(flg.flags.size(), 1u);
}

TEST(BoxFeatureRules, PresetsBuildTheirLists)
{
    DiagramTest::ScopedIconsFolder icons(QStringLiteral("/opt/icons"));
    CTO_CondSetList list;
    list.ApplyFeaturePreset(8, -1);
    std::vector<int> types;
    for (const auto &s : list.sets)
        types.push_back(s->Type());
    EXPECT_EQ(types, (std::vector<int>{kCondExpr, kCondExpr, kCondExpr, kCondExpr, kCondExpr, kCondSex, kCondBox,
                                       kCondDefault}));
    auto *first = static_cast<CTO_CondSetExpr *>(list.sets[0].get());
    EXPECT_EQ(first->features.GetIconPath(), QStringLiteral("/opt/icons/DNA/Y-DNA.svg"));
    EXPECT_TRUE(first->ExpressionText().contains(QStringLiteral("DnaShareYChrom")));
    EXPECT_TRUE(static_cast<CTO_CondSetBox *>(list.sets[6].get())->typeEnabled[0]);

    list.ApplyFeaturePreset(8, 7);
    ASSERT_EQ(list.sets.size(), 5u);   // Y-DNA, Blood, sex, box, default
    EXPECT_TRUE(static_cast<CTO_CondSetExpr *>(list.sets[1].get())->ExpressionText().contains(
        QStringLiteral("DnaBloodRelation")));
    EXPECT_FALSE(static_cast<CTO_CondSetBox *>(list.sets[3].get())->typeEnabled[0]);

    list.ApplyFeaturePreset(1, -1);
    ASSERT_EQ(list.sets.size(), 3u);   // sex, box, default
    EXPECT_EQ(list.sets[0]->Type(), kCondSex);
    EXPECT_EQ(list.Default().features.shadowPosition, 1);
    EXPECT_FALSE(list.Default().features.enabled[kFeatTextColour]);

    list.ApplyFeaturePreset(6, -1);
    EXPECT_EQ(list.Default().features.boxShape, kShapeNone);
    list.ApplyFeaturePreset(7, -1);
    EXPECT_EQ(list.sets.size(), 1u);

    // Copies of the options are deep: editing one leaves the other alone.
    CTreeOpts a;
    a.SetDefaults(0);
    CTreeOpts b(a);
    b.ApplyFeaturePreset(7, -1);
    EXPECT_EQ(a.featureRules.sets.size(), 3u);
    EXPECT_EQ(b.featureRules.sets.size(), 1u);
}

TEST(BoxFeatureRules, IconPathsInTheIconsFolderAreStoredBare)
{
    QTemporaryDir dir;
    DiagramTest::ScopedIconsFolder icons(dir.path());
    CTO_AccentSet s;
    s.SetIconPath(dir.path() + QStringLiteral("/Star.svg"));
    EXPECT_EQ(s.iconPath, QStringLiteral("Star.svg"));
    icons.folder = QStringLiteral("/moved/icons");   // asked anew each time
    EXPECT_EQ(s.GetIconPath(), QStringLiteral("/moved/icons/Star.svg"));
    s.SetIconPath(QStringLiteral("/elsewhere/a.png"));
    EXPECT_EQ(s.GetIconPath(), QStringLiteral("/elsewhere/a.png"));
}

TEST(BoxFeatureRules, ShapesStayWithinTheBox)
{
    const QRect r(0, 0, 100, 40);
    for (int shape = 0; shape <= 4; ++shape) {
        // A corner far bigger than the box is limited to half its sides.
        const QPainterPath path = RtBoxShapePath(r, shape, 400);
        SCOPED_TRACE(shape);
        EXPECT_FALSE(path.isEmpty());
        EXPECT_TRUE(QRectF(r).adjusted(-0.5, -0.5, 0.5, 0.5).contains(path.boundingRect()));
        EXPECT_TRUE(RtBoxShapePath(r, shape, 30).contains(QPointF(50, 20)));
    }
    // A bevel cuts the corner; a rectangle does not.
    EXPECT_FALSE(RtBoxShapePath(r, kShapeBevelled, 10).contains(QPointF(1, 1)));
    EXPECT_TRUE(RtBoxShapePath(r, kShapeRectangle, 10).contains(QPointF(1, 1)));
    EXPECT_TRUE(RtBoxShapePath(r, kShapeNone, 10).isEmpty());
    EXPECT_EQ(RtHandleHalfSize(96), 3);
    EXPECT_EQ(RtHandleHalfSize(300), 9);
}

// ---------------------------------------------------------------- boxes of a diagram

class BoxFeatureFixture : public PersonBoxFixture
{
protected:

    static const CRtNode *FindBox(const CRtTreeGroup &g, const CRecordNode *record, int kind)
    {
        for (const CRtNode *n : g.VisibleBoxes())
            if (n->GetRecord() == record && n->GetBoxKind() == kind)
                return n;
        return nullptr;
    }

    // Draws the group at a quarter of its size; `toImage` maps painter-frame points.
    QImage Render(CRtTreeGroup &g, QTransform *toImage, const QRect &clip = QRect())
    {
        const RtRect b = g.GetRect();
        const int margin = 200;
        const double scale = 0.25;
        QImage img(int((b.Width() + 2 * margin) * scale) + 1, int((b.Height() + 2 * margin) * scale) + 1,
                   QImage::Format_RGB32);
        img.fill(QColor(200, 200, 200));
        QPainter p(&img);
        p.scale(scale, scale);
        p.translate(-(b.left - margin), b.top + margin);
        *toImage = p.transform();
        g.Draw(p, clip);
        return img;
    }

    void AddFlag(CIndRec *ind, const QString &name)
    {
        CTypeNode *type = GetFlagTypeForName(name, true, nullptr, nullptr);
        ASSERT_NE(type, nullptr);
        CDataNode *flags = ind->FindChild(RecTypeId::Flags);
        if (!flags)
            flags = ind->AddChildOfType(RecTypeId::Flags);
        ASSERT_NE(flags, nullptr);
        ASSERT_NE(flags->AddChild(type), nullptr);
    }
};

// The standard preset: box types colour the fill, the sex set the text, the
// default set the line, shape and shadow; a box's own set wins where it
// speaks and the rules fill in the rest.
TEST_F(BoxFeatureFixture, FeaturesMergeInPriorityOrder)
{
    Load(DiagramTest::Pedigree(2));
    auto g = BuildPerson(kKindAncestors, 1, 2, 0);
    const CRtNode *root = FindBox(*g, Ind(1), kBoxFamily);
    const CRtNode *father = FindBox(*g, Ind(2), kBoxAncestor);
    const CRtNode *mother = FindBox(*g, Ind(3), kBoxAncestor);
    ASSERT_TRUE(root && father && mother);

    CRtBoxFeatures fr, ff, fm;
    RtResolveFeatures(*root, m_options, fr);
    RtResolveFeatures(*father, m_options, ff);
    RtResolveFeatures(*mother, m_options, fm);
    EXPECT_TRUE(fr.isRoot);
    EXPECT_EQ(fr.features.fillColour, qRgb(255, 255, 255));   // the Root entry
    EXPECT_EQ(ff.category, 1);
    EXPECT_EQ(ff.features.fillColour, qRgb(192, 220, 192));   // Ancestor
    EXPECT_EQ(ff.features.textColour, qRgb(128, 0, 64));      // male
    EXPECT_EQ(fm.features.textColour, qRgb(240, 0, 0));       // female
    EXPECT_EQ(ff.features.lineColour, qRgb(0, 0, 0));         // the default set (box set has no line)
    EXPECT_EQ(ff.features.shadowPosition, 1);
    EXPECT_GT(ff.features.shadowScaled, 0);

    CTO_AccentSet own;
    own.enabled[kFeatFill] = true;
    own.fillColour = qRgb(1, 200, 3);
    const_cast<CRtNode *>(father)->settings = std::make_unique<CRtBoxSettings>();
    const_cast<CRtNode *>(father)->settings->ownFeatures = &own;
    CRtBoxFeatures again;
    RtResolveFeatures(*father, m_options, again);
    EXPECT_EQ(again.features.fillColour, qRgb(1, 200, 3));
    EXPECT_EQ(again.features.textColour, qRgb(128, 0, 64));

    // Generation rules placed first win over the box types.
    auto gen = std::make_unique<CTO_CondSetGen>();
    gen->SetCount(2);
    gen->ApplyDefaultColours(true, true);
    m_options.featureRules.AddFront(std::move(gen));
    CRtBoxFeatures byGen;
    RtResolveFeatures(*mother, m_options, byGen);
    EXPECT_EQ(byGen.features.fillColour, qRgb(208, 201, 170));   // generation 1 of 2: set index 1
}

// Two flags of one flag set that give different fills: the conflict set's
// fill; without one, the next condition set decides.
TEST_F(BoxFeatureFixture, FlagConflictsTakeTheConflictSet)
{
    Load(DiagramTest::Pedigree(2));
    AddFlag(Ind(1), QStringLiteral("Alpha"));
    AddFlag(Ind(1), QStringLiteral("Beta"));
    AddFlag(Ind(2), QStringLiteral("Beta"));
    auto flg = std::make_unique<CTO_CondSetFlg>();
    CTO_AccentSetFlg *a = flg->AddFlag(QStringLiteral("Alpha"));
    CTO_AccentSetFlg *b = flg->AddFlag(QStringLiteral("Beta"));
    a->enabled[kFeatFill] = b->enabled[kFeatFill] = true;
    a->fillColour = qRgb(255, 0, 0);
    b->fillColour = qRgb(0, 0, 255);
    flg->conflict.fillColour = qRgb(0, 255, 0);
    CTO_CondSetFlg *rules = static_cast<CTO_CondSetFlg *>(m_options.featureRules.AddFront(std::move(flg)));
    ASSERT_TRUE(rules->ComputeConflicts());
    auto g = BuildPerson(kKindAncestors, 1, 2, 0);
    const CRtNode *both = FindBox(*g, Ind(1), kBoxFamily);
    const CRtNode *one = FindBox(*g, Ind(2), kBoxAncestor);
    ASSERT_TRUE(both && one);
    CRtBoxFeatures f1, f2;
    RtResolveFeatures(*both, m_options, f1);
    RtResolveFeatures(*one, m_options, f2);
    EXPECT_EQ(f1.features.fillColour, qRgb(0, 255, 0));
    EXPECT_EQ(f2.features.fillColour, qRgb(0, 0, 255));
    rules->conflict.enabled[kFeatFill] = false;   // the conflict set gives no fill
    CRtBoxFeatures f3;
    RtResolveFeatures(*both, m_options, f3);
    EXPECT_EQ(f3.features.fillColour, qRgb(255, 255, 255));   // the Root entry of the box set
}

// Icons of every matching set stand in rows below the box, wrapping at its
// width; they widen the box's extents and are drawn there.
TEST_F(BoxFeatureFixture, IconsStandBelowTheBoxAndWrap)
{
    Load(DiagramTest::Pedigree(2));
    for (const char *icon : {"Star.svg", "Flag.svg", "Military.svg"}) {
        auto e = std::make_unique<CTO_CondSetExpr>();
        ASSERT_TRUE(e->SetExpression(QStringLiteral("INDI.NAME")));
        e->features.enabled[kFeatIcon] = true;
        e->features.SetIconPath(QStringLiteral(LINDOREL_ICONS_SOURCE) + u'/' + QLatin1String(icon));
        EXPECT_FALSE(e->features.iconPath.contains(u'/'));
        m_options.featureRules.AddFront(std::move(e));
    }
    // One more that matches nobody adds nothing.
    auto none = std::make_unique<CTO_CondSetExpr>();
    ASSERT_TRUE(none->SetExpression(QStringLiteral("INDI.OCCU")));
    none->features.enabled[kFeatIcon] = true;
    none->features.SetIconPath(QStringLiteral("Star.svg"));
    m_options.featureRules.AddFront(std::move(none));

    auto g = BuildPerson(kKindAncestors, 1, 2, 0);
    ASSERT_TRUE(g->Relayout());
    g->personBoxes = m_boxes.get();
    const CRtNode *father = FindBox(*g, Ind(2), kBoxAncestor);
    ASSERT_NE(father, nullptr);
    const int iw = m_options.Dim(kDimIconWidth), ih = m_options.Dim(kDimIconHeight);
    const int gx = m_options.Dim(kDimIconGapX), gy = m_options.Dim(kDimIconGapY);
    const int perRow = std::max(1, (father->rect.Width() + gx) / (iw + gx));
    const int rows = (3 + perRow - 1) / perRow;
    EXPECT_EQ(father->extents.bottom, gy + (rows - 1) * (ih + gy) + ih);
    EXPECT_EQ(father->extents.top, 0);

    QTransform t;
    const QImage img = Render(*g, &t);
    if (!qEnvironmentVariable("LINDOREL_DIAGRAM_DUMP").isEmpty())
        img.save(qEnvironmentVariable("LINDOREL_DIAGRAM_DUMP") + QStringLiteral("/icons.png"));
    // The middle of the first icon is drawn (not background).
    const QPoint icon = t.map(QPoint(father->rect.left + iw / 2, -(father->rect.bottom - gy - ih / 2)));
    EXPECT_NE(img.pixel(icon), qRgb(200, 200, 200));
    // Beside the box's bottom edge, past every icon row: background.
    const QPoint below = t.map(QPoint(father->rect.left + iw / 2, -(father->rect.bottom - father->extents.bottom - 20)));
    EXPECT_EQ(img.pixel(below), qRgb(200, 200, 200));

    // Without icons the extents stay zero.
    m_options.featureRules.ApplyFeaturePreset(1, -1);
    g->MeasureAllBoxes();
    EXPECT_EQ(father->extents.bottom, 0);
}

// A thick route over the line from a box to its parents: the frames of the
// boxes on the route are drawn again over it, so the route does not cover
// the box's edge where the line meets it.
TEST_F(BoxFeatureFixture, RouteFramesDrawnOverThickRoutes)
{
    Load(DiagramTest::Pedigree(2));
    auto g = BuildPerson(kKindAncestors, 1, 2, 0);
    g->personBoxes = m_boxes.get();
    CRtNodeAnc *father = g->mainTree->parents.father.get();
    ASSERT_TRUE(father);
    ASSERT_GT(father->AddRouteDown(7), 0);
    const CRtNode *root = g->mainTree->rootBox;
    ASSERT_TRUE(root && root->HasRoute(7));
    const std::vector<CRtRoute> routes{CRtRoute{7, 0xffff0000u, 200, 0}};   // red, 50 points wide
    g->routes = &routes;
    CRtBoxFeatures f;
    RtResolveFeatures(*root, m_options, f);
    ASSERT_LT(f.pen.color().red(), 100) << "a frame told apart from the red route";
    QTransform t;
    const QImage img = Render(*g, &t);
    // Down the middle of the root box's top edge, across the route: the
    // route's red all round, the dark frame over it at the edge.
    const QPoint edge = t.map(QPoint((root->rect.left + root->rect.right) / 2, -root->rect.top));
    int red = 0, darkest = 255;
    for (int dy = -2; dy <= 2; ++dy) {
        const QColor px = img.pixelColor(edge + QPoint(0, dy));
        red += px == QColor(255, 0, 0);
        darkest = std::min(darkest, px.red());
    }
    EXPECT_GT(red, 0) << "the route does not reach the box";
    EXPECT_LT(darkest, 160) << "the route covers the box's frame";
    g->routes = nullptr;
}

// Shape 5 draws neither border nor fill but the text still shows; black and
// white drawing fills white and keeps the shadows; a selected box outside the clip is drawn with
// its handles, and the focus box gets the focus frame.
TEST_F(BoxFeatureFixture, DrawnBoxShowsItsFeatures)
{
    Load(DiagramTest::Pedigree(2));
    auto g = BuildPerson(kKindAncestors, 1, 2, 0);
    g->personBoxes = m_boxes.get();
    const CRtNode *father = FindBox(*g, Ind(2), kBoxAncestor);
    const CRtNode *mother = FindBox(*g, Ind(3), kBoxAncestor);
    ASSERT_TRUE(father && mother);
    const QRgb background = qRgb(200, 200, 200);
    QTransform t;
    const QPoint fillPoint(father->rect.left + 40, -(father->rect.bottom + 12));

    QImage img = Render(*g, &t);
    EXPECT_EQ(img.pixel(t.map(fillPoint)), qRgb(192, 220, 192));
    // The shadow lies bottom-right of the box.
    CRtBoxFeatures f;
    RtResolveFeatures(*father, m_options, f);
    const int s = f.features.shadowScaled;
    const int midY = -(father->rect.bottom + father->rect.Height() / 2);
    EXPECT_EQ(img.pixel(t.map(QPoint(father->rect.right + s / 2 + 2, midY))), qRgb(82, 82, 82));
    EXPECT_EQ(img.pixel(t.map(QPoint(father->rect.left - s / 2, midY))), background);

    m_boxes->blackAndWhite = true;
    img = Render(*g, &t);
    EXPECT_EQ(img.pixel(t.map(fillPoint)), qRgb(255, 255, 255));
    // Black and white keeps the shadows.
    EXPECT_EQ(img.pixel(t.map(QPoint(father->rect.right + s / 2 + 2, midY))), qRgb(82, 82, 82));
    m_boxes->blackAndWhite = false;

    CTO_AccentSet &def = m_options.featureRules.Default().features;
    m_options.featureRules.ApplyFeaturePreset(6, -1);
    EXPECT_EQ(def.boxShape, kShapeNone);
    img = Render(*g, &t);
    EXPECT_EQ(img.pixel(t.map(fillPoint)), background);
    EXPECT_EQ(img.pixel(t.map(QPoint(father->rect.left, -(father->rect.bottom + father->rect.Height() / 2)))),
              background);
    int dark = 0;   // the text is still drawn
    const QRect pr = t.mapRect(RtPainterRect(*father));
    for (int y = pr.top(); y < pr.bottom(); ++y)
        for (int x = pr.left(); x < pr.right(); ++x)
            dark += qGray(img.pixel(x, y)) < 120;
    EXPECT_GT(dark, 10);
    m_options.featureRules.ApplyFeaturePreset(1, -1);

    // Selected, outside the clip: still drawn, with white handles outlined in black.
    const_cast<CRtNode *>(father)->selected = true;
    const QRect clip = RtPainterRect(*mother);
    img = Render(*g, &t, clip);
    EXPECT_EQ(img.pixel(t.map(fillPoint)), qRgb(192, 220, 192));
    const QPoint corner = t.map(RtPainterRect(*father).topLeft());
    EXPECT_EQ(img.pixel(corner + QPoint(1, 1)), qRgb(255, 255, 255));   // inside the handle square
    EXPECT_EQ(img.pixel(corner + QPoint(-3, -3)), qRgb(0, 0, 0));       // its outline
    const_cast<CRtNode *>(father)->selected = false;

    g->focusBox = mother;
    img = Render(*g, &t);
    const QPoint edge = t.map(QPoint(mother->rect.left, -(mother->rect.bottom + mother->rect.Height() / 2)));
    EXPECT_EQ(img.pixel(edge), qRgb(225, 68, 0));
    EXPECT_EQ(img.pixel(edge + QPoint(-2, 0)), qRgb(225, 68, 0));
    m_boxes->screenTarget = false;   // print and export: no focus frame
    img = Render(*g, &t);
    EXPECT_NE(img.pixel(edge + QPoint(-2, 0)), qRgb(225, 68, 0));
}

} // namespace
