#pragma once

// Document items of the formatted document: paragraphs, contents lines, tables
// and body-indent markers, in a singly linked chain. The markup parser builds
// the chain and hands it to its holder (a report section, a table cell), which
// owns every item and frees the chain with FdDeleteDocChain. Layout and drawing
// (fdparalayout.cpp, fdtablelayout.cpp) work through CFdLayoutHost, which the
// report engine's paginator implements (document/fdlayout.h).
//
// UI thread only.

#include "document/fdlineitem.h"

#include <QString>

#include <vector>

class CFdLayoutHost;
class CFdOpenRunsPair;
class CFdTable;
class CFdTextBlock;
class CRptIndexList;
class QTextLayout;
struct CFdFlowPos;
struct CFdStyleContext;

// Metrics of one laid-out line (lengths in characters, sizes in DIPs).
struct CFdLineMetrics
{
    int length = 0;
    int trailingWhitespaceLength = 0;
    int newlineLength = 0;
    float height = 0;
    float baseline = 0;
    bool isTrimmed = false;
};

enum FdDocKind : int { kFdDocPara = 1, kFdDocTable = 2, kFdDocBodyIndent = 3, kFdDocTocLine = 4 };

class CFdDocItem
{
public:
    CFdDocItem(int indentLevel, int alignment) : indentLevel(indentLevel), alignment(alignment) {}
    virtual ~CFdDocItem() = default;
    CFdDocItem(const CFdDocItem &) = delete;
    CFdDocItem &operator=(const CFdDocItem &) = delete;

    // Lays the item out from the flow position, which it leaves below the item.
    // left/right: the horizontal extent given by the caller; mode 0 running
    // text, 1 bordered table cell (picture boxes ignored), 2 unbordered cell;
    // extraIndent from a preceding body indent; bulletPending is shared by
    // consecutive paragraphs (a multi-paragraph bullet is open).
    virtual void Layout(CFdLayoutHost &host, CFdStyleContext &style, CFdFlowPos &flow,
                        CFdOpenRunsPair &runs, float left, float right, int mode, float extraIndent,
                        quint8 &bulletPending) = 0;
    // Adds the item's index marks with their pages.
    virtual void CollectIndex(CRptIndexList &list) {}
    // Draws what of the item lies on the page (host's painter, text-area coordinates).
    virtual void Draw(CFdLayoutHost &host, int page) {}
    // 1 paragraph, 2 table, 3 body indent, 4 table-of-contents line.
    virtual int Kind() const = 0;
    // Total height of the laid-out item over all its pages.
    virtual float Height(float textAreaHeight) const { return 0; }
    // Moves the laid-out item down by dy.
    virtual void Offset(float dy) {}

    // Appends a text item holding text at *tail and moves tail to its next
    // link; nothing for an empty text.
    static void AppendTextItem(CFdLineItem **&tail, const QString &text);

    int indentLevel;   // indent units of the report options
    int alignment;     // 0 left, 1 right, 2 centred, 3 justified
    int firstPage = -1;
    float firstTop = 0;
    float textLeft = 0;
    CFdDocItem *next = nullptr;   // not owned by the item: the chain's holder owns it
};

// Frees a whole chain without recursion.
void FdDeleteDocChain(CFdDocItem *head);

class CFdBodyIndent : public CFdDocItem
{
public:
    explicit CFdBodyIndent(int indent) : CFdDocItem(0, 0), bodyIndent(indent) {}
    // Layout loops do not lay it out: they set the extra indent of what follows.
    void Layout(CFdLayoutHost &, CFdStyleContext &, CFdFlowPos &, CFdOpenRunsPair &, float, float, int,
                float, quint8 &) override
    {
    }
    int Kind() const override { return kFdDocBodyIndent; }
    int bodyIndent;
};

class CFdPara : public CFdDocItem
{
public:
    // bulletKind 1: single-paragraph bullet; 2: a bullet that runs on until a
    // multi-paragraph stop; other values: none. A bulleted paragraph has no
    // first-line indent.
    CFdPara(int indentLevel, int alignment, int bulletKind, int firstLineIndent);
    ~CFdPara() override;
    int Kind() const override { return kFdDocPara; }
    void Layout(CFdLayoutHost &host, CFdStyleContext &style, CFdFlowPos &flow, CFdOpenRunsPair &runs,
                float left, float right, int mode, float extraIndent, quint8 &bulletPending) override;
    void CollectIndex(CRptIndexList &list) override;
    void Draw(CFdLayoutHost &host, int page) override;
    float Height(float textAreaHeight) const override;
    void Offset(float dy) override;

    // Rebuilds text from the line items and sets every item's offset: text,
    // record-link and citation items add their text, a tab one tab character,
    // web links and anchors their shown text; other kinds add nothing.
    void BuildText();
    // Deletes the blocks after moving their line items back into the paragraph.
    virtual void ResetLayout();
    // The whole paragraph as one unsplit block in the style (headings); its
    // height, 0 when the indented left edge is not left of the text right edge.
    float LayoutAsBlock(CFdLayoutHost &host, CFdStyleContext &style, int styleIndex);
    // The texts of all blocks in block order.
    QString GetBlockText() const;
    bool IsEmpty() const;
    // Keep-with test of a section body: true as soon as a block lies on
    // another page than page while the remaining line budget lasts; each
    // block on the page uses up its line count.
    bool SpillsFromPage(int &remaining, int page) const;
    const CFdTextBlock *Blocks() const { return blocks; }

