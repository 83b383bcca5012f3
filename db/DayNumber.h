#pragma once

#include <QDateTime>

namespace korva::db {

// Dates are stored as REAL day numbers: day 0 is 1899-12-30 00:00 local time
// and the fraction is the time of day. Conversions round to whole seconds.
double dayNumberFromDateTime(const QDateTime &dateTime);
QDateTime dateTimeFromDayNumber(double dayNumber);

} // namespace korva::db
