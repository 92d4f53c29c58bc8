#include "model/dates/datevalue.h"


namespace {

inline int signedYear(const DTDate &d)
{
    return d.bc ? -int(d.year) : int(d.year);
}

inline int knownParts(const DTDate &d)
{
    return (d.month ? 1 : 0) + (d.day ? 1 : 0);
}

inline int sign(int v)
{
    return v < 0 ? -1 : v > 0 ? 1 : 0;
}

} // namespace

// ---------------------------------------------------------------- state

CDateValue::CDateValue(const CDateValue &other)
    : m_first(other.m_first), m_kind(other.m_kind), m_qual(other.m_qual),
      m_hasSecond(other.m_hasSecond)
{
    if (m_hasSecond)
        m_x.second = other.m_x.second;
    else if ((m_kind == KindInterpreted || m_kind == KindPhrase) && other.m_x.phrase)
        m_x.phrase = new QString(*other.m_x.phrase);
    else
        m_x.phrase = nullptr;
}

CDateValue &CDateValue::operator=(const CDateValue &other)
{
    if (this == &other)
        return *this;
    CDateValue copy(other);
    TakeFrom(copy);
    return *this;
}

void CDateValue::TakeFrom(CDateValue &other)
{
    if (this == &other)
        return;
    FreeExtra();
    m_first = other.m_first;
    m_kind = other.m_kind;
    m_qual = other.m_qual;
    m_hasSecond = other.m_hasSecond;
    if (m_hasSecond)
        m_x.second = other.m_x.second;
    else
        m_x.phrase = other.m_x.phrase;
    // The other keeps nothing it could free twice.
    other.m_x.phrase = nullptr;
    other.m_hasSecond = false;
    other.m_first.Clear();
    other.m_kind = KindEmpty;
    other.m_qual = QualNone;
}

void CDateValue::FreeExtra()
{
    if (!m_hasSecond && m_x.phrase)
        delete m_x.phrase;
    m_x.phrase = nullptr;
    m_hasSecond = false;
}

void CDateValue::SetPhraseText(const QString &text)
{
    FreeExtra();
    m_x.phrase = new QString(text);
}

void CDateValue::Clear()
{
    FreeExtra();
    m_first.Clear();
    m_kind = KindEmpty;
    m_qual = QualNone;
}

const DTDate *CDateValue::GetSecondDateOrFirst() const
{
    if ((m_qual == QualFromTo || m_qual == QualBetAnd) && m_hasSecond && !m_x.second.empty)
        return &m_x.second;
    return m_first.empty ? nullptr : &m_first;
}

const DTDate *CDateValue::GetSingleDate() const
{
    switch (m_kind) {
    case KindSimple:
    case KindApprox:
    case KindInterpreted:
        return &m_first;
    default:
        return nullptr;
    }
}

const DTDate *CDateValue::GetStartDate() const
{
    if (m_kind != KindPeriod && m_kind != KindRange)
        return GetSingleDate();
    if (m_qual == QualFrom || m_qual == QualFromTo || m_qual == QualAft || m_qual == QualBetAnd)
        return &m_first;
    return nullptr;
}

const DTDate *CDateValue::GetEndDate() const
{
    if (m_kind != KindPeriod && m_kind != KindRange)
        return GetSingleDate();
    if (m_qual == QualTo || m_qual == QualBef)
        return &m_first;
    if (m_qual == QualFromTo || m_qual == QualBetAnd)
        return GetSecondDate();
    return nullptr;
}

bool CDateValue::IsSameYearSpan() const
{
    if ((m_qual != QualFromTo && m_qual != QualBetAnd) || !m_hasSecond)
        return false;
    const DTDate &a = m_first;
    const DTDate &b = m_x.second;
    return !a.empty && !b.empty && a.year != 0 && a.year == b.year && a.bc == b.bc;
}

bool CDateValue::IsQuarterDate() const
{
    if (m_qual != QualBetAnd || !m_hasSecond)
        return false;
    const DTDate &a = m_first;
    const DTDate &b = m_x.second;
    if (a.empty || b.empty || a.year != b.year || a.bc != b.bc || a.day || b.day)
        return false;
    if (a.calendar != 0 || b.calendar != 0 || a.dual || b.dual)
        return false;
    return (a.month == 1 || a.month == 4 || a.month == 7 || a.month == 10) && b.month == a.month + 2;
}

