#pragma once

// CRichText: the rich-text value of notes, citation texts, report sections and
// autotext: one text plus its link table. When the table's is-markup flag is
// set the text is markup (docs/richtext.md) and the "<rec=" and "<cit=" tags
// point into the table; otherwise it is plain text and the table is empty.
// A plain value type: copies are deep. UI thread only.

#include "richtext/richlink.h"

#include <QString>

class CDataNode;
class CEditRichNode;

class CRichText
{
public:
    CRichText() = default;
    explicit CRichText(const QString &plain) : text(plain) {}
    CRichText(const QString &markup, bool isMarkup) : text(markup) { links.SetMarkup(isMarkup); }

    bool IsMarkup() const { return links.IsMarkup(); }
    // Plain text with no links.
    void SetPlain(const QString &plain)
    {
        links.Clear();
        text = plain;
    }
    // The plain rendering of the value (markup converted, plain text as it is).
    QString GetPlainText() const;
    // The same, with private passages ("[[...]]") dropped unless keepPrivate,
    // kept without their brackets with unwrapPrivate.
    QString GetPlainText(bool keepPrivate, bool unwrapPrivate) const;

    // ---- value operations (richops.cpp) ----
    // A plain value becomes markup (its text encoded); markup stays as it is.
    void MakeRich();
    // Appends plain text (encoded when the value is markup) or markup (the
    // value made rich first). Nothing for an empty text.
    void AddText(const QString &more, bool isMarkup);
    // Appends another value; its links get new ids from this value's table
    // (a record linked from both gets one link). Private text and citations kept.
    void AddRichText(const CRichText &other);
    void AddRichTextWithOptions(const CRichText &other, bool keepPrivate, bool unwrapPrivate, bool keepCitations,
                                bool append);
    // A "<cit=N>" tag for the citation field before the trailing blanks and
    // line breaks; false when the citation names no source.
    bool AddCitation(CDataNode *citation);
    // The value from markup whose record-link tags name records by id code
    // ("<rec=\"I12\",...>"): each record found gets a link.
    void SetMarkupWithLinks(const QString &markup);
    // The plain text in place of the value, links gone; made rich again on request.
    void Flatten(bool makeRich);
    bool CheckSyntax(QString &errors) const;
    // A .kwt file: markup only, UTF-8, no links. Loading always succeeds (a
    // missing file gives an empty markup value); saving false when the file
    // could not be written.
    bool LoadKwtFile(const QString &path);
    bool SaveKwtFile(const QString &path) const;
    void StripTableTags();

    // ---- the clipboard document ("Lindorel KWT", richclip.cpp) ----
    void WriteClipboardJson(QString &out) const;
    // Replaces the value; links only from this process and project session.
    void ReadClipboardJson(const QString &json);

    QString text;
    CRichLinkTable links;
};

// The text and table of a separate value: the citation tag as AddCitation
// puts it (the text encoded and the table made markup first when needed).
bool AddCitationTag(CDataNode *citation, QString &text, CRichLinkTable &links);
// Markup naming records by id code (the stored form of book texts); a plain
// value's text is encoded. Links whose record is gone leave their text only.
void KwtToRecordCodeMarkup(const CRichText &value, QString &out);
// Every tag removed and every escape resolved.
void StripKwtTags(QString &text);
// The table command, "</table>", "<row>" and "</row>" removed; other tags,
// escapes and the cell separators kept.
void StripKwtTableTags(QString &text);
// The first line that starts with keyword (any case; in markup after the
// line's > marks, alignment, bullet and, unless a table starts there, blanks,
// tabs and tags): rest is what follows the keyword and its blanks, with tags
// and escapes resolved (markup) and private passages dropped (stripPrivate).
// False, rest empty, when no line starts so.
bool KwtFindKeywordLine(const QString &text, bool isMarkup, const QString &keyword, QString &rest,
                        bool stripPrivate);
// A rich-text field's value with new link ids in the target.
bool GetNodeRichText(QString &out, CRichLinkTable &outLinks, const CDataNode *node, bool keepPrivate,
                     bool unwrapPrivate, bool keepCitations, bool append);
bool GetNodeRichTextInto(CRichText &out, const CDataNode *node, bool keepPrivate, bool unwrapPrivate,
                         bool keepCitations, bool append);

// Plain text of note markup for exports (the signature of the note export's
// markup-to-plain-text hook): record links show their tag's text; private
// passages are dropped unless keepPrivate.
QString RichMarkupToPlainText(const QString &markup, bool keepPrivate);

// The plain rendering of a rich-text field (the value nodes'
// CNoteMarkupSink::FieldPlainText): markup with the field's own links
// rendered as plain text (record links show their record's name); a field
// that is not markup gives its text as it is. Private passages keep their
// brackets.
QString RichFieldPlainText(const CEditRichNode &field);
