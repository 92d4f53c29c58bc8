#pragma once

// Markup to RTF: a rich-text value becomes one RTF document in the dialect
// that CRtfReader reads back (text, character formatting, fonts, sizes,
// colours, highlights, indents, bullets, alignment, tables, and record,
// citation and web links as HYPERLINK fields "rec:", "cit:" and "web:").
// Also the RTF escaping of text, the font family keywords, and the small
// one-link documents an editor pastes when the user inserts a link.

#include "core/geometry.h"

#include <QByteArray>
#include <QString>

class CRichLinkTable;

// Family keyword 0-7 ("nil", "roman", ...). For 0, and for an index out of
// range, null when nullForNil, else "nil".
const char *RtfFamilyName(int index, bool nullForNil);
// Index of the keyword equal to name (any case); 0 when none.
int RtfFamilyIndex(const QString &name);

// Appends the RTF form of text: control characters, backslash and braces as
// \'xx; other ASCII as is; 160-255 as \'xx; the rest as \uc1\uN? (N signed
// 16-bit).
void EscapeRtfText(const QString &text, QByteArray &out);

// Converts text (markup when links says so) to RTF. font: the editor's font
// (lfHeight in twips, family in the high four bits of lfPitchAndFamily).
// links: record links may be added to it in load mode (remapIds false).
// False, with out untouched, when the conversion failed.
bool KwtToRtf(const LogFont &font, const QString &text, CRichLinkTable *links, QByteArray *out,
              bool plainWebLinks, bool remapIds, bool closeWithParagraph);

// One-link documents.
bool CitLinkToRtf(int linkId, int number, QByteArray &out);
// part: 0 whole document, 1 opening, 2 the link group, 3 closing brace.
void RecLinkToRtf(int linkId, const QString &displayText, bool autoNamed, QByteArray &out, int part,
                  bool blankBefore, bool blankAfter);
bool WebLinkToRtf(const QString &url, const QString &text, QByteArray &out, bool blankBefore, bool blankAfter);
