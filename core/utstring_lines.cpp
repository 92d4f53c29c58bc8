// Line, label, field and name helpers of core/utstring.h.

#include "core/utstring.h"
#include "core/utstring_p.h"

namespace {

using UtStringDetail::isBlankOrTab;

bool isBreak(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// Length of the line break at pos: 2 for CR LF and LF CR, 1 for a lone CR or
// LF, 0 when there is no break.
int breakLength(const QString& text, qsizetype pos)
{
    if (pos >= text.size() || !isBreak(text[pos]))
        return 0;
    if (pos + 1 < text.size() && isBreak(text[pos + 1]) && text[pos + 1] != text[pos])
        return 2;
    return 1;
}

struct LineSpan
{
    qsizetype start = 0;
    qsizetype end = 0; // exclusive, before the break
    int breakLen = 0;
};

// The lines of text; a text ending with a break has an empty last line.
QList<LineSpan> splitLines(const QString& text)
{
    QList<LineSpan> lines;
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const int len = breakLength(text, i);
        if (len == 0) {
            ++i;
            continue;
        }
        lines.append({start, i, len});
        i += len;
        start = i;
    }
    lines.append({start, text.size(), 0});
    return lines;
}

bool startsWithNoCase(QStringView text, const QString& label)
{
    return text.size() >= label.size()
        && text.left(label.size()).compare(label, Qt::CaseInsensitive) == 0;
}

// The first line (lines end at CR or LF) that begins with label.
std::optional<LineSpan> findLabelledLine(const QString& text, const QString& label)
{
    if (label.isEmpty())
        return std::nullopt;
    for (const LineSpan& l : splitLines(text)) {
        if (startsWithNoCase(QStringView(text).mid(l.start, l.end - l.start), label))
            return l;
    }
    return std::nullopt;
}

QString labelledValue(const QString& text, const LineSpan& l, const QString& label)
{
    qsizetype p = l.start + label.size();
    while (p < l.end && text[p] == QLatin1Char(' '))
        ++p;
    return text.mid(p, l.end - p);
}

} // namespace

// ---------------------------------------------------------------------------
// Lines, labels, private text

std::optional<QString> UtGetParagraph(const QString& text, int index)
{
    if (index < 0)
        return std::nullopt;
    const QList<LineSpan> lines = splitLines(text);
    // A break at the very end does not open another line.
    qsizetype count = lines.size();
    if (count > 1 && lines.back().start == text.size())
        --count;
    if (index >= count)
        return std::nullopt;
    const LineSpan& l = lines[index];
    return text.mid(l.start, l.end - l.start);
}

std::optional<QString> UtGetDisplayLine(const QString& text, int line)
{
    std::optional<QString> l = UtGetParagraph(text, line);
    if (!l)
        return l;
    qsizetype p = 0;
    while (p < l->size() && (*l)[p] == QLatin1Char(' '))
        ++p;
    QString value = l->mid(p);
    if (value.contains(QLatin1String("[[")))
        UtRemovePrivateText(value);
    return value;
}

std::optional<QString> UtGetLabelledLine(const QString& text, const QString& label,
                                         bool removePrivate)
{
    const std::optional<LineSpan> l = findLabelledLine(text, label);
    if (!l)
        return std::nullopt;
    QString value = labelledValue(text, *l, label);
    if (removePrivate && value.contains(QLatin1String("[[")))
        UtRemovePrivateText(value);
    return value;
}

std::optional<QString> UtFindLabelledText(const QString& text, const QString& label)
{
    if (text.isEmpty())
        return std::nullopt;
    const std::optional<LineSpan> l = findLabelledLine(text, label);
    if (!l)
        return std::nullopt;
    return labelledValue(text, *l, label);
}

bool UtSetLabelledLine(const QString& text, QString& out, const QString& label,
                       const QString* value)
{
    out = text;
    auto hasBreak = [](const QString& s) {
        return s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\n'));
    };
    if (label.isEmpty() || hasBreak(label) || (value && hasBreak(*value)))
        return false;
    const std::optional<LineSpan> l = findLabelledLine(text, label);
    if (l) {
        if (value)
            out.replace(l->start, l->end - l->start, label + QLatin1Char(' ') + *value);
        else
            out.remove(l->start, l->end - l->start + l->breakLen);
    } else if (value) {
        if (!out.isEmpty() && !out.endsWith(QLatin1Char('\n')))
            out += QLatin1Char('\n');
        out += label + QLatin1Char(' ') + *value + QLatin1Char('\n');
    }
    return out != text;
}

