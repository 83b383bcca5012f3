/*
 * Numbers become text along two paths: a free form of up to 15 digits, and a mask filled digit by
 * digit, which first rounds through the same function that serves ROUND. Month and year arithmetic
 * unpacks a day number into calendar fields, changes them and packs them again, while text in a
 * date format is left to DateFormat. No state is kept between calls. Failure shows in the return
 * value: an invalid QDateTime, NaN, an empty optional or a row of '#'.
 */
#include "db/oracle/OracleValue.h"

#include "db/DayNumber.h"
#include "db/oracle/DateFormat.h"

#include <QStringList>
#include <cmath>

namespace korva::db::oracle::value {

namespace {

// The decimal digits of |number| rounded to decimals places: integer part and fraction.
void decimalDigits(double number, int decimals, QString *integer, QString *fraction)
{
    const QString text = QString::number(std::fabs(number), 'f', decimals);
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    *integer = dot < 0 ? text : text.left(dot);
    *fraction = dot < 0 ? QString() : text.mid(dot + 1);
}

} // namespace

double dayNumber(const QDateTime &dateTime)
{
    return dayNumberFromDateTime(dateTime);
}

QDateTime dateTimeOf(double dayNumber)
{
    // Oracle's dates end with the year 9999 (day 2958465).
    if (!std::isfinite(dayNumber) || dayNumber < -693593 || dayNumber >= 2958466)
        return QDateTime();
    return dateTimeFromDayNumber(dayNumber);
}

QString numberText(double number)
{
    // Zero leaves early because log10(0) is minus infinity, which has no int value; -0.0 compares
    // equal to 0 and also gives "0".
    if (number == 0 || !std::isfinite(number))
        return number == 0 ? QStringLiteral("0") : QString::number(number);
    // Digits before the point; the decimals then fill up to 15 significant digits. For 1234.5,
    // log10 is about 3.09, so magnitude is 4 and decimals 11; for 0.05 they are -1 and 16.
    const int magnitude = int(std::floor(std::log10(std::fabs(number)))) + 1;
    const int decimals = std::max(0, 15 - magnitude);
    QString text = QString::number(number, 'f', decimals);
    // Zeros are cut only behind a point, since those of a whole number count: "1.500" becomes
    // "1.5", and "42.000" first "42." and then "42".
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    if (text.startsWith(QLatin1String("0.")))
        text.remove(0, 1);
    else if (text.startsWith(QLatin1String("-0.")))
        text.remove(1, 1);
    return text == u"-0" ? QStringLiteral("0") : text;
}

std::optional<double> parseNumber(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    for (QChar c : trimmed) {
        if (!(c.isDigit() || c == u'.' || c == u'-' || c == u'+' || c == u'e' || c == u'E'))
            return std::nullopt;
    }
    bool ok = false;
    const double v = trimmed.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

bool isNumberFormat(const QString &format)
{
    QString f = format.toUpper();
    if (f.startsWith(QLatin1String("FM")))
        f.remove(0, 2);
    if (f.endsWith(QLatin1String("MI")) || f.endsWith(QLatin1String("PR")))
        f.chop(2);
    bool digit = false;
    for (QChar c : f) {
        if (c == u'9' || c == u'0')
            digit = true;
        else if (!QStringLiteral(".,DGS$LVB").contains(c))
            return false;
    }
    return digit;
}

bool isValidNumberFormat(const QString &format)
{
    QString f = format.toUpper();
    if (f.startsWith(QLatin1String("FM")))
        f.remove(0, 2);
    if (f.endsWith(QLatin1String("MI")) || f.endsWith(QLatin1String("PR")))
        f.chop(2);
    if (f.startsWith(QLatin1Char('S')))
        f.remove(0, 1);
    else if (f.endsWith(QLatin1Char('S')))
        f.chop(1);
    if (f.count(QLatin1Char('$')) > 1)
        return false;
    f.remove(QLatin1Char('$'));
    bool digitSeen = false;
    bool pointSeen = false;
    for (QChar c : f) {
        if (c == u'9' || c == u'0') {
            digitSeen = true;
        } else if (c == u'.' || c == u'D') {
            if (pointSeen)
                return false;
            pointSeen = true;
        } else if (c == u',' || c == u'G') {
            if (!digitSeen || pointSeen)
                return false;
        } else {
            return false; // S or another letter inside the model
        }
    }
    return true;
}

QString formatNumber(double number, const QString &format)
{
    QString f = format.toUpper();
    const int width = int(f.size()) + 1;
    const bool fill = f.startsWith(QLatin1String("FM"));
    if (fill)
        f.remove(0, 2);
    const bool trailingMinus = f.endsWith(QLatin1String("MI"));
    if (trailingMinus)
        f.chop(2);
    const bool leadingSign = f.startsWith(QLatin1Char('S'));
    const bool trailingSign = !leadingSign && f.endsWith(QLatin1Char('S'));
    if (leadingSign)
        f.remove(0, 1);
    if (trailingSign)
        f.chop(1);
    const bool dollar = f.contains(QLatin1Char('$'));
    f.remove(QLatin1Char('$'));

    qsizetype point = f.indexOf(QLatin1Char('.'));
    if (point < 0)
        point = f.indexOf(QLatin1Char('D'));
    const QString intMask = point < 0 ? f : f.left(point);
    const QString decMask = point < 0 ? QString() : f.mid(point + 1);
    int decimals = 0;
    for (QChar c : decMask)
        decimals += (c == u'9' || c == u'0') ? 1 : 0;

    // Rounding must come before the digits are counted: 9.96 under "9.9" becomes 10.0, whose two
    // integer digits overflow the single position and give '#'.
    const double rounded = roundHalfAway(number, decimals);
    if (!std::isfinite(rounded))
        return QString(width, QLatin1Char('#'));
    QString integer, fraction;
    decimalDigits(rounded, decimals, &integer, &fraction);
    // A number that rounds to zero loses its minus: -0.04 under "9.9" prints no sign.
    const bool negative =
        rounded < 0 && (integer != u"0" || fraction.count(u'0') != fraction.size());
    // A zero before the point is dropped, so 0.5 gives ".5" under "9.9"; a '0' in the mask puts it
    // back in the loop below, as in "0.5" under "0.9".
    if (integer == u"0" && (decimals > 0 || !intMask.contains(QLatin1Char('0'))))
        integer = decimals > 0 ? QString() : QStringLiteral("0");

    int positions = 0;
    for (QChar c : intMask)
        positions += (c == u'9' || c == u'0') ? 1 : 0;
    if (integer.size() > positions)
        return QString(width, QLatin1Char('#'));

    // Integer part, right to left over the mask.
    const qsizetype zeroFrom = intMask.indexOf(QLatin1Char('0'));
    QString out(intMask.size(), QLatin1Char(' '));
    int digit = int(integer.size()) - 1;
    int firstPrinted = int(intMask.size());
    // With 1234 under "9G999" the digits land on indexes 4, 3, 2 and 0, and firstPrinted ends at
    // 0. Once the digits run out, positions from the first '0' of the mask onward are filled with
    // zeros: 7 under "0999" gives "0007".
    for (int m = int(intMask.size()) - 1; m >= 0; --m) {
        const QChar c = intMask[m];
        if (c == u'9' || c == u'0') {
            if (digit >= 0) {
                out[m] = integer[digit--];
                firstPrinted = m;
            } else if (zeroFrom >= 0 && m >= zeroFrom) {
                out[m] = QLatin1Char('0');
                firstPrinted = m;
            }
        }
    }
    // Separators left of the first printed digit stay blank: under "9G999", 1234 gives "1,234" but
    // 12 just "12".
    for (int m = firstPrinted + 1; m < intMask.size(); ++m) {
        if (intMask[m] == u',' || intMask[m] == u'G')
            out[m] = QLatin1Char(',');
    }
    out.remove(QLatin1Char(' ')); // blanks are added back on the left below

    if (point >= 0) {
        QString dec;
        int k = 0;
        for (QChar c : decMask) {
            if (c == u'9' || c == u'0')
                dec += k < fraction.size() ? fraction[k++] : QLatin1Char('0');
            else if (c == u',' || c == u'G')
                dec += QLatin1Char(',');
        }
        // FM cuts trailing zeros back to the last '0' of the mask: 1.5 gives "1.50" under "FM9.00"
        // and "1.5" under "FM9.99". The point itself stays, so 2 under "FM9.99" is "2.".
        if (fill) {
            int keep = int(dec.size());
            int lastZeroMask = int(decMask.lastIndexOf(QLatin1Char('0')));
            while (keep > 0 && dec[keep - 1] == u'0' && keep - 1 > lastZeroMask)
                --keep;
            dec.truncate(keep);
        }
        out += QLatin1Char('.') + dec;
    }
    if (dollar)
        out.prepend(QLatin1Char('$'));
    if (leadingSign)
        out.prepend(negative ? QLatin1Char('-') : QLatin1Char('+'));
    else if (trailingSign)
        out.append(negative ? QLatin1Char('-') : QLatin1Char('+'));
    else if (trailingMinus)
        out.append(negative ? QLatin1Char('-') : QLatin1Char(' '));
    else if (negative)
        out.prepend(QLatin1Char('-'));
    else if (!fill)
        out.prepend(QLatin1Char(' '));
    if (fill)
        return out;
    // One position for the sign, unless S or MI (two letters, one position) holds it.
    const int natural = int(format.size()) + (trailingMinus                   ? -1
                                              : (leadingSign || trailingSign) ? 0
                                                                              : 1);
    // Pads to 4 characters for "999", "S999" and "999MI" alike: 3 + 1, 4 + 0 and 5 - 1.
    return out.rightJustified(natural, QLatin1Char(' '));
}

bool isDateFormat(const QString &format)
{
    return DateFormat(format).isValid();
}

QString formatDate(double day, const QString &format)
{
    return DateFormat(format).toString(day);
}

std::optional<double> parseDate(const QString &text, const QString &format, QString *error)
{
    return DateFormat(format).parse(text, error);
}

double roundHalfAway(double number, int digits)
{
    // Works on the magnitude and restores the sign at the end, which makes a tie go away from zero
    // on both sides. 1.005 at 2 digits scales to 100.49999999999999; the rest misses 0.5 by far
    // less than the tolerance of about 1e-7, so the result is 1.01.
    const double scale = std::pow(10.0, digits);
    const double x = std::fabs(number) * scale;
    double whole = std::floor(x);
    const double rest = x - whole;
    // A tie within the error of the binary representation counts as a tie.
    if (rest >= 0.5 - 1e-9 * std::max(1.0, x))
        whole += 1;
    return std::copysign(whole / scale, number);
}

double truncate(double number, int digits)
{
    const double scale = std::pow(10.0, digits);
    const double x = std::fabs(number) * scale;
    double whole = std::floor(x);
    // 4.35 at 2 digits scales to 434.99999999999994, and a bare floor would give 4.34. A rest this
    // close to 1 is taken as representation error and the next whole number is used.
    if (x - whole > 1 - 1e-9 * std::max(1.0, x))
        whole += 1;
    return std::copysign(whole / scale, number);
}

double addMonths(double day, int months)
{
    CivilDateTime d;
    // The limit on months keeps the sum below far from int overflow; 120000 months are 10000
    // years, more than the calendar holds.
    if (!civilFromDayNumber(day, &d) || std::abs(months) > 120000)
        return std::nan("");
    // Months counted through from year 0, January being 0: 31 January 2023 plus 1 gives 24277,
    // which splits into year 2023 and month 2.
    const int total = d.year * 12 + (d.month - 1) + months;
    const int year = total / 12;
    const int month = total % 12 + 1;
    if (total < 12 || year > 9999)
        return std::nan("");
    // 28 February 2023 is a month end and moves to 31 March; 30 January is not, yet min() still
    // caps it to 28 February.
    const bool monthEnd = d.day == daysInMonth(d.year, d.month);
    const int newDay =
        monthEnd ? daysInMonth(year, month) : std::min(d.day, daysInMonth(year, month));
    return dayNumberFromCivil(year, month, newDay, d.hour, d.minute, d.second);
}

double lastDay(double day)
{
    CivilDateTime d;
    if (!civilFromDayNumber(day, &d))
        return std::nan("");
    return dayNumberFromCivil(d.year, d.month, daysInMonth(d.year, d.month), d.hour, d.minute,
                              d.second);
}

std::optional<double> truncateDate(double day, const QString &format)
{
    const QString f = format.toUpper();
    CivilDateTime d;
    if (!civilFromDayNumber(day, &d))
        return std::nullopt;
    if (f == u"DD" || f == u"DDD" || f == u"J")
        return std::floor(day);
    if (f == u"MM" || f == u"MON" || f == u"MONTH" || f == u"RM")
        return dayNumberFromCivil(d.year, d.month, 1);
    if (f == u"YYYY" || f == u"YYY" || f == u"YY" || f == u"Y" || f == u"YEAR" || f == u"RRRR" ||
        f == u"RR")
        return dayNumberFromCivil(d.year, 1, 1);
    if (f == u"HH" || f == u"HH24" || f == u"HH12")
        return dayNumberFromCivil(d.year, d.month, d.day, d.hour);
    if (f == u"MI")
        return dayNumberFromCivil(d.year, d.month, d.day, d.hour, d.minute);
    return std::nullopt;
}

} // namespace korva::db::oracle::value
