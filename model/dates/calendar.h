#pragma once

// Calendars, month tables and the date settings that every date operation reads.
//
// The settings are program-wide values fed from the preferences at start-up and
// whenever the user changes them; they are read on every parse and compare, so
// they are a plain struct behind one accessor (no locking: the user-interface
// thread sets them, workers only read them while no preference page is open).

#include <QString>
#include <QStringView>

// The calendar of a DTDate. Stored in 4 bits; 4-15 are unknown calendars that
// every operation tolerates.
enum class DTCalendar : unsigned {
    Gregorian = 0,
    Julian = 1,
    Hebrew = 2,
    French = 3,
};

// Date settings held by the preferences; see docs/dates.md for which preference
// feeds which field.
struct DateSettings
{
    bool use1582 = false;            // "Use 1582": changeover 1582 (true) or 1752 (false)
    int stdDateFmt = 2;              // "Std Date Fmt": 1 month day, year; 2 day month year
    int shortDateFmt = 1;            // "Short Date Fmt": 1 m-d-y, 2 d-m-y, 3 y-m-d
    char16_t shortDateSep = u'/';    // "Short Date Sep": '/', '.' or '-'
    bool allowNumericDates = true;   // "Allow Numeric Dates" (dates in files)
    int numericDateFormat = 0;       // "Numeric Date Format": 0 = use the short date order
    char16_t numericDateSep = u'/';  // "Numeric Date Separator"
    int defaultYearRange = 10;       // "Default Year Range"
    bool useCirca = true;            // "Use Circa for Approx Dates"
    bool displayQuarterDates = true; // "Display Quarter Dates"
    char16_t timeSep = u':';         // the locale's time separator (date-time texts)
};

// The current settings (defaults until the preferences set them).
const DateSettings &dateSettings();
void setDateSettings(const DateSettings &settings);

// Raised by DTDate::ParseUser when a typed numeric month was out of range while a day
// was given and no month name was used; the invalid-date dialog reads (and clears) it
// to explain the day/month order. One per thread: file readers on other threads
// parse dates leniently at the same time and must neither race on it nor raise
// the dialog's flag.
extern thread_local bool g_bMonthOutOfRange;

// One calendar's months: GEDCOM abbreviation and display name for months 1..count.
struct DTMonthTable
{
    int count;
    const char *const *abbrevs; // index 0 unused
    const char *const *names;   // index 0 unused
};

namespace DateTables {
// Gregorian (and Julian) with long display names, with short display names,
// Hebrew and French. Unknown calendars have no table.
const DTMonthTable &gregorianLong();
const DTMonthTable &gregorianShort();
const DTMonthTable &hebrew();
const DTMonthTable &french();
// The table of a calendar number for GEDCOM abbreviations and long names
// (0 and 1 share the Gregorian one); null for unknown calendars.
const DTMonthTable *forCalendar(unsigned calendar, bool shortNames = false);
} // namespace DateTables

// The GEDCOM abbreviation of a month in calendar 0-3, or null when out of range.
const char *GetMonthAbbrev(int month, int calendar);
// The long display name of a month in calendar 0-3, or null when out of range.
const char *GetMonthName(int month, int calendar);
// The month whose display name (in capitals) the typed word begins or equals;
// the first in table order wins. 0 when none. The word may be in any case.
int MatchMonthName(const DTMonthTable &table, QStringView word);

// Locale defaults for the date-order preferences. fmt is "Short Date Fmt", sep
// "Short Date Sep", std "Std Date Fmt". Returns true when any was replaced.
// Also stores the locale's time separator in the settings.
bool GetLocaleDateDefaults(int &fmt, char16_t &sep, int &std);
// Runs GetLocaleDateDefaults on the current settings; true when they changed
// (the caller then saves the preferences).
bool ApplyLocaleDateDefaults();
// The same, when the system's settings changed (the main frame then saves).
inline bool RefreshDateSettings()
{
    return ApplyLocaleDateDefaults();
}
