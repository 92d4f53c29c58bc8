#pragma once

// Display texts of dates that do not start from a date field: automation
// date-time values (change stamps, file times) shown by format code. The display
// texts of compound dates themselves are CDateValue::GetDisplayText and friends
// (model/datenode.h, implemented in datedisplay.cpp).

#include <QString>

class CQkLanguage;

// Format codes of date display texts (the data-reference qualifiers of dates).
enum DateFormatCode : int {
    kDateFmtDay = 1,
    kDateFmtDayOfWeek = 2,
    kDateFmtMonthNumber = 3,
    kDateFmtMonthName = 4,
    kDateFmtMonthAndDay = 5,
    kDateFmtYear = 6,
    kDateFmtLong = 7,
    kDateFmtCompact = 8,
    kDateFmtAbbrev = 9,
    kDateFmtAbbrev2 = 10,
    kDateFmtAbbrev3 = 11,
    kDateFmtAbbrev4 = 12,
    kDateFmtXDate1 = 13,
    kDateFmtXDate2 = 14,
    kDateFmtXDateType = 15,
    kDateFmtAgeAt = 32,
    kDateFmtHusbandAgeAt = 33,
    kDateFmtWifeAgeAt = 34,
    kDateFmtFsSummary = 49,
    kDateFmtFsCompact = 50,
};

// The format code of a qualifier name ("LONG", "SHORT", ...), 0 when unknown.
int DateFormatCodeFromName(const QString &name);

// The text of an automation date (days since 30 December 1899) in a format code;
// code -1 gives FormatDateTimeShort. The language context is not used here (the
// language engine formats through its own path); pass null.
QString &FormatDateForDisplay(QString &out, double value, int code,
                              const CQkLanguage *context = nullptr, bool valid = true);
// The user locale's short date, a blank and "hh:mm" with the locale's time
// separator; empty for an invalid value or when longer than maxLength.
QString FormatDateTimeShort(double value, bool valid = true, int maxLength = 1024);
