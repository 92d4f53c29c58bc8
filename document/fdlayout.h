#pragma once

// Layout records of the formatted document: the flow position that every item
// advances, the style context of a section tree's layout, the formatting items
// left open between blocks, the laid-out blocks of a paragraph, and the
// interface through which items ask the report's paginator for page geometry,
// text styles and the painter (CFdLayoutHost; the paginator implements it).
//
// Units are DIPs (1/96 inch); x and y are relative to the top-left corner of a
// page's text area. UI thread only.

#include "core/geometry.h"
#include "document/fddocitem.h"

#include <QFont>
#include <QString>
#include <QVarLengthArray>

#include <memory>
#include <vector>

// Indent of a bulleted paragraph's text, in points, in paragraphs and table cells alike.
inline constexpr float kFdBulletIndent = 38.0f;

class CRptSection;
class QPaintDevice;
class QPainter;
class QTextLayout;

// Where the next item goes.
struct CFdFlowPos
{
    int page = 0;
    float y = 0;
    int columnState = 0;                     // 0 one column, 1 left column, 2 right column
    CRptSection *section = nullptr;          // not owned: the section being laid out
    CRptSection *pictureSection = nullptr;   // not owned: text flows around its boxes
    int pictureEndPage = -1;                 // bottom of the last placed picture box
    float pictureEndY = 0;
};

struct CFdStyleContext
{
    int defaultStyle = 3;   // style of running text (secdata)
    int columnStartPage = 0;
    float columnStartY = 0;
    int emStyle = -1;       // em cache: last style asked for and its em size
    float emSize = 0;
};

// Formatting items still in force at the end of a block (not owned).
class CFdOpenRuns
{
public:
    // An item already open is not added twice (a block laid out again must
    // not multiply the runs it carries).
    void Add(CFdLineItem *item)
    {
        if (!m_items.contains(item))
            m_items.append(item);
    }
    void Clear() { m_items.clear(); }
    void CopyFrom(const CFdOpenRuns &other) { m_items = other.m_items; }
    int Count() const { return int(m_items.size()); }
    CFdLineItem *At(int i) const { return m_items[i]; }

private:
    QVarLengthArray<CFdLineItem *, 12> m_items;
};

// The two sets that layout alternates: items left open by one block are the
// carried items of the next.
class CFdOpenRunsPair
{
public:
    CFdOpenRunsPair() = default;
    CFdOpenRunsPair(const CFdOpenRunsPair &) = delete;
    CFdOpenRunsPair &operator=(const CFdOpenRunsPair &) = delete;
    CFdOpenRuns &Current() { return *m_current; }
    CFdOpenRuns &Next() { return *m_next; }
    // After a placed block: next becomes current, the new next is empty.
    void Swap()
    {
        std::swap(m_current, m_next);
        m_next->Clear();
    }
    // Restores the current set from a copy and empties the next.
    void Restore(const CFdOpenRuns &copy)
    {
        m_current->CopyFrom(copy);
        m_next->Clear();
    }

private:
    CFdOpenRuns m_sets[2];
    CFdOpenRuns *m_current = &m_sets[0];
    CFdOpenRuns *m_next = &m_sets[1];
};

struct CFdHighlightRect
{
    float left = 0, top = 0, right = 0, bottom = 0;   // relative to the block's corner
    ColorRef colour = 0;
};

// A laid-out piece of a paragraph on one page; owned by the paragraph.
class CFdTextBlock
{
public:
    CFdTextBlock();
    ~CFdTextBlock();
    CFdTextBlock(const CFdTextBlock &) = delete;
    CFdTextBlock &operator=(const CFdTextBlock &) = delete;

    int page = 0;
    float x = 0, y = 0;
    float height = 0;
    int intHeight = 0;
    std::unique_ptr<QTextLayout> layout;
    bool complete = true;              // every character of the text was laid out
    CFdLineItem *items = nullptr;      // owned chain
    QString text;
    std::vector<CFdHighlightRect> highlights;
    CFdTextBlock *next = nullptr;      // owned by the paragraph
};

// One text style of the report as layout uses it.
struct CFdStyleFormat
{
    QString face;          // "Arial" when the style has none
    int weight = 400;      // 400 or 700
    bool italic = false;
    bool underline = false;
    bool strike = false;
    float points = 0;      // size in points; 0 none
    ColorRef colour = 0;
};

