#include "model/stream/ansel.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSaveFile>

#include <cstring>

namespace {

struct AnselEntry
{
    uchar byte;
    char16_t ch;
    char kind; // 'S' spacing, 'C' combining, 'R' spacing, read only (never written)
    char16_t alternative; // another character also written as this byte, or 0
};

// ANSEL (ANSI Z39.47) with the GEDCOM additions (BE, BF, CD, CE, CF) and the two MARC
// additions that files in the wild use (C7 eszett, C8 euro).
constexpr AnselEntry kBuiltin[] = {
    {0xA1, 0x0141, 'S', 0}, // Ł
    {0xA2, 0x00D8, 'S', 0}, // Ø
    {0xA3, 0x0110, 'S', 0}, // Đ
    {0xA4, 0x00DE, 'S', 0}, // Þ
    {0xA5, 0x00C6, 'S', 0}, // Æ
    {0xA6, 0x0152, 'S', 0}, // Œ
    {0xA7, 0x02B9, 'S', 0}, // soft sign
    {0xA8, 0x00B7, 'S', 0}, // middle dot
    {0xA9, 0x266D, 'S', 0}, // music flat
    {0xAA, 0x00AE, 'S', 0}, // registered sign
    {0xAB, 0x00B1, 'S', 0}, // plus-minus
    {0xAC, 0x01A0, 'S', 0}, // Ơ
    {0xAD, 0x01AF, 'S', 0}, // Ư
    {0xAE, 0x02BC, 'S', 0}, // alif
    {0xB0, 0x02BB, 'S', 0}, // ayn
    {0xB1, 0x0142, 'S', 0}, // ł
    {0xB2, 0x00F8, 'S', 0}, // ø
    {0xB3, 0x0111, 'S', 0}, // đ
    {0xB4, 0x00FE, 'S', 0}, // þ
    {0xB5, 0x00E6, 'S', 0}, // æ
    {0xB6, 0x0153, 'S', 0}, // œ
    {0xB7, 0x02BA, 'S', 0}, // hard sign
    {0xB8, 0x0131, 'S', 0}, // dotless i
    {0xB9, 0x00A3, 'S', 0}, // pound sign
    {0xBA, 0x00F0, 'S', 0}, // eth
    {0xBC, 0x01A1, 'S', 0}, // ơ
    {0xBD, 0x01B0, 'S', 0}, // ư
    {0xBE, 0x25A1, 'S', 0}, // empty box
    {0xBF, 0x25A0, 'S', 0}, // black box
    {0xC0, 0x00B0, 'S', 0}, // degree sign
    {0xC1, 0x2113, 'S', 0}, // script small l
    {0xC2, 0x2117, 'S', 0}, // sound recording copyright
    {0xC3, 0x00A9, 'S', 0}, // copyright sign
    {0xC4, 0x266F, 'S', 0}, // music sharp
    {0xC5, 0x00BF, 'S', 0}, // inverted question mark
    {0xC6, 0x00A1, 'S', 0}, // inverted exclamation mark
    {0xC7, 0x00DF, 'R', 0}, // eszett (MARC position; written as CF)
    {0xC8, 0x20AC, 'S', 0}, // euro sign
    {0xCD, 0x0065, 'R', 0}, // midline e (read as e)
    {0xCE, 0x006F, 'R', 0}, // midline o (read as o)
    {0xCF, 0x00DF, 'S', 0}, // eszett
    {0xE0, 0x0309, 'C', 0}, // hook above
    {0xE1, 0x0300, 'C', 0}, // grave
    {0xE2, 0x0301, 'C', 0}, // acute
    {0xE3, 0x0302, 'C', 0}, // circumflex
    {0xE4, 0x0303, 'C', 0}, // tilde
    {0xE5, 0x0304, 'C', 0}, // macron
    {0xE6, 0x0306, 'C', 0}, // breve
    {0xE7, 0x0307, 'C', 0}, // dot above
    {0xE8, 0x0308, 'C', 0}, // diaeresis
    {0xE9, 0x030C, 'C', 0}, // caron
    {0xEA, 0x030A, 'C', 0}, // ring above
    {0xEB, 0xFE20, 'C', 0}, // ligature, left half
    {0xEC, 0xFE21, 'C', 0}, // ligature, right half
    {0xED, 0x0315, 'C', 0}, // comma above right
    {0xEE, 0x030B, 'C', 0}, // double acute
    {0xEF, 0x0310, 'C', 0}, // candrabindu
    {0xF0, 0x0327, 'C', 0}, // cedilla
    {0xF1, 0x0328, 'C', 0}, // ogonek
    {0xF2, 0x0323, 'C', 0}, // dot below
    {0xF3, 0x0324, 'C', 0}, // diaeresis below
    {0xF4, 0x0325, 'C', 0}, // ring below
    {0xF5, 0x0333, 'C', 0}, // double low line
    {0xF6, 0x0332, 'C', 0}, // low line
    {0xF7, 0x0326, 'C', 0}, // comma below
    {0xF8, 0x031C, 'C', 0}, // left half ring below
    {0xF9, 0x032E, 'C', 0}, // breve below
    {0xFA, 0xFE22, 'C', 0}, // double tilde, left half
    {0xFB, 0xFE23, 'C', 0}, // double tilde, right half
    {0xFE, 0x0313, 'C', 0}, // comma above
};

// The spacing form of a combining mark, for a mark that has no letter; 0 when none.
char16_t spacingForm(char16_t mark)
{
    switch (mark) {
    case 0x0300: return 0x0060;
    case 0x0301: return 0x00B4;
    case 0x0302: return 0x005E;
    case 0x0303: return 0x007E;
    case 0x0304: return 0x00AF;
    case 0x0306: return 0x02D8;
    case 0x0307: return 0x02D9;
    case 0x0308: return 0x00A8;
    case 0x030A: return 0x02DA;
    case 0x030B: return 0x02DD;
    case 0x030C: return 0x02C7;
    case 0x0327: return 0x00B8;
    case 0x0328: return 0x02DB;
    case 0x0332: return 0x005F;
    case 0x0333: return 0x2017;
    default: break;
    }
    return 0;
}

QMutex g_activeMutex;
std::shared_ptr<const AnselTables> g_active;

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Reads `digits` hex digits at p; -1 when one is not a hex digit.
int readHex(const char *p, int digits)
{
    int v = 0;
    for (int k = 0; k < digits; ++k) {
        const int h = hexValue(p[k]);
        if (h < 0)
            return -1;
        v = v * 16 + h;
    }
    return v;
}

void appendHex(QByteArray &out, int value, int digits)
{
    static const char hex[] = "0123456789ABCDEF";
    for (int k = digits - 1; k >= 0; --k)
        out.append(hex[(value >> (4 * k)) & 0xF]);
}

QString recordError(const char *file, qsizetype record, const char *what)
{
    return QStringLiteral("%1: record %2: %3").arg(QLatin1String(file)).arg(record + 1).arg(QLatin1String(what));
}

} // namespace

