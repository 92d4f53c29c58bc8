// Function bodies that make, take apart and compare dates and ages: today,
// dates from numbers, date arithmetic and parts, spans, ages and the
// estimates of birth and death dates, life dates and the change stamp.

#include "query/qkfn_p.h"

#include "model/dates/dtdate.h"
#include "model/records/indrec.h"
#include "model/records/lifedatesettings.h"
#include "model/relations/relatives.h"
#include "model/values/datenode.h"
#include "model/tree/recordnode.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace QkFn {

namespace {

// Month lengths for dates made from numbers: February always has 29 days, so
// a date of a leap day is taken as written.
constexpr int kQkDateMonthDays[13] = {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// A date from year, month and day numbers: an unusable month or day becomes
// unknown (0); a null year, or one outside 1-9999, gives the empty date.
DTDate QkDateFromNumbers(const CQkExpr &n, const CQkEvalContext &c)
{
    bool ny = true, nm = true, nd = true;
    const int year = Arg(n, 0).GetInteger(c, ny);
    int month = Arg(n, 1).GetInteger(c, nm);
    int day = Arg(n, 2).GetInteger(c, nd);
    if (ny || year <= 0 || year > 9999)
        return DTDate();
    if (nm || month < 0 || month > 12)
        month = 0;
    if (nd || day < 0 || month == 0 || day > kQkDateMonthDays[month])
        day = 0;
    return DTDate::make(day, month, year);
}

// The earliest (0), middle (1) or latest (2) estimated date of a kind.
template <class Estimate>
DTDate QkEstimatePick(int choice, Estimate estimate)
{
    DTDate earliest, latest;
    if (choice == 0 || choice == 1)
        estimate(&earliest, true);
    if (choice == 2 || choice == 1)
        estimate(&latest, false);
    if (choice == 0)
        return earliest;
    if (choice == 2)
        return latest;
    if (earliest.IsEmpty() || latest.IsEmpty())
        return DTDate();
    return earliest.Midpoint(latest);
}

int QkGenerationsArg(const CQkExpr &n, int i, const CQkEvalContext &c)
{
    bool isNull = true;
    const int generations = Arg(n, i).GetInteger(c, isNull);
    return isNull ? 0 : generations;
}

DTDate QkEstimatedBirth(const CIndRec *ind, int choice, int generations)
{
    return QkEstimatePick(choice, [&](DTDate *out, bool earliest) {
        ind->EstimateBirthDate(out, earliest, generations, true);
    });
}

void QkLifeDates(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o, bool emptyDash)
{
    if (!ArityOk(n))
        return;
    const CIndRec *ind = IndArg(n, 0, c);
    bool isNull = true;
    const int option = Arg(n, 1).GetOption(c, isNull);
    if (ind)
        o.text = ind->GetLifeDatesText(emptyDash, !isNull && option == 1, o.textSize, c.language);
    else if (emptyDash && o.textSize > 3)
        o.text = QStringLiteral(" - ");
}

} // namespace

int QkCompareLifeDates(const CQkExpr &n, const CQkEvalContext &a, const CQkEvalContext &b)
{
    // Each individual stands at its birth (baptism, christening), else at its
    // death or burial moved back by the average life span; with EXT the
    // estimates fill in where nothing is recorded.
    bool isNull = true;
    const int option = Arg(n, 1).GetOption(a, isNull);
    const bool estimates = !isNull && option == 1;
    const int r = CompareByLifeDates(IndArg(n, 0, a), IndArg(n, 0, b), estimates, LifeDateSettings::stdLifespanAvg);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

void Today(const CQkExpr &n, const CQkEvalContext &, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    const QDate today = QDate::currentDate();
    o.date = DTDate::make(today.day(), today.month(), today.year());
}

void DateYmd(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (ArityOk(n))
        o.date = QkDateFromNumbers(n, c);
}

void CalcDate(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    DTDate date = Arg(n, 0).GetDate(c);
    int parts[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        bool isNull = true;
        const int v = Arg(n, i + 1).GetInteger(c, isNull);
        parts[i] = isNull ? 0 : v;
    }
    if (!date.IsEmpty())
        date.AddYMD(parts[0], parts[1], parts[2]);
    o.date = date;
}

void NullDate(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (ArityOk(n))
        o.boolean = Arg(n, 0).GetDate(c).IsEmpty();
}

void Year(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    const DTDate date = Arg(n, 0).GetDate(c);
    if (!date.IsEmpty())
        SetInt(o, date.year);
}

void Month(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    const DTDate date = Arg(n, 0).GetDate(c);
    if (!date.IsEmpty() && date.month)
        SetInt(o, date.month);
}

void Day(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    const DTDate date = Arg(n, 0).GetDate(c);
    if (!date.IsEmpty() && date.day)
        SetInt(o, date.day);
}

void DayNumber(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    const DTDate date = Arg(n, 0).GetDate(c);
    // Only a complete date has a day number (the model's count would fill in
    // an unknown month or day with 1).
    if (date.IsEmpty() || !date.month || !date.day)
        return;
    const int number = date.GetDayNumber();
    if (number >= 0)
        SetInt(o, number);
}

void DayOfWeek(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n) || o.textSize < 10)
        return;
    static const char *const kQkWeekdayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"};
    const DTDate date = Arg(n, 0).GetDate(c);
    if (date.IsEmpty() || !date.month || !date.day)
        return;
    const int weekday = date.GetWeekday();
    if (weekday >= 1 && weekday <= 7)
        o.text = QLatin1String(kQkWeekdayNames[weekday - 1]);
}

