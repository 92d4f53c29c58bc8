#include "richtext/kwtsyntax.h"

namespace {

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool IsBreak(QChar c)
{
    return c == u'\r' || c == u'\n';
}

const char *const kStyleNames[] = {
    "hdg1",     "hdg2",      "seclabel",   "secdata",       "hdg3",        "sublabel",
    "subdata",  "caption",   "indexhdg",   "indexline",     "book_title",  "book_subtitle",
    "book_author", "book_publication", "book_toc_hdg", "book_toc_line",
};

int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

} // namespace

qsizetype KwtTagEnd(QStringView text, qsizetype pos, bool lineBound)
{
    bool quoted = false;
    for (qsizetype i = pos + 1; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (lineBound && (c == u'\r' || c == u'\n'))
            return -1;
        if (quoted) {
            if (c == u'\\')
                ++i;
            else if (c == u'"')
                quoted = false;
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u'>') {
            return i + 1;
        }
    }
    return -1;
}

bool SplitKwtParams(QStringView text, qsizetype pos, int maxParams, std::vector<KwtParam> &params,
                    qsizetype *end)
{
    params.clear();
    const qsizetype n = text.size();
    bool expectParam = true;
    while (true) {
        while (pos < n && IsBlank(text[pos]))
            ++pos;
        if (pos >= n || IsBreak(text[pos]))
            return false;
        const QChar c = text[pos];
        if (c == u'>') {
            if (end)
                *end = pos + 1;
            return true;
        }
        if (c == u',') {
            if (expectParam)
                params.push_back(KwtParam());
            expectParam = true;
            ++pos;
            continue;
        }
        KwtParam param;
        if (c == u'"') {
            param.quoted = true;
            ++pos;
            QString value;
            bool closed = false;
            while (pos < n) {
                const QChar d = text[pos];
                if (IsBreak(d))
                    return false;
                if (d == u'\\') {
                    if (pos + 1 < n && !IsBreak(text[pos + 1]))
                        value += text[pos + 1];
                    else if (pos + 1 < n)
                        return false;
                    pos += 2;
                    continue;
                }
                if (d == u'"') {
                    closed = true;
                    ++pos;
                    break;
                }
                value += d;
                ++pos;
            }
            if (!closed)
                return false;
            param.value = value;
        } else {
            const qsizetype start = pos;
            while (pos < n && !IsBlank(text[pos]) && text[pos] != u',' && text[pos] != u'>' && !IsBreak(text[pos]))
                ++pos;
            param.value = text.mid(start, pos - start).toString();
        }
        params.push_back(param);
        if (int(params.size()) > maxParams)
            return false;
        expectParam = false;
    }
}

QString UnescapeKwtParam(QStringView raw)
{
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] == u'\\') {
            if (++i < raw.size())
                out += raw[i];
            continue;
        }
        out += raw[i];
    }
    return out;
}

int KwtParamNumber(const KwtParam &param)
{
    QStringView v = param.value;
    if (v.startsWith(u'"'))
        v = v.mid(1);
    qsizetype i = 0;
    bool negative = false;
    if (i < v.size() && (v[i] == u'-' || v[i] == u'+')) {
        negative = v[i] == u'-';
        ++i;
    }
    qint64 number = 0;
    bool any = false;
    while (i < v.size() && v[i].isDigit() && v[i].unicode() < 128) {
        number = number * 10 + (v[i].unicode() - '0');
        if (number > 0x7fffffff)
            number = 0x7fffffff;
        any = true;
        ++i;
    }
    if (!any)
        return 0;
    return int(negative ? -number : number);
}

