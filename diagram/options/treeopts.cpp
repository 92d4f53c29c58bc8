#include "diagram/options/treeopts.h"
#include "diagram/engine/rthelpers.h"

#include "core/fieldtable.h"
#include "prefs/prefvalues.h"

#include <algorithm>
#include <cmath>

namespace {

struct DimInfo
{
    const char *key;
    int def;
    unsigned sections;   // bit n: section n resets the position
};

constexpr unsigned S(int a) { return 1u << a; }

// Key, default and resetting sections of each position of the dimension block.
const DimInfo kDims[kDimCount] = {
    {"Dim min box width", 1000, S(10)},        {"Dim min box height", 500, S(10)},
    {"Dim max box width", 2000, S(10)},        {"Dim std box width", 1000, S(10)},
    {"Dim std box height", 500, S(10)},        {"Dim marr line off", 150, S(10)},
    {"Dim marr line gap", 60, S(10)},          {"Dim min box gap", 250, S(10) | S(15)},
    {"Dim spouse gap", 150, S(10)},            {"Dim other spouse gap", 0, S(10)},
    {"Dim sib gap", 250, S(10)},               {"Dim desc gap", 400, S(10)},
    {"Dim anc gap", 400, S(10)},               {"Dim section indent", 0, S(14)},
    {"Dim para indent", 250, S(14)},           {"Dim normal indent", 250, S(14)},
    {"Dim tabwidth", 750, S(14)},              {"Dim text marginT", 50, S(14)},
    {"Dim text marginL", 80, S(14)},           {"Dim text marginB", 50, S(14)},
    {"Dim text marginR", 80, S(14)},           {"Dim max pic height", 750, S(6)},
    {"Dim pic margin T", 60, S(6)},            {"Dim pic margin B", 60, S(6)},
    {"Dim pic margin L", 60, S(6)},            {"Dim pic margin R", 60, S(6)},
    {"Dim pic min sliver", 120, S(6)},         {"Dim button diam", 100, S(10) | S(15)},
    {"", 0, S(10)},                            {"Dim alignside gap above", 40, S(10) | S(15)},
    {"Dim alignside gap below", 40, S(10) | S(15)}, {"Flat Rels - Ancestor Offset", 40, S(10) | S(15)},
    {"Dim unalignside gap above", 100, S(10) | S(15)}, {"Dim unalignside gap below", 200, S(10) | S(15)},
    {"", 0, S(10)}, {"", 0, S(10)}, {"", 0, S(10)}, {"", 0, S(10)},
    {"Dim spouse gap gap", 70, S(10)},         {"Dim gaps for anc spouses", 0, S(10)},
    {"Dim subtree gap", 400, S(10)},           {"Dim reltext gap", 1000, S(10) | S(15)},
    {"Dim zag width", 50, S(10) | S(15)},      {"Dim zag height", 50, S(10) | S(15)},
    {"", 0, S(10)}, {"", 0, S(10)},
    {"Dim edge gap X", 170, S(10) | S(15)},    {"Dim edge gap Y", 170, S(10) | S(15)},
    {"Dim tree gap X", 1000, S(10) | S(15)},   {"Dim tree gap Y", 2000, S(10) | S(15)},
    {"Dim icon width", 250, S(10) | S(15)},    {"Dim icon height", 250, S(10) | S(15)},
    {"Dim icon gap X", 50, S(10) | S(15)},     {"Dim icon gap Y", 70, S(10) | S(15)},
};

struct ColourRow
{
    const char *name;
    int r, g, b, kind;
    bool mayBeTransparent, third;
};

const ColourRow kColours[12] = {
    {"Marked Boxes", 255, 255, 0, 0, true, false},
    {"Hidden Boxes", 200, 187, 251, 0, true, false},
    {"Normal Lines", 78, 78, 78, 1, false, false},
    {"Dotted Lines", 124, 124, 124, 1, false, false},
    {"Buttons", 192, 192, 192, 0, true, false},
    {"Background if anc. colouring", 192, 192, 192, 0, false, false},
    {"Background if desc. colouring", 175, 175, 175, 0, false, false},
    {"Background if stripes (odd)", 175, 175, 175, 0, false, false},
    {"Background if stripes (even)", 192, 192, 192, 0, false, false},
    {"Boundary lines", 164, 164, 164, 1, false, false},
    {"Selection", 0, 0, 128, 1, true, true},
    {"Background if one colour", 254, 252, 233, 0, false, false},
};

const int kDupLine[8][3] = {{128, 128, 0}, {0, 128, 0}, {0, 0, 160}, {128, 128, 128},
                            {138, 138, 0}, {0, 0, 128}, {38, 111, 34}, {255, 0, 0}};
const int kDupFill[8][3] = {{201, 206, 179}, {185, 255, 185}, {210, 210, 255}, {255, 255, 255},
                            {255, 255, 234}, {149, 221, 255}, {192, 230, 190}, {255, 223, 223}};

CTreeColour BuiltInColour(int row)
{
    const ColourRow &c = kColours[row];
    CTreeColour out;
    out.kind = c.kind;
    out.colour = qRgb(c.r, c.g, c.b);
    out.name = c.name;
    out.mayBeTransparent = c.mayBeTransparent;
    out.transparent = false;
    out.thirdFlag = c.third;
    return out;
}

} // namespace

