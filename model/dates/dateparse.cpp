#include "model/dates/dateparse.h"

#include "model/dates/datevalue.h"
#include "model/dates/datetext.h"

#include <QStringList>
#include <QVarLengthArray>

#include <algorithm>
#include <memory>

#include <cstring>

using namespace DateText;

namespace {

// ---------------------------------------------------------------- grammar tables

enum ElemType : quint8 { ElemKeyword, ElemDate, ElemPhrase };

struct Elem
{
    ElemType type;
    char keyword[16];
};

struct Row
{
    const char *pattern;
    quint8 kind;
    quint8 qual;
};

using K = CDateValue::Kind;
using Q = CDateValue::Qualifier;

const Row kStrictRows[] = {
    {"BEF #", K::KindRange, Q::QualBef},
    {"AFT #", K::KindRange, Q::QualAft},
    {"BET # AND #", K::KindRange, Q::QualBetAnd},
    {"FROM # TO #", K::KindPeriod, Q::QualFromTo},
    {"FROM #", K::KindPeriod, Q::QualFrom},
    {"TO #", K::KindPeriod, Q::QualTo},
    {"ABT #", K::KindApprox, Q::QualAbt},
    {"CAL #", K::KindApprox, Q::QualCal},
    {"EST #", K::KindApprox, Q::QualEst},
    {"INT # ( %", K::KindInterpreted, Q::QualNone},
    {"( %", K::KindPhrase, Q::QualNone},
    {"#", K::KindSimple, Q::QualNone},
};

const Row kLenientRows[] = {
    {"BEF_ORE #", K::KindRange, Q::QualBef},
    {"AFT_ER #", K::KindRange, Q::QualAft},
    {"BET_WEEN # AND #", K::KindRange, Q::QualBetAnd},
    {"BET_WEEN # - #", K::KindRange, Q::QualBetAnd},
    {"BTW_EEN # AND #", K::KindRange, Q::QualBetAnd},
    {"BTW_EEN # - #", K::KindRange, Q::QualBetAnd},
    {"FRM # TO #", K::KindPeriod, Q::QualFromTo},
    {"FROM # TO #", K::KindPeriod, Q::QualFromTo},
    {"FROM # - #", K::KindPeriod, Q::QualFromTo},
    {"FRM # - #", K::KindPeriod, Q::QualFromTo},
    {"FROM #", K::KindPeriod, Q::QualFrom},
    {"FRM #", K::KindPeriod, Q::QualFrom},
    {"TO #", K::KindPeriod, Q::QualTo},
    {"~ #", K::KindApprox, Q::QualEst},
    {"? #", K::KindApprox, Q::QualAbt},
    {"ABOU_T #", K::KindApprox, Q::QualAbt},
    {"ABT #", K::KindApprox, Q::QualAbt},
    {"APP_ROX #", K::KindApprox, Q::QualAbt},
    {"CA #", K::KindApprox, Q::QualAbt},
    {"C #", K::KindApprox, Q::QualAbt},
    {"C. #", K::KindApprox, Q::QualAbt},
    {"CIRCA #", K::KindApprox, Q::QualAbt},
    {"CIRC #", K::KindApprox, Q::QualAbt},
    {"CAL_CULATED #", K::KindApprox, Q::QualCal},
    {"CAL #", K::KindApprox, Q::QualCal},
    {"EST #", K::KindApprox, Q::QualEst},
    {"EST_IMATED #", K::KindApprox, Q::QualEst},
    {"# ~", K::KindApprox, Q::QualEst},
    {"# ?", K::KindApprox, Q::QualAbt},
    {"# ABOU_T", K::KindApprox, Q::QualAbt},
    {"# ABT", K::KindApprox, Q::QualAbt},
    {"# APP_ROX", K::KindApprox, Q::QualAbt},
    {"# CA", K::KindApprox, Q::QualAbt},
    {"# C", K::KindApprox, Q::QualAbt},
    {"# CIRCA", K::KindApprox, Q::QualAbt},
    {"# CIRC", K::KindApprox, Q::QualAbt},
    {"# CAL_CULATED", K::KindApprox, Q::QualCal},
    {"# CAL", K::KindApprox, Q::QualCal},
    {"# (CAL)", K::KindApprox, Q::QualCal},
    {"# EST", K::KindApprox, Q::QualEst},
    {"# (EST)", K::KindApprox, Q::QualEst},
    {"# EST_IMATED", K::KindApprox, Q::QualEst},
    {"# - #", K::KindPeriod, Q::QualFromTo},
    {"- #", K::KindPeriod, Q::QualTo},
    {"# -", K::KindPeriod, Q::QualFrom},
    {"# TO #", K::KindPeriod, Q::QualFromTo},
    {"# (\" %", K::KindInterpreted, Q::QualNone},
    {"# \" %", K::KindInterpreted, Q::QualNone},
    {"\" %", K::KindPhrase, Q::QualNone},
    {"#", K::KindSimple, Q::QualNone},
};

struct CompiledRow
{
    Elem elems[4];
    int count = 0;
    quint8 kind = 0;
    quint8 qual = 0;
    char16_t first = 0; // first character of a leading keyword (0 when the row starts with a slot)
};

template<size_t N>
struct CompiledTable
{
    CompiledRow rows[N];
    explicit CompiledTable(const Row (&src)[N])
    {
        for (size_t r = 0; r < N; ++r) {
            CompiledRow &cr = rows[r];
            cr.kind = src[r].kind;
            cr.qual = src[r].qual;
            const char *p = src[r].pattern;
            while (*p) {
                while (*p == ' ')
                    ++p;
                if (!*p)
                    break;
                Elem &e = cr.elems[cr.count++];
                if (*p == '#' && (p[1] == ' ' || !p[1])) {
                    e.type = ElemDate;
                    e.keyword[0] = 0;
                    ++p;
                } else if (*p == '%' && (p[1] == ' ' || !p[1])) {
                    e.type = ElemPhrase;
                    e.keyword[0] = 0;
                    ++p;
                } else {
                    e.type = ElemKeyword;
                    int k = 0;
                    while (*p && *p != ' ' && k < 15)
                        e.keyword[k++] = *p++;
                    e.keyword[k] = 0;
                }
            }
            cr.first = cr.elems[0].type == ElemKeyword ? char16_t(uchar(cr.elems[0].keyword[0])) : 0;
        }
    }
};

const auto &strictTable()
{
    static const CompiledTable<std::size(kStrictRows)> t(kStrictRows);
    return t;
}

const auto &lenientTable()
{
    static const CompiledTable<std::size(kLenientRows)> t(kLenientRows);
    return t;
}

inline bool keywordStartsWithLetter(const char *k)
{
    return (*k >= 'A' && *k <= 'Z');
}

// Parses one date slot. Lenient slots also accept GEDCOM dates (calendar escapes,
// Hebrew and French abbreviations) so that pasted file text is read.
bool parseSlot(QStringView slot, bool strict, DTDate &out)
{
    if (strict)
        return out.ParseGedcom(slot);
    if (out.ParseUser(slot))
        return true;
    return out.ParseGedcom(slot);
}

struct RowResult
{
    DTDate d1;
    DTDate d2;
    bool hasSecond = false;
    qsizetype phraseFrom = -1; // phrase text starts here (in the original text)
};

// Where a keyword can start in the upper-cased text: for each ASCII character
// the last position it stands at, a letter only where a word starts (the
// keyword search passes over a letter inside a word). A keyword search looks
// no further than that, so a long text without the keyword is not scanned to
// its end for each row of the table.
struct KeywordStarts
{
    qsizetype last[128];
};

// Bounded form of FindKeyword: a match starts before `end`.
qsizetype findKeywordBefore(const char *keyword, QStringView text, qsizetype from, qsizetype end,
                            bool strict, qsizetype &after);

template<size_t N>
const CompiledRow *matchTable(const CompiledTable<N> &table, QStringView up, qsizetype start,
                              bool strict, const KeywordStarts &starts, RowResult &res)
{
    const qsizetype n = up.size();
    const char16_t firstChar = start < n ? up[start].unicode() : 0;
    for (const CompiledRow &row : table.rows) {
        if (row.first && row.first != firstChar)
            continue;
        res = RowResult();
        int i = 0;
        qsizetype slotStart = start;
        if (row.elems[0].type == ElemKeyword) {
            qsizetype after;
            if (!MatchKeywordAt(row.elems[0].keyword, up, start, strict, after))
                continue;
            if (row.elems[1].type == ElemPhrase) {
                res.phraseFrom = start; // the whole text
                return &row;
            }
            slotStart = after;
            i = 1;
        }
        // row.elems[i] is a date slot.
        if (i + 1 < row.count) {
            const Elem &kw = row.elems[i + 1];
            qsizetype after2;
            const qsizetype end = starts.last[uchar(kw.keyword[0]) & 0x7f] + 1;
            const qsizetype p = findKeywordBefore(kw.keyword, up, slotStart, end, strict, after2);
            if (p < 0)
                continue;
            if (!parseSlot(up.mid(slotStart, p - slotStart), strict, res.d1))
                continue;
            if (i + 2 >= row.count)
                return &row; // trailing keyword: the rest is ignored
            if (row.elems[i + 2].type == ElemDate) {
                if (!parseSlot(up.mid(after2), strict, res.d2))
                    continue;
                res.hasSecond = true;
                return &row;
            }
            res.phraseFrom = p;
            return &row;
        }
        if (!parseSlot(up.mid(slotStart), strict, res.d1))
            continue;
        return &row;
    }
    return nullptr;
}

// Skips blanks (space, tab) from p.
inline qsizetype skipBlanks(QStringView t, qsizetype p)
{
    while (p < t.size() && isBlank(t[p].unicode()))
        ++p;
    return p;
}

// The upper-cased copy of a text being read (its offsets map back to the
// text). A short text is copied on the stack. A long one (a date gathered from
// many continuation lines) goes into one buffer per thread that is kept while
// a reading tries the text several ways (ScratchHold), so the trials do not
// each take fresh memory from the system and fault it in again; a large buffer
// is let go when the outermost reading ends.
constexpr qsizetype kStackChars = 128;
constexpr qsizetype kKeptChars = qsizetype(1) << 16;

// While a reading holds it, the buffer also remembers whose copy it holds
// (the text's characters and length), so that the next trial of the same text
// reuses the copy; a text changed in place is forgotten (ForgetUpperCopy).
struct Scratch
{
    std::unique_ptr<char16_t[]> chars;
    qsizetype capacity = 0;
    int holds = 0;
    bool busy = false;
    const char16_t *source = nullptr; // whose upper-cased copy chars holds
    qsizetype sourceSize = 0;
    bool startsKnown = false;         // starts below belong to that copy
    KeywordStarts starts;
};

thread_local Scratch t_scratch;

class ScratchHold
{
public:
    ScratchHold() { ++t_scratch.holds; }
    ~ScratchHold()
    {
        if (--t_scratch.holds > 0)
            return;
        t_scratch.source = nullptr;
        if (t_scratch.capacity > kKeptChars) {
            t_scratch.chars.reset();
            t_scratch.capacity = 0;
        }
    }
    ScratchHold(const ScratchHold &) = delete;
    ScratchHold &operator=(const ScratchHold &) = delete;
};

class UpperBuffer
{
public:
    explicit UpperBuffer(qsizetype n)
    {
        if (n <= kStackChars) {
            m_data = m_stack;
        } else if (!t_scratch.busy) {
            if (t_scratch.capacity < n) {
                t_scratch.source = nullptr;
                t_scratch.chars.reset();
                t_scratch.chars.reset(new char16_t[size_t(n)]);
                t_scratch.capacity = n;
            }
            t_scratch.busy = true;
            m_scratch = true;
            m_data = t_scratch.chars.get();
        } else {
            m_own.reset(new char16_t[size_t(n)]);
            m_data = m_own.get();
        }
    }
    ~UpperBuffer()
    {
        if (m_scratch)
            t_scratch.busy = false;
    }
    UpperBuffer(const UpperBuffer &) = delete;
    UpperBuffer &operator=(const UpperBuffer &) = delete;
    char16_t *data() { return m_data; }
    // True when the buffer already holds the upper-cased copy of text.
    bool HoldsCopyOf(QStringView text) const
    {
        return m_scratch && t_scratch.source && t_scratch.source == text.utf16()
            && t_scratch.sourceSize == text.size();
    }
    // The buffer now holds the upper-cased copy of text (with its keyword
    // starts when given).
    void NoteCopyOf(QStringView text, const KeywordStarts *starts)
    {
        if (!m_scratch)
            return;
        t_scratch.source = text.utf16();
        t_scratch.sourceSize = text.size();
        t_scratch.startsKnown = starts != nullptr;
        if (starts)
            t_scratch.starts = *starts;
    }

private:
    ScratchHold m_hold;
    char16_t m_stack[kStackChars];
    std::unique_ptr<char16_t[]> m_own;
    char16_t *m_data = nullptr;
    bool m_scratch = false;
};

// A text is about to change in place: a copy of it is not reused.
void ForgetUpperCopy()
{
    t_scratch.source = nullptr;
}

} // namespace

