#include "model/dates/datedisplay.h"
#include "model/values/datenode.h"

#include "model/dates/datevalue.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>

namespace {

QString F(const DTDate &d, int style)
{
    return d.Format(style);
}

bool sameYearAndEra(const DTDate &a, const DTDate *b)
{
    return b && a.year == b->year && a.bc == b->bc;
}

QString capitaliseFirst(const QString &s, bool capital)
{
    if (s.isEmpty())
        return s;
    QString r = s;
    r[0] = capital ? r[0].toUpper() : r[0].toLower();
    return r;
}

} // namespace

int DateFormatCodeFromName(const QString &name)
{
    static const struct { const char *name; int code; } kNames[] = {
        {"DAY", 1}, {"DAY_OF_WEEK", 2}, {"MONTH_NUMBER", 3}, {"MONTH_NAME", 4},
        {"MONTH_AND_DAY", 5}, {"YEAR", 6}, {"LONG", 7}, {"COMPACT", 8}, {"SHORT", 8},
        {"ABBREV", 9}, {"MEDIUM", 9}, {"ABBREV2", 10}, {"ABBREV3", 11}, {"ABBREV4", 12},
        {"XDATE1", 13}, {"XDATE2", 14}, {"XDATETYPE", 15}, {"AGE_AT", 32},
        {"HUSBAND_AGE_AT", 33}, {"WIFE_AGE_AT", 34}};
    for (const auto &n : kNames)
        if (name.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0)
            return n.code;
    return 0;
}