void UtRemovePrivateText(QString& text)
{
    const QLatin1String open("[["), close("]]");
    if (!text.contains(open))
        return;
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const qsizetype j = text.indexOf(open, i);
        if (j < 0) {
            out += QStringView(text).mid(i);
            break;
        }
        out += QStringView(text).mid(i, j - i);
        const qsizetype k = text.indexOf(close, j + 2);
        if (k < 0)
            break; // an unclosed passage hides the rest
        i = k + 2;
        if (out.endsWith(QLatin1Char(' ')) && i < n && text[i] == QLatin1Char(' '))
            ++i;
    }
    text = out;
}

// ---------------------------------------------------------------------------
// Line breaks

void UtLfToPilcrow(QString& text)
{
    text.replace(QLatin1Char('\n'), QChar(kPilcrow));
}

void UtPilcrowToLf(QString& text)
{
    text.replace(QChar(kPilcrow), QLatin1Char('\n'));
}

void UtNormaliseToLf(QString& text)
{
    if (!text.contains(QLatin1Char('\r')))
        return; // only LFs: nothing can change
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const int len = breakLength(text, i);
        if (len) {
            out += QLatin1Char('\n');
            i += len;
        } else {
            out += text[i++];
        }
    }
    text = out;
}

namespace {

// Every LF not already after a CR gets one in front.
template <class Text, class Char>
void lfToCrLf(Text &text, Char cr, Char lf)
{
    Text out;
    out.reserve(text.size() + text.size() / 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == lf && (i == 0 || text[i - 1] != cr))
            out += cr;
        out += text[i];
    }
    text = out;
}

} // namespace

void UtLfToCrLf(QString& text)
{
    lfToCrLf(text, QChar(u'\r'), QChar(u'\n'));
}

void UtLfToCrLfA(QByteArray& text)
{
    lfToCrLf(text, '\r', '\n');
}

void UtRemoveLineBreaks(QString& text)
{
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
}

namespace {

void replaceBreakRuns(QString& text, bool commas)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        if (!isBreak(text[i])) {
            out += text[i++];
            continue;
        }
        while (i < text.size() && isBreak(text[i]))
            ++i;
        if (out.isEmpty())
            continue;
        if (commas && !out.back().isPunct())
            out += QLatin1Char(',');
        out += QLatin1Char(' ');
    }
    text = out;
}

} // namespace

void UtLineBreaksToBlanks(QString& text)
{
    replaceBreakRuns(text, false);
}

void UtLineBreaksToCommas(QString& text)
{
    replaceBreakRuns(text, true);
}

int CollapseLineBreaks(QString& text)
{
    const qsizetype from = (!text.isEmpty() && text[0] == QLatin1Char('\n')) ? 1 : 0;
    const qsizetype before = text.size();
    const QString head = text.left(from);
    QString tail = text.mid(from);
    tail.remove(QLatin1Char('\n'));
    text = head + tail;
    return int(before - text.size());
}

void UtExpandTabs(QString& text, int step)
{
    if (step < 0 || !text.contains(QLatin1Char('\t')))
        return;
    text.replace(QLatin1Char('\t'), QString(step, QLatin1Char(' ')));
}

// ---------------------------------------------------------------------------
// Fields and tokens

bool UtNextCommaField(const QString& text, int& pos, QString& field, int maxLength)
{
    field.clear();
    const qsizetype n = text.size();
    if (pos < 0 || pos >= n)
        return false;
    qsizetype p = pos;
    while (p < n && isBlankOrTab(text[p]))
        ++p;
    while (p < n) {
        const QChar c = text[p];
        if (c == QLatin1Char(',') || c == QLatin1Char('\t') || isBreak(c))
            break;
        if (maxLength <= 0 || field.size() < maxLength)
            field += c;
        ++p;
    }
    qsizetype len = field.size();
    while (len > 0 && isBlankOrTab(field[len - 1]))
        --len;
    field.truncate(len);
    if (p < n)
        ++p; // past the separator
    pos = int(p);
    return true;
}

bool UtNextField(const QString& text, QString& field, int& pos, QChar separator)
{
    field.clear();
    if (pos < 0 || pos >= text.size())
        return false;
    qsizetype end = text.indexOf(separator, pos);
    if (end < 0) {
        field = text.mid(pos);
        pos = int(text.size());
    } else {
        field = text.mid(pos, end - pos);
        pos = int(end + 1);
    }
    return true;
}

bool UtNextToken(const QString& text, int& pos, QString& out, QChar delimiter1, QChar delimiter2)
{
    out.clear();
    const qsizetype n = text.size();
    if (pos < 0 || pos >= n)
        return false;
    qsizetype p = pos;
    while (p < n) {
        const QChar c = text[p];
        if (c == QLatin1Char('\\') && p + 1 < n) {
            out += text[p + 1];
            p += 2;
            continue;
        }
        if (c == delimiter1 || c == delimiter2) {
            ++p;
            break;
        }
        out += c;
        ++p;
    }
    pos = int(p);
    return true;
}

