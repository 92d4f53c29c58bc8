#pragma once

// Shared reading of the markup's syntax: tag parameters, paragraph prefixes,
// style names, colours, sizes and table widths. The parser, the RTF writer,
// the plain-text scanner and the writers all read tags through these, so the
// format is read the same way everywhere.

#include "core/geometry.h"
#include "document/fddocitem.h"

#include <QString>
#include <QStringView>

#include <vector>

// Tables nested deeper than this are read as text: a hostile note cannot
// make the readers recurse without end.
inline constexpr int kKwtMaxTableDepth = 16;

struct KwtParam
{
    QString value;        // unescaped
    bool quoted = false;
};

// Reads the parameters of a tag from pos (just after the "="): separated by
// commas or blanks, quoted (a backslash makes the next character literal) or
// bare (up to a blank, comma or ">"); two commas in a row give an empty
// parameter. On success *end is just after the closing ">". False, with
// params unspecified, for more than maxParams parameters, a missing ">", an
// unterminated quote or a line break inside the tag.
bool SplitKwtParams(QStringView text, qsizetype pos, int maxParams, std::vector<KwtParam> &params,
                    qsizetype *end);
// The end of a tag that starts at pos ("<"), just after its ">", quoted
// parameters honoured (a backslash makes the next character literal); -1
// when it does not end, or, with lineBound, does not end on its line.
qsizetype KwtTagEnd(QStringView text, qsizetype pos, bool lineBound);
// Backslash escapes of a quoted parameter resolved (a trailing one dropped).
QString UnescapeKwtParam(QStringView raw);
// A number parameter: its text with one leading quote skipped, read as an
// integer (leading digits); 0 when there are none.
int KwtParamNumber(const KwtParam &param);

// Index 0-15 of a paragraph style name (any case); -1 when unknown.
int GetKwtStyleIndex(const QString &name);

// Exactly six hex digits RRGGBB; false otherwise.
bool ParseKwtColour(QStringView text, ColorRef *colour);
// A size change in half points from "+1.5", "-2", "0"...: a non-zero change
// needs a sign. False when the text is not such a change.
bool ParseKwtSizeChange(QStringView text, int *halfPoints);

// Table widths "a|b|c": one entry per column. False when an entry cannot be
// read (widths then count as missing).
bool ParseKwtWidths(QStringView widths, std::vector<CFdColWidth> &out);
// Number of entries of a widths parameter (a lone "|" is two).
int CountKwtWidths(QStringView widths);

// Paragraph prefix and command at the start of a paragraph.
enum KwtParaKind : int { kKwtPara = 1, kKwtTable = 2, kKwtBodyIndent = 3, kKwtTocLine = 4 };
struct KwtParaPrefix
{
    int kind = kKwtPara;
    int level = 0;
    int firstIndent = 0;
    int alignment = 0;   // 0 left, 1 right, 2 centre, 3 justify
    int bullet = 0;      // 0 none, 1 "*", 2 "<bullet>"
    bool consumedAny = false;
};
// Reads the prefix at *pos and moves past the indent marks, alignment,
// indent tag and bullet; a table command, body indent or contents line is left
// with the cursor on its tag.
KwtParaPrefix ClassifyKwtParagraph(QStringView text, qsizetype *pos);

// Skips a tag from "<" to just after its next ">" (quotes not honoured), or to
// the end of the text.
qsizetype SkipKwtTag(QStringView text, qsizetype pos);
// Skips a tag whose quoted parameters may hold ">".
qsizetype SkipKwtTagQuoted(QStringView text, qsizetype pos);
// Length of the line break at pos (CR LF, LF CR, CR or LF), 0 when none.
int KwtLineBreakLength(QStringView text, qsizetype pos);

// True when text has `what` at pos.
inline bool StartsAt(QStringView text, qsizetype pos, QStringView what)
{
    return text.mid(pos).startsWith(what);
}

// True when a table-row tag ("<row>", "<row=...", "<row ...") starts at pos.
inline bool IsRowTagAt(QStringView text, qsizetype pos)
{
    if (!StartsAt(text, pos, u"<row") || pos + 4 >= text.size())
        return false;
    const QChar c = text[pos + 4];
    return c == u'>' || c == u'=' || c == u' ';
}