// ---------------------------------------------------------------- setters

bool CDateValue::SetDates(const DTDate *first, const DTDate *second, int kind, int qualifier)
{
    Clear();
    const bool needsSecond = qualifier == QualFromTo || qualifier == QualBetAnd;
    if (!first || first->empty || (needsSecond && (!second || second->empty)))
        return false;
    if (kind < KindSimple || kind > KindApprox)
        return false;
    m_first = *first;
    SetKind(kind, qualifier);
    if (needsSecond)
        SetSecond(*second);
    return true;
}

void CDateValue::SetSimple(const DTDate *date)
{
    Clear();
    if (date && !date->empty) {
        m_first = *date;
        SetKind(KindSimple, QualNone);
    }
}

void CDateValue::SetSimpleDate(int day, int month, int year, bool bc)
{
    const DTDate d = DTDate::make(day, month, year, bc);
    SetSimple(&d);
}

bool CDateValue::SetInterpreted(const QString &phrase, const DTDate *date)
{
    Clear();
    if (phrase.isEmpty())
        return false;
    if (date && !date->empty) {
        m_first = *date;
        SetKind(KindInterpreted, QualNone);
    } else {
        SetKind(KindPhrase, QualNone);
    }
    SetPhraseText(phrase);
    return true;
}

void CDateValue::SetFromDateTime(double automationDate, bool valid)
{
    DTDate d;
    d.SetFromDateTime(automationDate, valid);
    SetSimple(&d);
}

bool CDateValue::SetQuarter(int quarter, int year)
{
    Clear();
    if (quarter < 1 || quarter > 4 || year <= 0 || year > 9999)
        return false;
    const DTDate a = DTDate::make(0, (quarter - 1) * 3 + 1, year);
    const DTDate b = DTDate::make(0, quarter * 3, year);
    return SetDates(&a, &b, KindRange, QualBetAnd);
}

// ---------------------------------------------------------------- texts

void CDateValue::ToGedcom(QString &out) const
{
    switch (m_kind) {
    case KindSimple:
        m_first.ToGedcom(out);
        break;
    case KindPeriod:
        if (m_qual == QualTo) {
            out += QLatin1String("TO ");
            m_first.ToGedcom(out);
        } else {
            out += QLatin1String("FROM ");
            m_first.ToGedcom(out);
            if (m_qual == QualFromTo && m_hasSecond) {
                out += QLatin1String(" TO ");
                m_x.second.ToGedcom(out);
            }
        }
        break;
    case KindRange:
        if (m_qual == QualBetAnd) {
            out += QLatin1String("BET ");
            m_first.ToGedcom(out);
            out += QLatin1String(" AND ");
            if (m_hasSecond)
                m_x.second.ToGedcom(out);
        } else {
            out += m_qual == QualBef ? QLatin1String("BEF ") : QLatin1String("AFT ");
            m_first.ToGedcom(out);
        }
        break;
    case KindApprox:
        out += m_qual == QualCal ? QLatin1String("CAL ")
             : m_qual == QualEst ? QLatin1String("EST ")
                                 : QLatin1String("ABT ");
        m_first.ToGedcom(out);
        break;
    case KindInterpreted:
        out += QLatin1String("INT ");
        m_first.ToGedcom(out);
        out += QLatin1String(" (");
        if (m_x.phrase)
            out += *m_x.phrase;
        out += QLatin1Char(')');
        break;
    case KindPhrase:
        out += QLatin1Char('(');
        if (m_x.phrase)
            out += *m_x.phrase;
        out += QLatin1Char(')');
        break;
    default:
        break;
    }
}

bool CDateValue::ToFormalText(QString &out) const
{
    out.clear();
    QString s;
    bool ok = true;
    switch (m_kind) {
    case KindSimple:
    case KindInterpreted:
        ok = m_first.ToIso(s);
        break;
    case KindApprox:
        s = QStringLiteral("A");
        ok = m_first.ToIso(s);
        break;
    case KindPeriod:
    case KindRange:
        if (m_qual == QualTo || m_qual == QualBef) {
            s = QStringLiteral("/");
            ok = m_first.ToIso(s);
        } else if (m_qual == QualFrom || m_qual == QualAft) {
            ok = m_first.ToIso(s);
            s += QLatin1Char('/');
        } else {
            ok = m_hasSecond && m_first.ToIso(s);
            s += QLatin1Char('/');
            ok = ok && m_x.second.ToIso(s);
        }
        break;
    default:
        ok = false;
        break;
    }
    if (ok)
        out = s;
    return ok;
}