void AnselTables::buildBuiltin()
{
    for (int b = 0; b < 128; ++b)
        m_toUnicode[b] = char16_t(b);
    for (const AnselEntry &e : kBuiltin) {
        m_toUnicode[e.byte] = e.ch;
        m_combining[e.byte] = e.kind == 'C';
        m_readOnly[e.byte] = e.kind == 'R';
        m_alternative[e.byte] = e.alternative;
    }
    // One mark on an ASCII letter: whatever precomposed character Unicode has for it.
    for (int mark = 0xE0; mark <= 0xFF; ++mark) {
        if (!m_combining[mark])
            continue;
        for (int base = 'A'; base <= 'z'; ++base) {
            if (!((base >= 'A' && base <= 'Z') || (base >= 'a' && base <= 'z')))
                continue;
            const QChar pair[2] = {QChar(base), QChar(m_toUnicode[mark])};
            const QString nfc = QString(pair, 2).normalized(QString::NormalizationForm_C);
            if (nfc.size() == 1)
                m_composed[size_t(mark - 0xE0) * 128 + base] = nfc.at(0).unicode();
        }
    }
    buildReverse();
}

void AnselTables::buildReverse()
{
    m_fromUnicode.clear();
    m_fromComposed.clear();
    for (int b = 0x80; b < 256; ++b) {
        const char16_t ch = m_toUnicode[b];
        if (ch >= 0x80 && !m_readOnly[b] && !m_fromUnicode.contains(ch))
            m_fromUnicode.insert(ch, uchar(b));
        const char16_t alt = m_alternative[b];
        if (alt >= 0x80 && !m_fromUnicode.contains(alt))
            m_fromUnicode.insert(alt, uchar(b));
    }
    for (int mark = 0xE0; mark <= 0xFF; ++mark) {
        for (int base = 0; base < 128; ++base) {
            const char16_t c = m_composed[size_t(mark - 0xE0) * 128 + base];
            if (c && !m_fromComposed.contains(c))
                m_fromComposed.insert(c, quint16((mark << 8) | base));
        }
    }
}