const char *CTreeOpts::DefaultFontText()
{
    return "160,0,0,0,400,0,0,0,0,3,2,5,34,Tahoma";
}

const char *CTreeOpts::DimKey(int position)
{
    return position >= 0 && position < kDimCount ? kDims[position].key : "";
}

int CTreeOpts::DimDefault(int position)
{
    return position >= 0 && position < kDimCount ? kDims[position].def : 0;
}

CTreeOpts::CTreeOpts()
{
    for (int i = 0; i < 12; ++i)
        colours[i] = BuiltInColour(i);
    for (auto &slot : generationSlots)
        slot = {kAllGenerations, kAllGenerations};
    SetDefaults(0);
    // Values construction sets apart from the defaults.
    overhangGens = 2;
    lineThickness = 0;
    dottedLineThickness = 0;
    marrStatusLine = {0, 0, 0, 0, 0};
    dims.fill(0);
    scaledDims.fill(0);
    markUntransNotesEtc = false;
}

CTreeOpts &CTreeOpts::operator=(const CTreeOpts &other)
{
    if (this != &other)
        CopySection(other, 0);
    return *this;
}

namespace {

void ResetTreeDimensions(CTreeOpts &o, int section)
{
    for (int i = 0; i < kDimCount; ++i)
        if (section == 0 || (kDims[i].sections & S(section)))
            o.dims[size_t(i)] = kDims[i].def;
}

void ResetTreeFont(QString &font)
{
    font = QString::fromLatin1(CTreeOpts::DefaultFontText());
}

void ResetDupColours(CTreeOpts &o, int)
{
    for (size_t i = 0; i < 8; ++i) {
        o.dupIndLine[i] = qRgb(kDupLine[i][0], kDupLine[i][1], kDupLine[i][2]);
        o.dupIndFill[i] = qRgb(kDupFill[i][0], kDupFill[i][1], kDupFill[i][2]);
        const size_t r = (i + 4) % 8;   // the family columns start at row 5
        o.dupFamLine[i] = qRgb(kDupLine[r][0], kDupLine[r][1], kDupLine[r][2]);
        o.dupFamFill[i] = qRgb(kDupFill[r][0], kDupFill[r][1], kDupFill[r][2]);
    }
}

void ResetLineColours(CTreeOpts &o, int)
{
    o.colours[2] = BuiltInColour(2);
    o.colours[3] = BuiltInColour(3);
}

void CopyLineColours(CTreeOpts &to, const CTreeOpts &from)
{
    to.colours[2] = from.colours[2];
    to.colours[3] = from.colours[3];
}

bool SamePicPath(const CTreeOpts &a, const CTreeOpts &b)
{
    return a.bkgPicPath.compare(b.bkgPicPath, Qt::CaseInsensitive) == 0;
}

// What a difference costs (CompareForRebuild): 0 rebuild, 1 build again from
// the same root, 2 spouse boxes again, 3 lay out again; 4 nothing.
enum RebuildGrade : int { kRgRebuild = 0, kRgBuild = 1, kRgSpouses = 2, kRgLayout = 3, kRgNothing = 4 };

constexpr int kNo = kFieldNotCompared;
constexpr unsigned kDups = S(1) | S(17);     // duplicate boxes: 17 resets all but "check for"
constexpr unsigned kExtras = S(1) | S(16);   // layout extras: 16 resets them alone

using Opt = CTreeOpts;

// Every option: the section that copies it, what a change costs, the
// sections that reset it and its default. Section 0 is every section.
const CFieldRow<CTreeOpts> kTreeOptRows[] = {
    // ---- 1, general
    Field<&Opt::scaling, 10000>(S(1), kRgLayout),
    Field<&Opt::contents>(S(1), kRgRebuild),
    Field<&Opt::dnaMode>(S(1), kRgRebuild),
    Field<&Opt::customKind>(S(1), kRgBuild),
    Field<&Opt::fixedLayout, false>(S(1), kRgLayout, kExtras),
    Field<&Opt::spouseOption, 2>(S(1), kRgSpouses),
    Field<&Opt::special>(S(1), kRgRebuild),
    Field<&Opt::orientation, 0>(S(1), kRgRebuild),
    Field<&Opt::alignment, 0>(S(1), kRgBuild),
    Field<&Opt::styleRels, 0>(S(1), kRgBuild),
    Field<&Opt::forkAncs, true>(S(1), kRgLayout),
    Field<&Opt::forkAncsExc, true>(S(1), kRgLayout),
    Field<&Opt::centreDescsAndSpouses, false>(S(1), kRgLayout, kExtras),
    Field<&Opt::background, 1>(S(1), kRgLayout),
    Field<&Opt::bkgPicLayout, 0>(S(1), kRgLayout),
    {S(1), kRgLayout, S(1), &CFieldOps<&Opt::bkgPicPath>::Copy, SamePicPath,
     [](Opt &o, int) { o.bkgPicPath.clear(); }},
    Field<&Opt::bkgPicTransparency, 50>(S(1), kRgLayout),
    Field<&Opt::boundaries, 1>(S(1), kRgLayout),
    Field<&Opt::relationshipDescriptions, 3>(S(1), kRgLayout),
    Field<&Opt::relTextFont>(S(1), kRgLayout, S(1), [](Opt &o, int) { ResetTreeFont(o.relTextFont); }),
    Field<&Opt::relTextCol, qRgb(0, 0, 0)>(S(1), kRgLayout),
    Field<&Opt::duplicateLine, 1>(S(1), kRgLayout),
    Field<&Opt::spouseLayout, 0>(S(1), kRgBuild),
    Field<&Opt::expandSiblingBranches, 1>(S(1), kRgBuild),
    Field<&Opt::ancGens>(S(1)),
    Field<&Opt::descGens>(S(1)),
    Field<&Opt::showExpansionButtons, 1>(S(1), kRgLayout),
    Field<&Opt::useDuplicatesWithSpouses, 0>(S(1), kRgBuild),
    Field<&Opt::centreDiagramRoot, 0>(S(1), kRgLayout, kExtras),
    Field<&Opt::centreSubTreeRoots, 0>(S(1), kRgLayout, kExtras),
    Field<&Opt::fixedOption1, 1>(0, kNo, S(1)),
    Field<&Opt::fixedOption2, true>(0, kNo, S(1)),
    Field<&Opt::soleAncsNearParents, true>(S(1), kRgLayout, kExtras),
    Field<&Opt::incPrivateNotes, false>(S(1), kRgLayout),
    Field<&Opt::removeBrackets, true>(S(1), kRgLayout),
    Field<&Opt::noChildMark, false>(S(1), kRgLayout),
    Field<&Opt::noChildBachelor, false>(S(1), kRgLayout),
    Field<&Opt::noChildColour, qRgb(0, 0, 0)>(S(1), kRgLayout),
    Field<&Opt::noChildThickness, 6>(S(1), kRgLayout),
    Field<&Opt::noChildOffset, 160>(S(1), kRgLayout),
    Field<&Opt::scaledNoChildOffset>(S(1)),
    Field<&Opt::numSpouses, true>(S(1), kRgLayout),
    Field<&Opt::numSpousesFont>(S(1), kRgLayout, S(1), [](Opt &o, int) { ResetTreeFont(o.numSpousesFont); }),
    Field<&Opt::numSpousesCol, qRgb(0, 0, 0)>(S(1), kRgLayout),
    Field<&Opt::numSibs, true>(S(1), kRgLayout),
    Field<&Opt::numSibsFont>(S(1), kRgLayout, S(1), [](Opt &o, int) { ResetTreeFont(o.numSibsFont); }),
    Field<&Opt::numSibsCol, qRgb(0, 0, 0)>(S(1), kRgLayout),
    // duplicate boxes
    Field<&Opt::dupsCheckFor, true>(S(1), kRgLayout, S(1)),
    Field<&Opt::dupsAutoClose, true>(S(1), kRgLayout, kDups),
    Field<&Opt::dupsShowLinks, true>(S(1), kRgLayout, kDups),
    Field<&Opt::dupsFamLinks, true>(S(1), kRgLayout, kDups),
    Field<&Opt::dupsHooks, true>(S(1), kRgLayout, kDups),
    Field<&Opt::dupsIncRems, false>(S(1), kRgLayout, kDups),
    Field<&Opt::dupsIncProxies, false>(S(1), kRgLayout, kDups),
    Field<&Opt::dupsFlaredCurves, true>(S(1), kRgLayout, kDups),
    Field<&Opt::dupsRibbons, false>(S(1), kRgLayout, kDups),
    Field<&Opt::dupLineWidth, 10>(S(1), kRgLayout, kDups),
    Field<&Opt::dupIndLinkWidth, 40>(S(1), kRgLayout, kDups),
    Field<&Opt::dupFamLinkWidth, 40>(S(1), kRgLayout, kDups),
    Field<&Opt::dupHookWidth, 40>(S(1), kRgLayout, kDups),
    Field<&Opt::dupIndCurve, 35>(S(1), kRgLayout, kDups),
    Field<&Opt::dupFamCurve, 25>(S(1), kRgLayout, kDups),
    Field<&Opt::dupHookCurve, 25>(S(1), kRgLayout, kDups),
    Field<&Opt::dupIndCols, 8>(S(1), kRgLayout, kDups),
    Field<&Opt::dupFamCols, 8>(S(1), kRgLayout, kDups),
    Field<&Opt::dupIndLine>(S(1), kRgLayout, kDups, ResetDupColours),   // resets all four columns
    Field<&Opt::dupIndFill>(S(1), kRgLayout),
    Field<&Opt::dupFamLine>(S(1), kRgLayout),
    Field<&Opt::dupFamFill>(S(1), kRgLayout),
    Field<&Opt::dupOvalDepth, 200>(S(1), kRgLayout, kDups),
    Field<&Opt::dupOvalWidth, 200>(S(1), kRgLayout, kDups),
    // layout extras and generations (the slots count only for the standard kinds)
    Field<&Opt::limitOverhang, false>(S(1), kRgLayout, kExtras),
    Field<&Opt::overhangGens, 1>(S(1), kRgLayout, kExtras),
    Field<&Opt::keepFirstChildNear, false>(S(1), kRgRebuild, kExtras),
    Field<&Opt::generationSlots>(S(1), kNo, S(1),
                                 [](Opt &o, int) {
                                     for (auto &slot : o.generationSlots)
                                         slot = {kAllGenerations, kAllGenerations};
                                 }),
    Field<&Opt::relsCountDownFromTop, 0>(S(1), kRgLayout),
    // ---- 2, colours; 8 takes the two line colours
    Field<&Opt::colours>(S(2), kNo, S(2),
                         [](Opt &o, int) {
                             for (int i = 0; i < 12; ++i)
                                 o.colours[size_t(i)] = BuiltInColour(i);
                         }),
    {S(8), kNo, S(8), CopyLineColours, nullptr, ResetLineColours},
    // ---- 3, printing
    Field<&Opt::printLandscape, 1>(S(3)),
    Field<&Opt::printBlackWhite, 0>(S(3)),
    Field<&Opt::printBackground, 1>(S(3)),
    Field<&Opt::useAltPrintStripes, 1>(S(3)),
    Field<&Opt::neverPrintExpansionButtons, 1>(S(3)),
    Field<&Opt::printerDefaultLineThickness, 0>(S(3)),
    Field<&Opt::showPageLines, 0>(S(3)),
    Field<&Opt::showPageNos, 0>(S(3)),
    Field<&Opt::pageXOrigin, 248>(S(3)),
    Field<&Opt::pageYOrigin, 0>(S(3)),
    Field<&Opt::marginBottom, 0>(S(3)),
    Field<&Opt::marginLeft, 0>(S(3)),
    Field<&Opt::marginRight, 0>(S(3)),
    Field<&Opt::marginTop, 0>(S(3)),
    Field<&Opt::dottedLine, 3>(S(3)),
    Field<&Opt::checkPrinterPageBoundaries, 1>(S(3)),
    // ---- 4, box font; 5, text scheme
    Field<&Opt::boxFont>(S(4), kNo, S(4), [](Opt &o, int) { ResetTreeFont(o.boxFont); }),
    Field<&Opt::textScheme>(S(5), kNo, S(5), [](Opt &o, int) { o.textScheme.clear(); }),
    Field<&Opt::textSchemeType, 0>(S(5)),
    // ---- 6, pictures (6 also resets the picture dimensions)
    Field<&Opt::pictureIndex, 1>(S(6)),
    Field<&Opt::pictureLayout, 1>(S(6)),
    Field<&Opt::useBoxHeight, false>(S(6)),
    Field<&Opt::picFrame, 1>(S(6)),
    Field<&Opt::picWrap, 1>(S(6)),
    Field<&Opt::pictureStretchToFit, 1>(S(6)),
    Field<&Opt::pictureAncestors, 1>(S(6)),
    Field<&Opt::pictureDescendants, 1>(S(6)),
    Field<&Opt::pictureSpouses, 1>(S(6)),
    Field<&Opt::pictureDuplicates, 0>(S(6)),
    Field<&Opt::pictureProxies, 0>(S(6)),
    Field<&Opt::pictureSilhouette, false>(S(6)),
    Field<&Opt::pictureIncludeOle, 0>(S(6)),
    Field<&Opt::pictureMarginsMidOnly, true>(S(6)),
    // ---- 7, box features
    Field<&Opt::featureRules>(S(7), kNo, S(7), [](Opt &o, int) { o.featureRules.ApplyFeaturePreset(1, -1); }),
    // ---- 8, lines
    Field<&Opt::lineThickness, 4>(S(8)),
    Field<&Opt::dottedLineThickness, 6>(S(8)),
    Field<&Opt::xingLineType, 1>(S(8)),
    Field<&Opt::marrStatusLine>(S(8), kNo, S(8), [](Opt &o, int) { o.marrStatusLine = {1, 0, 2, 2, 2}; }),
    // ---- 9, proxy boxes
    Field<&Opt::proxyBoxes, 1>(S(9), kRgBuild),
    Field<&Opt::proxySpouseBoxes, 0>(S(9), kRgBuild),
    Field<&Opt::proxyIfExpBranch, 0>(S(9), kRgLayout),
    Field<&Opt::proxyIfOffset, 1>(S(9), kRgBuild),
    Field<&Opt::proxyIfOffsetAmt, 18000>(S(9), kRgBuild),
    Field<&Opt::proxyIfSib, 1>(S(9), kRgBuild),
    Field<&Opt::proxyIfSibAndOffset, 1>(S(9), kRgBuild),
    Field<&Opt::proxyIfSibAndOffsetAmt, 6000>(S(9), kRgBuild),
    Field<&Opt::proxyIfWrongSibOrder, 1>(S(9), kRgBuild),
    // ---- 10, dimensions (each position also reset by the sections of its row in kDims)
    Field<&Opt::dims>(S(10), kNo, S(6) | S(10) | S(14) | S(15), ResetTreeDimensions),
    Field<&Opt::dimsExcPics, true>(S(10)),
    // ---- 11, language
    Field<&Opt::languageId>(S(11), kNo, S(11), [](Opt &o, int) { o.languageId.clear(); }),
    Field<&Opt::markUntransNotesEtc, true>(S(11)),
    // ---- 12, titles (each copy parses its own template from the text)
    {S(12), kNo, S(12),
     [](Opt &to, const Opt &from) {
         for (size_t i = 0; i < to.titles.size(); ++i)
             to.titles[i].CopyFrom(from.titles[i]);
     },
     nullptr,
     [](Opt &o, int) {
         for (CTreeTitleOpts &t : o.titles)
             t.SetDefaults();
     }},
};

} // namespace

