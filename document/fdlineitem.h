#pragma once

// Line items of a formatted-document paragraph: text runs and the formatting
// switches, links, tabs and marks that were tags in the markup. A paragraph
// holds them as a singly linked chain; the holder of a chain owns every item
// in it and frees it with FdDeleteLineChain (iteratively: a long note makes
// chains of hundreds of thousands of items).
//
// Kinds are stored numbers that layout and the writers switch on; they never
// change. Colours are 0x00BBGGRR (ColorRef). UI thread only.

#include "core/geometry.h"

#include <QString>

class CRecordNode;

enum FdLineKind : int {
    kFdLineText = 1,
    kFdLineBold = 2,
    kFdLineItalic = 3,
    kFdLineUnderline = 4,
    kFdLineStrike = 5,
    kFdLineFont = 6,
    kFdLineFontSize = 7,
    kFdLineTextColour = 8,
    kFdLineHighlight = 9,
    kFdLineParaStyle = 10,
    kFdLineTab = 11,
    kFdLineIndex = 12,
    kFdLineRecLink = 13,
    kFdLineCitLink = 14,
    kFdLineWebLink = 15,
    kFdLineDotFill = 16,
    kFdLineAnchor = 17,
    kFdLineMultiParaStop = 18,
};

class CFdLineItem
{
public:
    explicit CFdLineItem(int kind) : kind(kind) {}
    virtual ~CFdLineItem() = default;
    CFdLineItem(const CFdLineItem &) = delete;
    CFdLineItem &operator=(const CFdLineItem &) = delete;

    int kind;
    CFdLineItem *next = nullptr;   // not owned by the item: the chain's holder owns it
    int offset = 0;                // first character in the paragraph text (CFdPara::BuildText)
};

// Frees a whole chain, head first, without recursion.
void FdDeleteLineChain(CFdLineItem *head);

class CFdLineText : public CFdLineItem
{
public:
    CFdLineText() : CFdLineItem(kFdLineText) {}
    explicit CFdLineText(const QString &text) : CFdLineItem(kFdLineText), text(text) {}
    QString text;
};

// Bold, italics, underline or strikeout on (1) or off (0): kinds 2 to 5.
class CFdLineFontStyle : public CFdLineItem
{
public:
    CFdLineFontStyle(int kind, bool on) : CFdLineItem(kind), on(on ? 1 : 0) {}
    quint8 on;
};

// A font change; the closing tag has an empty face, family 0, charset 0.
class CFdLineFont : public CFdLineItem
{
public:
    CFdLineFont(const QString &face, int family, int charSet)
        : CFdLineItem(kFdLineFont), face(face), family(family), charSet(charSet)
    {
    }
    QString face;
    int family;
    int charSet;   // -1 when the tag gave none
};

// A size change from the base size in half points; 0 returns to the base.
class CFdLineFontSize : public CFdLineItem
{
public:
    explicit CFdLineFontSize(int change) : CFdLineItem(kFdLineFontSize), change(change) {}
    int change;
    int reserved = 0;
};

// Text colour (kind 8) or highlight (kind 9); on 0 returns to the default.
class CFdLineCol : public CFdLineItem
{
public:
    CFdLineCol(int kind, ColorRef colour) : CFdLineItem(kind), colour(colour) {}
    int rangeStart = 0;    // layout's working fields
    int rangeLength = 0;
    ColorRef colour;
    int on = 0;
};

// Paragraph style for the following text; -1 returns to the paragraph's own.
class CFdLineParaStyle : public CFdLineItem
{
public:
    explicit CFdLineParaStyle(int style) : CFdLineItem(kFdLineParaStyle), style(style) {}
    int style;
};

class CFdLineTab : public CFdLineItem
{
public:
    CFdLineTab() : CFdLineItem(kFdLineTab) {}
};

class CFdLineIndex : public CFdLineItem
{
public:
    explicit CFdLineIndex(const QString &text) : CFdLineItem(kFdLineIndex), text(text) {}
    QString text;
};

class CFdLineRecLink : public CFdLineItem
{
public:
    CFdLineRecLink(const QString &text, CRecordNode *record, bool autoText)
        : CFdLineItem(kFdLineRecLink), text(text), record(record), autoText(autoText ? 1 : 0)
    {
    }
    QString text;
    CRecordNode *record;   // not owned; null when the link or its record is missing
    int autoText;          // 1: the text was taken from the record
};

// One or more adjacent citation tags: their reference numbers.
class CFdLineCitLink : public CFdLineItem
{
public:
    CFdLineCitLink() : CFdLineItem(kFdLineCitLink) {}
    // Adds n to the comma-separated list, kept sorted and without duplicates
    // (no folding into ranges).
    void AddNumber(int n);
    QString numbers;
};

class CFdLineWebLink : public CFdLineItem
{
public:
    CFdLineWebLink(const QString &url, const QString &text) : CFdLineItem(kFdLineWebLink), url(url), text(text) {}
    QString url;
    QString text;
};

class CFdLineDotFill : public CFdLineItem
{
public:
    CFdLineDotFill() : CFdLineItem(kFdLineDotFill) {}
};

class CFdLineAnchor : public CFdLineItem
{
public:
    CFdLineAnchor(const QString &name, const QString &text) : CFdLineItem(kFdLineAnchor), name(name), text(text) {}
    QString name;
    QString text;
};

class CFdLineMultiParaStop : public CFdLineItem
{
public:
    CFdLineMultiParaStop() : CFdLineItem(kFdLineMultiParaStop) {}
};