bool CDateValue::SetFromFormalText(QStringView &text)
{
    Clear();
    QStringView t = text;
    bool approx = false;
    bool leadingSlash = false;
    if (!t.isEmpty() && t[0] == u'A') {
        approx = true;
        t = t.mid(1);
    }
    if (!t.isEmpty() && t[0] == u'/') {
        leadingSlash = true;
        t = t.mid(1);
    }
    if (t.isEmpty() || (t[0] != u'+' && t[0] != u'-'))
        return false;
    DTDate first;
    if (!first.FromIso(t)) {
        Clear();
        return false;
    }
    if (leadingSlash) {
        SetDates(&first, nullptr, KindPeriod, QualTo);
    } else if (!t.isEmpty() && t[0] == u'/') {
        t = t.mid(1);
        if (!t.isEmpty() && (t[0] == u'+' || t[0] == u'-')) {
            DTDate second;
            if (!second.FromIso(t)) {
                Clear();
                return false;
            }
            SetDates(&first, &second, KindPeriod, QualFromTo);
        } else {
            SetDates(&first, nullptr, KindPeriod, QualFrom);
        }
    } else {
        SetDates(&first, nullptr, approx ? KindApprox : KindSimple, approx ? QualAbt : QualNone);
    }
    text = t;
    return true;
}

// ---------------------------------------------------------------- comparisons

bool CDateValue::IsEqual(const CDateValue &o) const
{
    if (!m_first.IsIdentical(o.m_first) || m_kind != o.m_kind || m_qual != o.m_qual)
        return false;
    if (m_kind == KindPeriod || m_kind == KindRange) {
        const DTDate *a = GetSecondDate();
        const DTDate *b = o.GetSecondDate();
        if (!a || !b)
            return !a && !b;
        return a->IsIdentical(*b);
    }
    if (m_kind == KindInterpreted || m_kind == KindPhrase) {
        const QString *a = m_x.phrase;
        const QString *b = o.m_x.phrase;
        if (!a || !b)
            return !a && !b;
        return a->compare(*b, Qt::CaseInsensitive) == 0;
    }
    return true;
}

int CDateValue::Compare(const CDateValue &o) const
{
    if (m_kind == KindEmpty || m_first.empty || o.m_kind == KindEmpty || o.m_first.empty)
        return 0;
    const int c = m_first.Compare(o.m_first);
    if (c)
        return c;
    auto rank = [](const CDateValue &v) {
        return v.m_qual == QualBef ? -1 : v.m_qual == QualAft ? 1 : 0;
    };
    const int ra = rank(*this);
    const int rb = rank(o);
    if (ra != rb)
        return ra < rb ? -1 : 1;
    const int ka = knownParts(m_first);
    const int kb = knownParts(o.m_first);
    if (ra == -1 && ka != kb)
        return ka < kb ? -1 : 1;
    if (ra == 1 && ka != kb)
        return ka < kb ? 1 : -1;
    return 0;
}

namespace {
// The base text order of two fields: the first 300 characters, user's collation,
// case ignored.
int compareFieldTexts(const QString &a, const QString &b)
{
    const QString la = a.left(300).toLower();
    const QString lb = b.left(300).toLower();
    return sign(QString::localeAwareCompare(la, lb));
}
} // namespace