std::shared_ptr<const AnselTables> AnselTables::builtin()
{
    static const std::shared_ptr<const AnselTables> tables = [] {
        std::shared_ptr<AnselTables> t(new AnselTables);
        t->buildBuiltin();
        return std::shared_ptr<const AnselTables>(t);
    }();
    return tables;
}

std::shared_ptr<const AnselTables> AnselTables::active()
{
    {
        QMutexLocker lock(&g_activeMutex);
        if (g_active)
            return g_active;
    }
    return builtin();
}

void AnselTables::setActive(std::shared_ptr<const AnselTables> tables)
{
    QMutexLocker lock(&g_activeMutex);
    g_active = std::move(tables);
}

int AnselTables::fromUnicode(char16_t ch) const
{
    if (ch < 0x80)
        return ch;
    const auto it = m_fromUnicode.constFind(ch);
    return it == m_fromUnicode.constEnd() ? -1 : int(it.value());
}

bool AnselTables::decompose(char16_t ch, uchar *mark, uchar *base) const
{
    const auto it = m_fromComposed.constFind(ch);
    if (it == m_fromComposed.constEnd())
        return false;
    *mark = uchar(it.value() >> 8);
    *base = uchar(it.value() & 0xFF);
    return true;
}

QByteArray AnselTables::asmRecords() const
{
    QByteArray out;
    for (int b = 0x80; b < 256; ++b) {
        if (!m_toUnicode[b])
            continue;
        appendHex(out, b, 2);
        out.append(' ');
        appendHex(out, m_toUnicode[b], 4);
        out.append(' ');
        out.append(m_combining[b] ? 'C' : (m_readOnly[b] ? 'R' : 'S'));
        out.append(' ');
        appendHex(out, m_alternative[b], 4);
        out.append('\n');
    }
    return out;
}

QByteArray AnselTables::asm2Records() const
{
    QByteArray out;
    for (int mark = 0xE0; mark <= 0xFF; ++mark) {
        for (int base = 0; base < 128; ++base) {
            const char16_t c = m_composed[size_t(mark - 0xE0) * 128 + base];
            if (!c)
                continue;
            appendHex(out, mark, 2);
            appendHex(out, base, 2);
            out.append(' ');
            appendHex(out, c, 4);
            out.append(" 0000\n");
        }
    }
    return out;
}