// ---------------------------------------------------------------- building blocks

namespace {
thread_local const QString *t_phraseSource = nullptr;
}

DatePhraseSource::DatePhraseSource(const QString &text) : m_previous(t_phraseSource)
{
    t_phraseSource = &text;
}

DatePhraseSource::~DatePhraseSource()
{
    t_phraseSource = m_previous;
}

QString ExtractPhrase(QStringView text)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && isBlank(text[b].unicode()))
        ++b;
    while (e > b && isBlank(text[e - 1].unicode()))
        --e;
    if (b < e && (text[b] == u'"' || text[b] == u'\'')) {
        const QChar close = text[b];
        ++b;
        if (e > b && text[e - 1] == close)
            --e;
        // "(phrase)": the parentheses are the file's own marks of a phrase (a
        // phrase typed as the file shows it, then quoted); the phrase is
        // written in them once. Only a pair that encloses the whole text goes,
        // so that "(a) or (b)" keeps its own.
        qsizetype ib = b, ie = e;
        while (ib < ie && isBlank(text[ib].unicode()))
            ++ib;
        while (ie > ib && isBlank(text[ie - 1].unicode()))
            --ie;
        if (ie - ib >= 2 && text[ib] == u'(' && text[ie - 1] == u')') {
            int depth = 0;
            qsizetype closing = -1;
            for (qsizetype i = ib; i < ie && closing < 0; ++i) {
                if (text[i] == u'(')
                    ++depth;
                else if (text[i] == u')' && --depth == 0)
                    closing = i;
            }
            if (closing == ie - 1) {
                b = ib + 1;
                e = ie - 1;
            }
        }
    } else if (b < e && text[b] == u'(') {
        ++b;
        while (b < e && isBlank(text[b].unicode()))
            ++b;
        if (e > b && text[e - 1] == u')')
            --e;
        // ("phrase"): the inner quotes go too, but only as a pair, so that a phrase
        // that itself starts with a quote is kept as it was written.
        qsizetype ie = e;
        while (ie > b && isBlank(text[ie - 1].unicode()))
            --ie;
        if (b < ie - 1 && text[b] == u'"' && text[ie - 1] == u'"') {
            ++b;
            e = ie - 1;
        }
    }
    // Blanks inside the marks are not part of the phrase (they would not survive
    // being written as "(phrase)" and read back).
    while (b < e && isBlank(text[b].unicode()))
        ++b;
    while (e > b && isBlank(text[e - 1].unicode()))
        --e;
    if (b == 0 && e == text.size() && t_phraseSource && text.size() == t_phraseSource->size() &&
        text.data() == t_phraseSource->constData())
        return *t_phraseSource;
    return text.mid(b, e - b).toString();
}

