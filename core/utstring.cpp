#include "core/utstring.h"
#include "core/utstring_p.h"

#include <algorithm>
#include <climits>

namespace {

using UtStringDetail::isBlankOrTab;

} // namespace

// ---------------------------------------------------------------------------
// Quotes, at-signs, punctuation

void UtAddOrStripQuotes(QString& text, bool add)
{
    if (add)
        text = QLatin1Char('"') + text + QLatin1Char('"');
    else
        text.remove(QLatin1Char('"'));
}

bool UtIsQuoted(const QString& text, bool* closed)
{
    const bool quoted = !text.isEmpty()
        && (text.front() == QLatin1Char('"') || text.front() == QLatin1Char('\''));
    if (closed)
        *closed = quoted && text.size() >= 2 && text.back() == text.front();
    return quoted;
}

void UtAppendCollapsingAts(QString& destination, const QString& source)
{
    const qsizetype n = source.size();
    destination.reserve(destination.size() + n);
    for (qsizetype i = 0; i < n; ++i) {
        destination += source[i];
        if (source[i] == QLatin1Char('@') && i + 1 < n && source[i + 1] == QLatin1Char('@'))
            ++i;
    }
}

void UtAppendUnlessPunctuated(QString& text, bool trimRight, QChar ch)
{
    if (trimRight) {
        qsizetype n = text.size();
        while (n > 0 && text[n - 1] == QLatin1Char(' '))
            --n;
        text.truncate(n);
    }
    if (!text.isEmpty()) {
        static const QString stops = QStringLiteral("\n\r!,.:;>?");
        if (stops.contains(text.back()))
            return;
    }
    text += ch;
}

void UtEndSentence(QString& text, bool twoBlanks)
{
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == QLatin1Char(' '))
        --n;
    text.truncate(n);
    if (text.isEmpty())
        return;
    const QChar last = text.back();
    if (last == QLatin1Char('\r') || last == QLatin1Char('\n'))
        return;
    if (last == QLatin1Char('!') || last == QLatin1Char('.') || last == QLatin1Char('?')) {
        if (twoBlanks)
            text += QLatin1String("  ");
    } else if (last == QLatin1Char(',') || last == QLatin1Char(':') || last == QLatin1Char(';')) {
        if (twoBlanks)
            text += QLatin1Char(' ');
    } else {
        text += twoBlanks ? QLatin1String(".  ") : QLatin1String(".");
    }
}

bool UtEndsWithPunctuation(const QString& text)
{
    if (text.isEmpty())
        return true;
    static const QString marks = QStringLiteral("!,.:;?");
    return marks.contains(text.back());
}

void UtBlankOutChars(QString& text, const QString& set)
{
    for (QChar& c : text) {
        if (!c.isLetterOrNumber() && c != QLatin1Char(' ') && set.contains(c))
            c = QLatin1Char(' ');
    }
}

bool UtCollapseWhitespace(QString& text)
{
    QString out;
    out.reserve(text.size());
    bool pendingBlank = false;
    for (const QChar c : text) {
        if (isBlankOrTab(c)) {
            pendingBlank = !out.isEmpty();
            continue;
        }
        if (pendingBlank)
            out += QLatin1Char(' ');
        pendingBlank = false;
        out += c;
    }
    if (out == text)
        return false;
    text = out;
    return true;
}

void UtCapitaliseFirst(QString& text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
}

void UtCapitaliseWords(QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i == 0 || text[i - 1] == QLatin1Char(' '))
            text[i] = text[i].toUpper();
    }
}

void UtLowerFirst(QString& text)
{
    if (!text.isEmpty())
        text[0] = text[0].toLower();
}

// ---------------------------------------------------------------------------
// Searching

int UtStrStrNoCase(const QString& text, const QString& pattern)
{
    return UtFindNoCase(text, pattern, -1);
}

int UtFindNoCase(const QString& text, const QString& pattern, int length)
{
    const QStringView p = length < 0 ? QStringView(pattern) : QStringView(pattern).left(length);
    if (text.isEmpty() || p.isEmpty())
        return -1;
    return int(text.indexOf(p, 0, Qt::CaseInsensitive));
}

bool UtContainsWordNoCase(const QString& pattern, const QString& text)
{
    if (pattern.isEmpty())
        return false;
    qsizetype from = 0;
    while (true) {
        const qsizetype i = text.indexOf(pattern, from, Qt::CaseInsensitive);
        if (i < 0)
            return false;
        if (i == 0)
            return true;
        const QChar before = text[i - 1];
        if (before.isSpace() || before.isPunct() || before == QLatin1Char('"')
            || before == QLatin1Char('\'') || before == QLatin1Char('\\'))
            return true;
        from = i + 1;
    }
}

