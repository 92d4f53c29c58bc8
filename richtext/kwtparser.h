#pragma once

// CKwtParser: turns one rich-text value into the formatted document of the
// report engine: a chain of document items (paragraphs, contents lines,
// tables, body indents), each paragraph with its line items.
//
// The parser never fails on bad markup: it skips what it cannot read and
// reports it in its error text (messages separated by CR LF). A short-lived
// object on the caller's stack; the caller takes the chain (TakeItems) or the
// destructor frees it. UI thread only.

#include "document/fddocitem.h"

#include <QString>
#include <QStringView>

class CDataNode;
class CRichLinkTable;
class CRichText;

// What a report gives the parser so that citation tags become numbered
// references. Implemented by the report engine; without one, citation tags
// are skipped.
class CKwtParseContext
{
public:
    virtual ~CKwtParseContext() = default;
    // Whether citations are collected (a whole-report source list, or a
    // per-section list for the section being parsed).
    virtual bool CollectsCitations() const = 0;
    // Registers the citation field and returns its reference number.
    virtual int RegisterCitation(CDataNode *citation) = 0;
};

class CKwtParser
{
public:
    explicit CKwtParser(const CRichText &value);
    CKwtParser(const QString &text, const CRichLinkTable *links);
    ~CKwtParser();
    CKwtParser(const CKwtParser &) = delete;
    CKwtParser &operator=(const CKwtParser &) = delete;

    // Parses the whole text. Returns true; false only when an exception
    // escaped a step, with the chain holding what was built before.
    bool Parse(CKwtParseContext *context = nullptr);

    CFdDocItem *FirstItem() const { return m_first; }
    // Hands the chain to the caller (who owns it from then on).
    CFdDocItem *TakeItems();
    const QString &ErrorText() const { return m_errors; }

private:
    enum class ParaEnd { Text, Break, Cell, Row, Table };

    void ParseItems(qsizetype &pos, CFdDocItem **&tail, bool inCell, ParaEnd *cellEnd, int *spans);
    CFdTable *ParseTableCommand(qsizetype &pos, int level, int alignment, bool nested);
    CFdTableRow *ParseTableRow(qsizetype &pos);
    CFdBodyIndent *ParseBodyIndent(qsizetype &pos);
    ParaEnd ParseParagraph(qsizetype &pos, CFdPara *para, bool tocLine, bool inCell, int *spans);
    // Reads the tag at pos; true with pos moved when it made its item(s).
    bool ReadTag(qsizetype &pos, CFdLineItem **&tail, bool tocLine);
    void AddError(const QString &message);
    void Append(CFdLineItem **&tail, CFdLineItem *item);

    QStringView m_text;
    const CRichLinkTable *m_links;   // not owned
    CKwtParseContext *m_context = nullptr;   // not owned
    CFdDocItem *m_first = nullptr;   // owned until taken
    bool m_bold = false, m_underline = false, m_italics = false, m_strike = false, m_font = false,
         m_size = false, m_colour = false, m_highlight = false, m_style = false;
    int m_dhDepth = 0;
    int m_depth = 0;   // tables being read (nesting)
    ColorRef m_dhStack[3] = {};
    CFdLineCitLink *m_citGroup = nullptr;   // not owned: the open citation group
    QString m_errors;
};

// Parses the value only for its error text: false, with the messages in
// errors, when the markup is not well formed. A plain value always passes.
bool KwtCheckSyntax(const CRichText &value, QString &errors);