bool MatchKeywordAt(const char *keyword, QStringView text, qsizetype pos, bool strict,
                    qsizetype &after)
{
    const qsizetype n = text.size();
    const char *k = keyword;
    qsizetype p = pos;
    while (*k && *k != '_') {
        if (p >= n || text[p].unicode() != char16_t(uchar(*k)))
            return false;
        ++p;
        ++k;
    }
    if (*k == '_') {
        ++k;
        while (*k) {
            if (p >= n)
                break;
            const char16_t c = text[p].unicode();
            if (isBlank(c) || (!strict && isDigit(c)))
                break;
            if (c != char16_t(uchar(*k)))
                return false;
            ++p;
            ++k;
        }
    }
    if (keywordStartsWithLetter(keyword) && p < n) {
        const char16_t c = text[p].unicode();
        if (strict) {
            if (isLetter(c) || isDigit(c))
                return false;
        } else if (!isDigit(c) && !isSpace(c)) {
            return false;
        }
    }
    after = skipBlanks(text, p);
    return true;
}

qsizetype FindKeyword(const char *keyword, QStringView text, qsizetype from, bool strict,
                      qsizetype &after)
{
    return findKeywordBefore(keyword, text, from, text.size(), strict, after);
}

namespace {

qsizetype findKeywordBefore(const char *keyword, QStringView text, qsizetype from, qsizetype end,
                            bool strict, qsizetype &after)
{
    const char16_t first = char16_t(uchar(keyword[0]));
    const bool letter = keywordStartsWithLetter(keyword);
    end = qMin(end, text.size());
    for (qsizetype p = from; p < end; ++p) {
        if (text[p].unicode() != first)
            continue;
        // A keyword inside a word ("DEC" holds "C") is not the keyword.
        if (letter && p > 0 && isLetter(text[p - 1].unicode()))
            continue;
        if (MatchKeywordAt(keyword, text, p, strict, after))
            return p;
    }
    return -1;
}

} // namespace