    int firstLineIndent;
    quint8 hasBullet = 0;
    quint8 bulletContinues = 0;
    CFdLineMetrics firstLineMetrics;
    CFdLineMetrics bulletLineMetrics;
    QTextLayout *bulletLayout = nullptr;   // owned
    CFdLineItem *lineItems = nullptr;   // owned chain
    QString text;                        // built by BuildText
    CFdTextBlock *blocks = nullptr;      // owned chain, made by layout

protected:
    // Lays out the remaining text as blocks from the flow position.
    void LayoutText(CFdLayoutHost &host, CFdStyleContext &style, CFdFlowPos &flow, CFdOpenRunsPair &runs,
                    float left, float right, int mode, float extraIndent, quint8 &bulletPending,
                    bool rightAlignBlocks);
};

class CFdParaTocLine : public CFdPara
{
public:
    using CFdPara::CFdPara;
    int Kind() const override { return kFdDocTocLine; }
    // Title, then dots, then the right-aligned number part after the dot fill.
    void Layout(CFdLayoutHost &host, CFdStyleContext &style, CFdFlowPos &flow, CFdOpenRunsPair &runs,
                float left, float right, int mode, float extraIndent, quint8 &bulletPending) override;
    // Also takes out the dots that the last layout added.
    void ResetLayout() override;

private:
    CFdLineItem *m_dots = nullptr;   // not owned: the dots item the last layout put in the chain
};

// Contents lines: the layouts made while fitting dots (a running count), and
// for comparison the plain search that tries every candidate count in turn.
int FdTocFitLayoutCount();
void FdSetTocFitStepwise(bool stepwise);

// Column width of a table command. Kinds: 0 none given, 1 plain number, 2 em
// (value in thousandths), 3 tab, 4 percent (thousandths), 5 auto.
struct CFdColWidth
{
    int kind = 0;
    int value = 0;
    friend bool operator==(const CFdColWidth &, const CFdColWidth &) = default;
};

class CFdTableCell
{
public:
    CFdTableCell() = default;
    ~CFdTableCell() { FdDeleteDocChain(items); }
    CFdTableCell(const CFdTableCell &) = delete;
    CFdTableCell &operator=(const CFdTableCell &) = delete;

    void Layout(CFdLayoutHost &host, CFdStyleContext &style, CFdFlowPos &flow, CFdOpenRunsPair &runs,
                const CFdTable &table, float &x, int &column);
    void Draw(CFdLayoutHost &host, int page);
    // Page of the first laid-out item, -1 when nothing was laid out.
    int FirstPage() const;

    int spanned = 0;               // further columns spanned
    float rightX = 0;
    CFdDocItem *items = nullptr;   // owned chain
    CFdTableCell *next = nullptr;  // owned by the row
};

class CFdTableRow
{
public:
    CFdTableRow() = default;
    ~CFdTableRow();
    CFdTableRow(const CFdTableRow &) = delete;
    CFdTableRow &operator=(const CFdTableRow &) = delete;

    // Cells of the row, spans included.
    int CellCount() const;
    void Layout(CFdLayoutHost &host, CFdStyleContext &style, CFdFlowPos &flow, CFdOpenRunsPair &runs,
                const CFdTable &table, float x);
    void Draw(CFdLayoutHost &host, int page, bool border);

    float leftX = 0, rightX = 0;
    int firstPage = -1;
    float top = 0;
    int lastPage = -1;
    float bottom = 0;
    CFdTableRow *next = nullptr;     // owned by the table
    CFdTableCell *cells = nullptr;   // owned chain
};

class CFdTable : public CFdDocItem
{
public:
    // style: a style index, -1 for none, -2 for autostyle (stored as -1 with
    // the autostyle flag). flagsText: blank-separated words (any case);
    // *badFlag is set when one of them is not a known flag.
    CFdTable(int indentLevel, int alignment, int style, const QString &flagsText, bool *badFlag, bool nested);
    ~CFdTable() override;
    int Kind() const override { return kFdDocTable; }
    void Layout(CFdLayoutHost &host, CFdStyleContext &style, CFdFlowPos &flow, CFdOpenRunsPair &runs,
                float left, float right, int mode, float extraIndent, quint8 &bulletPending) override;
    void CollectIndex(CRptIndexList &list) override;
    void Draw(CFdLayoutHost &host, int page) override;
    float Height(float textAreaHeight) const override;
    bool SpillsFromPage(int &remaining, int page) const;

    int columnCount = 0;
    std::vector<CFdColWidth> widths;   // one per column; empty when no widths were given
    float totalWidth = 0;
    std::vector<float> columnWidths;   // of the last layout
    float cellPadding = 0;
    int style = -1;
    quint8 autostyle = 0;
    quint8 nested = 0;
    quint8 border = 1;
    quint8 splitRows = 1;
    quint8 configColIndents = 0;
    quint8 configColGap = 0;
    quint8 responsive = 0;
    quint8 deflist = 0;
    CFdTableRow *rows = nullptr;   // owned chain
};