void CTreeOpts::SetDefaults(int section)
{
    FieldTableReset(kTreeOptRows, *this, section);
    if (section == 0 || section == 1)
        LoadGenerations();
}

void CTreeOpts::CopySection(const CTreeOpts &s, int section, bool save)
{
    if (this != &s)
        FieldTableCopy(kTreeOptRows, *this, s, section);
    if (save)
        SaveProfileSection(section);
}

QString CTreeOpts::GetLanguageId() const
{
    if (languageId == QLatin1String("0"))
        return QString();
    if (!languageId.isEmpty())
        return languageId;
    return Prefs::outputLanguageId;
}

// ---------------------------------------------------------------- titles

void CTreeTitleOpts::SetDefaults()
{
    frame = Rect();
    text.SetText(QString());
    font = QString::fromLatin1(CTreeOpts::DefaultFontText());
    textColour = qRgb(0, 0, 0);
    alignment = 0;
    wordWrap = true;
    marginT = 50;
    marginL = 100;
    marginB = 50;
    marginR = 100;
    lineColour = qRgb(0, 0, 0);
    lineWidth = 0;
    lineStyle = 0;
    fillColour = qRgb(255, 255, 255);
    fillStyle = 1;
}

void CTreeTitleOpts::CopyFrom(const CTreeTitleOpts &o)
{
    if (this == &o)
        return;
    frame = o.frame;
    text.SetText(o.text.Text());
    font = o.font;
    textColour = o.textColour;
    alignment = o.alignment;
    wordWrap = o.wordWrap;
    marginT = o.marginT;
    marginL = o.marginL;
    marginB = o.marginB;
    marginR = o.marginR;
    lineColour = o.lineColour;
    lineWidth = o.lineWidth;
    lineStyle = o.lineStyle;
    fillColour = o.fillColour;
    fillStyle = o.fillStyle;
}