int CDateValue::Compare2(const CDateValue &o, int code) const
{
    if (code >= 1 && code <= 5) {
        const DTDate *a = GetSingleDate();
        const DTDate *b = o.GetSingleDate();
        if (!a || !b)
            return (a ? 1 : 0) - (b ? 1 : 0);
        int va = 0, vb = 0;
        switch (code) {
        case 1: va = a->day; vb = b->day; break;
        case 2: va = a->GetDayOfWeek(); vb = b->GetDayOfWeek(); break;
        case 3:
        case 4: va = a->month; vb = b->month; break;
        default: va = a->month * 100 + a->day; vb = b->month * 100 + b->day; break;
        }
        return sign(va - vb);
    }
    if (code == 6 || (code >= 32 && code <= 34)) {
        const bool ha = GetSingleDate() || IsSameYearSpan();
        const bool hb = o.GetSingleDate() || o.IsSameYearSpan();
        if (!ha || !hb)
            return (ha ? 1 : 0) - (hb ? 1 : 0);
        if (code == 6)
            return sign(signedYear(m_first) - signedYear(o.m_first));
        return 0; // ages need the record (CDateNode)
    }
    if (code == 13 || code == 14) {
        const DTDate *a = code == 13 ? GetStartDate() : GetEndDate();
        const DTDate *b = code == 13 ? o.GetStartDate() : o.GetEndDate();
        const bool ha = a && !a->empty;
        const bool hb = b && !b->empty;
        if (!ha || !hb)
            return (ha ? 1 : 0) - (hb ? 1 : 0);
        return a->SortCompare(*b);
    }
    if (code == 15)
        return compareFieldTexts(GetDisplayText(15), o.GetDisplayText(15));
    const bool ua = !IsDated();
    const bool ub = !o.IsDated();
    if (ua || ub) {
        if (ua && ub)
            return compareFieldTexts(GetDisplayText(7), o.GetDisplayText(7));
        return ua ? -1 : 1;
    }
    return m_first.SortCompare(o.m_first);
}

bool CDateValue::Validate(QString &message) const
{
    message.clear();
    QString m1, m2;
    const bool bad1 = !m_first.empty && !m_first.IsValid(&m1);
    const DTDate *second = GetSecondDate();
    const bool bad2 = second && !second->IsValid(&m2);
    if (bad1 && bad2) {
        message = QStringLiteral("Neither of the dates entered are valid.  First date error: ")
            + m1 + QStringLiteral("  Second date error: ") + m2;
    } else if (bad1) {
        message = (second ? QStringLiteral("The first date entered is not valid.  ")
                          : QStringLiteral("The date entered is not valid.  "))
            + m1;
    } else if (bad2) {
        message = QStringLiteral("The second date entered is not valid.  ") + m2;
    } else if (RunsBackwards()) {
        message = QStringLiteral("The second date entered is earlier than the first.");
        return false;
    }
    return !bad1 && !bad2;
}

bool CDateValue::RunsBackwards() const
{
    const DTDate *second = GetSecondDate();
    if (!second || second->empty || m_first.empty)
        return false;
    return second->Compare(m_first) < 0;
}

int CDateValue::GetYear() const
{
    if (GetSingleDate() || IsSameYearSpan())
        return m_first.year;
    return 0;
}

bool CDateValue::IsInYear(int year) const
{
    if (const DTDate *d = GetSingleDate())
        return !d->empty && d->year == year;
    if ((m_kind == KindPeriod || m_kind == KindRange) && m_hasSecond)
        return m_first.year == year && m_x.second.year == year;
    return false;
}

bool CDateValue::OverlapsYears(int first, int last) const
{
    if (m_kind == KindEmpty || m_kind == KindPhrase || m_first.empty)
        return false;
    const int r = dateSettings().defaultYearRange;
    const int y = signedYear(m_first);
    const int y2 = m_hasSecond ? signedYear(m_x.second) : 0;
    int start = y, end = y;
    switch (m_qual) {
    case QualFrom:
    case QualAft:
        end = y + r;
        break;
    case QualTo:
    case QualBef:
        start = y - r;
        break;
    case QualFromTo:
    case QualBetAnd:
        end = y2;
        break;
    default:
        break;
    }
    return end >= first && start <= last;
}

DTDate CDateValue::GetRangeDate(bool startEdge, bool &bounded) const
{
    bounded = false;
    switch (m_kind) {
    case KindSimple:
    case KindApprox:
    case KindInterpreted:
        bounded = true;
        return m_first;
    case KindPeriod:
    case KindRange:
        if (m_qual == QualFrom || m_qual == QualAft) {
            bounded = startEdge;
            return m_first;
        }
        if (m_qual == QualTo || m_qual == QualBef) {
            bounded = !startEdge;
            return m_first;
        }
        bounded = true;
        if (startEdge)
            return m_first;
        return m_hasSecond ? m_x.second : DTDate();
    default:
        return DTDate();
    }
}

DTDate CDateValue::SubtractAge(int years, int months, int days, bool startEdge) const
{
    bool bounded;
    DTDate d = GetRangeDate(startEdge, bounded);
    if (!bounded || d.empty)
        return d;
    years = qMax(0, years);
    months = qMax(0, months);
    days = qMax(0, days);
    if (years || months || days)
        d.AddYMD(-years, -months, -days);
    return d;
}