int MatchMonthPrefix(QStringView word)
{
    if (word.size() < 3)
        return 0;
    for (QChar c : word)
        if (!isLetter(c.unicode()))
            return 0;
    return MatchMonthName(DateTables::gregorianLong(), word);
}

// ---------------------------------------------------------------- the grammar

bool CDateValue::Parse(QStringView text, bool strict)
{
    const DateSettings &s = dateSettings();
    int order = s.shortDateFmt;
    char16_t sep = s.shortDateSep;
    bool numeric = true;
    if (strict) {
        numeric = s.allowNumericDates;
        if (s.numericDateFormat != 0) {
            order = s.numericDateFormat;
            sep = s.numericDateSep;
        }
    }
    const qsizetype n = text.size();

    // Quarter dates: "Q2 1900".
    if (!strict) {
        qsizetype p = skipBlanks(text, 0);
        if (p < n && (text[p] == u'Q' || text[p] == u'q')) {
            qsizetype q = skipBlanks(text, p + 1);
            if (q + 1 < n && text[q] >= u'1' && text[q] <= u'4' && isBlank(text[q + 1].unicode())) {
                const int quarter = text[q].unicode() - u'0';
                DTDate y;
                if (!y.ParseUser(text.mid(skipBlanks(text, q + 1))) || y.calendar != 0
                    || y.month || y.day || !y.year)
                    return false;
                DTDate a = y;
                DTDate b = y;
                a.month = quint8((quarter - 1) * 3 + 1);
                b.month = quint8(quarter * 3);
                Clear();
                m_first = a;
                SetSecond(b);
                SetKind(KindRange, QualBetAnd);
                return true;
            }
        }
    }

    // All-numeric dates: "5/3/1900", "(1900.3.5)".
    if (numeric) {
        qsizetype p = skipBlanks(text, 0);
        if (p < n && text[p] == u'(')
            p = skipBlanks(text, p + 1);
        int v[3] = {0, 0, 0};
        bool form = true;
        for (int k = 0; k < 3 && form; ++k) {
            if (k > 0) {
                p = skipBlanks(text, p);
                if (p < n && (text[p] == u'.' || text[p] == u'/' || text[p] == sep))
                    p = skipBlanks(text, p + 1);
                else
                    form = false;
            }
            const qsizetype d0 = p;
            while (form && p < n && isDigit(text[p].unicode())) {
                if (v[k] < 100000)
                    v[k] = v[k] * 10 + digitValue(text[p].unicode());
                ++p;
            }
            if (p == d0)
                form = false;
        }
        if (form) {
            p = skipBlanks(text, p);
            if (p < n && text[p] == u')')
                p = skipBlanks(text, p + 1);
            form = p == n;
        }
        if (form) {
            int d, m, y;
            if (order == 2) {
                d = v[0]; m = v[1]; y = v[2];
            } else if (order == 3) {
                y = v[0]; m = v[1]; d = v[2];
            } else {
                m = v[0]; d = v[1]; y = v[2];
            }
            if (d >= 1 && d <= 31 && m >= 1 && m <= 99 && y >= 1 && y <= 9999) {
                Clear();
                m_first = DTDate::make(d, m, y);
                SetKind(KindSimple, QualNone);
                return true;
            }
        }
    }

    // One upper-cased copy; slots are parsed in place.
    UpperBuffer buf(n);
    char16_t *const chars = buf.data();
    KeywordStarts starts;
    if (buf.HoldsCopyOf(text) && t_scratch.startsKnown) {
        starts = t_scratch.starts;
    } else {
        std::fill(std::begin(starts.last), std::end(starts.last), qsizetype(-1));
        bool prevLetter = false;
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t c = upper(text[i].unicode());
            chars[i] = c;
            const bool letter = isLetter(c);
            if (c < 0x80 && !(letter && prevLetter))
                starts.last[c] = i;
            prevLetter = letter;
        }
        buf.NoteCopyOf(text, &starts);
    }
    const QStringView up(chars, n);
    const qsizetype start = skipBlanks(up, 0);
    if (start == n) {
        Clear();
        return true;
    }
    if (!strict) {
        qsizetype e = n;
        while (e > start && isBlank(up[e - 1].unicode()))
            --e;
        if (up.mid(start, e - start) == QLatin1String("<NONE>")) {
            Clear();
            return true;
        }
    }

    RowResult res;
    const CompiledRow *row = strict ? matchTable(strictTable(), up, start, true, starts, res)
                                    : matchTable(lenientTable(), up, start, false, starts, res);
    if (!row)
        return false;
    Clear();
    if (row->kind == KindPhrase) {
        const QString phrase = ExtractPhrase(text.mid(res.phraseFrom));
        // A phrase of nothing is no date at all.
        if (!phrase.isEmpty()) {
            SetKind(KindPhrase, QualNone);
            SetPhraseText(phrase);
        }
        return true;
    }
    m_first = res.d1;
    SetKind(row->kind, row->qual);
    if (res.hasSecond)
        SetSecond(res.d2);
    if (row->kind == KindInterpreted)
        SetPhraseText(ExtractPhrase(text.mid(res.phraseFrom)));
    return true;
}