bool CTreeTitleOpts::SameAs(const CTreeTitleOpts &o) const
{
    return frame == o.frame && text.Text() == o.text.Text() && font == o.font && textColour == o.textColour
           && alignment == o.alignment && wordWrap == o.wordWrap && marginT == o.marginT
           && marginL == o.marginL && marginB == o.marginB && marginR == o.marginR
           && lineColour == o.lineColour && lineWidth == o.lineWidth && lineStyle == o.lineStyle
           && fillColour == o.fillColour && fillStyle == o.fillStyle;
}

// ---------------------------------------------------------------- condition sets

void CTreeOpts::ClearConditionSets()
{
    featureRules.ClearToDefault();
}

void CTreeOpts::CopyConditionSets(const CTreeOpts &source)
{
    if (this == &source)
        return;
    try {
        featureRules = source.featureRules;
    } catch (...) {
        featureRules.sets.clear();
        featureRules.sets.push_back(std::make_unique<CTO_CondSetDef>());
    }
}

std::unique_ptr<CTO_CondSet> CreateConditionSet(int type)
{
    switch (type) {
    case kCondBox: return std::make_unique<CTO_CondSetBox>();
    case kCondSex: return std::make_unique<CTO_CondSetSex>();
    case kCondGen: return std::make_unique<CTO_CondSetGen>();
    case kCondFlag: return std::make_unique<CTO_CondSetFlg>();
    case kCondExpr: return std::make_unique<CTO_CondSetExpr>();
    default: return nullptr;
    }
}