void Timespan(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    const DTDate first = Arg(n, 0).GetDate(c);
    const DTDate second = Arg(n, 1).GetDate(c);
    bool optionNull = true;
    const int option = Arg(n, 2).GetOption(c, optionNull);
    if (first.IsEmpty() || second.IsEmpty() || optionNull)
        return;
    int years = 0, months = 0, days = 0;
    bool secondIsEarlier = false;
    first.GetSpanYMD(second, years, months, days, secondIsEarlier);
    // GetSpanYMD counts "earlier" by order; equal dates are no span either way.
    const bool negative = first.Compare(second) > 0;
    qint64 span = 0;
    switch (option) {
    case 0: span = years; break;
    case 1: span = qint64(years) * 12 + months; break;
    default: {
        const bool complete = first.month && first.day && second.month && second.day;
        const bool comparable = first.calendar == second.calendar && !first.bc && !second.bc;
        const int a = complete && comparable ? first.GetDayNumber() : -1;
        const int b = complete && comparable ? second.GetDayNumber() : -1;
        if (a >= 0 && b >= 0) {
            SetInt(o, qint64(b) - a);
            return;
        }
        span = qint64(years) * 365 + qint64(months) * 30 + days;
        break;
    }
    }
    SetInt(o, negative ? -span : span);
}

void AgeAt(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    const CIndRec *ind = IndArg(n, 0, c);
    const DTDate date = Arg(n, 1).GetDate(c);
    if (!ind || date.IsEmpty())
        return;
    bool noBirth = true;
    const int age = ind->GetAgeInYears(date, &noBirth);
    if (!noBirth)
        SetInt(o, age);
}

void EstimatedBirthDate(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    const CIndRec *ind = IndArg(n, 0, c);
    bool optionNull = true;
    const int choice = Arg(n, 1).GetOption(c, optionNull);
    if (ind && !optionNull)
        o.date = QkEstimatedBirth(ind, choice, QkGenerationsArg(n, 2, c));
}

void EstimatedDeathDate(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    const CIndRec *ind = IndArg(n, 0, c);
    bool optionNull = true;
    const int choice = Arg(n, 1).GetOption(c, optionNull);
    if (!ind || optionNull)
        return;
    const int generations = QkGenerationsArg(n, 2, c);
    o.date = QkEstimatePick(choice, [&](DTDate *out, bool earliest) {
        ind->GetEffectiveDeathDate(out, earliest, generations, LifeDateSettings::estFutureDeathDates);
    });
}

void EstimatedAgeAt(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    const CIndRec *ind = IndArg(n, 0, c);
    const DTDate date = Arg(n, 1).GetDate(c);
    bool optionNull = true;
    const int option = Arg(n, 2).GetOption(c, optionNull);
    if (!ind || date.IsEmpty() || optionNull)
        return;
    // MIN counts from the latest birth date, MAX from the earliest, AVG from the middle.
    const int choice = option == 0 ? 2 : option == 2 ? 0 : 1;
    const DTDate birth = QkEstimatedBirth(ind, choice, QkGenerationsArg(n, 3, c));
    if (birth.IsEmpty())
        return;
    int earliest = 0, latest = 0, age = 0;
    birth.GetAgeAt(date, earliest, latest, age);
    SetInt(o, age);
}

void LifeDates(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o) { QkLifeDates(n, c, o, false); }
void LifeDates2(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o) { QkLifeDates(n, c, o, true); }

void LastUpdated(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    const auto *rec = static_cast<const CRecordNode *>(Arg(n, 0).GetRecord(c));
    if (!rec || !rec->HasChangeTime())
        return;
    // As an automation date: days since 30 December 1899, the time as a fraction.
    const QDateTime stamp = rec->GetChangeTime();
    if (!stamp.isValid())
        return;
    const qint64 days = QDate(1899, 12, 30).daysTo(stamp.date());
    o.time.value = double(days) + stamp.time().msecsSinceStartOfDay() / 86400000.0;
    o.time.status = 0;
}

} // namespace QkFn