QString &CDateValue::GetDisplayText(QString &out, int code) const
{
    out.clear();
    if (code == 0)
        code = 7;
    const DTDate &d1 = m_first;
    const DTDate *d2 = GetSecondDate();
    const bool circa = dateSettings().useCirca;

    if (code == 49 || code == 50) {
        switch (m_kind) {
        case KindSimple:
            out = F(d1, 1);
            break;
        case KindPeriod:
        case KindRange:
            if (m_qual == QualFrom || m_qual == QualAft)
                out = F(d1, 1) + QLatin1Char('-');
            else if (m_qual == QualTo || m_qual == QualBef)
                out = QLatin1Char('-') + F(d1, 1);
            else
                out = F(d1, 1) + QLatin1Char('-') + (d2 ? F(*d2, 1) : QString());
            break;
        case KindApprox:
            if (m_qual == QualAbt && circa)
                out = QStringLiteral("c. ") + F(d1, 1);
            else
                out = F(d1, 1) + QLatin1Char('?');
            break;
        case KindInterpreted:
            out = F(d1, 1) + QLatin1Char('?');
            break;
        default:
            break;
        }
        return out;
    }

    const bool known = code >= 7 && code <= 15;
    const bool placeholder = code == 10;
    if (!known)
        code = 10; // other codes: ABBREV2 without the placeholder

    if (code <= 12 && dateSettings().displayQuarterDates && IsQuarterDate()) {
        out = QStringLiteral("Q%1 ").arg((d1.month - 1) / 3 + 1) + F(d1, 3);
        return out;
    }
    const QString blank = placeholder ? GetBlankText() : QString();

    auto twoDates = [&](const char *longWord, const char *shortWord, const char *joinLong,
                        const char *abbrevWord, const char *xtype) {
        switch (code) {
        case 7:
            out = QLatin1String(longWord) + F(d1, 0) + QLatin1String(joinLong)
                + (d2 ? F(*d2, 0) : QString());
            break;
        case 8:
            out = QLatin1String(shortWord) + F(d1, 1) + QLatin1String(joinLong)
                + (d2 ? F(*d2, 1) : QString());
            break;
        case 9:
            if (sameYearAndEra(d1, d2))
                out = F(d1, 3);
            else
                out = QLatin1String(abbrevWord) + F(d1, 3)
                    + QLatin1String(joinLong)
                    + (d2 ? F(*d2, 3) : QString());
            break;
        case 10:
        case 11:
        case 12:
            out = F(d1, 3);
            if (d2 && !sameYearAndEra(d1, d2))
                out += QLatin1Char('-') + F(*d2, 3);
            break;
        case 13:
            out = F(d1, 1);
            break;
        case 14:
            if (d2)
                out = F(*d2, 1);
            break;
        default:
            out = QLatin1String(xtype);
            break;
        }
    };

    switch (m_kind) {
    case KindSimple:
        switch (code) {
        case 7: out = F(d1, 0); break;
        case 11: out = F(d1, 2); break;
        case 12: out = F(d1, 3); break;
        case 15: out = QStringLiteral("Date"); break;
        default: out = F(d1, 1); break;
        }
        break;
    case KindPeriod:
        if (m_qual == QualFrom) {
            switch (code) {
            case 7: out = QStringLiteral("from ") + F(d1, 0); break;
            case 8: out = QStringLiteral("frm ") + F(d1, 1); break;
            case 9: out = QStringLiteral("frm ") + F(d1, 3); break;
            case 10: out = F(d1, 3) + QLatin1Char('-') + blank; break;
            case 11:
            case 12: out = F(d1, 3) + QLatin1Char('-'); break;
            case 13: out = F(d1, 1); break;
            case 14: break;
            default: out = QStringLiteral("From"); break;
            }
        } else if (m_qual == QualTo) {
            switch (code) {
            case 7: out = QStringLiteral("to ") + F(d1, 0); break;
            case 8: out = QStringLiteral("to ") + F(d1, 1); break;
            case 9: out = QStringLiteral("to ") + F(d1, 3); break;
            case 10: out = blank + QLatin1Char('-') + F(d1, 3); break;
            case 11:
            case 12: out = QLatin1Char('-') + F(d1, 3); break;
            case 13: break;
            case 14: out = F(d1, 1); break;
            default: out = QStringLiteral("To"); break;
            }
        } else {
            twoDates("from ", "frm ", " to ", "frm ", "From/To");
        }
        break;
    case KindRange:
        if (m_qual == QualAft || m_qual == QualBef) {
            const bool aft = m_qual == QualAft;
            switch (code) {
            case 7: out = QLatin1String(aft ? "after " : "before ") + F(d1, 0); break;
            case 8: out = QLatin1String(aft ? "aft " : "bef ") + F(d1, 1); break;
            case 13: if (aft) out = F(d1, 1); break;
            case 14: if (!aft) out = F(d1, 1); break;
            case 15: out = QLatin1String(aft ? "After" : "Before"); break;
            default: out = QLatin1String(aft ? "aft " : "bef ") + F(d1, 3); break;
            }
        } else {
            twoDates("between ", "btw ", " and ", "btw ", "Between");
        }
        break;
    case KindApprox: {
        const bool abt = m_qual == QualAbt;
        const bool useC = abt && circa;
        const char *longTail = m_qual == QualCal ? " (calculated)" : m_qual == QualEst ? " (estimated)" : " (approx.)";
        const char *shortTail = m_qual == QualCal ? " (cal)" : m_qual == QualEst ? " (est)" : " (app)";
        auto marked = [&](int style) {
            return useC ? QStringLiteral("c. ") + F(d1, style) : F(d1, style) + QLatin1Char('?');
        };
        switch (code) {
        case 7:
            out = useC ? QStringLiteral("circa ") + F(d1, 0) : F(d1, 0) + QLatin1String(longTail);
            break;
        case 8:
        case 9:
            out = useC ? QStringLiteral("c. ") + F(d1, 1) : F(d1, 1) + QLatin1String(shortTail);
            break;
        case 10: out = marked(1); break;
        case 11: out = marked(2); break;
        case 12: out = marked(3); break;
        case 13:
        case 14: out = F(d1, 1); break;
        default:
            out = m_qual == QualCal ? QStringLiteral("Calculated")
                : m_qual == QualEst ? QStringLiteral("Estimated")
                                    : QStringLiteral("Approx");
            break;
        }
        break;
    }
    case KindInterpreted: {
        const QString q = m_x.phrase ? *m_x.phrase : QString();
        const QString p = QStringLiteral(" (\"") + q + QStringLiteral("\")");
        switch (code) {
        case 7: out = F(d1, 0) + p; break;
        case 8: out = F(d1, 1) + p; break;
        case 9: out = F(d1, 1) + QStringLiteral(" (int)"); break;
        case 10: out = F(d1, 1) + QLatin1Char('?'); break;
        case 11: out = F(d1, 2) + QLatin1Char('?'); break;
        case 12: out = F(d1, 3) + QLatin1Char('?'); break;
        case 13:
        case 14: out = F(d1, 1); break;
        default: out = QStringLiteral("Interpreted Phrase"); break;
        }
        break;
    }
    case KindPhrase:
        switch (code) {
        case 7:
        case 8:
            out = QLatin1Char('"') + (m_x.phrase ? *m_x.phrase : QString()) + QLatin1Char('"');
            break;
        case 10: out = blank; break;
        case 15: out = QStringLiteral("Phrase"); break;
        default: break;
        }
        break;
    default:
        if (code == 10)
            out = blank;
        break;
    }
    return out;
}

