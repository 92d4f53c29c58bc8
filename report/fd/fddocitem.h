#pragma once

// Document items of the formatted document: paragraphs, contents lines, tables
// and body-indent markers, in a singly linked chain. The markup parser builds
// the chain and hands it to its holder (a report section, a table cell), which
// owns every item and frees the chain with FdDeleteDocChain. This is the data
// side; the report engine adds layout and drawing on the same classes.
//
// UI thread only.

#include "report/fd/fdlineitem.h"

#include <QString>

#include <vector>

enum FdDocKind : int { kFdDocPara = 1, kFdDocTable = 2, kFdDocBodyIndent = 3, kFdDocTocLine = 4 };

class CFdDocItem
{
public:
    CFdDocItem(int indentLevel, int alignment) : indentLevel(indentLevel), alignment(alignment) {}
    virtual ~CFdDocItem() = default;
    CFdDocItem(const CFdDocItem &) = delete;
    CFdDocItem &operator=(const CFdDocItem &) = delete;

    // 1 paragraph, 2 table, 3 body indent, 4 table-of-contents line.
    virtual int Kind() const = 0;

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

    // Rebuilds text from the line items and sets every item's offset: text,
    // record-link and citation items add their text, a tab one tab character,
    // web links and anchors their shown text; other kinds add nothing.
    void BuildText();

    int firstLineIndent;
    quint8 hasBullet = 0;
    quint8 bulletContinues = 0;
    CFdLineItem *lineItems = nullptr;   // owned chain
    QString text;                        // built by BuildText
};

class CFdParaTocLine : public CFdPara
{
public:
    using CFdPara::CFdPara;
    int Kind() const override { return kFdDocTocLine; }
};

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

    int columnCount = 0;
    std::vector<CFdColWidth> widths;   // one per column; empty when no widths were given
    float totalWidth = 0;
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
