// Diagram options: defaults, sections, generation slots per kind, the
// comparison that decides how much work a change needs, and the scaled
// dimension block.

#include "diagram/options/treeopts.h"

#include <gtest/gtest.h>

namespace {

CTreeOpts Defaults()
{
    CTreeOpts o;
    o.SetDefaults(0);
    return o;
}

} // namespace

// Switching kind stores the old kind's counts and loads the new kind's.
TEST(TreeOpts, SetDiagramKind_KeepsCountsPerKind)
{
    CTreeOpts o = Defaults();
    o.contents = 0;
    o.ancGens = 5;
    o.descGens = 1000;
    o.generationSlots[2] = {4, 4};
    o.SetDiagramKind(2, 7);
    EXPECT_EQ(o.generationSlots[0][0], 5);
    EXPECT_EQ(o.generationSlots[0][1], 1000);
    EXPECT_EQ(o.ancGens, 4);
    EXPECT_EQ(o.descGens, 4);
    EXPECT_EQ(o.special, 7);
    EXPECT_EQ(o.contents, 2);
}

// A negative kind, or options whose kind has no slot, change nothing.
TEST(TreeOpts, SetDiagramKind_BadKindChangesNothing)
{
    CTreeOpts o = Defaults();
    o.contents = 1;
    o.special = 3;
    o.SetDiagramKind(-1, 9);
    EXPECT_EQ(o.contents, 1);
    EXPECT_EQ(o.special, 3);
    // A kind read from a file outside 0-3 has no generation slot: the slot
    // operations leave everything alone instead of writing past the slots.
    o.contents = 7;
    const auto savedSlots = o.generationSlots;
    o.ancGens = 99;
    o.StoreGenerations();
    o.LoadGenerations();
    EXPECT_EQ(o.generationSlots, savedSlots);
    EXPECT_EQ(o.ancGens, 99);
    o.SetDiagramKind(2, 1);
    EXPECT_EQ(o.contents, 7);
}

TEST(TreeOpts, SetKindAndGenerations_NewKindSlotHoldsNewCounts)
{
    CTreeOpts o = Defaults();
    o.contents = 1;
    o.ancGens = 2;
    o.descGens = 3;
    o.SetKindAndGenerations(3, 6, 8, true, 2);
    EXPECT_EQ(o.generationSlots[1][0], 2);
    EXPECT_EQ(o.generationSlots[1][1], 3);
    EXPECT_EQ(o.generationSlots[3][0], 6);
    EXPECT_EQ(o.generationSlots[3][1], 8);
    EXPECT_EQ(o.relsCountDownFromTop, 1);
    EXPECT_EQ(o.special, 2);
}

// A root dialog's choice: taken into the kind's slot only for the options'
// own kind; the count-down choice only for all relatives; null does nothing.
TEST(TreeOpts, ApplyDiagramTypeChoice_OnlyForTheOwnKind)
{
    CTreeOpts o = Defaults();
    o.SetDiagramKind(0, 0);
    const auto kept = o.generationSlots;
    o.ApplyDiagramTypeChoice(nullptr);
    EXPECT_EQ(o.generationSlots, kept);
    const CTreeOpts::DiagramTypeChoice other{1, 4, 5, true};
    o.ApplyDiagramTypeChoice(&other);
    EXPECT_EQ(o.generationSlots, kept);
    const int countDown = o.relsCountDownFromTop;
    const CTreeOpts::DiagramTypeChoice own{0, 4, 5, true};
    o.ApplyDiagramTypeChoice(&own);
    EXPECT_EQ(o.ancGens, 4);
    EXPECT_EQ(o.generationSlots[0][0], 4);
    EXPECT_EQ(o.generationSlots[0][1], 5);
    EXPECT_EQ(o.generationSlots[1], kept[1]);
    EXPECT_EQ(o.relsCountDownFromTop, countDown);
    o.SetDiagramKind(3, 0);
    const CTreeOpts::DiagramTypeChoice all{3, 1000, 2, !countDown};
    o.ApplyDiagramTypeChoice(&all);
    EXPECT_EQ(o.generationSlots[3][1], 2);
    EXPECT_EQ(o.relsCountDownFromTop, countDown ? 0 : 1);
    o.SetDiagramKind(0, 0);
    EXPECT_EQ(o.ancGens, 4);   // kept in its slot
}

// Section resets touch only their own fields.
TEST(TreeOpts, SetDefaults_SectionsResetOnlyTheirFields)
{
    CTreeOpts o = Defaults();
    o.dupsCheckFor = false;
    o.dupsAutoClose = false;
    o.colours[0].colour = qRgb(1, 2, 3);
    o.limitOverhang = true;
    o.overhangGens = 9;
    o.SetDefaults(16);
    EXPECT_FALSE(o.limitOverhang);
    EXPECT_EQ(o.overhangGens, 1);
    EXPECT_FALSE(o.dupsCheckFor);
    EXPECT_EQ(o.colours[0].colour, qRgb(1, 2, 3));
    o.SetDefaults(17);
    EXPECT_TRUE(o.dupsAutoClose);
    EXPECT_FALSE(o.dupsCheckFor);   // only sections 0 and 1 reset it
    o.SetDefaults(1);
    EXPECT_TRUE(o.dupsCheckFor);
}

