#pragma once

// DTDate: the single calendar date of the whole program.
//
// An 8-byte, trivially copyable value: optional month and day, an era (B.C.), a
// calendar and a dual-dated year (1750/51 is stored as 1751 with `dual` set).
// Arrays of dates and the sort comparisons of record lists stay allocation-free.
// The fields are public because importers and the date dialogs fill them directly.
//
// The Julian/Gregorian changeover (1582 or 1752) comes from DateSettings::use1582;
// leap years, validity, day numbers and weekdays follow it.
//
// Texts and single-date parsers are implemented in datetext.cpp.

#include "model/dates/calendar.h"

#include <QString>
#include <QStringView>

#include <type_traits>

class QDate;

// String-table numbers of the changeover messages of DTDate::IsValid (language
// packs translate them by number).
enum DateStringId : int {
    kStrChangeover1582 = 32835,   // 5-14 October 1582 under 1582
    kStrLeap1700 = 32838,         // 29 February 1700 under 1582
    kStrChangeover1752 = 32844,   // 3-13 September 1752 under 1752
};

class DTDate
{
public:
    // Flag word: bit 0 empty, bit 1 B.C., bit 2 dual, bits 3-6 calendar.
    unsigned empty : 1 = 1;
    unsigned bc : 1 = 0;
    unsigned dual : 1 = 0;
    unsigned calendar : 4 = 0;
    unsigned : 25;
    quint8 month = 0;  // 0 unknown; 1-12 (Gregorian, Julian), 1-13 (Hebrew, French)
    quint8 day = 0;    // 0 unknown
    quint16 year = 0;  // 1-9999; 0 none

    DTDate() = default;
    // A set Gregorian A.D. date (parts may be 0 = unknown).
    static DTDate make(int day, int month, int year, bool bc = false,
                       DTCalendar cal = DTCalendar::Gregorian);

    // Back to the empty state (empty set, everything else cleared).
    void Clear() { *this = DTDate(); }
    bool IsEmpty() const { return empty; }
    void Assign(const DTDate &other) { *this = other; }
    DTCalendar Calendar() const { return DTCalendar(calendar); }
    bool IsGregorian() const { return calendar == 0; }

    // ---- value rules and arithmetic ----
    bool IsValid(QString *message = nullptr) const;
    // False for a day its calendar's month never has (30 Elul, Adar Sheni of a
    // common Hebrew year, 31 Vendemiaire, 31 April); *why then names the rule.
    // Unlike IsValid it checks every calendar, B.C. dates included, and
    // leaves the Julian-Gregorian changeover alone. Used where file text
    // must not become a different date.
    bool IsPossibleDay(QString *why = nullptr) const;
    void Normalise();
    static bool IsLeapYear(int year);
    // Days in a month (1-12) of a year under the current reckoning.
    static int MonthLength(int month, int year);
    int GetDayNumber() const;
    int GetDayOfWeek() const;
    int Compare(const DTDate &other) const;
    int SortCompare(const DTDate &other) const;
    bool operator<(const DTDate &other) const { return SortCompare(other) < 0; }
    bool IsIdentical(const DTDate &other) const;
    // relation 3: this within other; 4: this later than other; 5: this earlier.
    bool Relates(int relation, const DTDate &other) const;
    void AddYMD(int years, int months, int days);
    void StepBack();
    void StepForward();
    bool DiffYMD(const DTDate &earlier, int &years, int &months, int &days) const;
    bool DiffYMDApprox(const DTDate &other, int &years, int &months, int &days,
                       bool &thisIsEarlier) const;
    bool DiffDays(const DTDate &other, int &days, bool &thisIsEarlier) const;
    int DiffYears(const DTDate &other, bool *eitherEmpty = nullptr) const;
    bool GetAgeRange(const DTDate &earlier, int &minimum, int &maximum, int &years) const;
    template<typename T>
    T PickByYearGap(const DTDate *other, T a, T b, T c, T d) const
    {
        if (empty || !other || other->empty)
            return T();
        int g = DiffYears(*other);
        if (g < 0)
            g = -g;
        return g == 0 ? a : g < 10 ? b : g < 20 ? c : d;
    }
    DTDate Midpoint(const DTDate &other) const;
    // 0 not past, 1 past, 2 cannot tell (against today's local date).
    int IsPast() const;
    void ToGregorianApprox();
    // From an automation date (days since 30 December 1899); an invalid status
    // gives an empty date.
    void SetFromDateTime(double automationDate, bool valid = true);
    void SetFromDate(const QDate &date);
    void GetCalendarName(QString &out) const;
    void SetCalendarByName(const QString *name);

    // Names some callers use for the operations above.
    int GetWeekday() const { return GetDayOfWeek(); }
    void GetGedcomText(QString &out) const { ToGedcom(out); }
    void FromTime(double automationDate, bool valid = true) { SetFromDateTime(automationDate, valid); }
    void GetMidpoint(DTDate &out, const DTDate &other) const { out = Midpoint(other); }
    // Years, months and days between the dates (30-day months outside the
    // Gregorian calendar); otherIsEarlier tells the order.
    bool GetSpanYMD(const DTDate &other, int &years, int &months, int &days,
                    bool &otherIsEarlier) const
    {
        bool thisEarlier = false;
        const bool ok = DiffYMDApprox(other, years, months, days, thisEarlier);
        otherIsEarlier = !thisEarlier;
        return ok;
    }
    // This is the birth date: whole years at `date`, earliest and latest reading.
    bool GetAgeAt(const DTDate &date, int &earliest, int &latest, int &age) const
    {
        return date.GetAgeRange(*this, earliest, latest, age);
    }
    bool ParseText(QStringView text) { return ParseGedcom(text); }

    // ---- texts (datetext.cpp) ----
    void ToGedcom(QString &out) const;
    QString ToGedcom() const
    {
        QString s;
        ToGedcom(s);
        return s;
    }
    bool ToIso(QString &out) const;
    // Reads a formal (ISO-like) date; text is advanced past what was read (to a
    // following "/" when there is one).
    bool FromIso(QStringView &text);
    // style 0 long months, 1 short, 2 numeric, 3 year only, 4/5 day and month only.
    QString &Format(QString &out, int style) const;
    QString Format(int style) const
    {
        QString s;
        return Format(s, style);
    }
    QString GetDayOfWeekName() const;
    // Strict GEDCOM parser (abbreviations in capitals). Empty on failure.
    bool ParseGedcom(QStringView text);
    // Lenient parser for typed dates. Empty on failure.
    bool ParseUser(QStringView text);
    // One token of a typed date: a number (value, digit count) or a month name of
    // the table (month set). Cursor advanced past it and its separators.
    static bool ReadToken(const QChar *&cursor, const QChar *end, const DTMonthTable &table,
                          int &value, int &digits, int &month);
};

static_assert(sizeof(DTDate) == 8, "DTDate is stored and copied as 8 bytes");
static_assert(std::is_trivially_copyable_v<DTDate>);
