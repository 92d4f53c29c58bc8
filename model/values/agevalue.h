#pragma once

// CAgeValue: the value of an age field (an age at an event): a kind (stillborn,
// infant, child, or a number of years, months and days, plain, "younger than"
// or "older than") and the three parts, each of which may be unset.
//
// A plain value, copyable, no tree: the age entry assistant edits a working
// copy of it, and the age field node of the record tree carries one.
//
// CFactAgeInfo and CompareAgeInfo order facts by the age at which they
// happened (the Facts page of the Property Box sorts by it).

#include <QString>
#include <QtGlobal>

class CDataNode;

class CAgeValue
{
public:
    enum Kind : int {
        KindNone = 0,
        KindStillborn = 1,
        KindInfant = 2,
        KindChild = 3,
        KindAge = 4,
        KindYounger = 5,   // younger than the age given
        KindOlder = 6,     // older than the age given
    };
    // Unset parts, as stored.
    static constexpr int kUnsetYears = -1;
    static constexpr int kUnsetMonths = 255;
    static constexpr int kUnsetDays = -1;

    // Kind none, every part unset.
    void Reset();
    bool IsEmpty() const { return kind == KindNone; }
    // Kinds 4-6 carry a number of years, months and days.
    bool HasNumbers() const { return kind >= KindAge && kind <= KindOlder; }
    bool YearsSet() const { return years >= 0; }
    bool MonthsSet() const { return months >= 0 && months != kUnsetMonths; }
    bool DaysSet() const { return days >= 0; }

    // The age to take off a fact's date for the earliest possible birth
    // (forLatest false) or the latest (true): stillborn 0; infant 1 year
    // earliest, 0 latest; child 8 years earliest, 0 latest; an age its parts;
    // "younger than" only for the earliest side, "older than" only for the
    // latest. Unset parts come out as -1. False when the age gives no bound
    // on that side.
    bool GetAgeBound(bool forLatest, int *outYears, int *outMonths, int *outDays) const;
    // Whether the age agrees with an age range in whole years computed from
    // dates: stillborn needs both ends at 0 or below, infant a minimum under
    // 6, child a minimum up to 18, an age its years inside the range,
    // "younger than" some age of the range below it, "older than" some age of
    // the range at or above it. An empty age fits anything.
    bool FitsAgeRange(int minimum, int maximum) const;

    int kind = KindNone;
    int years = kUnsetYears;
    int months = kUnsetMonths;
    int days = kUnsetDays;
};

// The age a file or a user writes: an optional "<" (younger than) or ">"
// (older than), then "CHILD", "INFANT", "STILLBORN" or numbers with their
// units ("30y", "30y 6m", "6m 12d", "45d"; a bare number counts as years),
// case ignored. Parts not given stay unset. False, with the value reset, for
// an empty text or one that is no age.
bool ParseAgeText(const QString &text, CAgeValue *out);
// The value of an age field (value type 18) read from its stored text; false
// (value reset) for another field or a text that is no age.
bool GetFieldAgeValue(const CDataNode &field, CAgeValue *out);

// What the fact list knows of a fact's age: recorded (kinds 1-6 above) or
// computed from the fact's and the birth's dates (kind 0).
struct CFactAgeInfo
{
    static constexpr int kNoYears = -2147483647 - 1;   // kind 0: no computed age

    int typeId = 0;       // the fact's field type id
    int kind = 0;         // 0 computed, else CAgeValue::Kind
    int years = kNoYears;
    int months = -1;
    int days = -1;
    int maximum = -1;     // upper end of a computed range; not used for ordering
};

// Field type id of the birth fact, which comes first among equal ages.
inline constexpr int kAgeInfoBirthTypeId = 3019;

// -1, 0 or 1: birth facts without an age first, then facts by age ascending
// (a "younger than" age before a plain one before an "older than" one), facts
// without an age last.
int CompareAgeInfo(const CFactAgeInfo &a, const CFactAgeInfo &b);
