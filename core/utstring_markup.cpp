// HTML, URL, RTF and spelling helpers of core/utstring.h.

#include "core/utstring.h"

#include "core/textfile.h"

namespace {

struct HtmlState
{
    bool wrap = false;
    bool nbspDash = false;
    bool quot = false;
    int column = 0; // characters written since the last line break
};

void encodeSegment(QStringView text, HtmlState& st, QString& out)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"':
            out += st.quot ? QLatin1String("&quot;") : QLatin1String("\"");
            break;
        case ' ': {
            // Keep "( -" and "- )" on one line.
            const bool glue = st.nbspDash
                && ((i > 0 && text[i - 1] == QLatin1Char('(') && i + 1 < n
                     && text[i + 1] == QLatin1Char('-'))
                    || (i > 0 && text[i - 1] == QLatin1Char('-') && i + 1 < n
                        && text[i + 1] == QLatin1Char(')')));
            if (glue) {
                out += QLatin1String("&nbsp;");
                break;
            }
            out += c;
            if (st.wrap && st.column > 80) {
                out += QLatin1Char('\n');
                st.column = 0;
                continue;
            }
            break;
        }
        default: out += c; break;
        }
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            st.column = 0;
        else
            ++st.column;
    }
}

// Length of a web address starting at pos, or 0. An address starts with
// "http://", "https://" or "www." at the start of a word and runs to white
// space, a quote or an angle bracket; trailing punctuation is not part of it.
qsizetype addressLength(const QString& text, qsizetype pos)
{
    if (pos > 0) {
        const QChar before = text[pos - 1];
        if (!before.isSpace() && before != QLatin1Char('(') && before != QLatin1Char('[')
            && before != QLatin1Char('"') && before != QLatin1Char('\''))
            return 0;
    }
    const QStringView rest = QStringView(text).mid(pos);
    if (!rest.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        && !rest.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)
        && !rest.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        return 0;
    qsizetype end = pos;
    while (end < text.size()) {
        const QChar c = text[end];
        if (c.isSpace() || c == QLatin1Char('"') || c == QLatin1Char('<') || c == QLatin1Char('>')
            || c == QLatin1Char('\''))
            break;
        ++end;
    }
    static const QString trailing = QStringLiteral(".,;:!?)]");
    while (end > pos && trailing.contains(text[end - 1]))
        --end;
    const qsizetype len = end - pos;
    // A bare scheme or "www." is not an address.
    const qsizetype prefix = rest.startsWith(QLatin1String("www."), Qt::CaseInsensitive) ? 4
        : rest.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)               ? 8
                                                                                         : 7;
    return len > prefix ? len : 0;
}

} // namespace

QString UtHtmlEncode(const QString& text, bool linkify, bool wrap, bool nbspDash, bool quot)
{
    HtmlState st;
    st.wrap = wrap;
    st.nbspDash = nbspDash || linkify;
    st.quot = quot;
    QString out;
    out.reserve(text.size() + text.size() / 8);
    if (!linkify) {
        encodeSegment(text, st, out);
        return out;
    }
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype len = addressLength(text, i);
        if (len == 0) {
            ++i;
            continue;
        }
        encodeSegment(QStringView(text).mid(start, i - start), st, out);
        const QString address = text.mid(i, len);
        QString shown;
        HtmlState plain;
        plain.quot = true;
        encodeSegment(address, plain, shown);
        QString href = shown;
        if (address.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
            href.prepend(QLatin1String("http://"));
        out += QLatin1String("<a class=\"qkextlink\" href=\"") + href + QLatin1String("\">")
            + shown + QLatin1String("</a>");
        st.column += int(len);
        i += len;
        start = i;
    }
    encodeSegment(QStringView(text).mid(start), st, out);
    return out;
}

void UtHtmlEncodeInPlace(QString& text, bool linkify, bool quot)
{
    text = UtHtmlEncode(text, linkify, false, false, quot);
}

QString UtHtmlParagraphs(const QString& text, bool encode)
{
    const QString t = encode ? UtHtmlEncode(text, true, false, true, false) : text;
    QString out;
    const qsizetype n = t.size();
    qsizetype i = 0;
    while (i < n) {
        qsizetype end = i;
        while (end < n && t[end] != QLatin1Char('\r') && t[end] != QLatin1Char('\n'))
            ++end;
        const QStringView line = QStringView(t).mid(i, end - i);
        if (line.isEmpty()) {
            out += QLatin1String("<p>&nbsp;</p>\n");
        } else {
            qsizetype b = 0;
            while (b < line.size() && line[b] == QLatin1Char(' '))
                ++b;
            out += QLatin1String("<p>");
            for (qsizetype k = 0; k < b; ++k)
                out += QLatin1String("&nbsp;");
            out += line.mid(b);
            out += QLatin1String("</p>\n");
        }
        if (end < n && t[end] == QLatin1Char('\r') && end + 1 < n && t[end + 1] == QLatin1Char('\n'))
            end += 2;
        else if (end < n)
            end += 1;
        i = end;
    }
    return out;
}

