#pragma once

// CTreeOpts: every option of one diagram or chart, in numbered sections
// (0 all, 1 general, 2 colours, 3 printing, 4 box font, 5 text scheme,
// 6 pictures, 7 box features, 8 lines, 9 proxy boxes, 10 dimensions,
// 11 language, 12 titles; 14-17 reset only a subset). The diagram window owns
// one per diagram and hands it to the engine, which only reads it. Plain value
// object, no thread affinity.
//
// Dimensions are thousandths of an inch; the second dimension block holds them
// in diagram units, filled by ScaleDimensions whenever the window applies its
// options. Line widths are quarter points; colours are QRgb values.

#include "diagram/options/boxfeatures.h"

#include "core/geometry.h"
#include "model/facts/templatestring.h"

#include <QRgb>
#include <QString>

#include <array>

class CUtStdioFile;
struct UtAppProfile;

// Positions in the dimension blocks.
enum TreeDim : int {
    kDimMinBoxWidth = 0, kDimMinBoxHeight = 1, kDimMaxBoxWidth = 2, kDimStdBoxWidth = 3,
    kDimStdBoxHeight = 4, kDimMarrLineOff = 5, kDimMarrLineGap = 6, kDimMinBoxGap = 7,
    kDimSpouseGap = 8, kDimOtherSpouseGap = 9, kDimSibGap = 10, kDimDescGap = 11, kDimAncGap = 12,
    kDimSectionIndent = 13, kDimParaIndent = 14, kDimNormalIndent = 15, kDimTabWidth = 16,
    kDimTextMarginT = 17, kDimTextMarginL = 18, kDimTextMarginB = 19, kDimTextMarginR = 20,
    kDimMaxPicHeight = 21, kDimPicMargin1 = 22, kDimPicMargin2 = 23, kDimPicMargin3 = 24,
    kDimPicMargin4 = 25, kDimPicMinSliver = 26, kDimButtonDiam = 27, kDimButtonRadius = 28,
    kDimAlignGapAbove = 29, kDimAlignGapBelow = 30, kDimFlatRelsAncOffset = 31,
    kDimUnalignGapAbove = 32, kDimUnalignGapBelow = 33,
    kDimAlignedBand = 34, kDimUnalignedBand = 35, kDimAlignedButton = 36, kDimUnalignedButton = 37,
    kDimSpouseGapGap = 38, kDimGapsForAncSpouses = 39, kDimSubtreeGap = 40, kDimRelTextGap = 41,
    kDimZagWidth = 42, kDimZagHeight = 43, kDimHalfZagWidth = 44, kDimHalfZagHeight = 45,
    kDimEdgeGapX = 46, kDimEdgeGapY = 47, kDimTreeGapX = 48, kDimTreeGapY = 49,
    kDimIconWidth = 50, kDimIconHeight = 51, kDimIconGapX = 52, kDimIconGapY = 53,
    kDimCount = 54
};

// Diagram kinds ("Contents").
enum DiagramKind : int { kKindAncestors = 0, kKindDescendants = 1, kKindBoth = 2, kKindAllRelatives = 3 };

// "All" generations.
inline constexpr int kAllGenerations = 1000;

struct CTreeColour
{
    int kind = 0;            // copied from the built-in table, never stored
    QRgb colour = 0;
    const char *name = "";   // also the INI key; points into the built-in table
    bool mayBeTransparent = false;
    bool transparent = false;
    bool thirdFlag = false;  // copied from the built-in table, never stored
};

// One title box of a diagram (section 12). An empty frame means the box is
// not shown.
struct CTreeTitleOpts
{
    CTreeTitleOpts() { SetDefaults(); }
    CTreeTitleOpts(const CTreeTitleOpts &other) { CopyFrom(other); }
    CTreeTitleOpts &operator=(const CTreeTitleOpts &other)
    {
        CopyFrom(other);
        return *this;
    }
    void SetDefaults();
    // Every value; the text's template is parsed anew from the text, so the
    // copy never shares the source's parsed template.
    void CopyFrom(const CTreeTitleOpts &other);
    bool SameAs(const CTreeTitleOpts &other) const;

    Rect frame;                     // diagram units; empty: not shown
    CTemplateString text;
    QString font;                   // LOGFONT text
    QRgb textColour = qRgb(0, 0, 0);
    int alignment = 0;
    bool wordWrap = true;
    int marginT = 50, marginL = 100, marginB = 50, marginR = 100;
    QRgb lineColour = qRgb(0, 0, 0);
    int lineWidth = 0;              // "Size"
    int lineStyle = 0;              // 2: no line
    QRgb fillColour = qRgb(255, 255, 255);
    int fillStyle = 1;              // 0: no fill
};

// A new empty condition set of type 1-5 (box type, sex, generation, record
// flag, expression); null for any other type.
std::unique_ptr<CTO_CondSet> CreateConditionSet(int type);

// The newest layout of the options block in diagram and chart files.
inline constexpr int kTreeOptsBinaryVersion = 18;

