#pragma once

// The clipboard's HTML (what browsers and word processors copy) as a
// rich-text value: bold, italic, underline, paragraphs, line breaks, list
// items as bullets and absolute links as web links. Everything else (fonts,
// sizes, colours, pictures, scripts, styles) is dropped; table cells become
// paragraphs of their own.
//
// Threads: user-interface thread (the HTML is read by a QTextDocument).

#include <QString>

class CRichText;
class QMimeData;

// out gets markup; empty when the HTML holds no text. Links whose address is
// not absolute (no scheme) keep their text only.
void HtmlToRichText(const QString &html, CRichText &out);

// The address of the page the HTML was copied from, when the browser put one
// on the clipboard (its own formats, or the "SourceURL:" line of the
// Windows clipboard form) and it is an http or https address; else empty.
QString ClipboardHtmlSourceUrl(const QMimeData *mime);

// The clipboard's HTML as a value (HtmlToRichText); with withLink, a web link
// to the page's address on a paragraph of its own after it. False, with out
// empty, when the data holds no HTML or the HTML no text.
bool GetClipboardHtmlAsRichText(const QMimeData *mime, CRichText &out, bool withLink);