bool CDateValue::ParseCrossMonthRange(QStringView text)
{
    const qsizetype n = text.size();
    UpperBuffer buf(n);
    char16_t *const chars = buf.data();
    if (!buf.HoldsCopyOf(text)) {
        for (qsizetype i = 0; i < n; ++i)
            chars[i] = upper(text[i].unicode());
        buf.NoteCopyOf(text, nullptr);
    }
    const QStringView up(chars, n);

    auto wordAt = [&](qsizetype p, const char *w) {
        const qsizetype len = qsizetype(qstrlen(w));
        if (p + len > n || up.mid(p, len) != QLatin1String(w))
            return false;
        return p + len == n || !isLetter(up[p + len].unicode());
    };
    qsizetype p = skipBlanks(up, 0);
    bool period = false;
    if (wordAt(p, "BETWEEN")) {
        p += 7;
    } else if (up.mid(p).startsWith(QLatin1String("BET"))) {
        if (!wordAt(p, "BET"))
            return false;
        p += 3;
    } else if (wordAt(p, "BTW")) {
        p += 3;
    } else if (wordAt(p, "FROM")) {
        p += 4;
        period = true;
    } else if (wordAt(p, "FRM")) {
        p += 3;
        period = true;
    }
    p = skipBlanks(up, p);

    auto readDayMonth = [&](int &day, int &month) {
        day = 0;
        month = 0;
        if (p < n && isDigit(up[p].unicode())) {
            while (p < n && isDigit(up[p].unicode())) {
                if (day < 1000)
                    day = day * 10 + digitValue(up[p].unicode());
                ++p;
            }
            p = skipBlanks(up, p);
        }
        const qsizetype w = p;
        while (p < n && isLetter(up[p].unicode()))
            ++p;
        month = MatchMonthPrefix(up.mid(w, p - w));
        p = skipBlanks(up, p);
        return month != 0 && day < 32;
    };
    int d1, m1, d2, m2;
    if (!readDayMonth(d1, m1))
        return false;
    if (p < n && up[p] == u'-')
        ++p;
    else if (wordAt(p, "TO"))
        p += 2;
    else if (wordAt(p, "AND"))
        p += 3;
    else
        return false;
    p = skipBlanks(up, p);
    if (!readDayMonth(d2, m2))
        return false;
    const qsizetype y0 = p;
    int year = 0;
    while (p < n && isDigit(up[p].unicode())) {
        if (year < 100000)
            year = year * 10 + digitValue(up[p].unicode());
        ++p;
    }
    if (p - y0 < 4 || year == 0 || year > 9999)
        return false;
    while (p < n && (isLetter(up[p].unicode()) || isBlank(up[p].unicode())))
        ++p;
    if (p != n || m1 == m2)
        return false;
    if (m2 < m1) {
        qSwap(m1, m2);
        qSwap(d1, d2);
    }
    const DTDate a = DTDate::make(d1, m1, year);
    const DTDate b = DTDate::make(d2, m2, year);
    return SetDates(&a, &b, period ? KindPeriod : KindRange, period ? QualFromTo : QualBetAnd);
}