bool UtNextWord(const QString& text, QString& out, int& pos)
{
    out.clear();
    const qsizetype n = text.size();
    if (pos < 0 || pos >= n)
        return false;
    qsizetype p = pos;
    while (p < n && text[p].isSpace())
        ++p;
    const qsizetype start = p;
    while (p < n && !text[p].isSpace())
        ++p;
    if (p == start) {
        pos = int(p);
        return false;
    }
    out = text.mid(start, p - start);
    pos = int(p);
    return true;
}

bool UtGetDelimitedField(const QString& text, QString& out, int index, QChar separator)
{
    out.clear();
    if (index < 0)
        return false;
    qsizetype start = 0;
    for (int i = 0; i < index; ++i) {
        const qsizetype s = text.indexOf(separator, start);
        if (s < 0)
            return false;
        start = s + 1;
    }
    const qsizetype end = text.indexOf(separator, start);
    out = text.mid(start, end < 0 ? -1 : end - start);
    return true;
}

bool UtGetCommaItem(const QString& text, int index, QString& out)
{
    return UtGetDelimitedField(text, out, index, QLatin1Char(','));
}

bool UtInCommaList(const QString& list, const QString& word)
{
    const QString w = word.trimmed();
    for (QStringView item : QStringView(list).split(QLatin1Char(','))) {
        if (item.trimmed().compare(w, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void UtTidyList(const QString& text, QString& out, bool append)
{
    if (!append)
        out.clear();
    auto isSep = [](QChar c) {
        return c == QLatin1Char(',') || c == QLatin1Char('\t') || c == QLatin1Char(' ');
    };
    const qsizetype n = text.size();
    qsizetype p = 0;
    while (p < n && isSep(text[p]))
        ++p;
    while (p < n) {
        QString item;
        while (p < n) {
            const QChar c = text[p];
            if (c == QLatin1Char(',') || c == QLatin1Char('\t'))
                break;
            if (c == QLatin1Char(' ') && p + 1 < n && text[p + 1] == QLatin1Char(' '))
                break;
            item += c;
            ++p;
        }
        item = item.trimmed();
        if (!item.isEmpty()) {
            if (!out.isEmpty())
                out += QLatin1String(", ");
            out += item;
        }
        while (p < n && isSep(text[p]))
            ++p;
    }
}

bool UtSplitNextLine(int budget, const QString& text, int& pos, QString& piece, bool& atBreak)
{
    piece.clear();
    atBreak = false;
    const qsizetype n = text.size();
    if (pos < 0 || pos >= n)
        return false;
    const int limit = std::max(1, budget - 1);
    qsizetype i = pos;
    int count = 0;
    while (i < n) {
        const QChar c = text[i];
        if (isBreak(c)) {
            piece = text.mid(pos, i - pos);
            pos = int(i + breakLength(text, i));
            atBreak = true;
            return true;
        }
        const int w = c == QLatin1Char('@') ? 2 : 1;
        if (count + w > limit && i > pos)
            break;
        count += w;
        ++i;
    }
    if (i >= n) {
        piece = text.mid(pos);
        pos = int(n);
        return true;
    }
    // Cut between two characters that are not blanks or tabs, so that the
    // joined lines give back the blanks exactly.
    qsizetype cut = i;
    while (cut > pos && (isBlankOrTab(text[cut - 1]) || isBlankOrTab(text[cut])))
        --cut;
    if (cut == pos)
        cut = i;
    piece = text.mid(pos, cut - pos);
    pos = int(cut);
    return true;
}

bool UtParseQuotedString(const QString& text, int& pos, QString& out)
{
    const qsizetype n = text.size();
    if (pos < 0 || pos >= n || text[pos] != QLatin1Char('"'))
        return false;
    QString value;
    qsizetype p = pos + 1;
    while (p < n) {
        if (text[p] == QLatin1Char('"')) {
            if (p + 1 < n && text[p + 1] == QLatin1Char('"')) {
                value += QLatin1Char('"');
                p += 2;
                continue;
            }
            out = value;
            pos = int(p + 1);
            return true;
        }
        value += text[p++];
    }
    return false; // no closing quote
}

// ---------------------------------------------------------------------------
// Personal names

bool UtIsNameUntidy(const QString& name)
{
    if (name.isEmpty())
        return false;
    if (isBlankOrTab(name.front()) || name.back() == QLatin1Char(' '))
        return true;
    if (name.contains(QLatin1Char('\t')) || name.contains(QLatin1String("  ")))
        return true;
    const qsizetype s1 = name.indexOf(QLatin1Char('/'));
    if (s1 < 0)
        return true;
    const qsizetype s2 = name.indexOf(QLatin1Char('/'), s1 + 1);
    if (s2 < 0)
        return true;
    if (s1 > 0 && name[s1 - 1] != QLatin1Char(' '))
        return true;
    if (s1 + 1 < name.size() && isBlankOrTab(name[s1 + 1]))
        return true;
    if (isBlankOrTab(name[s2 - 1]))
        return true;
    if (s2 + 1 < name.size() && !isBlankOrTab(name[s2 + 1]))
        return true;
    return name.indexOf(QLatin1Char('/'), s2 + 1) >= 0;
}

void UtNormaliseNameSlashes(QString& name, int mode)
{
    // 1. Slashes after the second become blanks.
    QString s = name;
    int slashes = 0;
    for (QChar& c : s) {
        if (c == QLatin1Char('/') && ++slashes > 2)
            c = QLatin1Char(' ');
    }
    // 2. Blanks and tabs collapsed and trimmed.
    s.replace(QLatin1Char('\t'), QLatin1Char(' '));
    UtCollapseWhitespace(s);
    if (s.isEmpty()) {
        name = s;
        return;
    }

    const qsizetype s1 = s.indexOf(QLatin1Char('/'));
    if (s1 < 0) {
        // 4. No slashes: the last of two or more words becomes the surname
        // when typing; otherwise everything is given names.
        const qsizetype lastBlank = s.lastIndexOf(QLatin1Char(' '));
        if (mode == 1 && lastBlank > 0)
            s = s.left(lastBlank + 1) + QLatin1Char('/') + s.mid(lastBlank + 1) + QLatin1Char('/');
        else
            s += QLatin1String(" //");
        name = s;
        return;
    }

    // 3. Tidy the surname span and the blanks around it.
    QString before = s.left(s1);
    QString surname;
    QString after;
    const qsizetype s2 = s.indexOf(QLatin1Char('/'), s1 + 1);
    if (s2 < 0) {
        surname = s.mid(s1 + 1);
    } else {
        surname = s.mid(s1 + 1, s2 - s1 - 1);
        after = s.mid(s2 + 1);
    }
    surname = surname.trimmed();
    if (!before.isEmpty() && !before.endsWith(QLatin1Char(' ')))
        before += QLatin1Char(' ');
    if (!after.isEmpty() && !after.startsWith(QLatin1Char(' ')))
        after.prepend(QLatin1Char(' '));
    name = before + QLatin1Char('/') + surname + QLatin1Char('/') + after;
}

// ---------------------------------------------------------------------------
// Places

void UtNormalisePlaceText(const QString& text, QString& out, bool append)
{
    if (!append)
        out.clear();
    const qsizetype n = text.size();
    auto isSep = [](QChar c) {
        return c == QLatin1Char(',') || c == QLatin1Char('\t') || c == QLatin1Char(' ');
    };
    qsizetype p = 0;
    while (p < n && isSep(text[p]))
        ++p;
    while (p < n) {
        const qsizetype start = p;
        while (p < n) {
            const QChar c = text[p];
            if (c == QLatin1Char(',') || c == QLatin1Char('\t'))
                break;
            if (c == QLatin1Char(' ') && (p + 1 >= n || isSep(text[p + 1])))
                break;
            ++p;
        }
        out += QStringView(text).mid(start, p - start);
        bool comma = false;
        while (p < n && isBlankOrTab(text[p])) {
            comma = comma || text[p] == QLatin1Char('\t');
            ++p;
        }
        while (p < n && isSep(text[p])) {
            comma = comma || text[p] != QLatin1Char(' ');
            ++p;
        }
        if (p < n)
            out += comma ? QLatin1String(", ") : QLatin1String(" ");
    }
}

namespace {

constexpr qsizetype kPlaceTextMax = 500;

} // namespace

void UtReversePlaceText(QString& text)
{
    if (text.size() > kPlaceTextMax)
        return;
    QStringList parts;
    for (QStringView part : QStringView(text).split(QLatin1Char(',')))
        parts.prepend(part.trimmed().toString());
    text = parts.join(QLatin1String(", "));
}

void UtTidyPlaceText(QString& text)
{
    if (text.size() > kPlaceTextMax)
        return;
    QStringList parts;
    for (QStringView part : QStringView(text).split(QLatin1Char(','))) {
        const QStringView t = part.trimmed();
        if (!t.isEmpty())
            parts.append(t.toString());
    }
    text = parts.join(QLatin1String(", "));
}
