#pragma once
// Shorthands shared by the date tests.

#include "model/dates/datevalue.h"
#include "model/dates/dtdate.h"

#include <QString>

namespace DateTestHelpers {

// A calendar date (Gregorian unless told).
inline DTDate D(int day, int month, int year, bool bc = false, DTCalendar cal = DTCalendar::Gregorian)
{
    return DTDate::make(day, month, year, bc, cal);
}

// A date value read from its GEDCOM text.
inline CDateValue G(const char *gedcom)
{
    CDateValue v;
    v.SetFromGedcomValue(QString::fromUtf8(gedcom));
    return v;
}

} // namespace DateTestHelpers