bool UtFindWithCasePair(const QString& text, const QString& lowerPattern,
                        const QString& upperPattern, int* at)
{
    const qsizetype len = std::min(lowerPattern.size(), upperPattern.size());
    if (at)
        *at = -1;
    if (len == 0)
        return false;
    for (qsizetype i = 0; i + len <= text.size(); ++i) {
        qsizetype k = 0;
        while (k < len && (text[i + k] == lowerPattern[k] || text[i + k] == upperPattern[k]))
            ++k;
        if (k == len) {
            if (at)
                *at = int(i);
            return true;
        }
    }
    return false;
}

int UtReverseFindEnd(const QString& text, const QString& what, int endIndex)
{
    if (what.isEmpty())
        return -1;
    const qsizetype end = std::min<qsizetype>(endIndex, text.size());
    const qsizetype start = end - what.size();
    if (start < 0)
        return -1;
    const qsizetype i = text.lastIndexOf(what, start);
    return i < 0 ? -1 : int(i + what.size());
}

bool UtFindKeywordValue(const QString& text, const QString& keyword, QString& value)
{
    value.clear();
    if (keyword.isEmpty())
        return false;
    const qsizetype at = text.indexOf(keyword, 0, Qt::CaseInsensitive);
    if (at < 0)
        return false;
    qsizetype pos = at + keyword.size();
    const qsizetype n = text.size();
    while (pos < n && isBlankOrTab(text[pos]))
        ++pos;
    if (pos < n && (text[pos] == QLatin1Char('=') || text[pos] == QLatin1Char(':'))) {
        ++pos;
        while (pos < n && isBlankOrTab(text[pos]))
            ++pos;
    }
    static const QString delimiters = QStringLiteral(" \t\r\n,;");
    const qsizetype start = pos;
    while (pos < n && !delimiters.contains(text[pos]))
        ++pos;
    value = text.mid(start, pos - start);
    return true;
}

bool UtFindIntParam(const QString& text, const QString& key, int& out, QChar separator)
{
    out = 0;
    if (key.isEmpty())
        return false;
    const qsizetype at = text.indexOf(key);
    if (at < 0)
        return false;
    qsizetype pos = at + key.size();
    const qsizetype n = text.size();
    while (pos < n && isBlankOrTab(text[pos]))
        ++pos;
    if (!separator.isNull()) {
        if (pos >= n || text[pos] != separator)
            return false;
        ++pos;
        while (pos < n && isBlankOrTab(text[pos]))
            ++pos;
    }
    if (pos >= n || text[pos] < QLatin1Char('0') || text[pos] > QLatin1Char('9'))
        return false;
    qint64 v = 0;
    while (pos < n && text[pos] >= QLatin1Char('0') && text[pos] <= QLatin1Char('9')) {
        v = std::min<qint64>(v * 10 + (text[pos].unicode() - '0'), INT_MAX);
        ++pos;
    }
    out = int(v);
    return true;
}

// ---------------------------------------------------------------------------
// Letters

QChar UtFoldAccent(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0xC0 || u > 0xFF)
        return c;
    // Base letters of U+00C0 .. U+00FF; '\0' keeps the character.
    static const char base[64 + 1] =
        "AAAAAA\0CEEEEIIIIDNOOOOO\0OUUUUY\0\0aaaaaa\0ceeeeiiiidnooooo\0ouuuuy\0y";
    const char b = base[u - 0xC0];
    return b ? QChar(QLatin1Char(b)) : c;
}

namespace {

// ASCII look-alike of a character, or a null QChar when there is none.
QChar asciiLookAlike(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= 32 && u <= 126)
        return c;
    switch (u) {
    case 0x00C6: return QLatin1Char('A'); // Æ
    case 0x00E6: return QLatin1Char('a');
    case 0x00D8: return QLatin1Char('O'); // Ø
    case 0x00F8: return QLatin1Char('o');
    case 0x0152: return QLatin1Char('O'); // Œ
    case 0x0153: return QLatin1Char('o');
    case 0x00D0: case 0x0110: return QLatin1Char('D'); // Ð Đ
    case 0x00F0: case 0x0111: return QLatin1Char('d');
    case 0x0141: return QLatin1Char('L'); // Ł
    case 0x0142: return QLatin1Char('l');
    case 0x0126: return QLatin1Char('H'); // Ħ
    case 0x0127: return QLatin1Char('h');
    case 0x0131: return QLatin1Char('i'); // dotless i
    case 0x00DF: return QLatin1Char('s'); // ß
    case 0x00AA: return QLatin1Char('a'); // ª
    case 0x00BA: return QLatin1Char('o'); // º
    default: break;
    }
    if (!c.isLetter() && c.decompositionTag() != QChar::Super)
        return QChar();
    QChar cur = c;
    for (int depth = 0; depth < 4; ++depth) {
        const QString d = cur.decomposition();
        if (d.isEmpty())
            return QChar();
        cur = d.front();
        if (cur.unicode() < 128)
            return cur.isLetterOrNumber() ? cur : QChar();
    }
    return QChar();
}

} // namespace

