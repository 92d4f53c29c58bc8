#include "diagram/options/treeopts.h"
#include "diagram/engine/rthelpers.h"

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

void CTreeOpts::ResetDuplicates(bool withCheckFor)
{
    if (withCheckFor)
        dupsCheckFor = true;
    dupsAutoClose = dupsShowLinks = dupsFamLinks = dupsHooks = true;
    dupsIncRems = dupsIncProxies = false;
    dupsFlaredCurves = true;
    dupsRibbons = false;
    dupLineWidth = 10;
    dupIndLinkWidth = dupFamLinkWidth = dupHookWidth = 40;
    dupIndCurve = 35;
    dupFamCurve = dupHookCurve = 25;
    dupIndCols = dupFamCols = 8;
    for (int i = 0; i < 8; ++i) {
        dupIndLine[i] = qRgb(kDupLine[i][0], kDupLine[i][1], kDupLine[i][2]);
        dupIndFill[i] = qRgb(kDupFill[i][0], kDupFill[i][1], kDupFill[i][2]);
        const int r = (i + 4) % 8;   // the family columns start at row 5
        dupFamLine[i] = qRgb(kDupLine[r][0], kDupLine[r][1], kDupLine[r][2]);
        dupFamFill[i] = qRgb(kDupFill[r][0], kDupFill[r][1], kDupFill[r][2]);
    }
    dupOvalDepth = dupOvalWidth = 200;
}

void CTreeOpts::ResetLayoutExtras()
{
    limitOverhang = false;
    overhangGens = 1;
    keepFirstChildNear = false;
    soleAncsNearParents = true;
    centreDiagramRoot = 0;
    centreSubTreeRoots = 0;
    centreDescsAndSpouses = false;
    fixedLayout = false;
}

void CTreeOpts::ResetDimensions(int section)
{
    for (int i = 0; i < kDimCount; ++i)
        if (section == 0 || (kDims[i].sections & S(section)))
            dims[i] = kDims[i].def;
}

void CTreeOpts::SetDefaults(int section)
{
    const bool all = section == 0;
    if (all || section == 1) {
        scaling = 10000;
        fixedLayout = false;
        spouseOption = 2;
        orientation = 0;
        alignment = 0;
        styleRels = 0;
        forkAncs = forkAncsExc = true;
        centreDescsAndSpouses = false;
        background = 1;
        bkgPicLayout = 0;
        bkgPicPath.clear();
        bkgPicTransparency = 50;
        boundaries = 1;
        relationshipDescriptions = 3;
        relTextFont = QString::fromLatin1(DefaultFontText());
        relTextCol = 0;
        duplicateLine = 1;
        spouseLayout = 0;
        expandSiblingBranches = 1;
        showExpansionButtons = 1;
        useDuplicatesWithSpouses = 0;
        centreDiagramRoot = centreSubTreeRoots = 0;
        fixedOption1 = 1;
        fixedOption2 = true;
        soleAncsNearParents = true;
        incPrivateNotes = false;
        removeBrackets = true;
        noChildMark = noChildBachelor = false;
        noChildColour = 0;
        noChildThickness = 6;
        noChildOffset = 160;
        numSpouses = true;
        numSpousesFont = QString::fromLatin1(DefaultFontText());
        numSpousesCol = 0;
        numSibs = true;
        numSibsFont = QString::fromLatin1(DefaultFontText());
        numSibsCol = 0;
        ResetDuplicates(true);
        ResetLayoutExtras();
        for (auto &slot : generationSlots)
            slot = {kAllGenerations, kAllGenerations};
        relsCountDownFromTop = 0;
        LoadGenerations();
    }
    if (section == 17)
        ResetDuplicates(false);
    if (section == 16)
        ResetLayoutExtras();
    if (all || section == 2)
        for (int i = 0; i < 12; ++i)
            colours[i] = BuiltInColour(i);
    if (all || section == 3) {
        printLandscape = 1;
        printBlackWhite = 0;
        printBackground = 1;
        useAltPrintStripes = 1;
        neverPrintExpansionButtons = 1;
        printerDefaultLineThickness = 0;
        showPageLines = showPageNos = 0;
        pageXOrigin = 248;
        pageYOrigin = 0;
        marginBottom = marginLeft = marginRight = marginTop = 0;
        dottedLine = 3;
        checkPrinterPageBoundaries = 1;
    }
    if (all || section == 4)
        boxFont = QString::fromLatin1(DefaultFontText());
    if (all || section == 5) {
        textScheme.clear();
        textSchemeType = 0;
    }
    if (all || section == 6) {
        pictureIndex = pictureLayout = 1;
        useBoxHeight = false;
        picFrame = picWrap = pictureStretchToFit = 1;
        pictureAncestors = pictureDescendants = pictureSpouses = 1;
        pictureDuplicates = pictureProxies = 0;
        pictureSilhouette = false;
        pictureIncludeOle = 0;
        pictureMarginsMidOnly = true;
        ResetDimensions(6);
    }
    if (all || section == 7)
        featureRules.ApplyFeaturePreset(1, -1);
    if (all || section == 8) {
        lineThickness = 4;
        dottedLineThickness = 6;
        xingLineType = 1;
        marrStatusLine = {1, 0, 2, 2, 2};
        colours[2] = BuiltInColour(2);
        colours[3] = BuiltInColour(3);
    }
    if (all || section == 9) {
        proxyBoxes = 1;
        proxySpouseBoxes = 0;
        proxyIfExpBranch = 0;
        proxyIfOffset = 1;
        proxyIfOffsetAmt = 18000;
        proxyIfSib = 1;
        proxyIfSibAndOffset = 1;
        proxyIfSibAndOffsetAmt = 6000;
        proxyIfWrongSibOrder = 1;
    }
    if (all || section == 10) {
        ResetDimensions(all ? 0 : 10);
        dimsExcPics = true;
    }
    if (section == 14 || section == 15)
        ResetDimensions(section);
    if (all || section == 11) {
        languageId.clear();
        markUntransNotesEtc = true;
    }
}