bool CDateValue::SetFromText(QStringView text)
{
    const ScratchHold hold; // the text is tried several ways
    Clear();
    if (Parse(text, false))
        return true;
    // The text with marks blanked out; copied only once a mark is found (a
    // long text without marks is not copied).
    QString work;
    QStringView view = text;
    // Blanks out the marks of set; false when the text holds none of them
    // (the text is then the one already tried, and is not read again).
    auto blankOut = [&work, &view, text](const char *set) {
        bool changed = false;
        for (qsizetype i = 0; i < view.size(); ++i) {
            const char16_t u = view[i].unicode();
            if (u >= 0x80)
                continue;
            for (const char *m = set; *m; ++m) {
                if (char16_t(uchar(*m)) == u) {
                    if (work.isNull()) {
                        work = text.toString();
                        view = work;
                    }
                    if (!changed)
                        ForgetUpperCopy();
                    work[i] = QLatin1Char(' ');
                    changed = true;
                    break;
                }
            }
        }
        return changed;
    };
    const bool marks = blankOut("\\,;'()<>{}");
    Clear();
    if ((marks && Parse(view, false)) || ParseCrossMonthRange(view))
        return true;
    if (blankOut("./")) {
        Clear();
        if (Parse(view, false) || ParseCrossMonthRange(view))
            return true;
    }
    // GEDCOM forms that the typed grammar lacks (INT date (phrase)).
    Clear();
    if (Parse(text, true))
        return true;
    Clear();
    const QString phrase = ExtractPhrase(text);
    if (!phrase.isEmpty()) {
        SetKind(KindPhrase, QualNone);
        SetPhraseText(phrase);
    }
    return true;
}

