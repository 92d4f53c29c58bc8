#include "model/stream/charset.h"

#include "model/stream/codepages.h"

#include "model/stream/ansel.h"

#include <QFile>

#include <cstring>
#include <iterator>

namespace {

constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

inline bool allAscii8(const uchar *p)
{
    quint64 v;
    std::memcpy(&v, p, 8);
    return (v & 0x8080808080808080ULL) == 0;
}

inline void widen8(const uchar *p, char16_t *o)
{
    for (int k = 0; k < 8; ++k)
        o[k] = p[k];
}

inline bool isCont(uchar b) { return (b & 0xC0) == 0x80; }

// Length of a valid UTF-8 sequence at p (n bytes available): 1-4, 0 when invalid,
// -1 when the bytes so far are a valid start but the sequence is cut off.
inline int utf8SequenceLength(const uchar *p, qsizetype n)
{
    const uchar b0 = p[0];
    if (b0 < 0x80)
        return 1;
    int len;
    uchar lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        if (b0 == 0xE0)
            lo = 0xA0;
        else if (b0 == 0xED)
            hi = 0x9F; // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        if (b0 == 0xF0)
            lo = 0x90;
        else if (b0 == 0xF4)
            hi = 0x8F;
    } else {
        return 0;
    }
    if (n < 2)
        return -1;
    if (p[1] < lo || p[1] > hi)
        return 0;
    for (int k = 2; k < len; ++k) {
        if (k >= n)
            return -1;
        if (!isCont(p[k]))
            return 0;
    }
    return len;
}

bool isValidUtf8(const uchar *p, qsizetype n)
{
    qsizetype i = 0;
    while (i < n) {
        if (i + 8 <= n && allAscii8(p + i)) {
            i += 8;
            continue;
        }
        const int len = utf8SequenceLength(p + i, n - i);
        if (len <= 0)
            return false;
        i += len;
    }
    return true;
}

QByteArray upperAlnum(QByteArrayView name)
{
    QByteArray key;
    key.reserve(name.size());
    for (char c : name) {
        if (c >= 'a' && c <= 'z')
            key.append(char(c - 'a' + 'A'));
        else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            key.append(c);
    }
    return key;
}

// Finds the value of the header's "1 CHAR" line in an 8-bit file. Stops at the first
// level-0 line after the header's own, or after `limit` bytes.
bool findCharLine(const uchar *p, qsizetype n, QByteArray *value, qint64 *lineNumber)
{
    qsizetype i = 0;
    qint64 line = 0;
    bool first = true;
    while (i < n) {
        qsizetype e = i;
        while (e < n && p[e] != '\n' && p[e] != '\r')
            ++e;
        ++line;
        qsizetype k = i;
        while (k < e && (p[k] == ' ' || p[k] == '\t'))
            ++k;
        qsizetype d = k;
        int level = 0;
        while (d < e && p[d] >= '0' && p[d] <= '9' && d - k < 3)
            level = level * 10 + (p[d++] - '0');
        if (d > k && d < e && (p[d] == ' ' || p[d] == '\t')) {
            if (level == 0 && !first)
                return false;
            while (d < e && (p[d] == ' ' || p[d] == '\t'))
                ++d;
            if (level == 1 && e - d >= 4 && QByteArrayView(reinterpret_cast<const char *>(p + d), 4)
                                                    .compare("CHAR", Qt::CaseInsensitive) == 0
                && (e - d == 4 || p[d + 4] == ' ' || p[d + 4] == '\t')) {
                qsizetype v = d + 4;
                while (v < e && (p[v] == ' ' || p[v] == '\t'))
                    ++v;
                qsizetype ve = e;
                while (ve > v && (p[ve - 1] == ' ' || p[ve - 1] == '\t'))
                    --ve;
                *value = QByteArray(reinterpret_cast<const char *>(p + v), ve - v);
                *lineNumber = line;
                return true;
            }
        }
        if (d > k)
            first = false;
        // One line end: CR LF, LF CR, CR or LF.
        if (e < n) {
            const uchar c = p[e];
            ++e;
            if (e < n && (p[e] == '\n' || p[e] == '\r') && p[e] != c)
                ++e;
        }
        i = e;
    }
    return false;
}

} // namespace

