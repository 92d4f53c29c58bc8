#pragma once

// The stored options of CTreeOpts, one row each, in the order both stored
// forms keep them: the "Diagram Options" INI keys (with the option section
// each is written under and the value taken when the key is absent) and the
// options block of diagram and chart files (with its encoding, the first
// version that holds it and the value taken by older versions). The INI
// writer and reader and the block writer and reader all walk this table;
// copying, resetting and comparing walk the section table of treeopts.cpp.
// Rows that are not a single member (generation slots, the colour tables,
// the condition sets, the dimensions, the titles) name their kind and are
// handled by each form's own code.

#include "diagram/options/treeopts.h"

#include <QRgb>
#include <QString>

#include <iterator>

namespace TreeOptsStore {

// INI value kinds.
enum class Ini : unsigned char {
    None,     // not in the "Diagram Options" section
    Int,
    Bool,     // "1" / "0"; read back true only for 1
    BoolInt,  // a bool written as the integer 0 or 1; read back true when not 0
    Colour,   // COLORREF as an unsigned decimal
    Font,     // LOGFONT text
    String,
};

// Block encodings.
enum class Bin : unsigned char { None, Int32, Byte, String, Font };

// Rows that are more than one member.
enum class Special : unsigned char {
    None,
    Reserved,      // a block byte, written 0, skipped when read
    DupColours,    // 4 x 8 colours
    Slots,         // the four generation slots
    CondSets,      // the condition sets
    MarrLine,      // "Marr Status Line n", index in `index`
    ColourTable,   // section 2
    Dim,           // dimension position `index`
    Titles,        // section 12 (INI only)
};

inline constexpr int kKeep = -0x7fffffff;   // older versions: leave the value

struct Row
{
    const char *key = "";
    int section = 0;          // option section of the INI key
    Ini ini = Ini::None;
    int absent = 0;           // INI value when the key is absent (colours as COLORREF)
    int bufSize = 0;          // INI strings: read as into a buffer of this size (0: any length)
    Bin bin = Bin::None;
    int since = 1;            // first block version that holds it
    int older = kKeep;        // value for older block versions
    Special special = Special::None;
    int index = 0;
    int CTreeOpts::*i = nullptr;
    bool CTreeOpts::*b = nullptr;
    QRgb CTreeOpts::*c = nullptr;
    QString CTreeOpts::*s = nullptr;
};

constexpr Row I(const char *key, int CTreeOpts::*m, int section, int absent, Bin bin = Bin::Int32,
                int since = 1, int older = kKeep, Ini ini = Ini::Int)
{
    Row r;
    r.key = key, r.section = section, r.ini = ini, r.absent = absent, r.bin = bin, r.since = since;
    r.older = older, r.i = m;
    return r;
}
constexpr Row B(const char *key, bool CTreeOpts::*m, int section, bool absent, int since = 1,
                int older = kKeep, Ini ini = Ini::Bool)
{
    Row r;
    r.key = key, r.section = section, r.ini = ini, r.absent = absent ? 1 : 0, r.bin = Bin::Byte;
    r.since = since, r.older = older, r.b = m;
    return r;
}
constexpr Row C(const char *key, QRgb CTreeOpts::*m, int section, int absent = 0)
{
    Row r;
    r.key = key, r.section = section, r.ini = Ini::Colour, r.absent = absent, r.bin = Bin::Int32, r.c = m;
    return r;
}
constexpr Row F(const char *key, QString CTreeOpts::*m, int section)
{
    Row r;
    r.key = key, r.section = section, r.ini = Ini::Font, r.bin = Bin::Font, r.s = m;
    return r;
}
constexpr Row T(const char *key, QString CTreeOpts::*m, int section, int bufSize, int since = 1)
{
    Row r;
    r.key = key, r.section = section, r.ini = Ini::String, r.bufSize = bufSize, r.bin = Bin::String;
    r.since = since, r.older = since > 1 ? 0 : kKeep, r.s = m;   // older versions: empty
    return r;
}
constexpr Row X(Special special, int section, int index = 0, int absent = 0, int since = 1,
                int older = kKeep)
{
    Row r;
    r.special = special, r.section = section, r.index = index, r.absent = absent, r.since = since;
    r.older = older;
    return r;
}

using O = CTreeOpts;

inline const Row kRows[] = {
    // ---- section 1, general
    I("Contents", &O::contents, 1, 3),
    B("DNA Mode", &O::dnaMode, 1, false, 15, 0),
    B("Fixed Layout", &O::fixedLayout, 1, false, 10, 0),
    I("Scaling", &O::scaling, 1, 10000),
    I("Spouse Option", &O::spouseOption, 1, 2),
    I("Special", &O::special, 1, 0),
    I("Orientation", &O::orientation, 1, 0),
    I("Alignment", &O::alignment, 1, 0, Bin::Int32, 7, 0),
    I("Style-Rels", &O::styleRels, 1, 0, Bin::Int32, 7, 1),
    I("Background", &O::background, 1, 1),
    I("Bkg Pic Layout", &O::bkgPicLayout, 1, 0, Bin::Int32, 7, 0),
    T("Bkg Pic Path", &O::bkgPicPath, 1, 1000, 7),
    I("Bkg Pic Transparency", &O::bkgPicTransparency, 1, 50, Bin::Int32, 7, 50),
    B("Fork Ancs", &O::forkAncs, 1, true, 3, 0),
    B("Fork Ancs Exc", &O::forkAncsExc, 1, true, 7, 1),
    B("Centre Descs & Spouses", &O::centreDescsAndSpouses, 1, false, 3, 0),
    I("Boundaries", &O::boundaries, 1, 1),
    I("Relationship Descriptions", &O::relationshipDescriptions, 1, 3),
    F("_Rel Text Font", &O::relTextFont, 1),
    C("Rel Text Col", &O::relTextCol, 1),
    I("Duplicate Line", &O::duplicateLine, 1, 1),
    I("Spouse Layout", &O::spouseLayout, 1, 0),
    I("Expand sibling branches", &O::expandSiblingBranches, 1, 1, Bin::Byte),
    I("Show expansion buttons", &O::showExpansionButtons, 1, 1, Bin::Byte),
    I("Use duplicates with spouses", &O::useDuplicatesWithSpouses, 1, 0, Bin::Byte),
    I("Centre diagram root", &O::centreDiagramRoot, 1, 0, Bin::Byte),
    I("Centre sub-tree roots", &O::centreSubTreeRoots, 1, 0, Bin::Byte),
    X(Special::Reserved, 0),
    B("Sole Ancs Near Parents", &O::soleAncsNearParents, 1, true),
    B("Inc Private Notes", &O::incPrivateNotes, 1, false),
    B("Remove Brackets", &O::removeBrackets, 1, true),
    B("No Child Mark", &O::noChildMark, 1, false),
    B("No Child Bachelor", &O::noChildBachelor, 1, false),
    C("No Child Colour", &O::noChildColour, 1),
    I("No Child Thickness", &O::noChildThickness, 1, 6),
    I("No Child Offset", &O::noChildOffset, 1, 160),
    B("Num Spouses", &O::numSpouses, 1, true),
    F("Num Spouses Font", &O::numSpousesFont, 1),
    C("Num Spouses Col", &O::numSpousesCol, 1),
    B("Num Sibs", &O::numSibs, 1, true),
    F("Num Sibs Font", &O::numSibsFont, 1),
    C("Num Sibs Col", &O::numSibsCol, 1),
    B("Dups Check For", &O::dupsCheckFor, 1, true),
    B("Dups AutoClose", &O::dupsAutoClose, 1, true),
    B("Dups Show Links", &O::dupsShowLinks, 1, true),
    B("Dups Fam Links", &O::dupsFamLinks, 1, true),
    B("Dups Hooks", &O::dupsHooks, 1, true, 3, 0),
    B("Dups Inc Rems", &O::dupsIncRems, 1, false),
    B("Dups Inc Proxies", &O::dupsIncProxies, 1, false),
    B("Dups Flared Curves", &O::dupsFlaredCurves, 1, true),
    B("Dups Ribbons", &O::dupsRibbons, 1, false, 14, 1),
    I("Dup Line Width", &O::dupLineWidth, 1, 10, Bin::Int32, 14, 10),
    I("Dup Ind Link Width", &O::dupIndLinkWidth, 1, 40),
    I("Dup Fam Link Width", &O::dupFamLinkWidth, 1, 40),
    I("Dup Hook Width", &O::dupHookWidth, 1, 40, Bin::Int32, 3, 40),
    I("Dup Oval Depth", &O::dupOvalDepth, 1, 200),
    I("Dup Oval Width", &O::dupOvalWidth, 1, 200),
    I("Dup Ind Curve", &O::dupIndCurve, 1, 35),
    I("Dup Fam Curve", &O::dupFamCurve, 1, 25),
    I("Dup Hook Curve", &O::dupHookCurve, 1, 25, Bin::Int32, 3, 25),
    I("Dup Ind Cols", &O::dupIndCols, 1, 8),
    I("Dup Fam Cols", &O::dupFamCols, 1, 8),
    X(Special::DupColours, 1),
    B("Limit Overhang", &O::limitOverhang, 1, false),
    I("Overhang Gens", &O::overhangGens, 1, 1),
    B("KeepFirstChildNear", &O::keepFirstChildNear, 1, false, 13, 0),
    X(Special::Slots, 1),
    I("RELS: Count Down From Top", &O::relsCountDownFromTop, 1, 0),
    // ---- 5, text scheme
    T("Text Scheme", &O::textScheme, 5, 150),
    I("Text Scheme Type", &O::textSchemeType, 5, 0),
    // ---- 6, pictures
    I("Picture index", &O::pictureIndex, 6, 1),
    I("Picture layout", &O::pictureLayout, 6, 1),
    B("Use box height", &O::useBoxHeight, 6, false, 1, kKeep, Ini::BoolInt),
    I("Pic Frame", &O::picFrame, 6, 1, Bin::Byte),
    I("Pic Wrap", &O::picWrap, 6, 1, Bin::Byte),
    I("Picture stretch-to-fit", &O::pictureStretchToFit, 6, 1, Bin::Byte),
    I("Picture Ancestors", &O::pictureAncestors, 6, 1, Bin::Byte),
    I("Picture Descendants", &O::pictureDescendants, 6, 1, Bin::Byte),
    I("Picture Spouses", &O::pictureSpouses, 6, 1, Bin::Byte),
    I("Picture Duplicates", &O::pictureDuplicates, 6, 0, Bin::Byte),
    I("Picture Proxies", &O::pictureProxies, 6, 0, Bin::Byte),
    B("Picture Silhouette", &O::pictureSilhouette, 6, false, 7, 0, Ini::BoolInt),
    I("Picture Include OLE", &O::pictureIncludeOle, 6, 0, Bin::Byte),
    B("Picture Margins Mid Only", &O::pictureMarginsMidOnly, 6, true, 1, kKeep, Ini::BoolInt),
    // ---- 7, box features
    X(Special::CondSets, 7),
    // ---- 8, lines
    I("Line Thickness", &O::lineThickness, 8, 4, Bin::Int32, 3, 0),
    I("Dotted Line Thickness", &O::dottedLineThickness, 8, 6, Bin::Int32, 3, 0),
    I("Xing Line Type", &O::xingLineType, 8, 1, Bin::Int32, 7, 1),
    X(Special::MarrLine, 8, 0, 1, 3, 0),
    X(Special::MarrLine, 8, 1, 0, 3, 0),
    X(Special::MarrLine, 8, 2, 2, 3, 0),
    X(Special::MarrLine, 8, 3, 2, 3, 0),
    X(Special::MarrLine, 8, 4, 2, 3, 0),
    // ---- 9, proxy boxes
    I("Proxy Boxes", &O::proxyBoxes, 9, 1),
    I("Proxy Spouse Boxes", &O::proxySpouseBoxes, 9, 0),
    I("Proxy If Exp. Branch", &O::proxyIfExpBranch, 9, 0, Bin::Int32, 2, 0),
    I("Proxy If Offset", &O::proxyIfOffset, 9, 1, Bin::Byte),
    I("Proxy If Offset Amt", &O::proxyIfOffsetAmt, 9, 18000),
    I("Proxy If Sib", &O::proxyIfSib, 9, 1, Bin::Byte),
    I("Proxy If Sib & Offset", &O::proxyIfSibAndOffset, 9, 1, Bin::Byte),
    I("Proxy If Sib & Offset Amt", &O::proxyIfSibAndOffsetAmt, 9, 6000),
    I("Proxy If Wrong Sib Order", &O::proxyIfWrongSibOrder, 9, 1, Bin::Byte, 13, 0),
    // ---- 2, colours; 4, box font
    X(Special::ColourTable, 2),
    F("_Font", &O::boxFont, 4),
    // ---- 10, dimensions (keys and defaults from the dimension table)
    B("Dims exc pics", &O::dimsExcPics, 10, true, 15, 1),
    X(Special::Dim, 10, 0), X(Special::Dim, 10, 1), X(Special::Dim, 10, 2), X(Special::Dim, 10, 3),
    X(Special::Dim, 10, 4), X(Special::Dim, 10, 5), X(Special::Dim, 10, 6), X(Special::Dim, 10, 7),
    X(Special::Dim, 10, 8), X(Special::Dim, 10, 9), X(Special::Dim, 10, 10), X(Special::Dim, 10, 11),
    X(Special::Dim, 10, 12), X(Special::Dim, 10, 13), X(Special::Dim, 10, 14), X(Special::Dim, 10, 15),
    X(Special::Dim, 10, 16), X(Special::Dim, 10, 17), X(Special::Dim, 10, 18), X(Special::Dim, 10, 19),
    X(Special::Dim, 10, 20), X(Special::Dim, 10, 21), X(Special::Dim, 10, 22), X(Special::Dim, 10, 23),
    X(Special::Dim, 10, 24), X(Special::Dim, 10, 25),
    X(Special::Dim, 10, 26, 0, 13, 120),
    X(Special::Dim, 10, 27), X(Special::Dim, 10, 29), X(Special::Dim, 10, 30),
    X(Special::Dim, 10, 31, 0, 7, 0),
    X(Special::Dim, 10, 32), X(Special::Dim, 10, 33),
    X(Special::Dim, 10, 38), X(Special::Dim, 10, 39), X(Special::Dim, 10, 40), X(Special::Dim, 10, 41),
    X(Special::Dim, 10, 42), X(Special::Dim, 10, 43),
    X(Special::Dim, 10, 46), X(Special::Dim, 10, 47), X(Special::Dim, 10, 48), X(Special::Dim, 10, 49),
    X(Special::Dim, 10, 50, 0, 16, 250), X(Special::Dim, 10, 51, 0, 16, 250),
    X(Special::Dim, 10, 52, 0, 16, 0), X(Special::Dim, 10, 53, 0, 16, 0),
    // ---- 3, printing
    I("Print landscape", &O::printLandscape, 3, 1, Bin::Byte),
    I("Print black & white", &O::printBlackWhite, 3, 0, Bin::Byte),
    I("Print backgrnd", &O::printBackground, 3, 1, Bin::Byte),
    I("Use alt. print stripes", &O::useAltPrintStripes, 3, 1, Bin::Byte),
    I("Never print expansion buttons", &O::neverPrintExpansionButtons, 3, 1, Bin::Byte),
    I("Printer default line thickness", &O::printerDefaultLineThickness, 3, 0, Bin::Byte),
    I("Show page lines", &O::showPageLines, 3, 0, Bin::Byte),
    I("Show page nos", &O::showPageNos, 3, 0, Bin::Byte),
    I("Page x origin", &O::pageXOrigin, 3, 248),
    I("Page y origin", &O::pageYOrigin, 3, 0),
    I("Margin Bottom", &O::marginBottom, 3, 0),
    I("Margin Left", &O::marginLeft, 3, 0),
    I("Margin Right", &O::marginRight, 3, 0),
    I("Margin Top", &O::marginTop, 3, 0),
    I("Dotted Line", &O::dottedLine, 3, 3),
    I("Check Printer Page Boundaries", &O::checkPrinterPageBoundaries, 3, 1, Bin::Byte),
    // ---- 11, language
    T("Language Id", &O::languageId, 11, 150, 18),
    B("Mark Untrans Notes Etc", &O::markUntransNotesEtc, 11, true, 18, 1),
    // ---- 12, titles
    X(Special::Titles, 12),
};

// COLORREF (red in the low byte) and the options' QRgb.
inline quint32 ToColorRef(QRgb c)
{
    return quint32(qRed(c)) | (quint32(qGreen(c)) << 8) | (quint32(qBlue(c)) << 16);
}
inline QRgb FromColorRef(quint32 c)
{
    return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// The four duplicate colour columns: individual line, fill; family line, fill.
inline std::array<QRgb, 8> &DupColumn(CTreeOpts &o, int column)
{
    switch (column) {
    case 0: return o.dupIndLine;
    case 1: return o.dupIndFill;
    case 2: return o.dupFamLine;
    default: return o.dupFamFill;
    }
}
inline const std::array<QRgb, 8> &DupColumn(const CTreeOpts &o, int column)
{
    return DupColumn(const_cast<CTreeOpts &>(o), column);
}

// The font text made regular: parsed (the default font where it does not
// parse) and formatted again.
QString NormaliseFont(const QString &text);
LogFont ParseFont(const QString &text);

} // namespace TreeOptsStore