CTO_CondSet *CTreeOpts::AddConditionSet(int type)
{
    if (type >= kCondBox && type <= kCondFlag && FindConditionSet(type))
        return nullptr;
    std::unique_ptr<CTO_CondSet> set = CreateConditionSet(type);
    return set ? featureRules.AddFront(std::move(set)) : nullptr;
}

int CTreeOpts::IndexOfConditionSet(const CTO_CondSet *set) const
{
    const auto &v = featureRules.sets;
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i].get() == set)
            return int(i);
    return -1;
}

void CTreeOpts::RemoveConditionSet(CTO_CondSet *set)
{
    const int i = IndexOfConditionSet(set);
    if (i < 0 || set->Type() == kCondDefault || i + 1 == int(featureRules.sets.size()))
        return;
    featureRules.sets.erase(featureRules.sets.begin() + i);
}

void CTreeOpts::MoveConditionSetUp(CTO_CondSet *set)
{
    const int i = IndexOfConditionSet(set);
    const int last = int(featureRules.sets.size()) - 1;
    if (i <= 0 || i == last || set->Type() == kCondDefault)
        return;
    std::swap(featureRules.sets[size_t(i)], featureRules.sets[size_t(i - 1)]);
}

void CTreeOpts::MoveConditionSetDown(CTO_CondSet *set)
{
    const int i = IndexOfConditionSet(set);
    const int last = int(featureRules.sets.size()) - 1;
    // The successor of the last movable set is the default set.
    if (i < 0 || i + 1 >= last || set->Type() == kCondDefault)
        return;
    std::swap(featureRules.sets[size_t(i)], featureRules.sets[size_t(i + 1)]);
}