int GetKwtStyleIndex(const QString &name)
{
    for (int i = 0; i < int(sizeof(kStyleNames) / sizeof(kStyleNames[0])); ++i)
        if (name.compare(QLatin1String(kStyleNames[i]), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool ParseKwtColour(QStringView text, ColorRef *colour)
{
    if (text.size() != 6)
        return false;
    int bytes[3];
    for (int i = 0; i < 3; ++i) {
        const int hi = HexDigit(text[2 * i]);
        const int lo = HexDigit(text[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        bytes[i] = hi * 16 + lo;
    }
    *colour = Rgb(bytes[0], bytes[1], bytes[2]);
    return true;
}

bool ParseKwtSizeChange(QStringView text, int *halfPoints)
{
    qsizetype i = 0;
    int sign = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        sign = text[i] == u'-' ? -1 : 1;
        ++i;
    }
    qint64 whole = 0;
    bool digits = false;
    while (i < text.size() && text[i].unicode() >= '0' && text[i].unicode() <= '9') {
        whole = qMin<qint64>(whole * 10 + (text[i].unicode() - '0'), 100000);
        digits = true;
        ++i;
    }
    double fraction = 0;
    bool decimal = false;
    if (i < text.size() && text[i] == u'.') {
        decimal = true;
        ++i;
        double scale = 0.1;
        while (i < text.size() && text[i].unicode() >= '0' && text[i].unicode() <= '9') {
            fraction += (text[i].unicode() - '0') * scale;
            scale /= 10;
            digits = true;
            ++i;
        }
    }
    if (!digits || i != text.size())
        return false;
    const int change = decimal ? int((double(whole) + fraction) * 2 + 0.5) : int(whole * 2);
    if (change != 0 && sign == 0)
        return false;
    *halfPoints = sign < 0 ? -change : change;
    return true;
}

int CountKwtWidths(QStringView widths)
{
    return int(widths.count(u'|')) + 1;
}

bool ParseKwtWidths(QStringView widths, std::vector<CFdColWidth> &out)
{
    out.clear();
    const auto entries = widths.split(u'|');
    for (QStringView entry : entries) {
        entry = entry.trimmed();
        CFdColWidth width;
        if (entry.isEmpty()) {
            out.push_back(width);
            continue;
        }
        if (entry.compare(u"auto", Qt::CaseInsensitive) == 0) {
            width.kind = 5;
            out.push_back(width);
            continue;
        }
        qsizetype i = 0;
        qint64 whole = 0;
        bool digits = false;
        while (i < entry.size() && entry[i].unicode() >= '0' && entry[i].unicode() <= '9') {
            whole = qMin<qint64>(whole * 10 + (entry[i].unicode() - '0'), 100000000);
            digits = true;
            ++i;
        }
        int thousandths = 0;
        if (i < entry.size() && entry[i] == u'.') {
            ++i;
            int scale = 100;
            while (i < entry.size() && entry[i].unicode() >= '0' && entry[i].unicode() <= '9') {
                thousandths += (entry[i].unicode() - '0') * scale;
                scale /= 10;
                digits = true;
                ++i;
            }
        }
        if (!digits)
            return false;
        const QStringView unit = entry.mid(i).trimmed();
        if (unit.isEmpty()) {
            width.kind = 1;
            width.value = int(whole);
        } else if (unit.compare(u"em", Qt::CaseInsensitive) == 0) {
            width.kind = 2;
            width.value = int(qMin<qint64>(whole * 1000 + thousandths, 0x7fffffff));
        } else if (unit.compare(u"tab", Qt::CaseInsensitive) == 0) {
            width.kind = 3;
            width.value = int(whole);
        } else if (unit == u"%") {
            width.kind = 4;
            width.value = int(qMin<qint64>(whole * 1000 + thousandths, 0x7fffffff));
        } else {
            return false;
        }
        out.push_back(width);
    }
    return true;
}

int KwtLineBreakLength(QStringView text, qsizetype pos)
{
    if (pos >= text.size())
        return 0;
    const QChar c = text[pos];
    if (c != u'\r' && c != u'\n')
        return 0;
    if (pos + 1 < text.size()) {
        const QChar d = text[pos + 1];
        if ((c == u'\r' && d == u'\n') || (c == u'\n' && d == u'\r'))
            return 2;
    }
    return 1;
}

qsizetype SkipKwtTag(QStringView text, qsizetype pos)
{
    const qsizetype close = text.indexOf(u'>', pos);
    return close < 0 ? text.size() : close + 1;
}

qsizetype SkipKwtTagQuoted(QStringView text, qsizetype pos)
{
    bool inQuote = false;
    for (qsizetype i = pos + 1; i < text.size(); ++i) {
        const QChar c = text[i];
        if (inQuote) {
            if (c == u'\\')
                ++i;
            else if (c == u'"')
                inQuote = false;
            else if (IsBreak(c))
                inQuote = false;
        } else if (c == u'"') {
            inQuote = true;
        } else if (c == u'>') {
            return i + 1;
        }
    }
    return text.size();
}

KwtParaPrefix ClassifyKwtParagraph(QStringView text, qsizetype *pos)
{
    KwtParaPrefix prefix;
    qsizetype p = *pos;
    const qsizetype n = text.size();
    bool alignRead = false;
    std::vector<KwtParam> params;
    while (p < n) {
        const QStringView rest = text.mid(p);
        if (text[p] == u'>' && !alignRead) {
            ++prefix.level;
            ++p;
            prefix.consumedAny = true;
            continue;
        }
        if (rest.startsWith(u"<align=")) {
            qsizetype end = 0;
            if (!SplitKwtParams(text, p + 7, 1, params, &end) || params.size() != 1)
                break;
            const QString &v = params[0].value;
            static const char16_t letters[] = u"lrcj";
            int align = -1;
            for (int i = 0; i < 4; ++i)
                if (v.size() == 1 && v[0] == QChar(letters[i]))
                    align = i;
            if (align < 0)
                break;
            prefix.alignment = align;
            alignRead = true;
            prefix.consumedAny = true;
            p = end;
            continue;
        }
        if (rest.startsWith(u"<indent=")) {
            qsizetype end = 0;
            if (!SplitKwtParams(text, p + 8, 2, params, &end))
                break;
            prefix.level = params.size() > 0 && !params[0].quoted ? KwtParamNumber(params[0]) : 0;
            prefix.firstIndent = params.size() > 1 && !params[1].quoted ? KwtParamNumber(params[1]) : 0;
            prefix.consumedAny = true;
            p = end;
            continue;
        }
        if (rest.startsWith(u"<table") && rest.size() > 6 && (rest[6] == u'=' || rest[6] == u'>')) {
            prefix.kind = kKwtTable;
            break;
        }
        if (rest.startsWith(u"<body-indent=")) {
            prefix.kind = kKwtBodyIndent;
            break;
        }
        if (rest.startsWith(u"<tocline>")) {
            prefix.kind = kKwtTocLine;
            break;
        }
        if (text[p] == u'*') {
            prefix.bullet = 1;
            ++p;
            if (p < n && text[p] == u' ')
                ++p;
            prefix.consumedAny = true;
            break;
        }
        if (rest.startsWith(u"<bullet>")) {
            prefix.bullet = 2;
            p += 8;
            prefix.consumedAny = true;
            break;
        }
        break;
    }
    *pos = p;
    return prefix;
}
