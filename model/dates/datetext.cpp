#include "model/dates/datetext.h"

using namespace DateText;

namespace {

// GEDCOM 5.5.1 spells the French escape "@#DFRENCH R@"; "@#DFRENCH@", which
// our earlier files wrote, is read as well.
const char *const kEscapes[4] = {nullptr, "@#DJULIAN@", "@#DHEBREW@", "@#DFRENCH R@"};
const char *const kLongPrefix[4] = {"", "[Julian] ", "[Hebrew] ", "[French] "};
const char *const kShortPrefix[4] = {"", "[J] ", "[H] ", "[F] "};
const char *const kWeekdays[8] = {"", "Sunday", "Monday", "Tuesday", "Wednesday",
                                  "Thursday", "Friday", "Saturday"};

void appendPadded(QString &out, int value, int width)
{
    out += QString::number(value).rightJustified(width, QLatin1Char('0'));
}

// Decimal digits appended without a temporary string (a save writes a
// date for most facts).
void appendNumber(QString &out, int value)
{
    char16_t buf[12];
    int k = 12;
    const bool negative = value < 0;
    unsigned n = negative ? 0u - unsigned(value) : unsigned(value);
    do {
        buf[--k] = char16_t(u'0' + n % 10);
        n /= 10;
    } while (n);
    if (negative)
        buf[--k] = u'-';
    out.append(reinterpret_cast<const QChar *>(buf + k), 12 - k);
}

void appendTwoDigits(QString &out, int value)
{
    out += QChar(u'0' + (value / 10) % 10);
    out += QChar(u'0' + value % 10);
}

// Reads a run of digits ending at `end` (backwards). Returns the start; value -1
// when there are none or too many.
const QChar *digitsBefore(const QChar *begin, const QChar *end, int &value)
{
    const QChar *s = end;
    while (s > begin && isDigit(s[-1].unicode()))
        --s;
    value = -1;
    if (s == end || end - s > 9)
        return s;
    int v = 0;
    for (const QChar *p = s; p < end; ++p)
        v = v * 10 + digitValue(p->unicode());
    value = v;
    return s;
}

// Drops a trailing "B.C.", "BC." or "BC" (with at least one character before it).
// caseInsensitive: also "b.c." etc. (typed text); otherwise the "B" must be a
// capital and "BC" must be all capitals.
bool stripBc(const QChar *b, const QChar *&e, bool caseInsensitive)
{
    const qsizetype n = e - b;
    auto isB = [&](QChar c) { return c == u'B' || (caseInsensitive && c == u'b'); };
    auto isC = [&](QChar c, bool anyCase) { return c == u'C' || ((anyCase || caseInsensitive) && c == u'c'); };
    qsizetype cut = 0;
    if (n >= 5 && isB(e[-4]) && e[-3] == u'.' && isC(e[-2], true) && e[-1] == u'.')
        cut = 4;
    else if (n >= 4 && isB(e[-3]) && isC(e[-2], true) && e[-1] == u'.')
        cut = 3;
    else if (n >= 3 && isB(e[-2]) && isC(e[-1], false))
        cut = 2;
    if (!cut)
        return false;
    e -= cut;
    while (e > b && isBlank(e[-1].unicode()))
        --e;
    return true;
}

} // namespace

// ---------------------------------------------------------------- writers

void DTDate::ToGedcom(QString &out) const
{
    if (empty)
        return;
    const unsigned cal = calendar;
    if (cal >= 1 && cal <= 3) {
        out += QLatin1String(kEscapes[cal]);
        out += QLatin1Char(' ');
    }
    if (day) {
        appendNumber(out, day);
        out += QLatin1Char(' ');
    }
    const DTMonthTable *table = DateTables::forCalendar(cal > 3 ? 0 : cal);
    if (month && month <= table->count) {
        out += QLatin1String(table->abbrevs[month]);
        out += QLatin1Char(' ');
    }
    // Dual years and B.C. are GEDCOM forms of the Gregorian and Julian years
    // (unknown calendars are written as Gregorian); Hebrew and French years
    // have neither.
    const bool yearMarks = cal != 2 && cal != 3;
    if (yearMarks && dual && year > 0) {
        appendNumber(out, year - 1);
        out += QLatin1Char('/');
        appendTwoDigits(out, year % 100);
    } else {
        appendNumber(out, year);
    }
    if (yearMarks && bc)
        out += QLatin1String(" B.C.");
}