QString &CDateValue::GetFieldText(QString &out, int code) const
{
    out.clear();
    if (code < 1 || code == 7)
        return GetDisplayText(out, 7);
    if (code >= 8 && code <= 15)
        return GetDisplayText(out, code);
    if (code < 1 || code > 6)
        return out; // ages need the record (CDateNode); other codes give nothing
    const DTDate *d = GetSingleDate();
    if (code == 6 && IsSameYearSpan())
        d = &m_first;
    if (!d || d->empty)
        return out;
    switch (code) {
    case 1:
        if (d->day)
            out = QString::number(d->day);
        break;
    case 2:
        out = d->GetDayOfWeekName();
        break;
    case 3:
        if (d->month)
            out = QString::number(d->month);
        break;
    case 4:
        if (d->month >= 1 && d->month <= 12)
            out = QLatin1String(GetMonthName(d->month, 0));
        break;
    case 5: {
        if (!d->month && !d->day)
            break;
        const QString m = d->month ? QString::number(d->month) : QStringLiteral("?");
        const QString dd = d->day ? QString::number(d->day) : QStringLiteral("?");
        const QChar sep(dateSettings().shortDateSep);
        out = dateSettings().shortDateFmt == 2 ? dd + sep + m : m + sep + dd;
        break;
    }
    default:
        if (d->year)
            out = QString::number(d->year);
        break;
    }
    return out;
}

QString &CDateValue::GetSentenceText(QString &out, bool mid, int code) const
{
    QString t;
    GetDisplayText(t, code);
    auto onIn = [&]() {
        // A day is told "on", a month or a year "in" (the year-only style
        // shows no day).
        const bool on = m_first.day != 0 && code != kDateFmtAbbrev4;
        out = (on ? (mid ? QStringLiteral("on ") : QStringLiteral("On "))
                  : (mid ? QStringLiteral("in ") : QStringLiteral("In ")))
            + t;
    };
    switch (m_kind) {
    case KindSimple:
    case KindInterpreted:
        onIn();
        break;
    case KindApprox:
        if (m_qual == QualAbt && dateSettings().useCirca)
            out = mid ? t : capitaliseFirst(t, true);
        else
            onIn();
        break;
    default:
        if (m_kind == KindRange && t.startsWith(QLatin1Char('Q')))
            out = t;
        else
            out = capitaliseFirst(t, !mid);
        break;
    }
    return out;
}

