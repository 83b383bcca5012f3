#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// Oracle's conversions between numbers, dates and text, on the storage
// convention of the data-access layer: a date is a day number counted from
// 1899-12-30 00:00 local time, its fraction being the time of day.
namespace korva::db::oracle::value {

double dayNumber(const QDateTime &dateTime);
// Rounded to the second; invalid outside the years Oracle knows (up to 9999).
QDateTime dateTimeOf(double dayNumber);

// TO_CHAR(n): "42", "1.5", ".5", "-.25" (no leading zero, up to 15 digits).
QString numberText(double number);
// A number read from text as TO_NUMBER does (blanks around it allowed).
std::optional<double> parseNumber(const QString &text);

// True for a number format such as '0000', 'FM999G990D00', '999999'.
bool isNumberFormat(const QString &format);
// True when a number format (see isNumberFormat) is well formed: one decimal
// marker at most, group separators only between digits before it, S only
// at either end, $ once (Oracle refuses the rest with ORA-01481).
bool isValidNumberFormat(const QString &format);
// TO_CHAR(n, format): a leading blank stands for the sign of positive
// numbers; a value wider than the format gives '#' characters.
QString formatNumber(double number, const QString &format);

// TO_CHAR(date, format) with DD, MM, YYYY, YY, RR, HH24, HH, MI, SS, AM,
// MON, MONTH, DY, DAY, D, DDD, Q and quoted text.
QString formatDate(double dayNumber, const QString &format); // null for an invalid date
// True when the format holds only date elements, quoted text, blanks and
// punctuation (Oracle refuses any other letter or digit with ORA-01821).
bool isDateFormat(const QString &format);
// TO_DATE(text, format); error is set to the ORA- text on failure. Elements
// missing at the end of the text keep their defaults (day 1 of the current
// month and year, midnight).
std::optional<double> parseDate(const QString &text, const QString &format, QString *error);

// Oracle's ROUND (half away from zero) and TRUNC (toward zero) at digits decimals.
double roundHalfAway(double number, int digits);
double truncate(double number, int digits);
// ADD_MONTHS(date, months): the last day of a month stays the last day.
double addMonths(double dayNumber, int months);
// LAST_DAY(date): the last day of its month, same time of day.
double lastDay(double dayNumber);
// TRUNC(date, format) for the formats DD, MM, YYYY, HH24 and MI (and their synonyms).
std::optional<double> truncateDate(double dayNumber, const QString &format);

} // namespace korva::db::oracle::value