bool CDateValue::ParseText(QStringView text, bool strict, int flags)
{
    Clear();
    if (Parse(text, strict))
        return true;
    Clear();
    if (flags & kParseNoPhrase)
        return false;
    if (strict || flags) {
        const QString phrase = ExtractPhrase(text);
        if (!phrase.isEmpty()) {
            SetKind(KindPhrase, QualNone);
            SetPhraseText(phrase);
        }
        return true;
    }
    return SetFromText(text);
}

namespace {

// The pieces of a date text that carry meaning: words (letters; a dot after a
// letter is dropped, so "B.C." is "BC"), numbers (leading zeros dropped) and
// the marks "?", "~" and "/".
QStringList DateTokens(QStringView text)
{
    QStringList out;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const QChar c = text[i];
        if (c.isLetter()) {
            QString word;
            while (i < n && (text[i].isLetter() || (text[i] == u'.' && i > 0 && text[i - 1].isLetter() &&
                                                     i + 1 < n && text[i + 1].isLetter()))) {
                if (text[i] != u'.')
                    word += text[i].toUpper();
                ++i;
            }
            out.append(word);
        } else if (c.isDigit()) {
            qsizetype j = i;
            while (j < n && text[j].isDigit())
                ++j;
            QStringView digits = text.mid(i, j - i);
            while (digits.size() > 1 && digits.front() == u'0')
                digits = digits.mid(1);
            out.append(QLatin1Char('#') + digits.toString());
            i = j;
        } else {
            if (c == u'?' || c == u'~' || c == u'/')
                out.append(QString(c));
            ++i;
        }
    }
    return out;
}

// True when a lenient reading of a file's date keeps every piece of its text:
// each number is in the date read, each word is a word of it, a month it
// names, or a spelling of its qualifier, and "/" is a dual year. Otherwise the
// reading dropped or re-read characters (ISO or dotted dates, text after a
// keyword, "/" read as a separator) and the text is better kept as a phrase.
bool ReadingKeepsText(QStringView text, const CDateValue &value)
{
    QString written;
    value.ToGedcom(written);
    // The text as the date writes it ("1750/51", "44 B.C."): its words and marks are
    // the date's own, so the whole test below would pass.
    if (written == text && !written.contains(u'?') && !written.contains(u'~'))
        return true;
    const QStringList have = DateTokens(written);
    QStringList numbers;
    for (const QString &t : have)
        if (t.startsWith(u'#'))
            numbers.append(t);
    // A dual year may be read from the last digit of its second year
    // ("1637/8") or from the whole year ("1637/1638").
    for (const DTDate *d : {&value.GetFirstDate(), value.GetSecondDate()}) {
        if (d && !d->empty && d->dual) {
            numbers.append(QLatin1Char('#') + QString::number(d->year % 10));
            numbers.append(QLatin1Char('#') + QString::number(d->year));
        }
    }
    bool qualified = false;
    for (const char *q : {"ABT", "EST", "CAL", "BEF", "AFT", "BET", "FROM", "TO"})
        qualified = qualified || have.contains(QLatin1String(q));
    static const struct
    {
        const char *word;
        int shortest;   // letters that must be there
        const char *meaning;
    } spellings[] = {{"ABOUT", 4, "ABT"},      {"APPROX", 3, "ABT"},     {"APPROXIMATELY", 3, "ABT"},
                     {"CIRCA", 4, "ABT"},      {"CA", 2, "ABT"},         {"C", 1, "ABT"},
                     {"CALCULATED", 3, "CAL"}, {"ESTIMATED", 3, "EST"},  {"BEFORE", 3, "BEF"},
                     {"AFTER", 3, "AFT"},      {"BETWEEN", 3, "BET"},    {"BTW", 3, "BET"},
                     {"BTWEEN", 3, "BET"},     {"FRM", 3, "FROM"}};
    // A day's ordinal ending ("9th") and the weekday of the date read
    // ("Tuesday, 9th November 1841") say nothing the date does not.
    const int weekday = value.GetFirstDate().GetDayOfWeek();
    const QString weekdayName = weekday ? value.GetFirstDate().GetDayOfWeekName().toUpper() : QString();
    const QStringList tokens = DateTokens(text);
    for (qsizetype k = 0; k < tokens.size(); ++k) {
        const QString &t = tokens[k];
        if (t.startsWith(u'#')) {
            if (!numbers.removeOne(t))
                return false;
            continue;
        }
        if (k > 0 && tokens[k - 1].startsWith(u'#') &&
            (t == QLatin1String("ST") || t == QLatin1String("ND") || t == QLatin1String("RD") || t == QLatin1String("TH")))
            continue;
        if (!weekdayName.isEmpty() && (t == weekdayName || (t.size() == 3 && weekdayName.startsWith(t))))
            continue;
        if (t == QLatin1String("?") || t == QLatin1String("~")) {
            if (!qualified)
                return false;
            continue;
        }
        if (t == QLatin1String("/")) {
            if (!have.contains(t))
                return false;
            continue;
        }
        if (have.contains(t))
            continue;
        bool known = false;
        if (const int month = MatchMonthPrefix(t)) {
            static const char *const abbrevs[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                    "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
            known = have.contains(QLatin1String(abbrevs[(month - 1) % 12]));
        }
        for (const auto &s : spellings) {
            if (known)
                break;
            const QLatin1String word(s.word);
            if (t.size() >= s.shortest && word.startsWith(t) && have.contains(QLatin1String(s.meaning)))
                known = true;
        }
        if (!known)
            return false;
    }
    return true;
}

} // namespace