QString gedcomCharsetName(GedcomCharset charset)
{
    switch (charset) {
    case GedcomCharset::Ansel: return QStringLiteral("ANSEL");
    case GedcomCharset::Utf8: return QStringLiteral("UTF-8");
    case GedcomCharset::Utf16Le:
    case GedcomCharset::Utf16Be: return QStringLiteral("UNICODE");
    case GedcomCharset::Ansi: return QStringLiteral("ANSI");
    case GedcomCharset::Ascii: return QStringLiteral("ASCII");
    case GedcomCharset::Cp437: return QStringLiteral("IBMPC");
    case GedcomCharset::MacRoman: return QStringLiteral("MACINTOSH");
    case GedcomCharset::Unknown: break;
    }
    return QString();
}

GedcomCharset gedcomCharsetFromName(QByteArrayView name)
{
    const QByteArray key = upperAlnum(name);
    if (key == "ANSEL")
        return GedcomCharset::Ansel;
    if (key == "UTF8")
        return GedcomCharset::Utf8;
    if (key == "UNICODE" || key == "UTF16" || key == "UTF16LE" || key == "UCS2")
        return GedcomCharset::Utf16Le;
    if (key == "UTF16BE")
        return GedcomCharset::Utf16Be;
    if (key == "ANSI" || key == "IBMWINDOWS" || key == "WINDOWS" || key == "WINDOWS1252" || key == "CP1252"
        || key == "WIN1252" || key == "LATIN1" || key == "ISO88591" || key == "ISOLATIN1")
        return GedcomCharset::Ansi;
    if (key == "ASCII" || key == "USASCII")
        return GedcomCharset::Ascii;
    if (key == "IBMPC" || key == "IBM437" || key == "CP437" || key == "IBMDOS" || key == "DOS" || key == "MSDOS")
        return GedcomCharset::Cp437;
    if (key == "MACINTOSH" || key == "MACROMAN" || key == "MAC" || key == "XMACROMAN" || key == "APPLEROMAN")
        return GedcomCharset::MacRoman;
    return GedcomCharset::Unknown;
}

bool isUtf16(GedcomCharset charset)
{
    return charset == GedcomCharset::Utf16Le || charset == GedcomCharset::Utf16Be;
}

bool gedcomExportFormat(int index, GedcomCharset *charset, bool *withBom)
{
    static const struct {
        GedcomCharset charset;
        bool bom;
    } formats[] = {
        {GedcomCharset::Ansi, false},    {GedcomCharset::Utf16Le, true}, {GedcomCharset::Utf16Le, false},
        {GedcomCharset::Utf16Be, true},  {GedcomCharset::Utf16Be, false}, {GedcomCharset::Utf8, true},
        {GedcomCharset::Utf8, false},    {GedcomCharset::Ansel, false},   {GedcomCharset::Ascii, false},
    };
    const bool known = index >= 0 && index < int(std::size(formats));
    *charset = known ? formats[index].charset : GedcomCharset::Utf8;
    *withBom = known ? formats[index].bom : true;
    return known;
}

namespace {

// Fills in the CHAR value of a file whose charset came from its bytes, so that a reader
// can report a header that says otherwise.
void noteCharLine(GedcomCharsetDetection &d, const uchar *p, qsizetype n)
{
    const qsizetype limit = std::min<qsizetype>(n - d.bomLength, 1 << 20);
    const uchar *start = p + d.bomLength;
    QByteArray narrow;
    if (isUtf16(d.charset)) {
        const bool be = d.charset == GedcomCharset::Utf16Be;
        narrow.resize(limit / 2);
        for (qsizetype k = 0; k < limit / 2; ++k) {
            const uchar hi = start[2 * k + (be ? 0 : 1)];
            const uchar lo = start[2 * k + (be ? 1 : 0)];
            narrow[k] = char(hi == 0 ? lo : '?');
        }
        start = reinterpret_cast<const uchar *>(narrow.constData());
    }
    const qsizetype len = isUtf16(d.charset) ? narrow.size() : limit;
    findCharLine(start, len, &d.charValue, &d.charLineNumber);
}

} // namespace