// What items need of the paginator during layout and drawing.
class CFdLayoutHost
{
public:
    virtual ~CFdLayoutHost() = default;
    virtual float IndentUnit() const = 0;
    virtual float TabWidth() const = 0;
    virtual float TextWidth() const = 0;
    virtual float TextHeight() const = 0;
    // Gap between the columns of a two-column body.
    virtual float ColumnGap() const = 0;
    // Column starts 0-3 ("_Col Start 1".."4") and the table column gap ("Col Gap").
    virtual float ColStart(int index) const = 0;
    virtual float TableColGap() const = 0;
    virtual bool HighlightRecLinks() const = 0;
    // Report styles 0-9, book styles 10-15 while a book is generated; null otherwise.
    virtual const CFdStyleFormat *Style(int index) const = 0;
    // The program's default rich-text size in half points.
    virtual int DefaultHalfPoints() const = 0;
    // Heading level of a section (tables' automatic styles).
    virtual int SectionLevel(const CRptSection *section) const = 0;
    // The x at which text must end between y and y + height (picture boxes).
    virtual float RightLimit(const CFdFlowPos &flow, float height) const = 0;
    virtual bool CollidesWithPicture(const CFdFlowPos &flow, float height) const = 0;
    // Em size of a style (average digit width), cached in the style context.
    virtual float EmSize(CFdStyleContext &style, int index) = 0;
    // Device that text layouts are made for (96 dots per inch).
    virtual QPaintDevice *LayoutDevice() = 0;
    // Painter of the page being drawn, origin at the text area's top-left; null
    // when nothing is drawn.
    virtual QPainter *Painter() = 0;
};

// The font of a style at its size (DIPs as points on the 96-dpi layout device).
QFont FdStyleFont(const CFdStyleFormat &style, float sizeDips);
// Font size in DIPs from the default style, the current size item and the
// current style item (half points, at least 6).
float FdFontSize(const CFdLayoutHost &host, int defaultStyle, const CFdLineFontSize *sizeItem,
                 const CFdLineParaStyle *styleItem);
// The paragraph's text style: the asked one, else secdata (3).
const CFdStyleFormat &FdTextStyle(const CFdLayoutHost &host, int index);

// Index of a report or book: entries sorted by text with their page lists.
class CRptIndexList
{
public:
    CRptIndexList() = default;
    ~CRptIndexList() = default;
    CRptIndexList(const CRptIndexList &) = delete;
    CRptIndexList &operator=(const CRptIndexList &) = delete;

    struct Entry
    {
        QString text;
        QString pageText;
        int firstPage = -1, lastPage = -1;   // open range
        bool roman = false;
        void FlushRange();
    };

    // Page numbering: a report's first page number, or a book's front-matter
    // page count (pages before it roman). Without either AddEntry does nothing.
    void SetReportFirstPage(int number) { m_mode = 1; m_firstNumber = number; }
    void SetBookFrontPages(int pages) { m_mode = 2; m_frontPages = pages < 0 ? 0 : pages; }

    void AddEntry(const QString &text, int page);
    void FlushAll();
    void Clear() { m_entries.clear(); }
    const std::vector<Entry> &Entries() const { return m_entries; }

    // Index options copied from the report options.
    bool names = true, nameDates = true, nameRecIds = false, places = true, attrs = true;
    QString title = QStringLiteral("Index");
    int vgapHeading = 250, hgapColumns = 250, minColumnWidth = 1000;

private:
    std::vector<Entry> m_entries;
    int m_mode = 0;
    int m_firstNumber = 1;
    int m_frontPages = 0;
};

// Lower-case roman numerals of n (1..3999; decimal otherwise).
QString FdRomanNumber(int n);

// Line items the HTML and RTF writers keep open in their output (at most nine).
class CFdOpenItemStack
{
public:
    bool Push(CFdLineItem *item);
    CFdLineItem *At(int index) const { return m_items[index]; }
    int Count() const { return m_count; }
    int FindLast(int kind) const;
    void RemoveAt(int index);
    void RemoveLast(int kind);

private:
    CFdLineItem *m_items[9] = {};
    int m_count = 0;
    int m_capacity = 9;
};

// Style utilities of the HTML writer: "RRGGBB" of a colour; the face name of
// a font, "Arial" when it has none; the CSS font family list: the face
// (HTML-encoded) in double quotes, then the generic family of the font's
// pitch-and-family byte (serif, sans-serif, monospace, cursive, auto).
QString FdHexColour(ColorRef colour);
QString FdStyleFaceName(const LogFont &font);
QString FdCssFontFamily(const LogFont &font);