bool DTDate::ToIso(QString &out) const
{
    if (empty || calendar != 0 || year == 0)
        return false;
    out += bc ? QLatin1Char('-') : QLatin1Char('+');
    appendPadded(out, year, 4);
    if (month >= 1 && month <= 12) {
        out += QLatin1Char('-');
        appendPadded(out, month, 2);
        if (day >= 1 && day <= 31) {
            out += QLatin1Char('-');
            appendPadded(out, day, 2);
        }
    }
    return true;
}

bool DTDate::FromIso(QStringView &text)
{
    Clear();
    const QChar *p = text.data();
    const QChar *e = p + text.size();
    if (p == e || (*p != u'+' && *p != u'-'))
        return false;
    const bool isBc = *p == u'-';
    ++p;
    auto readNumber = [&](int &v, int maxDigits) {
        const QChar *s = p;
        v = 0;
        while (p < e && p - s < maxDigits && isDigit(p->unicode()))
            v = v * 10 + digitValue((p++)->unicode());
        return p > s;
    };
    int y = 0, m = 0, d = 0;
    if (!readNumber(y, 5) || y == 0 || y > 9999)
        return false;
    if (p + 1 < e && *p == u'-' && isDigit(p[1].unicode())) {
        ++p;
        if (!readNumber(m, 2) || m > 12)
            return false;
        if (p + 1 < e && *p == u'-' && isDigit(p[1].unicode())) {
            ++p;
            if (!readNumber(d, 2) || d > 31)
                return false;
        }
    }
    if (p < e && *p == u'T') {
        while (p < e && *p != u'/')
            ++p;
    }
    *this = make(d, m, y, isBc);
    text = QStringView(p, e);
    return true;
}

QString &DTDate::Format(QString &out, int style) const
{
    out.clear();
    if (empty)
        return out;
    const DateSettings &s = dateSettings();
    if (style == 3) {
        appendPadded(out, year, 4);
        if (bc)
            out += QLatin1String(" B.C.");
        return out;
    }
    const unsigned cal = calendar;
    const bool longNames = style == 0 || style == 4;
    if (cal > 3)
        out += QLatin1String("[Unknown] ");
    else
        out += QLatin1String(longNames ? kLongPrefix[cal] : kShortPrefix[cal]);
    const DTMonthTable *table = cal > 3 ? nullptr : DateTables::forCalendar(cal, !longNames);
    const bool dualYear = dual && (cal == 0 || cal == 1) && year > 0;

    if (style == 2) {
        QString y;
        appendPadded(y, dualYear ? year - 1 : year, 4);
        if (dualYear) {
            y += QLatin1String("(/");
            appendTwoDigits(y, year % 100);
            y += QLatin1Char(')');
        }
        const QChar sep(s.shortDateSep);
        if (s.shortDateFmt == 2) {
            if (month && day)
                out += QString::number(day) + sep + QString::number(month) + sep + y;
            else if (month)
                out += QString::number(month) + sep + y;
            else
                out += y;
        } else if (s.shortDateFmt == 3) {
            out += y;
            if (month) {
                out += sep + QString::number(month);
                if (day)
                    out += sep + QString::number(day);
            }
        } else {
            if (month && day)
                out += QString::number(month) + sep + QString::number(day) + sep + y;
            else if (month)
                out += QString::number(month) + sep + y;
            else
                out += y;
        }
        if (bc)
            out += QLatin1String(" B.C.");
        return out;
    }

    const bool haveMonthName = table && month >= 1 && month <= table->count;
    const QLatin1String monthName(haveMonthName ? table->names[month] : "");
    bool wroteMonthOrDay = false;
    auto addBlank = [&out]() {
        if (!out.isEmpty() && !out.endsWith(QLatin1Char(' ')))
            out += QLatin1Char(' ');
    };
    if (s.stdDateFmt == 2) {
        if (day) {
            out += QString::number(day);
            wroteMonthOrDay = true;
        }
        if (haveMonthName) {
            addBlank();
            out += monthName;
            wroteMonthOrDay = true;
        }
        if (style == 4 || style == 5)
            return out;
        addBlank();
    } else {
        if (haveMonthName) {
            out += monthName;
            wroteMonthOrDay = true;
        }
        if (day) {
            addBlank();
            out += QString::number(day);
            wroteMonthOrDay = true;
        }
        if (style == 4 || style == 5)
            return out;
        if (wroteMonthOrDay)
            out += QLatin1String(", ");
        else
            addBlank();
    }
    if (dualYear) {
        appendPadded(out, year - 1, 4);
        out += QLatin1Char('/');
        appendTwoDigits(out, year % 100);
    } else {
        appendPadded(out, year, 4);
    }
    if (bc)
        out += QLatin1String(" B.C.");
    return out;
}