void CTreeOpts::CopySection(const CTreeOpts &s, int section)
{
    if (this == &s)
        return;
    const bool all = section == 0;
    if (all || section == 1) {
        scaling = s.scaling;
        contents = s.contents;
        dnaMode = s.dnaMode;
        customKind = s.customKind;
        fixedLayout = s.fixedLayout;
        spouseOption = s.spouseOption;
        special = s.special;
        orientation = s.orientation;
        alignment = s.alignment;
        styleRels = s.styleRels;
        forkAncs = s.forkAncs;
        forkAncsExc = s.forkAncsExc;
        centreDescsAndSpouses = s.centreDescsAndSpouses;
        background = s.background;
        bkgPicLayout = s.bkgPicLayout;
        bkgPicPath = s.bkgPicPath;
        bkgPicTransparency = s.bkgPicTransparency;
        boundaries = s.boundaries;
        relationshipDescriptions = s.relationshipDescriptions;
        relTextFont = s.relTextFont;
        relTextCol = s.relTextCol;
        duplicateLine = s.duplicateLine;
        spouseLayout = s.spouseLayout;
        expandSiblingBranches = s.expandSiblingBranches;
        ancGens = s.ancGens;
        descGens = s.descGens;
        showExpansionButtons = s.showExpansionButtons;
        useDuplicatesWithSpouses = s.useDuplicatesWithSpouses;
        centreDiagramRoot = s.centreDiagramRoot;
        centreSubTreeRoots = s.centreSubTreeRoots;
        soleAncsNearParents = s.soleAncsNearParents;
        incPrivateNotes = s.incPrivateNotes;
        removeBrackets = s.removeBrackets;
        noChildMark = s.noChildMark;
        noChildBachelor = s.noChildBachelor;
        noChildColour = s.noChildColour;
        noChildThickness = s.noChildThickness;
        noChildOffset = s.noChildOffset;
        scaledNoChildOffset = s.scaledNoChildOffset;
        numSpouses = s.numSpouses;
        numSpousesFont = s.numSpousesFont;
        numSpousesCol = s.numSpousesCol;
        numSibs = s.numSibs;
        numSibsFont = s.numSibsFont;
        numSibsCol = s.numSibsCol;
        dupsCheckFor = s.dupsCheckFor;
        dupsAutoClose = s.dupsAutoClose;
        dupsShowLinks = s.dupsShowLinks;
        dupsFamLinks = s.dupsFamLinks;
        dupsHooks = s.dupsHooks;
        dupsIncRems = s.dupsIncRems;
        dupsIncProxies = s.dupsIncProxies;
        dupsFlaredCurves = s.dupsFlaredCurves;
        dupsRibbons = s.dupsRibbons;
        dupLineWidth = s.dupLineWidth;
        dupIndLinkWidth = s.dupIndLinkWidth;
        dupFamLinkWidth = s.dupFamLinkWidth;
        dupHookWidth = s.dupHookWidth;
        dupIndCurve = s.dupIndCurve;
        dupFamCurve = s.dupFamCurve;
        dupHookCurve = s.dupHookCurve;
        dupIndCols = s.dupIndCols;
        dupFamCols = s.dupFamCols;
        dupIndLine = s.dupIndLine;
        dupIndFill = s.dupIndFill;
        dupFamLine = s.dupFamLine;
        dupFamFill = s.dupFamFill;
        dupOvalDepth = s.dupOvalDepth;
        dupOvalWidth = s.dupOvalWidth;
        limitOverhang = s.limitOverhang;
        overhangGens = s.overhangGens;
        keepFirstChildNear = s.keepFirstChildNear;
        generationSlots = s.generationSlots;
        relsCountDownFromTop = s.relsCountDownFromTop;
    }
    if (all || section == 2)
        colours = s.colours;
    if (all || section == 3) {
        printLandscape = s.printLandscape;
        printBlackWhite = s.printBlackWhite;
        printBackground = s.printBackground;
        useAltPrintStripes = s.useAltPrintStripes;
        neverPrintExpansionButtons = s.neverPrintExpansionButtons;
        printerDefaultLineThickness = s.printerDefaultLineThickness;
        showPageLines = s.showPageLines;
        showPageNos = s.showPageNos;
        pageXOrigin = s.pageXOrigin;
        pageYOrigin = s.pageYOrigin;
        marginBottom = s.marginBottom;
        marginLeft = s.marginLeft;
        marginRight = s.marginRight;
        marginTop = s.marginTop;
        dottedLine = s.dottedLine;
        checkPrinterPageBoundaries = s.checkPrinterPageBoundaries;
    }
    if (all || section == 4)
        boxFont = s.boxFont;
    if (all || section == 5) {
        textScheme = s.textScheme;
        textSchemeType = s.textSchemeType;
    }
    if (all || section == 6) {
        pictureIndex = s.pictureIndex;
        pictureLayout = s.pictureLayout;
        useBoxHeight = s.useBoxHeight;
        picFrame = s.picFrame;
        picWrap = s.picWrap;
        pictureStretchToFit = s.pictureStretchToFit;
        pictureAncestors = s.pictureAncestors;
        pictureDescendants = s.pictureDescendants;
        pictureSpouses = s.pictureSpouses;
        pictureDuplicates = s.pictureDuplicates;
        pictureProxies = s.pictureProxies;
        pictureSilhouette = s.pictureSilhouette;
        pictureIncludeOle = s.pictureIncludeOle;
        pictureMarginsMidOnly = s.pictureMarginsMidOnly;
    }
    if (all || section == 7)
        featureRules = s.featureRules;
    if (all || section == 8) {
        lineThickness = s.lineThickness;
        dottedLineThickness = s.dottedLineThickness;
        xingLineType = s.xingLineType;
        marrStatusLine = s.marrStatusLine;
        colours[2] = s.colours[2];
        colours[3] = s.colours[3];
    }
    if (all || section == 9) {
        proxyBoxes = s.proxyBoxes;
        proxySpouseBoxes = s.proxySpouseBoxes;
        proxyIfExpBranch = s.proxyIfExpBranch;
        proxyIfOffset = s.proxyIfOffset;
        proxyIfOffsetAmt = s.proxyIfOffsetAmt;
        proxyIfSib = s.proxyIfSib;
        proxyIfSibAndOffset = s.proxyIfSibAndOffset;
        proxyIfSibAndOffsetAmt = s.proxyIfSibAndOffsetAmt;
        proxyIfWrongSibOrder = s.proxyIfWrongSibOrder;
    }
    if (all || section == 10) {
        dims = s.dims;
        dimsExcPics = s.dimsExcPics;
    }
    if (all || section == 11) {
        languageId = s.languageId;
        markUntransNotesEtc = s.markUntransNotesEtc;
    }
}

