// KwtFindKeywordLine: a labelled line ("Title: ...") read out of a note text.

#include "richtext/richtext.h"

#include "richtext/kwtsyntax.h"

#include "core/utstring.h"

namespace {

bool IsKeywordBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool StartsWithAt(const QString &text, qsizetype pos, QStringView what)
{
    return QStringView(text).mid(pos, what.size()).compare(what, Qt::CaseInsensitive) == 0;
}

// Where a markup line's text begins: after its > marks, an alignment tag, a
// bullet and, unless a table starts there, blanks, tabs and tags.
qsizetype SkipLinePrefix(const QString &text, qsizetype pos, qsizetype end)
{
    while (pos < end && text.at(pos) == u'>')
        ++pos;
    if (StartsWithAt(text, pos, u"<align=")) {
        const qsizetype after = KwtTagEnd(text, pos, false);
        if (after > 0 && after <= end)
            pos = after;
    }
    if (pos < end && text.at(pos) == u'*') {
        ++pos;
    } else if (StartsWithAt(text, pos, u"<bullet>")) {
        pos += 8;
    }
    if (StartsWithAt(text, pos, u"<table="))
        return pos;
    while (pos < end) {
        const QChar c = text.at(pos);
        if (IsKeywordBlank(c)) {
            ++pos;
        } else if (c == u'<') {
            const qsizetype after = KwtTagEnd(text, pos, false);
            if (after <= 0 || after > end)
                break;
            pos = after;
        } else {
            break;
        }
    }
    return pos;
}

} // namespace

bool KwtFindKeywordLine(const QString &text, bool isMarkup, const QString &keyword, QString &rest,
                        bool stripPrivate)
{
    rest.clear();
    if (keyword.isEmpty())
        return false;
    qsizetype lineStart = 0;
    while (lineStart <= text.size()) {
        qsizetype lineEnd = lineStart;
        while (lineEnd < text.size() && text.at(lineEnd) != u'\n' && text.at(lineEnd) != u'\r')
            ++lineEnd;
        const qsizetype pos = isMarkup ? SkipLinePrefix(text, lineStart, lineEnd) : lineStart;
        if (lineEnd - pos >= keyword.size() && StartsWithAt(text, pos, keyword)) {
            qsizetype from = pos + keyword.size();
            while (from < lineEnd && IsKeywordBlank(text.at(from)))
                ++from;
            rest = text.mid(from, lineEnd - from);
            if (isMarkup && (rest.contains(u'<') || rest.contains(u'\\')))
                StripKwtTags(rest);
            if (stripPrivate && rest.contains(QLatin1String("[[")))
                UtRemovePrivateText(rest);
            // Blanks behind a closing tag ("<b>Title:</b> x") still follow the keyword.
            qsizetype lead = 0;
            while (lead < rest.size() && IsKeywordBlank(rest.at(lead)))
                ++lead;
            rest.remove(0, lead);
            return true;
        }
        if (lineEnd >= text.size())
            break;
        // CR LF and LF CR are one break.
        lineStart = lineEnd + 1;
        if (lineStart < text.size() && text.at(lineStart) != text.at(lineEnd)
            && (text.at(lineStart) == u'\n' || text.at(lineStart) == u'\r'))
            ++lineStart;
    }
    return false;
}
