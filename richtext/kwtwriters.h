#pragma once

// Markup writers and encoders: every producer of markup writes it through
// these. Encoders turn plain text into markup-safe text; writers append
// finished tags; the default-highlight functions mark generated text with the
// U+0004 marker that the encoders turn into tags. Stateless.

#include "core/geometry.h"

#include <QString>

class CRecordNode;
class CRichLinkTable;

// Escapes < > | * and backslash with a backslash. U+0004 before a default-
// highlight tag (six upper-case hex digits) or "</dh>" lets that tag through
// unescaped; any other U+0004 is dropped. A text without any of the five
// characters is left as it is (markers included). Returns text.
QString &KwtEncode(QString &text);
// text itself when it needs no escaping; otherwise an escaped copy in scratch.
const QString &KwtEncodeIfNeeded(const QString &text, QString &scratch);
// KwtEncode that also lets marked <b>, </b>, <i>, </i>, <u>, </u> through.
QString &KwtEncodeCitationText(QString &text);
// A backslash before every double quote, > and backslash.
QString &KwtParamEncode(QString &text);
// p starts with <dh="RRGGBB"> (upper-case hex only).
bool IsKwtDefaultHighlightTag(QStringView p);

// Wraps a non-empty text in marked default-highlight tags.
void KwtMarkHighlight(QString &text, ColorRef colour);
// Removes the marker pair that KwtMarkHighlight added; a text that does not
// carry it is left alone.
void KwtUnmarkHighlight(QString &text);
void AppendKwtDefaultHighlight(QString &markup, ColorRef colour);
void AppendKwtDefaultHighlightEnd(QString &markup);
// Wraps non-empty markup in a default highlight; a line feed after the opening
// tag keeps a paragraph prefix or command at the start of its line.
void KwtWrapDefaultHighlight(QString &markup, ColorRef colour);
bool KwtStartsWithParagraphCommand(const QString &markup);

// "<rec=N,\"text\",mode>" for the record's link in the table (created when
// missing). With a text, mode text; otherwise the record's display text
// ("(Unnamed record)" when empty) and mode auto. Returns out.
QString &FormatRecLinkTag(CRecordNode *record, QString &out, CRichLinkTable &links, const QString &text = QString());
// Encodes text, appends it (after a blank when withBlank and markup is not
// empty) and empties text.
void AppendKwtText(QString &markup, QString &text, bool withBlank);
void AppendKwtBodyIndent(QString &markup, int level);
void AppendKwtTableCommand(QString &markup, int columns, const QString &style, bool configColIndents, bool noBorder,
                           bool responsive, int indentLevel, bool lastColumnAuto);