QString &CDateValue::GetYearMarkText(QString &out, const DTDate &date, bool startEdge) const
{
    const QString y = QString::number(date.year);
    const DTDate *second = GetSecondDate();
    const bool same = sameYearAndEra(m_first, second);
    // A span kept backwards ("FROM 1990 TO 1980", as a file gave it) marks
    // its year as questionable, as an estimate's is: neither edge is known.
    const bool backwards = second && second->Compare(m_first) < 0;
    const QString questionable = backwards ? QStringLiteral("?") : QString();
    switch (m_kind) {
    case KindPeriod:
        if (m_qual == QualFrom)
            out = QStringLiteral("frm") + y;
        else if (m_qual == QualTo)
            out = QStringLiteral("to") + y;
        else
            out = (same ? y : (startEdge ? QStringLiteral("frm") : QStringLiteral("to")) + y) + questionable;
        break;
    case KindRange:
        if (m_qual == QualAft)
            out = QStringLiteral("aft") + y;
        else if (m_qual == QualBef)
            out = QStringLiteral("bef") + y;
        else
            out = (same ? y : (startEdge ? QStringLiteral("aft") : QStringLiteral("bef")) + y) + questionable;
        break;
    case KindApprox:
        if (m_qual == QualAbt && dateSettings().useCirca)
            out = QStringLiteral("c. ") + y;
        else
            out = y + QLatin1Char('?');
        break;
    case KindInterpreted:
    case KindPhrase:
        out = y + QLatin1Char('?');
        break;
    default:
        out = y;
        break;
    }
    return out;
}

QString &CDateValue::GetYmdKey(QString &out) const
{
    out.clear();
    auto key = [&out](int y, int m, int d) {
        out = QString::number(y) + QString::number(m).rightJustified(2, QLatin1Char('0'))
            + QString::number(d).rightJustified(2, QLatin1Char('0'));
    };
    if (m_kind == KindSimple || m_kind == KindApprox || m_kind == KindInterpreted) {
        key(m_first.year, m_first.month, m_first.day);
    } else if ((m_qual == QualFromTo || m_qual == QualBetAnd) && m_hasSecond
               && m_first.year == m_x.second.year) {
        const bool sameMonth = m_first.month == m_x.second.month;
        const bool sameDay = sameMonth && m_first.day == m_x.second.day;
        key(m_first.year, sameMonth ? m_first.month : 0, sameDay ? m_first.day : 0);
    }
    return out;
}

QString &FormatDateForDisplay(QString &out, double value, int code, const CQkLanguage *context,
                              bool valid)
{
    out.clear();
    if (code == -1 && !context) {
        out = FormatDateTimeShort(value, valid);
        return out;
    }
    if (code == -1)
        code = 7;
    if (context) {
        CDateNode node;
        node.SetFromDateTime(value, valid);
        return node.GetDisplayText(out, false, code, context);
    }
    CDateValue v;
    v.SetFromDateTime(value, valid);
    return v.GetDisplayText(out, code);
}

QString FormatDateTimeShort(double value, bool valid, int maxLength)
{
    if (!valid || !std::isfinite(value) || value < -700000.0 || value > 3000000.0)
        return QString();
    // The time to the nearest second (a value a hair under the next second
    // is that second), then its hour and minute as a clock shows them: a
    // change made at 11:09:56 is shown at 11:09, not rounded on to 11:10,
    // and one at 23:59:45 stays in its own day and hour (rounding to whole
    // minutes gave 24:00, shown as 23:00).
    double whole = std::floor(value);
    qint64 seconds = std::llround((value - whole) * 86400.0);
    if (seconds >= 86400) {
        seconds -= 86400;
        whole += 1.0;
    }
    const QDate date = QDate(1899, 12, 30).addDays(qint64(whole));
    if (!date.isValid())
        return QString();
    const int hour = int(seconds / 3600);
    const int minute = int(seconds / 60 % 60);
    const QString dateText = QLocale::system().toString(date, QLocale::ShortFormat);
    if (dateText.isEmpty())
        return QString();
    const QString text = dateText + QLatin1Char(' ')
        + QString::number(hour).rightJustified(2, QLatin1Char('0'))
        + QChar(dateSettings().timeSep)
        + QString::number(minute).rightJustified(2, QLatin1Char('0'));
    return text.size() > maxLength ? QString() : text;
}
