#pragma once

// The RTF stream layer of the rich edit control: what the platform's rich edit
// control does when RTF is streamed in or out, done on a QTextDocument.
//
// Stream in reads the RTF that KwtToRtf and the one-link builders write (and
// the common RTF of word processors) into the document: text, bold, italic,
// underline, strike, fonts, sizes, text and highlight colours, superscript,
// left and first-line indents, bullets, alignment, tables and HYPERLINK fields
// (kept as anchors whose href is the field's target, "rec:3a", "cit:5",
// "web:https://...").
//
// Stream out writes a document (or a range of it) back as RTF in the control's
// dialect: a font and colour table, \uN? for every non-ASCII character, the
// paragraph and row forms of KwtToRtf, and links as HYPERLINK fields. Its
// output is what CRtfReader reads back into markup; a document streamed in and
// out again gives the markup it came from.
//
// What RTF knows and Qt does not (font family and character set of a font
// table entry, indents in twips, the cell edges of a row, empty paragraphs that
// exist only because Qt needs a paragraph before a table) rides along in user
// properties of the formats. UI thread only.

#include "core/geometry.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QTextFormat>

class QTextCursor;
class QTextDocument;

// User properties that the stream layer keeps on the formats.
enum RtfFormatProperty : int {
    kRtfPropFontFamily = QTextFormat::UserProperty + 0x5200,   // char: family index 0-7
    kRtfPropFontCharSet,    // char: \fcharset of the font
    kRtfPropLeftTwips,      // block: \li
    kRtfPropFirstTwips,     // block: \fi
    kRtfPropPhantom,        // block: empty paragraph Qt needs before a table; not written
    kRtfPropTableEdges,     // table: the \cellx edges (QVariantList of int)
    kRtfPropTableLeft,      // table: \trleft
    kRtfPropTableAlign,     // table: 0 left, 1 right (\trqr), 2 centre (\trqc)
};

// The default font of the stream: face, size (lfHeight in twips) and family.
struct RtfStreamFont
{
    QString face;
    int heightTwips = 200;
    int family = 0;    // 0-7, as in the high nibble of lfPitchAndFamily
    int charSet = 0;
    static RtfStreamFont FromLogFont(const LogFont &font);
};

// Twips per pixel of the document (96 dots per inch).
inline constexpr double kRtfTwipsPerPixel = 15.0;

// Reads rtf into the document at the cursor. With replaceAll the document is
// cleared first and the RTF's paragraphs become its paragraphs (a closing \par
// ends the last one); otherwise the cursor's selection is replaced and a
// closing \par adds a paragraph break. False when the RTF is not RTF (does not
// open with "{\rtf") or its groups do not balance; the document may then hold
// what was read up to the fault. Not an undo unit of its own: callers bracket
// it with beginEditBlock/endEditBlock when it must be one.
bool RtfStreamIn(QTextCursor &cursor, QByteArrayView rtf, const RtfStreamFont &font, bool replaceAll);

// The RTF of the document's characters from..to (to -1: the end). The whole
// document ends every paragraph with \par; a range that ends inside a
// paragraph leaves that paragraph open, as a selection does.
QByteArray RtfStreamOut(const QTextDocument &document, const RtfStreamFont &font, int from = 0, int to = -1);

// The character format a link shows with (blue; superscript for citations)
// and the href parts: kind 'r', 'c' or 'w' from "rec:", "cit:", "web:", else 0.
char RtfLinkKind(const QString &href);