bool UtWriteHtmlParagraphs(CUtTextFile& file, const QString& text, bool encode)
{
    return file.WriteString(UtHtmlParagraphs(text, encode));
}

void UtDecodeHtmlQuoteEntities(QString& text)
{
    if (!text.contains(QLatin1String("&#82")))
        return;
    text.replace(QLatin1String("&#8220;"), QLatin1String("\""));
    text.replace(QLatin1String("&#8221;"), QLatin1String("\""));
    text.replace(QLatin1String("&#8211;"), QLatin1String("-"));
}

void UtStripHtml(QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('<')) {
            const qsizetype close = text.indexOf(QLatin1Char('>'), i + 1);
            if (close >= 0) {
                i = close;
                continue;
            }
        }
        out += text[i];
    }
    UtDecodeHtmlQuoteEntities(out);
    text = out;
}

namespace {

const QString& percentEncodedSet()
{
    static const QString set = QStringLiteral(" \"#%&/:;<=>?@[\\]^`{|}~");
    return set;
}

int hexValue(QChar c)
{
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return c.unicode() - '0';
    if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
        return c.unicode() - 'A' + 10;
    return -1;
}

} // namespace

void UtPercentEncode(QString& text)
{
    const QString& set = percentEncodedSet();
    QString out;
    out.reserve(text.size() + 16);
    for (const QChar c : text) {
        if (set.contains(c))
            out += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            out += c;
    }
    text = out;
}

void UtPercentDecode(QString& text)
{
    if (!text.contains(QLatin1Char('%')))
        return;
    const QString& set = percentEncodedSet();
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (text[i] == QLatin1Char('%') && i + 2 < n) {
            const int hi = hexValue(text[i + 1]);
            const int lo = hexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                const QChar c(char16_t(hi * 16 + lo));
                if (set.contains(c)) {
                    out += c;
                    i += 2;
                    continue;
                }
            }
        }
        out += text[i];
    }
    text = out;
}

void UtUrlEncode(QString& text, bool keepPlus)
{
    const QByteArray utf8 = text.toUtf8();
    QString out;
    out.reserve(utf8.size() * 3);
    static const char hex[] = "0123456789ABCDEF";
    for (const char ch : utf8) {
        const unsigned char b = static_cast<unsigned char>(ch);
        const bool keep = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9')
            || b == '-' || b == '.' || b == '_' || b == '~' || (keepPlus && b == '+');
        if (keep) {
            out += QLatin1Char(char(b));
        } else {
            out += QLatin1Char('%');
            out += QLatin1Char(hex[b >> 4]);
            out += QLatin1Char(hex[b & 15]);
        }
    }
    text = out;
}

void UtStripRtfCodes(QString& text)
{
    if (!text.contains(QLatin1Char('\\')))
        return;
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        if (text[i] != QLatin1Char('\\')) {
            out += text[i++];
            continue;
        }
        if (i + 1 < n && text[i + 1] == QLatin1Char('\\')) {
            out += QLatin1Char('\\');
            i += 2;
            continue;
        }
        // Control word: letters, then an optional number.
        qsizetype p = i + 1;
        while (p < n && text[p].isLetter() && text[p].unicode() < 128)
            ++p;
        const QString word = text.mid(i + 1, p - i - 1);
        qsizetype q = p;
        while (q < n && text[q] >= QLatin1Char('0') && text[q] <= QLatin1Char('9'))
            ++q;
        const QString param = text.mid(p, q - p);
        const QString whole = word + param;
        auto skipOneBlank = [&](qsizetype at) {
            return (at < n && text[at] == QLatin1Char(' ')) ? at + 1 : at;
        };
        if (whole == QLatin1String("b") || whole == QLatin1String("i")
            || whole == QLatin1String("b0") || whole == QLatin1String("i0")
            || whole == QLatin1String("ul") || whole == QLatin1String("ulnone")) {
            i = skipOneBlank(q);
        } else if (whole == QLatin1String("tab")) {
            out += QLatin1Char('\t');
            i = q;
        } else if (whole == QLatin1String("par")) {
            if (!out.isEmpty() && !out.endsWith(QLatin1Char('\r')) && !out.endsWith(QLatin1Char('\n')))
                out += QLatin1String("\r\n");
            i = skipOneBlank(q);
        } else {
            out += QLatin1Char('\\');
            ++i;
        }
    }
    text = out;
}

QString UtEscapeRtfText(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

void UtToAmericanSpelling(QString& text)
{
    // "Centred" first, or it would come out as "Centerd".
    static const struct { const char* from; const char* to; } table[] = {
        {"centred", "centered"}, {"Centred", "Centered"},
        {"colour", "color"},     {"Colour", "Color"},
        {"centre", "center"},    {"Centre", "Center"},
        {"Behaviour", "Behavior"}};
    for (const auto& e : table) {
        if (text.contains(QLatin1String(e.from)))
            text.replace(QLatin1String(e.from), QLatin1String(e.to));
    }
}