GedcomCharsetDetection detectGedcomCharset(QByteArrayView bytes)
{
    GedcomCharsetDetection d;
    const auto *p = reinterpret_cast<const uchar *>(bytes.data());
    const qsizetype n = bytes.size();
    if (n == 0)
        return d;
    if (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) {
        d.charset = GedcomCharset::Utf8;
        d.source = GedcomCharsetDetection::Source::ByteOrderMark;
        d.bomLength = 3;
        noteCharLine(d, p, n);
        return d;
    }
    if (n >= 2 && ((p[0] == 0xFF && p[1] == 0xFE) || (p[0] == 0xFE && p[1] == 0xFF))) {
        d.charset = p[0] == 0xFF ? GedcomCharset::Utf16Le : GedcomCharset::Utf16Be;
        d.source = GedcomCharsetDetection::Source::ByteOrderMark;
        d.bomLength = 2;
        noteCharLine(d, p, n);
        return d;
    }
    // UTF-16 without a byte-order mark: GEDCOM text is mostly ASCII, so one byte of
    // nearly every pair is zero.
    if (n >= 2) {
        const qsizetype m = std::min<qsizetype>(n, 512) & ~qsizetype(1);
        qsizetype zeroEven = 0, zeroOdd = 0;
        for (qsizetype i = 0; i < m; i += 2) {
            zeroEven += p[i] == 0;
            zeroOdd += p[i + 1] == 0;
        }
        const qsizetype pairs = m / 2;
        if (zeroOdd * 4 >= pairs * 3 && zeroEven * 4 < pairs) {
            d.charset = GedcomCharset::Utf16Le;
            d.source = GedcomCharsetDetection::Source::ByteLayout;
            noteCharLine(d, p, n);
            return d;
        }
        if (zeroEven * 4 >= pairs * 3 && zeroOdd * 4 < pairs) {
            d.charset = GedcomCharset::Utf16Be;
            d.source = GedcomCharsetDetection::Source::ByteLayout;
            noteCharLine(d, p, n);
            return d;
        }
    }
    QByteArray value;
    qint64 lineNumber = 0;
    if (findCharLine(p, std::min<qsizetype>(n, 1 << 20), &value, &lineNumber)) {
        d.charValue = value;
        d.charLineNumber = lineNumber;
        GedcomCharset cs = gedcomCharsetFromName(value);
        if (isUtf16(cs))
            cs = GedcomCharset::Utf8; // an 8-bit file that says UNICODE is UTF-8 in practice
        if (cs != GedcomCharset::Unknown) {
            d.charset = cs;
            d.source = GedcomCharsetDetection::Source::CharLine;
            return d;
        }
        d.charValueUnknown = true;
    }
    d.charset = isValidUtf8(p, n) ? GedcomCharset::Utf8 : GedcomCharset::Ansi;
    d.source = GedcomCharsetDetection::Source::Content;
    return d;
}

int ConvertFileCharset(const QString &path, bool convert)
{
    Q_UNUSED(convert);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray head = file.read(512);
    if (head.isEmpty())
        return 1;
    const auto *p = reinterpret_cast<const uchar *>(head.constData());
    if (head.size() >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
        return 5;
    const GedcomCharsetDetection d = detectGedcomCharset(head.left(head.size() & ~1));
    if (d.charset == GedcomCharset::Utf16Le && d.source != GedcomCharsetDetection::Source::CharLine)
        return 3;
    if (d.charset == GedcomCharset::Utf16Be && d.source != GedcomCharsetDetection::Source::CharLine)
        return 4;
    return 2;
}

char16_t cp1252ToUnicode(uchar byte)
{
    return (byte >= 0x80 && byte < 0xA0) ? kCp1252High[byte - 0x80] : char16_t(byte);
}

int unicodeToCp1252(char16_t ch)
{
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF))
        return ch;
    for (int k = 0; k < 32; ++k) {
        if (kCp1252High[k] == ch)
            return 0x80 + k;
    }
    return -1;
}