void UtFoldToAscii(QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const QChar a = asciiLookAlike(c);
        if (!a.isNull())
            out += a;
    }
    text = out;
}

bool UtIsVowel(QChar c)
{
    const QChar a = asciiLookAlike(c);
    if (a.isNull())
        return false;
    switch (a.toLatin1()) {
    case 'A': case 'E': case 'I': case 'O': case 'U':
    case 'a': case 'e': case 'i': case 'o': case 'u':
        return true;
    default:
        return false;
    }
}

bool UtIsAllDigits(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
}

// ---------------------------------------------------------------------------
// Replacing

namespace {

QStringView patternView(const QString& pattern, int patternLength)
{
    return patternLength < 0 ? QStringView(pattern) : QStringView(pattern).left(patternLength);
}

} // namespace

bool UtReplaceAll(QString& text, const QString& replacement, const QString& pattern,
                  int patternLength)
{
    const QStringView p = patternView(pattern, patternLength);
    if (p.isEmpty() || !text.contains(p))
        return false;
    // One pass: replaced text is never searched again.
    text.replace(p.toString(), replacement);
    return true;
}

bool UtReplaceFirst(QString& text, const QString& replacement, const QString& pattern,
                    int patternLength)
{
    const QStringView p = patternView(pattern, patternLength);
    if (p.isEmpty())
        return false;
    const qsizetype i = text.indexOf(p);
    if (i < 0)
        return false;
    text.replace(i, p.size(), replacement);
    return true;
}

bool UtReplaceChar(QString& text, QChar from, QChar to)
{
    if (!text.contains(from))
        return false;
    text.replace(from, to);
    return true;
}

void UtRemoveChar(QString& text, QChar ch)
{
    text.remove(ch);
}

void UtDoubleChar(QString& text, QChar ch)
{
    if (text.isEmpty() || !text.contains(ch))
        return;
    text.replace(QString(ch), QString(2, ch));
}

void UtUndoubleChar(QString& text, QChar ch)
{
    if (!text.contains(ch))
        return;
    text.replace(QString(2, ch), QString(ch));
}

void UtRemoveEscapeChar(QString& text, QChar escape)
{
    if (!text.contains(escape))
        return;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == escape) {
            if (++i < text.size())
                out += text[i];
            continue;
        }
        out += text[i];
    }
    text = out;
}

void UtEscapeForQuotedString(QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"'))
            out += QLatin1Char('\\');
        out += c;
    }
    text = out;
}

QString UtQuoteString(const QString& text, UtQuoteStyle style)
{
    QString body = text;
    if (style == UtQuoteStyle::Backslash)
        UtEscapeForQuotedString(body);
    else
        UtDoubleChar(body, QLatin1Char('"'));
    return QLatin1Char('"') + body + QLatin1Char('"');
}

// ---------------------------------------------------------------------------
// Lists

void UtInsertSorted(QStringList& list, const QString& text)
{
    auto it = std::find_if(list.begin(), list.end(), [&text](const QString& s) {
        return s.compare(text, Qt::CaseInsensitive) > 0;
    });
    list.insert(it, text);
}

bool UtListContainsNoCase(const QStringList& list, const QString& text)
{
    return list.contains(text, Qt::CaseInsensitive);
}

int UtFindStringNoCase(const QStringList& list, const QString& text)
{
    if (text.isEmpty())
        return -1;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i].compare(text, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

void UtSplitNumberedName(const QString& text, QString& base, int& number)
{
    const QString t = text.trimmed();
    base = t;
    number = 0;
    if (!t.endsWith(QLatin1Char(')')))
        return;
    qsizetype i = t.size() - 2;
    while (i >= 0 && t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9'))
        --i;
    const qsizetype digits = t.size() - 2 - i;
    if (digits < 1 || i <= 0 || t[i] != QLatin1Char('('))
        return;
    bool ok = false;
    const int n = t.mid(i + 1, digits).toInt(&ok);
    if (!ok)
        return;
    base = t.left(i).trimmed();
    number = n;
}

int UtCopyToBuffer(const QString& text, QString& out, int size)
{
    out = size > 0 ? text.left(size - 1) : QString();
    return int(out.size());
}

QString UtTruncateText(const QString& text, int n, bool ellipsis)
{
    if (n < 0)
        n = 0;
    if (!ellipsis || n <= 3 || text.size() <= n)
        return text.left(n);
    auto isWordChar = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    const int limit = n - 3;
    int cut = limit;
    // A cut inside a word moves back over the rest of that word and the blanks
    // and punctuation before it, when that costs at most 20 characters.
    if (isWordChar(text[cut - 1]) && isWordChar(text[cut])) {
        int c = cut;
        while (c > 0 && isWordChar(text[c - 1]))
            --c;
        while (c > 0 && !isWordChar(text[c - 1]))
            --c;
        if (c >= 3 && limit - c <= 20)
            cut = c;
    }
    return text.left(cut) + QStringLiteral("...");
}