class CTreeOpts
{
public:
    CTreeOpts();
    CTreeOpts(const CTreeOpts &other) { CopySection(other, 0); }
    CTreeOpts &operator=(const CTreeOpts &other);

    // Copies one section (0-12) from the source; with save, then makes that
    // section the default in the application profile (SaveProfileSection).
    void CopySection(const CTreeOpts &source, int section, bool save = false);
    // Resets a section (0-12, 14-17) to the built-in defaults.
    void SetDefaults(int section);

    void StoreGenerations();
    void LoadGenerations();
    void SetDiagramKind(int kind, int subtype);
    void SetKindAndGenerations(int kind, int ancGens, int descGens, bool countDown, int subtype);
    // What a root dialog chose: the kind it was asked for, the generations
    // and the count-down choice. When the kind is the options' kind, the
    // kind's generation counts take the choice (and for all relatives
    // "RELS: Count Down From Top"); another kind changes nothing.
    struct DiagramTypeChoice
    {
        int kind = 0;
        int ancGens = kAllGenerations;
        int descGens = kAllGenerations;
        bool countDown = false;
    };
    void ApplyDiagramTypeChoice(const DiagramTypeChoice *choice);
    // 0 rebuild ... 4 nothing to do (see the options sheet).
    int CompareForRebuild(const CTreeOpts &other) const;

    // "Language Id" when set ("0": none); empty: the "Output Language Id"
    // preference.
    QString GetLanguageId() const;

    // ---- condition sets (section 7); the default set is always last
    void ClearConditionSets();
    // Deep copy of the source's list (default set included); on failure the
    // list holds only the default set.
    void CopyConditionSets(const CTreeOpts &source);
    // A new empty set of type 1-5 at the front; null for an unknown type or a
    // second set of types 1-4 (any number of expression sets).
    CTO_CondSet *AddConditionSet(int type);
    // Deletes the set; the default set and sets not in the list stay.
    void RemoveConditionSet(CTO_CondSet *set);
    // Swap with the neighbour; the default set never moves and nothing moves
    // below it.
    void MoveConditionSetUp(CTO_CondSet *set);
    void MoveConditionSetDown(CTO_CondSet *set);
    CTO_CondSet *FindConditionSet(int type) const;
    // Position in the list, -1 when not in it.
    int IndexOfConditionSet(const CTO_CondSet *set) const;

    // ---- INI sections (the application profile when app is not null, else
    // the INI file)
    void ReadIni(const UtAppProfile *app, const QString &iniFile);
    void ReadProfile();
    void ReadIniFile(const QString &iniFile);
    // Writes the keys of one section (0: all); false when the place cannot
    // be written (the user has been told).
    bool WriteIni(const UtAppProfile *app, const QString &iniFile, int section);
    bool SaveProfileSection(int section);
    bool WriteIniFile(const QString &iniFile);
    void ReadIniFeatures(const UtAppProfile *app, const QString &iniFile);
    void WriteIniFeatures(const UtAppProfile *app, const QString &iniFile);

    // ---- the options block of diagram and chart files (versions 1-18).
    // The reader throws -1 on a short read and UtThrowError's code on a
    // damaged block; counts are checked against the bytes left first.
    bool WriteBinary(CUtStdioFile &file) const;
    void ReadBinary(CUtStdioFile &file, int version);
    bool WriteBinaryFeatures(CUtStdioFile &file) const;
    void ReadBinaryFeatures(CUtStdioFile &file, int version);

    // Fills the second dimension block (and the other scaled values) for L
    // logical units per inch.
    void ScaleDimensions(int logicalDpi);
    int Dim(int position) const { return scaledDims[position]; }

    // ---------------- Section 1, general
    int scaling = 10000;
    int contents = kKindBoth;
    bool dnaMode = false;
    bool customKind = false;
    bool fixedLayout = false;
    int spouseOption = 2;
    int special = 0;
    int orientation = 0;
    int alignment = 0;
    int styleRels = 0;
    bool forkAncs = true;
    bool forkAncsExc = true;
    bool centreDescsAndSpouses = false;
    int background = 1;
    int bkgPicLayout = 0;
    QString bkgPicPath;
    int bkgPicTransparency = 50;
    int boundaries = 1;
    int relationshipDescriptions = 3;
    QString relTextFont;
    QRgb relTextCol = qRgb(0, 0, 0);
    int duplicateLine = 1;
    int spouseLayout = 0;
    int expandSiblingBranches = 1;
    int ancGens = kAllGenerations;
    int descGens = kAllGenerations;
    int showExpansionButtons = 1;
    int useDuplicatesWithSpouses = 0;
    int centreDiagramRoot = 0;
    int centreSubTreeRoots = 0;
    int fixedOption1 = 1;
    bool fixedOption2 = true;
    bool soleAncsNearParents = true;
    bool incPrivateNotes = false;
    bool removeBrackets = true;
    bool noChildMark = false;
    bool noChildBachelor = false;
    QRgb noChildColour = qRgb(0, 0, 0);
    int noChildThickness = 6;
    int noChildOffset = 160;
    int scaledNoChildOffset = 0;
    bool numSpouses = true;
    QString numSpousesFont;
    QRgb numSpousesCol = qRgb(0, 0, 0);
    bool numSibs = true;
    QString numSibsFont;
    QRgb numSibsCol = qRgb(0, 0, 0);