QString DTDate::GetDayOfWeekName() const
{
    const int w = GetDayOfWeek();
    return (w >= 1 && w <= 7) ? QString::fromLatin1(kWeekdays[w]) : QString();
}

// ---------------------------------------------------------------- parsers

bool DTDate::ParseGedcom(QStringView text)
{
    Clear();
    if (text.size() <= 0)
        return false;
    const QChar *b = text.data();
    const QChar *e = b + text.size();
    while (b < e && isBlank(b->unicode()))
        ++b;
    unsigned cal = 0;
    if (b < e && *b == u'@') {
        if (e - b < 4 || b[1] != u'#' || upper(b[2].unicode()) != u'D')
            return false;
        const char *escape = nullptr;
        switch (upper(b[3].unicode())) {
        case u'F': escape = "@#DFRENCH R@"; cal = 3; break;
        case u'G': escape = "@#DGREGORIAN@"; cal = 0; break;
        case u'H': escape = "@#DHEBREW@"; cal = 2; break;
        case u'J': escape = "@#DJULIAN@"; cal = 1; break;
        default: return false;
        }
        auto matches = [b, e](const char *form) {
            const qsizetype n = qsizetype(qstrlen(form));
            if (e - b < n)
                return qsizetype(0);
            for (qsizetype i = 0; i < n; ++i)
                if (upper(b[i].unicode()) != char16_t(form[i]))
                    return qsizetype(0);
            return n;
        };
        qsizetype len = matches(escape);
        // Our earlier files wrote the French escape without the "R".
        if (!len && cal == 3)
            len = matches("@#DFRENCH@");
        if (!len)
            return false;
        b += len;
        while (b < e && isBlank(b->unicode()))
            ++b;
    }
    while (e > b && isBlank(e[-1].unicode()))
        --e;
    if (b == e)
        return false;
    // B.C. and dual years belong to the Gregorian and Julian calendars.
    const bool yearMarks = cal == 0 || cal == 1;
    bool isBc = false;
    if (yearMarks)
        isBc = stripBc(b, e, false);
    if (b == e || !isDigit(e[-1].unicode()))
        return false;
    // Dual years: "1708/09" as GEDCOM writes them, and the forms other
    // programs write: "1708/9" and the whole second year "1708/1709". The
    // digits after the slash must end the next year.
    int suffix = 0;
    int suffixDigits = 0;
    if (yearMarks) {
        const QChar *s = e;
        while (s > b && e - s <= 4 && isDigit(s[-1].unicode()))
            --s;
        if (e - s >= 1 && e - s <= 4 && s > b && s[-1] == u'/' && (s - 1 == b || isDigit(s[-2].unicode()))) {
            suffixDigits = int(e - s);
            for (const QChar *q = s; q < e; ++q)
                suffix = suffix * 10 + digitValue(q->unicode());
        }
    }
    const bool isDual = suffixDigits > 0;
    if (isDual) {
        e -= suffixDigits + 1;
        while (e > b && isBlank(e[-1].unicode()))
            --e;
        if (e == b)
            return false;
    }
    int y;
    const QChar *p = digitsBefore(b, e, y);
    if (y < 0 || y > 9999)
        return false;
    if (isDual) {
        ++y;
        int modulus = 10;
        for (int i = 1; i < suffixDigits; ++i)
            modulus *= 10;
        if (y > 9999 || y % modulus != suffix)
            return false;
    }
    int m = 0, d = 0;
    while (p > b && isBlank(p[-1].unicode()))
        --p;
    if (p > b) {
        const QChar *ws = p;
        while (ws > b && !isBlank(ws[-1].unicode()))
            --ws;
        const DTMonthTable *table = DateTables::forCalendar(cal);
        const qsizetype want = cal == 3 ? 4 : 3;
        if (p - ws != want)
            return false;
        for (int i = 1; i <= table->count && !m; ++i) {
            const char *a = table->abbrevs[i];
            bool same = true;
            for (qsizetype k = 0; k < want; ++k)
                if (ws[k].unicode() != char16_t(a[k])) {
                    same = false;
                    break;
                }
            if (same)
                m = i;
        }
        if (!m)
            return false;
        const QChar *q = ws;
        while (q > b && isBlank(q[-1].unicode()))
            --q;
        if (q > b) {
            int dv;
            const QChar *ds = digitsBefore(b, q, dv);
            if (ds != b || dv < 0 || dv > 99)
                return false;
            d = dv;
        }
    }
    *this = make(d, m, y, isBc, DTCalendar(cal));
    dual = isDual ? 1 : 0;
    return true;
}