bool CDateValue::GetAgeRange(const CDateValue &earlier, int &minimum, int &maximum,
                             int &years) const
{
    minimum = maximum = years = 0;
    if (m_kind == KindEmpty || m_first.empty || m_first.calendar != 0)
        return false;
    if (earlier.m_kind == KindEmpty || earlier.m_first.empty || earlier.m_first.calendar != 0)
        return false;
    const DTDate *earlierLast = earlier.GetSecondDateOrFirst();
    int max1;
    m_first.GetAgeRange(*earlierLast, minimum, max1, years);
    const bool thisSpan = (m_qual == QualFromTo || m_qual == QualBetAnd) && m_hasSecond;
    const bool otherSpan = (earlier.m_qual == QualFromTo || earlier.m_qual == QualBetAnd)
        && earlier.m_hasSecond;
    if (!thisSpan && !otherSpan) {
        maximum = max1;
        if (maximum < minimum)
            qSwap(minimum, maximum);
        return true;
    }
    const DTDate *thisLast = GetSecondDateOrFirst();
    int mn2, yr2;
    thisLast->GetAgeRange(earlier.m_first, mn2, maximum, yr2);
    if (maximum < minimum)
        qSwap(minimum, maximum);
    years = qBound(minimum, years, maximum);
    return true;
}

bool CDateValue::MatchDate(int code, int relation, const DTDate &value) const
{
    if (value.empty)
        return false;
    if (code == 13 || code == 14) {
        const DTDate *d = code == 13 ? GetStartDate() : GetEndDate();
        return d && !d->empty && d->Relates(relation, value);
    }
    switch (m_kind) {
    case KindSimple:
    case KindApprox:
    case KindInterpreted:
        return m_first.Relates(relation, value);
    case KindPeriod: {
        const DTDate &a = m_first;
        if (m_qual == QualFrom) {
            if (relation == 3)
                return a.Relates(5, value) || a.Relates(3, value);
            if (relation == 4)
                return true;
            return relation == 5 && a.Relates(5, value);
        }
        if (m_qual == QualTo) {
            if (relation == 3)
                return a.Relates(4, value) || a.Relates(3, value);
            if (relation == 4)
                return a.Relates(4, value);
            return relation == 5;
        }
        const DTDate &b = m_hasSecond ? m_x.second : m_first;
        if (relation == 3)
            return (value.Relates(4, a) && value.Relates(5, b)) || a.Relates(3, value)
                || b.Relates(3, value);
        if (relation == 4)
            return b.Relates(4, value);
        return relation == 5 && a.Relates(5, value);
    }
    case KindRange: {
        DTDate lower, upper;
        bool hasLower = false, hasUpper = false;
        if (m_qual == QualAft) {
            lower = m_first;
            lower.StepForward();
            hasLower = true;
        } else if (m_qual == QualBef) {
            upper = m_first;
            upper.StepBack();
            hasUpper = true;
        } else {
            lower = m_first;
            hasLower = true;
            if (m_hasSecond) {
                upper = m_x.second;
                hasUpper = true;
            }
        }
        if (relation == 4)
            return hasLower && lower.Relates(4, value);
        if (relation == 5)
            return hasUpper && upper.Relates(5, value);
        if (relation != 3 || !hasLower || !hasUpper)
            return false;
        if (value.year != lower.year || value.year != upper.year)
            return false;
        if (!value.month)
            return true;
        if (value.month != lower.month || value.month != upper.month)
            return false;
        return !value.day || (value.day == lower.day && value.day == upper.day);
    }
    default:
        return false;
    }
}

bool CDateValue::SupportsFormat(int code) const
{
    const DTDate *single = GetSingleDate();
    switch (code) {
    case 1:
    case 2:
        return single && !single->empty && single->day;
    case 3:
    case 4:
    case 5:
        return single && !single->empty && single->month;
    case 6:
        return IsSameYearSpan() || (single && !single->empty && single->year);
    case 7:
    case 8:
    case 10:
    case 15:
        return !IsEmpty();
    case 9:
    case 11:
    case 12:
        return m_kind != KindEmpty && m_kind != KindPhrase;
    case 13:
        return GetStartDate() != nullptr;
    case 14:
        return GetEndDate() != nullptr;
    default:
        return false;
    }
}