namespace {
thread_local bool t_lenientGedcomRead = false;
} // namespace

bool CDateValue::LastGedcomReadWasLenient()
{
    return t_lenientGedcomRead;
}

void CDateValue::ReadGedcomText(QStringView text)
{
    t_lenientGedcomRead = false;
    const ScratchHold hold; // the text is tried several ways
    // One plain scan for doubled at-signs and for the marks of numeric
    // forms: this runs for every date of a file (searching for the
    // two-character text cost a fifth of the parse). Collapsing "@@" leaves
    // the marks as they are.
    bool doubledAt = false;
    bool marks = false;
    const char16_t *chars = text.utf16();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = chars[i];
        if (c == u'@')
            doubledAt = doubledAt || (i + 1 < n && chars[i + 1] == u'@');
        else if (c == u'.' || c == u'/' || c == u'-')
            marks = true;
    }
    QString collapsed;
    if (doubledAt) {
        collapsed.reserve(text.size());
        for (qsizetype i = 0; i < text.size(); ++i) {
            collapsed += text[i];
            if (text[i] == u'@' && i + 1 < text.size() && text[i + 1] == u'@')
                ++i;
        }
        text = collapsed;
    }
    Clear();
    if (Parse(text, true)) {
        // The numeric forms ("20.05.2000", "5/3/1900") re-read their numbers;
        // GEDCOM's own forms with these marks (dual years, B.C.) keep them.
        if (!marks || GetKind() == KindPhrase || ReadingKeepsText(text, *this))
            return;
    } else {
        SetFromText(text);
        if (GetKind() == KindPhrase || GetKind() == KindEmpty)
            return;
        if (ReadingKeepsText(text, *this)) {
            t_lenientGedcomRead = true;
            return;
        }
    }
    if (GetKind() == KindPhrase || GetKind() == KindEmpty || ReadingKeepsText(text, *this))
        return;
    // The lenient reading would lose or change part of the text: keep it whole.
    Clear();
    const QString phrase = ExtractPhrase(text);
    if (!phrase.isEmpty()) {
        SetKind(KindPhrase, QualNone);
        SetPhraseText(phrase);
    }
}

bool CDateValue::FindImpossibleDay(QString *why) const
{
    if (!IsDated())
        return false;
    for (const DTDate *d : {&m_first, GetSecondDate()}) {
        if (d && !d->empty && d->calendar != 0 && !d->IsPossibleDay(why))
            return true;
    }
    return false;
}

bool CDateValue::SetFromGedcomValue(QStringView text)
{
    const ScratchHold hold; // the text is tried several ways
    ReadGedcomText(text);
    if (!FindImpossibleDay(nullptr))
        return true;
    // Read as a date it would be another day than the file says: kept as
    // written, so that it is written back the same.
    QString collapsed = text.toString();
    collapsed.replace(QLatin1String("@@"), QLatin1String("@"));
    Clear();
    const QString phrase = ExtractPhrase(collapsed);
    if (!phrase.isEmpty()) {
        SetKind(KindPhrase, QualNone);
        SetPhraseText(phrase);
    }
    return true;
}

QString CDateValue::ImpossibleDayOfGedcomText(QStringView text)
{
    CDateValue value;
    value.ReadGedcomText(text);
    QString why;
    return value.FindImpossibleDay(&why) ? why : QString();
}