std::shared_ptr<const AnselTables> AnselTables::fromRecords(QByteArrayView asmDat, QByteArrayView asm2Dat,
                                                            QString *error)
{
    auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return std::shared_ptr<const AnselTables>();
    };
    if (asmDat.isEmpty() || asmDat.size() % recordSize != 0)
        return fail(QStringLiteral("asm.dat: size %1 is not a whole number of %2-byte records")
                        .arg(asmDat.size())
                        .arg(recordSize));
    if (asm2Dat.size() % recordSize != 0)
        return fail(QStringLiteral("asm2.dat: size %1 is not a whole number of %2-byte records")
                        .arg(asm2Dat.size())
                        .arg(recordSize));
    std::shared_ptr<AnselTables> t(new AnselTables);
    for (int b = 0; b < 128; ++b)
        t->m_toUnicode[b] = char16_t(b);
    // asm.dat: "HH UUUU K AAAA\n"
    for (qsizetype r = 0; r < asmDat.size() / recordSize; ++r) {
        const char *p = asmDat.data() + r * recordSize;
        if (p[2] != ' ' || p[7] != ' ' || p[9] != ' ' || p[14] != '\n')
            return fail(recordError("asm.dat", r, "bad layout"));
        const int byte = readHex(p, 2);
        const int ch = readHex(p + 3, 4);
        const int alt = readHex(p + 10, 4);
        const char kind = p[8];
        if (byte < 0x80 || ch <= 0 || alt < 0)
            return fail(recordError("asm.dat", r, "bad number"));
        if (kind != 'S' && kind != 'C' && kind != 'R')
            return fail(recordError("asm.dat", r, "kind must be S, C or R"));
        if (kind == 'C' && byte < 0xE0)
            return fail(recordError("asm.dat", r, "combining bytes must lie in E0-FF"));
        if (t->m_toUnicode[byte])
            return fail(recordError("asm.dat", r, "byte defined twice"));
        t->m_toUnicode[byte] = char16_t(ch);
        t->m_combining[byte] = kind == 'C';
        t->m_readOnly[byte] = kind == 'R';
        t->m_alternative[byte] = char16_t(alt);
    }
    // asm2.dat: "MMBB UUUU RRRR\n" (RRRR reserved)
    for (qsizetype r = 0; r < asm2Dat.size() / recordSize; ++r) {
        const char *p = asm2Dat.data() + r * recordSize;
        if (p[4] != ' ' || p[9] != ' ' || p[14] != '\n')
            return fail(recordError("asm2.dat", r, "bad layout"));
        const int mark = readHex(p, 2);
        const int base = readHex(p + 2, 2);
        const int ch = readHex(p + 5, 4);
        if (mark < 0 || base < 0 || ch <= 0 || readHex(p + 10, 4) < 0)
            return fail(recordError("asm2.dat", r, "bad number"));
        if (!t->m_combining[mark])
            return fail(recordError("asm2.dat", r, "first byte is not a combining byte of asm.dat"));
        if (base >= 0x80)
            return fail(recordError("asm2.dat", r, "letter byte must be ASCII"));
        t->m_composed[size_t(mark - 0xE0) * 128 + base] = char16_t(ch);
    }
    t->buildReverse();
    return t;
}

std::shared_ptr<const AnselTables> AnselTables::loadFolder(const QString &folder, QString *error)
{
    QByteArray data[2];
    const char *names[2] = {"asm.dat", "asm2.dat"};
    for (int k = 0; k < 2; ++k) {
        QFile f(QDir(folder).filePath(QLatin1String(names[k])));
        if (!f.open(QIODevice::ReadOnly)) {
            if (error)
                *error = QStringLiteral("%1: %2").arg(f.fileName(), f.errorString());
            return nullptr;
        }
        if (f.size() > (1 << 20)) {
            if (error)
                *error = QStringLiteral("%1: file too large").arg(f.fileName());
            return nullptr;
        }
        data[k] = f.readAll();
    }
    return fromRecords(data[0], data[1], error);
}

bool AnselTables::writeFolder(const QString &folder, QString *error) const
{
    const QByteArray data[2] = {asmRecords(), asm2Records()};
    const char *names[2] = {"asm.dat", "asm2.dat"};
    for (int k = 0; k < 2; ++k) {
        QSaveFile f(QDir(folder).filePath(QLatin1String(names[k])));
        if (!f.open(QIODevice::WriteOnly) || f.write(data[k]) != data[k].size() || !f.commit()) {
            if (error)
                *error = QStringLiteral("%1: %2").arg(f.fileName(), f.errorString());
            return false;
        }
    }
    return true;
}

