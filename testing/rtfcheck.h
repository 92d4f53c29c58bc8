#pragma once

// Reading a written Rich Text Format document back in tests the way a word
// processor sees it: whether its groups close, the text a field shows before
// it is updated, and the index entries (\xe) of its text. Header only.

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <cctype>

namespace LindorelTest {

// Every "{" is closed by a "}" and no "}" comes before its "{"; escaped
// braces and backslashes do not count.
inline bool RtfBracesBalanced(const QByteArray &rtf)
{
    int depth = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const char c = rtf.at(i);
        if (c == '\\')
            ++i;   // "\{", "\}", "\\" and the first letter of a control word
        else if (c == '{')
            ++depth;
        else if (c == '}' && --depth < 0)
            return false;
    }
    return depth == 0;
}

// The index of the "}" that closes the group opened at open ("{"), -1 when
// it is never closed.
inline qsizetype RtfGroupEnd(const QByteArray &rtf, qsizetype open)
{
    int depth = 0;
    for (qsizetype i = open; i < rtf.size(); ++i) {
        const char c = rtf.at(i);
        if (c == '\\')
            ++i;
        else if (c == '{')
            ++depth;
        else if (c == '}' && --depth == 0)
            return i;
    }
    return -1;
}

// The text of rtf[from, to): paragraphs end with "\n", tabs are "\t",
// escapes, \'hh and \uN? give their characters; control words, line feeds and
// "{\*...}" groups give nothing.
inline QString RtfPlainText(const QByteArray &rtf, qsizetype from, qsizetype to)
{
    QString out;
    for (qsizetype i = from; i < to; ++i) {
        const char c = rtf.at(i);
        if (c == '\r' || c == '\n' || c == '}')
            continue;
        if (c == '{') {
            if (rtf.mid(i, 3) == "{\\*") {
                const qsizetype end = RtfGroupEnd(rtf, i);
                i = end < 0 ? to : end;
            }
            continue;
        }
        if (c != '\\') {
            out += QChar(uchar(c));
            continue;
        }
        if (++i >= to)
            break;
        const char n = rtf.at(i);
        if (n == '\'' && i + 2 < to) {
            out += QChar(uchar(rtf.mid(i + 1, 2).toInt(nullptr, 16)));
            i += 2;
            continue;
        }
        if (!std::isalpha(uchar(n))) {
            out += QChar(uchar(n));
            continue;
        }
        qsizetype end = i;
        while (end < to && std::isalpha(uchar(rtf.at(end))))
            ++end;
        const QByteArray word = rtf.mid(i, end - i);
        qsizetype digits = end;
        if (digits < to && rtf.at(digits) == '-')
            ++digits;
        while (digits < to && std::isdigit(uchar(rtf.at(digits))))
            ++digits;
        const int param = rtf.mid(end, digits - end).toInt();
        i = digits;
        if (i < to && rtf.at(i) == ' ')
            ++i;
        if (word == "par")
            out += u'\n';
        else if (word == "tab")
            out += u'\t';
        else if (word == "u") {
            out += QChar(char16_t(param));
            if (i < to && rtf.at(i) == '?')
                ++i;
        }
        --i;
    }
    return out;
}

// The lines of the shown result of the first field whose instruction is
// instruction ("TOC", "INDEX"), empty lines left out; null when there is no
// such field or its groups do not close.
inline QStringList RtfFieldResultLines(const QByteArray &rtf, const QByteArray &instruction)
{
    const qsizetype inst = rtf.indexOf("{\\*\\fldinst " + instruction + "}");
    const qsizetype field = inst < 0 ? -1 : rtf.lastIndexOf("{\\field", inst);
    const qsizetype fieldEnd = field < 0 ? -1 : RtfGroupEnd(rtf, field);
    const qsizetype result = inst < 0 ? -1 : rtf.indexOf("{\\fldrslt", inst);
    if (fieldEnd < 0 || result < 0 || result > fieldEnd)
        return {};
    const qsizetype resultEnd = RtfGroupEnd(rtf, result);
    QStringList lines;
    for (const QString &line : RtfPlainText(rtf, result + 9, resultEnd).split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            lines.append(trimmed);
    }
    return lines;
}

// The texts of the index entries "{\xe\v text}" in document order, as the
// word processor's index shows them: in the entry's text a colon not
// escaped by a backslash starts a sub-entry (given here as " > ") and a
// backslash makes the character after it literal.
inline QStringList RtfIndexEntries(const QByteArray &rtf)
{
    QStringList entries;
    static const QRegularExpression xe(QStringLiteral(R"(\{\\xe\\v ((?:[^{}\\]|\\.)*)\})"));
    const QString text = QString::fromLatin1(rtf);
    for (auto it = xe.globalMatch(text); it.hasNext();) {
        const QByteArray entry = it.next().captured(1).toLatin1();
        const QString field = RtfPlainText(entry, 0, entry.size());
        QString shown;
        for (qsizetype i = 0; i < field.size(); ++i) {
            if (field.at(i) == u'\\' && i + 1 < field.size())
                shown += field.at(++i);
            else if (field.at(i) == u':')
                shown += QStringLiteral(" > ");
            else
                shown += field.at(i);
        }
        entries.append(shown);
    }
    return entries;
}

} // namespace LindorelTest
