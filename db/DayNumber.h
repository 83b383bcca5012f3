#pragma once

#include <QDateTime>

namespace korva::db {

// Dates are stored as REAL day numbers: day 0 is 1899-12-30 00:00 local time
// and the fraction is the time of day. Conversions round to whole seconds. A
// date-time of the local zone gives its own date and time, others are
// converted to local time first.
double dayNumberFromDateTime(const QDateTime &dateTime);
// A local date-time: the day number's date and wall-clock time in the
// system's time zone (a Qt::TimeZone date-time; Qt::LocalTime where the
// system's zone is unknown to Qt). The zone and its transitions are read
// once per process, so no value asks the C library for its offset: a
// process that changes its time zone (TZ) while running keeps the first
// one. A time the clocks skip gives an invalid date-time that keeps its
// date and time; a time they repeat is its first occurrence.
QDateTime dateTimeFromDayNumber(double dayNumber);

// A day number taken apart on the proleptic Gregorian calendar, by plain
// arithmetic: no time-zone lookup, no allocation.
struct CivilDateTime
{
    int year = 1;
    int month = 1; // 1..12
    int day = 1;   // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int dayOfWeek = 1; // 1 Monday .. 7 Sunday
    int dayOfYear = 1; // 1..366
};

// False (and out untouched) for a value that is not finite or lies outside
// the years 1..9999; the time is rounded to the second.
bool civilFromDayNumber(double dayNumber, CivilDateTime *out);
// The day number of a calendar date and wall-clock time (no range check).
double dayNumberFromCivil(int year, int month, int day, int hour = 0, int minute = 0,
                          int second = 0);
bool isLeapYear(int year);
int daysInMonth(int year, int month);

} // namespace korva::db