qsizetype decodeAnsel(const uchar *in, qsizetype n, char16_t *out, bool final, qsizetype *consumed,
                      CharsetDecodeReport &report, qsizetype outBase)
{
    const std::shared_ptr<const AnselTables> tables = AnselTables::active();
    const AnselTables &t = *tables;
    qsizetype i = 0, o = 0;
    auto spacing = [&](uchar b) -> char16_t {
        const char16_t c = t.toUnicode(b);
        if (c)
            return c;
        // Not an ANSEL byte: most such files were really written in code page 1252.
        report.noteBad(outBase + o);
        return cp1252ToUnicode(b);
    };
    while (i < n) {
        if (i + 8 <= n) {
            quint64 v;
            std::memcpy(&v, in + i, 8);
            if ((v & 0x8080808080808080ULL) == 0) {
                for (int k = 0; k < 8; ++k)
                    out[o + k] = in[i + k];
                i += 8;
                o += 8;
                continue;
            }
        }
        const uchar b = in[i];
        if (b < 0x80) {
            out[o++] = b;
            ++i;
            continue;
        }
        if (!t.isCombining(b)) {
            out[o++] = spacing(b);
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < n && t.isCombining(in[j]))
            ++j;
        if (j == n && !final)
            break; // the letter is in the next block
        const bool hasBase = j < n && in[j] >= 0x20 && in[j] != 0x7F;
        if (hasBase) {
            const uchar base = in[j];
            if (j - i == 1) {
                const char16_t c = t.composed(b, base);
                if (c) {
                    out[o++] = c;
                    i = j + 1;
                    continue;
                }
            }
            out[o++] = base < 0x80 ? char16_t(base) : spacing(base);
            for (qsizetype k = i; k < j; ++k)
                out[o++] = t.toUnicode(in[k]);
            report.combiningLeft = true;
        } else {
            // Marks without a letter (before a line end or at the end of the file): their
            // spacing forms, so that they do not compose with the character before.
            for (qsizetype k = i; k < j; ++k) {
                const char16_t mark = t.toUnicode(in[k]);
                const char16_t sp = spacingForm(mark);
                out[o++] = sp ? sp : mark;
                if (!sp)
                    report.combiningLeft = true;
            }
        }
        i = hasBase ? j + 1 : j;
    }
    *consumed = i;
    return o;
}

namespace {

inline bool isMarkChar(char16_t c)
{
    return c >= 0x0300
        && (isAnselCombiningMark(c) || QChar::category(char32_t(c)) == QChar::Mark_NonSpacing);
}

} // namespace

void encodeAnsel(QStringView text, QByteArray &out, qint64 *unmappable)
{
    const std::shared_ptr<const AnselTables> tables = AnselTables::active();
    const AnselTables &t = *tables;
    const char16_t *p = text.utf16();
    const qsizetype n = text.size();
    out.reserve(out.size() + n);
    qsizetype i = 0;
    while (i < n) {
        const char16_t c = p[i];
        // A cluster: one letter (or a lone mark) and the marks that follow it.
        qsizetype j = i + 1;
        if (c >= 0xD800 && c <= 0xDBFF && j < n && p[j] >= 0xDC00 && p[j] <= 0xDFFF)
            ++j;
        const qsizetype baseEnd = j;
        while (j < n && isMarkChar(p[j]))
            ++j;
        if (c < 0x80 && j == i + 1) {
            out.append(char(c));
            i = j;
            continue;
        }
        if (j == i + 1) {
            const int b = t.fromUnicode(c);
            if (b >= 0) {
                out.append(char(b)); // a spacing character, or a lone mark
                i = j;
                continue;
            }
            uchar mark, base;
            if (t.decompose(c, &mark, &base)) {
                out.append(char(mark));
                out.append(char(base));
                i = j;
                continue;
            }
        }
        // General case: decompose fully, write the marks first, then the letter.
        const QString nfd = text.mid(i, j - i).toString().normalized(QString::NormalizationForm_D);
        QByteArray marks;
        bool lost = false;
        qsizetype k = 0;
        int baseByte = -1;
        if (!nfd.isEmpty() && !isMarkChar(nfd.at(0).unicode())) {
            const char16_t bc = nfd.at(0).unicode();
            const int b = t.fromUnicode(bc);
            if (b >= 0 && (b < 0x80 || !t.isCombining(uchar(b))) && !(bc >= 0xD800 && bc <= 0xDFFF))
                baseByte = b;
            k = 1;
            while (k < nfd.size() && !isMarkChar(nfd.at(k).unicode()))
                ++k; // a letter that decomposed into two letters cannot be written
            if (k > 1)
                baseByte = -1;
        }
        for (; k < nfd.size(); ++k) {
            const int b = t.fromUnicode(nfd.at(k).unicode());
            if (b >= 0x80 && t.isCombining(uchar(b)))
                marks.append(char(b));
            else
                lost = true;
        }
        const bool hasBase = !nfd.isEmpty() && !isMarkChar(nfd.at(0).unicode());
        if (hasBase && baseByte < 0) {
            out.append('?');
            lost = true;
        } else {
            out.append(marks);
            if (hasBase)
                out.append(char(baseByte));
        }
        if (lost && unmappable)
            ++*unmappable;
        Q_UNUSED(baseEnd);
        i = j;
    }
}