qsizetype decodeUtf8(const uchar *in, qsizetype n, char16_t *out, bool final, qsizetype *consumed,
                     CharsetDecodeReport &report, qsizetype outBase)
{
    qsizetype i = 0, o = 0;
    while (i < n) {
        if (i + 8 <= n && allAscii8(in + i)) {
            widen8(in + i, out + o);
            i += 8;
            o += 8;
            continue;
        }
        const uchar b0 = in[i];
        if (b0 < 0x80) {
            out[o++] = b0;
            ++i;
            continue;
        }
        const int len = utf8SequenceLength(in + i, n - i);
        if (len == -1 && !final)
            break; // cut sequence: wait for the rest
        if (len <= 0) {
            // Not UTF-8: keep the byte as code page 1252 so that nothing is lost.
            report.noteBad(outBase + o);
            out[o++] = cp1252ToUnicode(b0);
            ++i;
            continue;
        }
        char32_t cp;
        if (len == 2) {
            cp = (char32_t(b0 & 0x1F) << 6) | (in[i + 1] & 0x3F);
        } else if (len == 3) {
            cp = (char32_t(b0 & 0x0F) << 12) | (char32_t(in[i + 1] & 0x3F) << 6) | (in[i + 2] & 0x3F);
        } else {
            cp = (char32_t(b0 & 0x07) << 18) | (char32_t(in[i + 1] & 0x3F) << 12)
                | (char32_t(in[i + 2] & 0x3F) << 6) | (in[i + 3] & 0x3F);
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out[o++] = char16_t(0xD800 + (cp >> 10));
            out[o++] = char16_t(0xDC00 + (cp & 0x3FF));
        } else {
            out[o++] = char16_t(cp);
        }
        i += len;
    }
    *consumed = i;
    return o;
}

qsizetype decodeCp1252(const uchar *in, qsizetype n, char16_t *out, qsizetype *consumed)
{
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        if (allAscii8(in + i)) {
            widen8(in + i, out + i);
        } else {
            for (int k = 0; k < 8; ++k)
                out[i + k] = cp1252ToUnicode(in[i + k]);
        }
    }
    for (; i < n; ++i)
        out[i] = cp1252ToUnicode(in[i]);
    *consumed = n;
    return n;
}

qsizetype decodeAscii(const uchar *in, qsizetype n, char16_t *out, qsizetype *consumed,
                      CharsetDecodeReport &report, qsizetype outBase)
{
    qsizetype i = 0;
    while (i < n) {
        if (i + 8 <= n && allAscii8(in + i)) {
            widen8(in + i, out + i);
            i += 8;
            continue;
        }
        const uchar b = in[i];
        if (b >= 0x80)
            report.noteBad(outBase + i);
        out[i] = cp1252ToUnicode(b);
        ++i;
    }
    *consumed = n;
    return n;
}

qsizetype decodeUtf16(const uchar *in, qsizetype n, bool bigEndian, char16_t *out, bool final,
                      qsizetype *consumed, CharsetDecodeReport &report, qsizetype outBase)
{
    qsizetype units = n / 2;
    if (bigEndian) {
        for (qsizetype k = 0; k < units; ++k)
            out[k] = char16_t((in[2 * k] << 8) | in[2 * k + 1]);
    } else {
        for (qsizetype k = 0; k < units; ++k)
            out[k] = char16_t(in[2 * k] | (in[2 * k + 1] << 8));
    }
    if (!final && units > 0 && out[units - 1] >= 0xD800 && out[units - 1] <= 0xDBFF)
        --units; // keep a high surrogate with its partner
    // A surrogate without its partner is no character: it becomes U+FFFD and
    // is reported with its line like an undecodable byte.
    for (qsizetype k = 0; k < units; ++k) {
        const char16_t c = out[k];
        if (c < 0xD800 || c > 0xDFFF)
            continue;
        if (c <= 0xDBFF && k + 1 < units && out[k + 1] >= 0xDC00 && out[k + 1] <= 0xDFFF) {
            ++k;
            continue;
        }
        out[k] = 0xFFFD;
        report.noteBad(outBase + k);
    }
    if (final && (n & 1)) {
        // A file cut in the middle of a unit: keep the last byte as a character.
        out[units] = in[n - 1];
        *consumed = n;
        return units + 1;
    }
    *consumed = units * 2;
    return units;
}