bool DTDate::ReadToken(const QChar *&cursor, const QChar *end, const DTMonthTable &table,
                       int &value, int &digits, int &monthOut)
{
    const QChar *p = cursor;
    if (p >= end)
        return false;
    value = -1;
    digits = 0;
    if (isDigit(p->unicode())) {
        int v = 0;
        while (p < end && isDigit(p->unicode())) {
            if (v < 100000000)
                v = v * 10 + digitValue(p->unicode());
            ++digits;
            ++p;
        }
        value = v;
        if (end - p >= 2) {
            const char16_t a = upper(p[0].unicode());
            const char16_t c = upper(p[1].unicode());
            const bool suffix = (a == u'S' && c == u'T') || (a == u'N' && c == u'D')
                || (a == u'R' && c == u'D') || (a == u'T' && c == u'H');
            if (suffix && (end - p == 2 || !isLetter(p[2].unicode())))
                p += 2;
        }
    } else if (isLetter(p->unicode())) {
        const QChar *s = p;
        while (p < end && (isLetter(p->unicode()) || *p == u'-'))
            ++p;
        int m = MatchMonthName(table, QStringView(s, p));
        // Month names of two words ("Adar Sheni"): the longer reading wins when the
        // next word continues the name.
        if (m && p + 1 < end && *p == u' ' && isLetter(p[1].unicode())) {
            const QChar *q = p + 1;
            while (q < end && (isLetter(q->unicode()) || *q == u'-'))
                ++q;
            const int m2 = MatchMonthName(table, QStringView(s, q));
            if (m2) {
                m = m2;
                p = q;
            }
        }
        if (!m || monthOut)
            return false;
        monthOut = m;
    } else {
        return false;
    }
    while (p < end && isBlank(p->unicode()))
        ++p;
    if (p < end && (*p == u'.' || *p == u'/' || *p == u'\\')) {
        ++p;
        while (p < end && isBlank(p->unicode()))
            ++p;
    }
    cursor = p;
    return true;
}