    // duplicate boxes
    bool dupsCheckFor = true;
    bool dupsAutoClose = true;
    bool dupsShowLinks = true;
    bool dupsFamLinks = true;
    bool dupsHooks = true;
    bool dupsIncRems = false;
    bool dupsIncProxies = false;
    bool dupsFlaredCurves = true;
    bool dupsRibbons = false;
    int dupLineWidth = 10;
    float scaledDupLineWidth = 0;
    int dupIndLinkWidth = 40, scaledDupIndLinkWidth = 0;
    int dupFamLinkWidth = 40, scaledDupFamLinkWidth = 0;
    int dupHookWidth = 40, scaledDupHookWidth = 0;
    int dupIndCurve = 35, dupFamCurve = 25, dupHookCurve = 25;
    int dupIndCols = 8, dupFamCols = 8;
    std::array<QRgb, 8> dupIndLine{}, dupIndFill{}, dupFamLine{}, dupFamFill{};
    int dupOvalDepth = 200, scaledDupOvalDepth = 0;
    int dupOvalWidth = 200, scaledDupOvalWidth = 0;

    // layout extras and generations
    bool limitOverhang = false;
    int overhangGens = 2;
    bool keepFirstChildNear = false;
    std::array<std::array<int, 2>, 4> generationSlots{};   // [kind][0 anc, 1 desc]
    int relsCountDownFromTop = 0;

    // ---------------- Section 2, colours
    std::array<CTreeColour, 12> colours{};

    // ---------------- Section 3, printing
    int printLandscape = 1, printBlackWhite = 0, printBackground = 1, useAltPrintStripes = 1;
    int neverPrintExpansionButtons = 1, printerDefaultLineThickness = 0, showPageLines = 0;
    int showPageNos = 0, pageXOrigin = 248, pageYOrigin = 0;
    int marginBottom = 0, marginLeft = 0, marginRight = 0, marginTop = 0;
    int dottedLine = 3, checkPrinterPageBoundaries = 1;

    // ---------------- Section 4, box font ("_Font", as a LOGFONT text)
    QString boxFont;

    // ---------------- Section 5, text scheme
    QString textScheme;
    int textSchemeType = 0;

    // ---------------- Section 6, pictures
    int pictureIndex = 1, pictureLayout = 1;
    bool useBoxHeight = false;
    int picFrame = 1, picWrap = 1, pictureStretchToFit = 1, pictureAncestors = 1;
    int pictureDescendants = 1, pictureSpouses = 1, pictureDuplicates = 0, pictureProxies = 0;
    bool pictureSilhouette = false;
    int pictureIncludeOle = 0;
    bool pictureMarginsMidOnly = true;

    // ---------------- Section 7, box features (condition sets, default last)
    CTO_CondSetList featureRules;
    // Fills the condition sets from a built-in preset (0-8).
    void ApplyFeaturePreset(int preset, int variant) { featureRules.ApplyFeaturePreset(preset, variant); }

    // ---------------- Section 8, lines
    int lineThickness = 0;
    int dottedLineThickness = 0;
    int xingLineType = 1;
    std::array<int, 5> marrStatusLine{};

    // ---------------- Section 9, proxy boxes
    int proxyBoxes = 1, proxySpouseBoxes = 0, proxyIfExpBranch = 0, proxyIfOffset = 1;
    int proxyIfOffsetAmt = 18000, proxyIfSib = 1, proxyIfSibAndOffset = 1;
    int proxyIfSibAndOffsetAmt = 6000, proxyIfWrongSibOrder = 1;

    // ---------------- Section 10, dimensions
    std::array<int, kDimCount> dims{};
    std::array<int, kDimCount> scaledDims{};   // never copied, compared or stored
    int logicalDpi = 300;                      // of the scaled block; set by ScaleDimensions
    // A measure in thousandths of an inch in diagram units.
    int Scaled(int thousandths) const;
    bool dimsExcPics = true;

    // ---------------- Section 11, language
    QString languageId;
    bool markUntransNotesEtc = false;

    // ---------------- Section 12, titles
    std::array<CTreeTitleOpts, 4> titles;

    // Condition-set and feature-set sections of the last INI read or write,
    // so the next write deletes exactly those; never copied.
    int iniCondSetCount = 0;
    int iniFeatureSetCount = 0;

    // The default font of every font option.
    static const char *DefaultFontText();
    // Key and default of a dimension position (no key: empty, default 0).
    static const char *DimKey(int position);
    static int DimDefault(int position);
};

// The program's default diagram options (the profile's "Diagram Options"
// sections once the application has read them); new diagrams start from them.
CTreeOpts &GetDefaultTreeOptions();
// Reads the application profile into the default options when it holds
// diagram options (any write leaves its "Test" key); without them the
// built-in defaults stay. True when it read.
bool LoadDefaultTreeOptions();
