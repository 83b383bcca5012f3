#include "db/oracle/OracleValue.h"

#include "db/DayNumber.h"

#include <QStringList>
#include <cmath>

namespace korva::db::oracle::value {

namespace {

const char *const monthNames[] = {"JANUARY",   "FEBRUARY", "MARCH",    "APRIL",
                                  "MAY",       "JUNE",     "JULY",     "AUGUST",
                                  "SEPTEMBER", "OCTOBER",  "NOVEMBER", "DECEMBER"};
const char *const dayNames[] = {"MONDAY", "TUESDAY",  "WEDNESDAY", "THURSDAY",
                                "FRIDAY", "SATURDAY", "SUNDAY"};

// Date format elements, longest first where one is a prefix of another.
const char *const dateElements[] = {"YYYY", "RRRR", "YYY",  "YY",  "RR",    "Y",   "MONTH",
                                    "MON",  "MM",   "MI",   "DDD", "DD",    "DAY", "DY",
                                    "D",    "HH24", "HH12", "HH",  "SSSSS", "SS",  "AM",
                                    "PM",   "A.M.", "P.M.", "Q",   "FM"};

// The element of the format at i, or an empty string for a literal character.
QString elementAt(const QString &format, int i)
{
    for (const char *element : dateElements) {
        const QLatin1String e(element);
        if (format.mid(i, e.size()).compare(e, Qt::CaseInsensitive) == 0)
            return QString(e);
    }
    return QString();
}

QString padded(long long value, int width)
{
    return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

// The decimal digits of |number| rounded to decimals places: integer part and fraction.
void decimalDigits(double number, int decimals, QString *integer, QString *fraction)
{
    const QString text = QString::number(std::fabs(number), 'f', decimals);
    const int dot = text.indexOf(QLatin1Char('.'));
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
    if (number == 0 || !std::isfinite(number))
        return number == 0 ? QStringLiteral("0") : QString::number(number);
    const int magnitude = int(std::floor(std::log10(std::fabs(number)))) + 1;
    const int decimals = std::max(0, 15 - magnitude);
    QString text = QString::number(number, 'f', decimals);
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

    int point = f.indexOf(QLatin1Char('.'));
    if (point < 0)
        point = f.indexOf(QLatin1Char('D'));
    const QString intMask = point < 0 ? f : f.left(point);
    const QString decMask = point < 0 ? QString() : f.mid(point + 1);
    int decimals = 0;
    for (QChar c : decMask)
        decimals += (c == u'9' || c == u'0') ? 1 : 0;

    const double rounded = roundHalfAway(number, decimals);
    if (!std::isfinite(rounded))
        return QString(width, QLatin1Char('#'));
    QString integer, fraction;
    decimalDigits(rounded, decimals, &integer, &fraction);
    const bool negative =
        rounded < 0 && (integer != u"0" || fraction.count(u'0') != fraction.size());
    if (integer == u"0" && (decimals > 0 || !intMask.contains(QLatin1Char('0'))))
        integer = decimals > 0 ? QString() : QStringLiteral("0");

    int positions = 0;
    for (QChar c : intMask)
        positions += (c == u'9' || c == u'0') ? 1 : 0;
    if (integer.size() > positions)
        return QString(width, QLatin1Char('#'));

    // Integer part, right to left over the mask.
    const int zeroFrom = intMask.indexOf(QLatin1Char('0'));
    QString out(intMask.size(), QLatin1Char(' '));
    int digit = int(integer.size()) - 1;
    int firstPrinted = int(intMask.size());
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
    return out.rightJustified(natural, QLatin1Char(' '));
}

bool isDateFormat(const QString &format)
{
    int i = 0;
    while (i < format.size()) {
        if (format[i] == u'"') {
            const int close = format.indexOf(QLatin1Char('"'), i + 1);
            if (close < 0)
                return false;
            i = close + 1;
            continue;
        }
        const QString e = elementAt(format, i);
        if (e.isEmpty() && format[i].isLetterOrNumber())
            return false;
        i += e.isEmpty() ? 1 : int(e.size());
    }
    return true;
}

QString formatDate(double day, const QString &format)
{
    const QDateTime dt = dateTimeOf(day);
    if (!dt.isValid())
        return QString();
    const QDate d = dt.date();
    const QTime t = dt.time();
    bool fill = false;
    QString out;
    int i = 0;
    while (i < format.size()) {
        if (format[i] == u'"') {
            const int close = format.indexOf(QLatin1Char('"'), i + 1);
            out += format.mid(i + 1, (close < 0 ? format.size() : close) - i - 1);
            i = close < 0 ? int(format.size()) : close + 1;
            continue;
        }
        const QString e = elementAt(format, i);
        if (e.isEmpty()) {
            out += format[i++];
            continue;
        }
        i += int(e.size());
        auto num = [&](long long v, int width) {
            out += fill ? QString::number(v) : padded(v, width);
        };
        const int hour12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
        if (e == u"FM")
            fill = !fill;
        else if (e == u"YYYY" || e == u"RRRR")
            num(d.year(), 4);
        else if (e == u"YYY")
            num(d.year() % 1000, 3);
        else if (e == u"YY" || e == u"RR")
            num(d.year() % 100, 2);
        else if (e == u"Y")
            num(d.year() % 10, 1);
        else if (e == u"MM")
            num(d.month(), 2);
        else if (e == u"MONTH")
            out += fill ? QString::fromLatin1(monthNames[d.month() - 1])
                        : QString::fromLatin1(monthNames[d.month() - 1]).leftJustified(9);
        else if (e == u"MON")
            out += QString::fromLatin1(monthNames[d.month() - 1]).left(3);
        else if (e == u"DDD")
            num(d.dayOfYear(), 3);
        else if (e == u"DD")
            num(d.day(), 2);
        else if (e == u"DAY")
            out += fill ? QString::fromLatin1(dayNames[d.dayOfWeek() - 1])
                        : QString::fromLatin1(dayNames[d.dayOfWeek() - 1]).leftJustified(9);
        else if (e == u"DY")
            out += QString::fromLatin1(dayNames[d.dayOfWeek() - 1]).left(3);
        else if (e == u"D")
            num(d.dayOfWeek() % 7 + 1, 1); // Sunday is day 1
        else if (e == u"HH24")
            num(t.hour(), 2);
        else if (e == u"HH" || e == u"HH12")
            num(hour12, 2);
        else if (e == u"MI")
            num(t.minute(), 2);
        else if (e == u"SS")
            num(t.second(), 2);
        else if (e == u"SSSSS")
            num(t.msecsSinceStartOfDay() / 1000, 5);
        else if (e == u"AM" || e == u"PM")
            out += t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
        else if (e == u"A.M." || e == u"P.M.")
            out += t.hour() < 12 ? QStringLiteral("A.M.") : QStringLiteral("P.M.");
        else if (e == u"Q")
            num((d.month() - 1) / 3 + 1, 1);
    }
    return out;
}

std::optional<double> parseDate(const QString &text, const QString &format, QString *error)
{
    const QDate today = QDate::currentDate();
    int year = today.year(), month = today.month(), day = 1;
    int hour = 0, minute = 0, second = 0;
    bool pm = false, twelveHour = false;
    int pos = 0;
    auto fail = [&](const char *message) {
        *error = QString::fromLatin1(message);
        return std::nullopt;
    };
    auto skipBlanks = [&]() {
        while (pos < text.size() && text[pos].isSpace())
            ++pos;
    };
    auto readNumber = [&](int maxDigits, int *value) {
        skipBlanks();
        int start = pos;
        while (pos < text.size() && pos - start < maxDigits && text[pos].isDigit())
            ++pos;
        if (pos == start)
            return false;
        *value = text.mid(start, pos - start).toInt();
        return true;
    };

    int i = 0;
    while (i < format.size()) {
        skipBlanks();
        if (pos >= text.size())
            break; // the rest keeps its defaults
        if (format[i] == u'"') {
            const int close = format.indexOf(QLatin1Char('"'), i + 1);
            const int length = (close < 0 ? int(format.size()) : close) - i - 1;
            pos += length;
            i = close < 0 ? int(format.size()) : close + 1;
            continue;
        }
        const QString e = elementAt(format, i);
        if (e.isEmpty()) {
            if (!format[i].isSpace() && pos < text.size() && !text[pos].isLetterOrNumber())
                ++pos; // any punctuation matches any punctuation
            ++i;
            continue;
        }
        i += int(e.size());
        int v = 0;
        if (e == u"FM") {
            continue;
        } else if (e == u"YYYY" || e == u"RRRR" || e == u"YY" || e == u"RR" || e == u"YYY" ||
                   e == u"Y") {
            const int start = pos;
            if (!readNumber(e.size() == 4 ? 4 : int(e.size()), &v))
                return fail("ORA-01858: a non-numeric character was found where a numeric was "
                            "expected");
            const int digits = pos - start;
            if (e == u"RR" && digits <= 2)
                year = (v < 50 ? 2000 : 1900) + v;
            else if (digits <= 2 && e != u"YYYY" && e != u"RRRR")
                year = today.year() / 100 * 100 + v;
            else
                year = v;
        } else if (e == u"MM") {
            if (!readNumber(2, &v))
                return fail("ORA-01858: a non-numeric character was found where a numeric was "
                            "expected");
            month = v;
        } else if (e == u"MON" || e == u"MONTH") {
            int found = 0;
            for (int m = 0; m < 12 && !found; ++m) {
                const QString name = QString::fromLatin1(monthNames[m]);
                const QString full = text.mid(pos, name.size());
                if (full.compare(name, Qt::CaseInsensitive) == 0) {
                    pos += int(name.size());
                    found = m + 1;
                } else if (text.mid(pos, 3).compare(name.left(3), Qt::CaseInsensitive) == 0) {
                    pos += 3;
                    found = m + 1;
                }
            }
            if (!found)
                return fail("ORA-01843: not a valid month");
            month = found;
        } else if (e == u"DD") {
            if (!readNumber(2, &day))
                return fail("ORA-01858: a non-numeric character was found where a numeric was "
                            "expected");
        } else if (e == u"HH24" || e == u"HH" || e == u"HH12") {
            if (!readNumber(2, &hour))
                return fail("ORA-01858: a non-numeric character was found where a numeric was "
                            "expected");
            twelveHour = e != u"HH24";
        } else if (e == u"MI") {
            if (!readNumber(2, &minute))
                return fail("ORA-01858: a non-numeric character was found where a numeric was "
                            "expected");
        } else if (e == u"SS") {
            if (!readNumber(2, &second))
                return fail("ORA-01858: a non-numeric character was found where a numeric was "
                            "expected");
        } else if (e == u"AM" || e == u"PM" || e == u"A.M." || e == u"P.M.") {
            const QString marker = text.mid(pos, e.size()).toUpper();
            pm = marker.startsWith(QLatin1Char('P'));
            pos += int(e.size());
        } else {
            return fail("ORA-01821: date format not recognized");
        }
    }
    skipBlanks();
    if (pos < text.size())
        return fail("ORA-01830: date format picture ends before converting entire input string");
    if (twelveHour) {
        if (hour < 1 || hour > 12)
            return fail("ORA-01849: hour must be between 1 and 12");
        hour = hour % 12 + (pm ? 12 : 0);
    }
    if (year == 0 || year > 9999)
        return fail("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
    if (month < 1 || month > 12)
        return fail("ORA-01843: not a valid month");
    if (day < 1 || day > QDate(year, month, 1).daysInMonth())
        return fail("ORA-01847: day of month must be between 1 and last day of month");
    if (hour > 23)
        return fail("ORA-01850: hour must be between 0 and 23");
    if (minute > 59)
        return fail("ORA-01851: minutes must be between 0 and 59");
    if (second > 59)
        return fail("ORA-01852: seconds must be between 0 and 59");
    return dayNumber(QDateTime(QDate(year, month, day), QTime(hour, minute, second)));
}

double roundHalfAway(double number, int digits)
{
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
    if (x - whole > 1 - 1e-9 * std::max(1.0, x))
        whole += 1;
    return std::copysign(whole / scale, number);
}

double addMonths(double day, int months)
{
    const QDateTime dt = dateTimeOf(day);
    if (!dt.isValid() || std::abs(months) > 120000)
        return std::nan("");
    const QDate d = dt.date();
    const QDate first = QDate(d.year(), d.month(), 1).addMonths(months);
    const bool monthEnd = d.day() == d.daysInMonth();
    const int newDay = monthEnd ? first.daysInMonth() : std::min(d.day(), first.daysInMonth());
    return dayNumber(QDateTime(QDate(first.year(), first.month(), newDay), dt.time()));
}

double lastDay(double day)
{
    const QDateTime dt = dateTimeOf(day);
    if (!dt.isValid())
        return std::nan("");
    const QDate d = dt.date();
    return dayNumber(QDateTime(QDate(d.year(), d.month(), d.daysInMonth()), dt.time()));
}

std::optional<double> truncateDate(double day, const QString &format)
{
    const QString f = format.toUpper();
    const QDateTime dt = dateTimeOf(day);
    if (!dt.isValid())
        return std::nullopt;
    const QDate d = dt.date();
    if (f == u"DD" || f == u"DDD" || f == u"J")
        return std::floor(day);
    if (f == u"MM" || f == u"MON" || f == u"MONTH" || f == u"RM")
        return dayNumber(QDateTime(QDate(d.year(), d.month(), 1), QTime(0, 0)));
    if (f == u"YYYY" || f == u"YYY" || f == u"YY" || f == u"Y" || f == u"YEAR" || f == u"RRRR" ||
        f == u"RR")
        return dayNumber(QDateTime(QDate(d.year(), 1, 1), QTime(0, 0)));
    if (f == u"HH" || f == u"HH24" || f == u"HH12")
        return dayNumber(QDateTime(d, QTime(dt.time().hour(), 0)));
    if (f == u"MI")
        return dayNumber(QDateTime(d, QTime(dt.time().hour(), dt.time().minute())));
    return std::nullopt;
}

} // namespace korva::db::oracle::value