CTO_CondSet *CTreeOpts::FindConditionSet(int type) const
{
    for (const auto &s : featureRules.sets)
        if (s->Type() == type)
            return s.get();
    return nullptr;
}

// "Contents" outside 0-3 has no generation slot: the slot operations leave
// such options alone instead of reading past the four slots.
void CTreeOpts::StoreGenerations()
{
    if (contents >= 0 && contents < 4)
        generationSlots[contents] = {ancGens, descGens};
}

void CTreeOpts::ApplyDiagramTypeChoice(const DiagramTypeChoice *choice)
{
    if (!choice || choice->kind != contents)
        return;
    LoadGenerations();
    ancGens = choice->ancGens;
    descGens = choice->descGens;
    StoreGenerations();
    if (contents == kKindAllRelatives)
        relsCountDownFromTop = choice->countDown ? 1 : 0;
}

void CTreeOpts::LoadGenerations()
{
    if (contents >= 0 && contents < 4) {
        ancGens = generationSlots[contents][0];
        descGens = generationSlots[contents][1];
    }
}

void CTreeOpts::SetDiagramKind(int kind, int subtype)
{
    if (kind < 0 || kind > 3 || contents >= 4)
        return;
    StoreGenerations();
    contents = kind;
    LoadGenerations();
    special = subtype;
}