TEST(TreeOpts, Defaults_TablesAndDimensions)
{
    const CTreeOpts o = Defaults();
    EXPECT_EQ(o.dims[kDimStdBoxWidth], 1000);
    EXPECT_EQ(o.dims[kDimSubtreeGap], 400);
    EXPECT_STREQ(CTreeOpts::DimKey(kDimSibGap), "Dim sib gap");
    EXPECT_EQ(o.colours[10].colour, qRgb(0, 0, 128));
    EXPECT_STREQ(o.colours[2].name, "Normal Lines");
    // The family colour columns start at row 5.
    EXPECT_EQ(o.dupFamLine[0], o.dupIndLine[4]);
    EXPECT_EQ(o.dupFamFill[4], o.dupIndFill[0]);
    EXPECT_EQ(o.marrStatusLine, (std::array<int, 5>{1, 0, 2, 2, 2}));
    // Construction leaves the dimensions zero until a reset or a read.
    const CTreeOpts fresh;
    EXPECT_EQ(fresh.dims[kDimStdBoxWidth], 0);
    EXPECT_EQ(fresh.overhangGens, 2);
}

TEST(TreeOpts, ScaleDimensions_DerivedPositions)
{
    CTreeOpts o = Defaults();
    o.ScaleDimensions(300);
    EXPECT_EQ(o.Dim(kDimStdBoxWidth), 300);
    EXPECT_EQ(o.Dim(kDimButtonRadius), 15);
    EXPECT_EQ(o.Dim(kDimButtonDiam), 30);
    EXPECT_EQ(o.Dim(kDimAlignedBand), 12 + 30 + 12);
    EXPECT_EQ(o.Dim(kDimUnalignedBand), 30 + 60 + 30);
    EXPECT_EQ(o.Dim(kDimAlignedButton), 15 + 12);
    EXPECT_EQ(o.Dim(kDimUnalignedButton), 15 + 30);
    EXPECT_EQ(o.Dim(kDimHalfZagWidth), 15 / 2);
    EXPECT_EQ(o.scaledNoChildOffset, 48);
}

// Which change needs which work: 0 rebuild ... 4 nothing.
TEST(TreeOpts, CompareForRebuild_Levels)
{
    const CTreeOpts base = Defaults();
    struct Case
    {
        const char *what;
        void (*change)(CTreeOpts &);
        int expected;
    };
    const Case cases[] = {
        {"kind", [](CTreeOpts &o) { o.contents = 0; }, 0},
        {"orientation", [](CTreeOpts &o) { o.orientation = 1; }, 0},
        {"generations", [](CTreeOpts &o) { o.generationSlots[1][0] = 3; }, 1},
        {"proxies", [](CTreeOpts &o) { o.proxyBoxes = 0; }, 1},
        {"spouse option", [](CTreeOpts &o) { o.spouseOption = 1; }, 2},
        {"fixed layout", [](CTreeOpts &o) { o.fixedLayout = true; }, 3},
        {"background path case", [](CTreeOpts &o) { o.bkgPicPath = QString(); }, 4},
        {"duplicate colour", [](CTreeOpts &o) { o.dupIndLine[3] = 1; }, 3},
        {"nothing", [](CTreeOpts &) {}, 4},
        {"box font (repaint only)", [](CTreeOpts &o) { o.boxFont = QStringLiteral("x"); }, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CTreeOpts changed = base;
        c.change(changed);
        EXPECT_EQ(changed.CompareForRebuild(base), c.expected);
    }
    CTreeOpts a = base, b = base;
    a.bkgPicPath = QStringLiteral("C:/Pics/A.png");
    b.bkgPicPath = QStringLiteral("c:/pics/a.PNG");
    EXPECT_EQ(a.CompareForRebuild(b), 4);
}

TEST(TreeOpts, CopySection_CopiesOnlyThatSection)
{
    CTreeOpts src = Defaults();
    src.lineThickness = 9;
    src.colours[2].colour = qRgb(9, 9, 9);
    src.colours[0].colour = qRgb(8, 8, 8);
    src.proxyBoxes = 2;
    CTreeOpts dst = Defaults();
    dst.CopySection(src, 8);
    EXPECT_EQ(dst.lineThickness, 9);
    EXPECT_EQ(dst.colours[2].colour, qRgb(9, 9, 9));
    EXPECT_NE(dst.colours[0].colour, qRgb(8, 8, 8));
    EXPECT_EQ(dst.proxyBoxes, 1);
    dst = src;
    EXPECT_EQ(dst.proxyBoxes, 2);
    EXPECT_EQ(dst.colours[0].colour, qRgb(8, 8, 8));
}