bool DTDate::ParseUser(QStringView text)
{
    Clear();
    if (text.size() <= 0)
        return false;
    const QChar *b = text.data();
    const QChar *e = b + text.size();
    while (b < e && isBlank(b->unicode()))
        ++b;
    unsigned cal = 0;
    if (b < e && *b == u'[') {
        static const struct { const char *tag; unsigned cal; } kTags[] = {
            {"[G_REGORIAN]", 0}, {"[J_ULIAN]", 1}, {"[H_EBREW]", 2}, {"[F_RENCH]", 3}};
        bool matched = false;
        for (const auto &t : kTags) {
            if (b + 1 >= e || upper(b[1].unicode()) != char16_t(t.tag[1]))
                continue;
            const char *k = t.tag + 1;
            const QChar *p = b + 1;
            bool ok = true;
            while (*k && *k != '_') {
                if (p >= e || upper(p->unicode()) != char16_t(*k)) {
                    ok = false;
                    break;
                }
                ++p;
                ++k;
            }
            if (ok && *k == '_') {
                ++k;
                while (*k && p < e && !isBlank(p->unicode())) {
                    if (upper(p->unicode()) != char16_t(*k)) {
                        ok = false;
                        break;
                    }
                    ++p;
                    ++k;
                }
            }
            if (ok) {
                b = p;
            } else if (b + 2 < e && b[2] == u']') {
                b += 3;
            } else {
                continue;
            }
            cal = t.cal;
            matched = true;
            break;
        }
        if (!matched)
            return false;
        while (b < e && isBlank(b->unicode()))
            ++b;
    }
    while (e > b && isBlank(e[-1].unicode()))
        --e;
    // A leading weekday, named in full or by its first three letters and
    // followed by a blank, a comma or a full stop ("Tuesday, 9th November
    // 1841"): read only with a whole Gregorian date that falls on that day.
    int weekday = 0;
    {
        const QChar *p = b;
        while (p < e && isLetter(p->unicode()))
            ++p;
        const qsizetype n = p - b;
        for (int w = 1; w <= 7 && !weekday && n >= 3; ++w) {
            const qsizetype length = qsizetype(qstrlen(kWeekdays[w]));
            if (n != 3 && n != length)
                continue;
            bool same = true;
            for (qsizetype k = 0; k < n && same; ++k)
                same = upper(b[k].unicode()) == upper(char16_t(kWeekdays[w][k]));
            if (same)
                weekday = w;
        }
        if (weekday) {
            if (p < e && *p == u'.')
                ++p;
            const QChar *after = p;
            while (p < e && (isBlank(p->unicode()) || *p == u','))
                ++p;
            if (p == after || p == e)
                return false;
            b = p;
        }
    }
    bool isBc = false;
    if (cal == 0 || cal == 1)
        isBc = stripBc(b, e, true);
    bool isDual = false;
    int suffix = 0;
    if ((cal == 0 || cal == 1) && e - b >= 7 && e[-3] == u'/' && isDigit(e[-1].unicode())
        && isDigit(e[-2].unicode())) {
        int y4;
        const QChar *s = digitsBefore(b, e - 3, y4);
        if (y4 >= 0 && e - 3 - s == 4) {
            const int sfx = digitValue(e[-2].unicode()) * 10 + digitValue(e[-1].unicode());
            if (sfx == (y4 + 1) % 100) {
                isDual = true;
                suffix = sfx;
                e -= 3;
            }
        }
    }
    const DTMonthTable &table = *DateTables::forCalendar(cal);
    int nums[3] = {0, 0, 0};
    int digs[3] = {0, 0, 0};
    int count = 0;
    int m = 0;
    bool monthName = false;
    const QChar *p = b;
    for (int t = 0; t < 3 && p < e; ++t) {
        int v, dg;
        const int before = m;
        if (!ReadToken(p, e, table, v, dg, m))
            return false;
        if (m != before) {
            monthName = true;
        } else {
            nums[count] = v;
            digs[count] = dg;
            ++count;
        }
    }
    if (p != e || count == 0)
        return false;
    int y = 0, d = 0;
    const int fmt = dateSettings().shortDateFmt;
    if (count == 1) {
        if (monthName && digs[0] < 4)
            return false;
        y = nums[0];
    } else if (count == 2) {
        const bool yearFirst = digs[0] >= 4 && digs[1] <= 2;
        if (monthName) {
            if (yearFirst) {
                y = nums[0];
                d = nums[1];
            } else {
                d = nums[0];
                y = nums[1];
            }
        } else if (fmt == 3) {
            if (digs[1] < 4 || digs[0] > 2) {
                y = nums[0];
                m = nums[1];
            } else {
                m = nums[0];
                y = nums[1];
            }
        } else if (yearFirst) {
            y = nums[0];
            m = nums[1];
        } else {
            m = nums[0];
            y = nums[1];
        }
    } else {
        if (fmt == 2) {
            d = nums[0];
            m = nums[1];
            y = nums[2];
        } else if (fmt == 3) {
            y = nums[0];
            m = nums[1];
            d = nums[2];
        } else {
            m = nums[0];
            d = nums[1];
            y = nums[2];
        }
    }
    if (y < 1 || y > 9999)
        return false;
    const int maxMonth = cal <= 1 ? 12 : 13;
    if (m > maxMonth) {
        if (d && !monthName)
            g_bMonthOutOfRange = true;
        return false;
    }
    if (d > 255)
        return false;
    if (isDual) {
        ++y;
        if (y > 9999 || y % 100 != suffix)
            return false;
    }
    *this = make(d, m, y, isBc, DTCalendar(cal));
    dual = isDual ? 1 : 0;
    if (weekday && GetDayOfWeek() != weekday) {
        Clear();
        return false;
    }
    return true;
}