void CTreeOpts::SetKindAndGenerations(int kind, int anc, int desc, bool countDown, int subtype)
{
    StoreGenerations();
    contents = kind;
    ancGens = anc;
    descGens = desc;
    relsCountDownFromTop = countDown ? 1 : 0;
    special = subtype;
    StoreGenerations();
}

int CTreeOpts::CompareForRebuild(const CTreeOpts &o) const
{
    int grade = FieldTableLowestGrade(kTreeOptRows, *this, o, kRgNothing);
    // The stored generation counts matter only for the standard kinds.
    if (!customKind && (generationSlots != o.generationSlots || relsCountDownFromTop != o.relsCountDownFromTop))
        grade = std::min(grade, int(kRgBuild));
    return grade;
}

int CTreeOpts::Scaled(int thousandths) const
{
    return RtMulDiv(logicalDpi, thousandths, 1000);
}

void CTreeOpts::ScaleDimensions(int L)
{
    logicalDpi = L;
    auto scaled = [L](int v) { return RtMulDiv(L, v, 1000); };
    for (int i = 0; i < kDimCount; ++i)
        scaledDims[i] = scaled(dims[i]);
    const int r = scaled(dims[kDimButtonDiam]) / 2;
    scaledDims[kDimButtonRadius] = r;
    scaledDims[kDimButtonDiam] = 2 * r;
    scaledDims[kDimAlignedBand] = scaled(dims[kDimAlignGapAbove]) + 2 * r + scaled(dims[kDimAlignGapBelow]);
    scaledDims[kDimUnalignedBand] = 2 * r + scaled(dims[kDimUnalignGapBelow]) + scaled(dims[kDimUnalignGapAbove]);
    scaledDims[kDimAlignedButton] = r + scaled(dims[kDimAlignGapBelow]);
    scaledDims[kDimUnalignedButton] = r + scaled(dims[kDimUnalignGapAbove]);
    scaledDims[kDimGapsForAncSpouses] = dims[kDimGapsForAncSpouses];
    scaledDims[kDimHalfZagWidth] = scaledDims[kDimZagWidth] / 2;
    scaledDims[kDimHalfZagHeight] = scaledDims[kDimZagHeight] / 2;
    scaledNoChildOffset = scaled(noChildOffset);
    scaledDupLineWidth = float(dupLineWidth) * float(L) / 1000.0f;
    scaledDupIndLinkWidth = scaled(dupIndLinkWidth);
    scaledDupFamLinkWidth = scaled(dupFamLinkWidth);
    scaledDupHookWidth = scaled(dupHookWidth);
    scaledDupOvalDepth = scaled(dupOvalDepth);
    scaledDupOvalWidth = scaled(dupOvalWidth);
}