qsizetype decodeTable(const char16_t *high, const uchar *in, qsizetype n, char16_t *out, qsizetype *consumed)
{
    for (qsizetype i = 0; i < n; ++i)
        out[i] = in[i] < 0x80 ? char16_t(in[i]) : high[in[i] - 0x80];
    *consumed = n;
    return n;
}

qsizetype decodeBytes(GedcomCharset charset, const uchar *in, qsizetype n, char16_t *out, bool final,
                      qsizetype *consumed, CharsetDecodeReport &report, qsizetype outBase)
{
    switch (charset) {
    case GedcomCharset::Ansel: return decodeAnsel(in, n, out, final, consumed, report, outBase);
    case GedcomCharset::Utf16Le: return decodeUtf16(in, n, false, out, final, consumed, report, outBase);
    case GedcomCharset::Utf16Be: return decodeUtf16(in, n, true, out, final, consumed, report, outBase);
    case GedcomCharset::Ansi: return decodeCp1252(in, n, out, consumed);
    case GedcomCharset::Ascii: return decodeAscii(in, n, out, consumed, report, outBase);
    case GedcomCharset::Cp437: return decodeTable(kCodePage437High, in, n, out, consumed);
    case GedcomCharset::MacRoman: return decodeTable(kMacRomanHigh, in, n, out, consumed);
    case GedcomCharset::Utf8:
    case GedcomCharset::Unknown: break;
    }
    return decodeUtf8(in, n, out, final, consumed, report, outBase);
}

QString decodeGedcomText(GedcomCharset charset, QByteArrayView bytes, CharsetDecodeReport *report)
{
    CharsetDecodeReport local;
    CharsetDecodeReport &r = report ? *report : local;
    QString text(bytes.size() + 1, Qt::Uninitialized);
    qsizetype consumed = 0;
    const qsizetype len = decodeBytes(charset, reinterpret_cast<const uchar *>(bytes.data()), bytes.size(),
                                      reinterpret_cast<char16_t *>(text.data()), true, &consumed, r);
    text.truncate(len);
    if (r.combiningLeft)
        text = text.normalized(QString::NormalizationForm_C);
    return text;
}

namespace {

// The byte of a character in an 8-bit charset, -1 when it has none.
int byteOf8Bit(GedcomCharset charset, char16_t c)
{
    switch (charset) {
    case GedcomCharset::Ansi: return c < 0x80 ? int(c) : unicodeToCp1252(c);
    case GedcomCharset::Cp437: return unicodeToTableByte(kCodePage437High, c);
    case GedcomCharset::MacRoman: return unicodeToTableByte(kMacRomanHigh, c);
    default: return c < 0x80 ? int(c) : -1;
    }
}

// Writes one character (a code point, given as one or two units) in an 8-bit charset
// through the fallback: its full canonical decomposition, dropping marks that cannot be
// written, or "?" when its letter cannot be written.
void encode8BitFallback(GedcomCharset charset, QStringView ch, QByteArray &out, qint64 *unmappable)
{
    if (unmappable)
        ++*unmappable;
    const QString nfd = ch.toString().normalized(QString::NormalizationForm_D);
    QByteArray bytes;
    bool baseWritten = false;
    for (QChar c : nfd) {
        const int b = byteOf8Bit(charset, c.unicode());
        if (b >= 0) {
            bytes.append(char(b));
            if (c.category() != QChar::Mark_NonSpacing)
                baseWritten = true;
        } else if (c.category() != QChar::Mark_NonSpacing) {
            baseWritten = false;
            break;
        }
    }
    if (nfd != ch && baseWritten)
        out.append(bytes);
    else
        out.append('?');
}

void encode8Bit(GedcomCharset charset, QStringView text, QByteArray &out, qint64 *unmappable)
{
    const char16_t *p = text.utf16();
    const qsizetype n = text.size();
    // Fast path: every character has its byte.
    const qsizetype start = out.size();
    out.resize(start + n);
    char *o = out.data() + start;
    qsizetype i = 0;
    for (; i < n; ++i) {
        const char16_t c = p[i];
        const int b = byteOf8Bit(charset, c);
        if (b < 0)
            break;
        o[i] = char(b);
    }
    out.truncate(start + i);
    for (; i < n; ++i) {
        const char16_t c = p[i];
        if (c < 0x80) {
            out.append(char(c));
            continue;
        }
        if (charset != GedcomCharset::Ascii) {
            const int b = byteOf8Bit(charset, c);
            if (b >= 0) {
                out.append(char(b));
                continue;
            }
        }
        qsizetype len = 1;
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && p[i + 1] >= 0xDC00 && p[i + 1] <= 0xDFFF)
            len = 2;
        encode8BitFallback(charset, text.mid(i, len), out, unmappable);
        i += len - 1;
    }
}

} // namespace