// "Contents" outside 0-3 has no generation slot: the slot operations leave
// such options alone instead of reading past the four slots.
void CTreeOpts::StoreGenerations()
{
    if (contents >= 0 && contents < 4)
        generationSlots[contents] = {ancGens, descGens};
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
    if (contents != o.contents || dnaMode != o.dnaMode || orientation != o.orientation
        || special != o.special || keepFirstChildNear != o.keepFirstChildNear)
        return 0;
    if (customKind != o.customKind)
        return 1;
    if (!customKind && (generationSlots != o.generationSlots || relsCountDownFromTop != o.relsCountDownFromTop))
        return 1;
    if (alignment != o.alignment || styleRels != o.styleRels || expandSiblingBranches != o.expandSiblingBranches
        || spouseLayout != o.spouseLayout || useDuplicatesWithSpouses != o.useDuplicatesWithSpouses
        || proxyBoxes != o.proxyBoxes || proxySpouseBoxes != o.proxySpouseBoxes || proxyIfOffset != o.proxyIfOffset
        || proxyIfOffsetAmt != o.proxyIfOffsetAmt || proxyIfSib != o.proxyIfSib
        || proxyIfSibAndOffset != o.proxyIfSibAndOffset || proxyIfSibAndOffsetAmt != o.proxyIfSibAndOffsetAmt
        || proxyIfWrongSibOrder != o.proxyIfWrongSibOrder)
        return 1;
    if (spouseOption != o.spouseOption)
        return 2;
    if (relsCountDownFromTop != o.relsCountDownFromTop || fixedLayout != o.fixedLayout)
        return 3;
    if (scaling != o.scaling || proxyIfExpBranch != o.proxyIfExpBranch || forkAncs != o.forkAncs
        || forkAncsExc != o.forkAncsExc || background != o.background || bkgPicLayout != o.bkgPicLayout
        || bkgPicPath.compare(o.bkgPicPath, Qt::CaseInsensitive) != 0
        || bkgPicTransparency != o.bkgPicTransparency || centreDescsAndSpouses != o.centreDescsAndSpouses
        || boundaries != o.boundaries || relationshipDescriptions != o.relationshipDescriptions
        || relTextFont != o.relTextFont || relTextCol != o.relTextCol || duplicateLine != o.duplicateLine
        || showExpansionButtons != o.showExpansionButtons || centreDiagramRoot != o.centreDiagramRoot
        || centreSubTreeRoots != o.centreSubTreeRoots || soleAncsNearParents != o.soleAncsNearParents
        || incPrivateNotes != o.incPrivateNotes || removeBrackets != o.removeBrackets
        || noChildMark != o.noChildMark || noChildBachelor != o.noChildBachelor
        || noChildColour != o.noChildColour || noChildThickness != o.noChildThickness
        || noChildOffset != o.noChildOffset || numSpouses != o.numSpouses || numSpousesFont != o.numSpousesFont
        || numSpousesCol != o.numSpousesCol || numSibs != o.numSibs || numSibsFont != o.numSibsFont
        || numSibsCol != o.numSibsCol || dupsCheckFor != o.dupsCheckFor || dupsAutoClose != o.dupsAutoClose
        || dupsShowLinks != o.dupsShowLinks || dupsFamLinks != o.dupsFamLinks || dupsHooks != o.dupsHooks
        || dupsIncRems != o.dupsIncRems || dupsIncProxies != o.dupsIncProxies
        || dupsFlaredCurves != o.dupsFlaredCurves || dupsRibbons != o.dupsRibbons
        || dupLineWidth != o.dupLineWidth || dupIndLinkWidth != o.dupIndLinkWidth
        || dupFamLinkWidth != o.dupFamLinkWidth || dupHookWidth != o.dupHookWidth
        || dupOvalDepth != o.dupOvalDepth || dupOvalWidth != o.dupOvalWidth || dupIndCurve != o.dupIndCurve
        || dupFamCurve != o.dupFamCurve || dupHookCurve != o.dupHookCurve || dupIndCols != o.dupIndCols
        || dupFamCols != o.dupFamCols || limitOverhang != o.limitOverhang || overhangGens != o.overhangGens
        || dupIndLine != o.dupIndLine || dupIndFill != o.dupIndFill || dupFamLine != o.dupFamLine
        || dupFamFill != o.dupFamFill)
        return 3;
    return 4;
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