void encodeGedcomText(GedcomCharset charset, QStringView text, QByteArray &out, qint64 *unmappable)
{
    switch (charset) {
    case GedcomCharset::Ansel:
        encodeAnsel(text, out, unmappable);
        return;
    case GedcomCharset::Ansi:
    case GedcomCharset::Ascii:
    case GedcomCharset::Cp437:
    case GedcomCharset::MacRoman:
        encode8Bit(charset, text, out, unmappable);
        return;
    case GedcomCharset::Utf16Le:
    case GedcomCharset::Utf16Be: {
        const bool be = charset == GedcomCharset::Utf16Be;
        const qsizetype start = out.size();
        out.resize(start + text.size() * 2);
        auto *o = reinterpret_cast<uchar *>(out.data()) + start;
        const char16_t *p = text.utf16();
        for (qsizetype k = 0; k < text.size(); ++k) {
            const char16_t c = p[k];
            o[2 * k + (be ? 1 : 0)] = uchar(c & 0xFF);
            o[2 * k + (be ? 0 : 1)] = uchar(c >> 8);
        }
        return;
    }
    case GedcomCharset::Utf8:
    case GedcomCharset::Unknown:
        break;
    }
    // UTF-8, written straight into the output; a lone surrogate becomes U+FFFD.
    const char16_t *p = text.utf16();
    const qsizetype n = text.size();
    const qsizetype start = out.size();
    out.resize(start + n * 3);
    auto *o = reinterpret_cast<uchar *>(out.data()) + start;
    qsizetype w = 0;
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = p[i];
        if (c < 0x80) {
            o[w++] = uchar(c);
            continue;
        }
        if (c < 0x800) {
            o[w++] = uchar(0xC0 | (c >> 6));
            o[w++] = uchar(0x80 | (c & 0x3F));
            continue;
        }
        if (c >= 0xD800 && c <= 0xDFFF) {
            if (c <= 0xDBFF && i + 1 < n && p[i + 1] >= 0xDC00 && p[i + 1] <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (p[++i] - 0xDC00);
                o[w++] = uchar(0xF0 | (c >> 18));
                o[w++] = uchar(0x80 | ((c >> 12) & 0x3F));
                o[w++] = uchar(0x80 | ((c >> 6) & 0x3F));
                o[w++] = uchar(0x80 | (c & 0x3F));
                continue;
            }
            c = 0xFFFD;
        }
        o[w++] = uchar(0xE0 | (c >> 12));
        o[w++] = uchar(0x80 | ((c >> 6) & 0x3F));
        o[w++] = uchar(0x80 | (c & 0x3F));
    }
    out.truncate(start + w);
}

QByteArray encodeGedcomText(GedcomCharset charset, QStringView text, qint64 *unmappable)
{
    QByteArray out;
    encodeGedcomText(charset, text, out, unmappable);
    return out;
}

QByteArray gedcomByteOrderMark(GedcomCharset charset)
{
    switch (charset) {
    case GedcomCharset::Utf8: return QByteArray("\xEF\xBB\xBF", 3);
    case GedcomCharset::Utf16Le: return QByteArray("\xFF\xFE", 2);
    case GedcomCharset::Utf16Be: return QByteArray("\xFE\xFF", 2);
    default: break;
    }
    return QByteArray();
}
