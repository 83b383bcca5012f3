/*
 * Turns field values into printed text. formatValue() chooses the path by the type stored in the
 * variant: numbers with a pattern are split into sections, parsed, rounded and laid out with the
 * locale's separators, while dates follow the given pattern or else the locale's short date and
 * long time. Common cases take quick paths written here and the rest goes to Qt, so the two must
 * agree on the text they give. The last number pattern parsed is kept per thread.
 */
#include "report/ReportFormat.h"

#include <QDateTime>
#include <QStringList>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <iterator>
#include <optional>
#include <string_view>
#include <vector>

namespace korva::report {

namespace {

// One parsed section of a FormatFloat pattern.
struct NumberSection
{
    // Literal text before the first digit or decimal point, with its quotes removed; text found
    // later goes to suffix.
    QString prefix;
    QString suffix;
    // Zeros before the point: shorter whole parts are padded to this many digits, and 0 lets a
    // lone zero disappear.
    int minIntegerDigits = 0;
    // Decimals printed even when they are zero; maxDecimals is the place the value is rounded to.
    int minDecimals = 0;
    int maxDecimals = 0;
    bool thousands = false;
    bool hasDigits = false;
};

// Splits a pattern at the semicolons outside quotes. The quotes stay in the pieces because
// parseSection() needs them to tell literals from pattern characters. The result has at least one
// entry, and empty sections are kept so that positions keep their meaning: "0.00;;-" gives "0.00",
// "" and "-".
QStringList splitSections(const QString &format)
{
    QStringList sections;
    QString current;
    QChar quote;
    for (QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            current += c;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            current += c;
        } else if (c == QLatin1Char(';')) {
            sections << current;
            current.clear();
        } else {
            current += c;
        }
    }
    sections << current;
    return sections;
}

// Reads a section in one pass. "#,0.0##" gives thousands, one integer digit at least, one decimal
// at least and three at most. Commas and points in quotes are literal text.
NumberSection parseSection(const QString &text)
{
    NumberSection section;
    bool inDecimals = false;
    bool seenDigit = false;
    QChar quote;
    for (QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                (seenDigit ? section.suffix : section.prefix) += c;
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            seenDigit = true;
            section.hasDigits = true;
            if (inDecimals) {
                ++section.maxDecimals;
                // A zero also makes the places before it compulsory: ".#0" needs two decimals.
                if (c == QLatin1Char('0'))
                    section.minDecimals = section.maxDecimals;
            } else if (c == QLatin1Char('0')) {
                ++section.minIntegerDigits;
            }
        } else if (c == QLatin1Char('.') && !inDecimals) {
            inDecimals = true;
            seenDigit = true;
        } else if (c == QLatin1Char(',') && !inDecimals) {
            section.thousands = true;
        } else {
            (seenDigit ? section.suffix : section.prefix) += c;
        }
    }
    return section;
}

// The digits of magnitude (>= 0) rounded to `decimals` places, '.' before
// the decimals, as QString::number(magnitude, 'f', decimals) writes them.
// Both round the exact binary value correctly; they may part only on an exact
// half, which goes to Qt (as does anything very large or very fine).
std::string_view fixedDigits(double magnitude, int decimals, std::array<char, 64> &buffer,
                             QByteArray &slow)
{
    constexpr double kExactLimit = 9007199254740992.0; // 2^53
    static constexpr double kScale[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    if (magnitude == 0.0)
        magnitude = 0.0; // Qt writes a negative zero without its sign
    if (decimals >= 0 && decimals < int(std::size(kScale)) &&
        magnitude * kScale[decimals] < kExactLimit) {
        // Scaling moves the rounding place to the units, so a fraction near 0.5 reveals a possible
        // tie: 2.5 with no decimals goes to Qt, 2.4 does not. The margin of 1e-6 absorbs the error
        // of the multiplication.
        const double scaled = magnitude * kScale[decimals];
        const double fraction = scaled - std::floor(scaled);
        if (std::abs(fraction - 0.5) > 1e-6) {
            const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                                    magnitude, std::chars_format::fixed, decimals);
            if (error == std::errc())
                return std::string_view(buffer.data(), size_t(end - buffer.data()));
        }
    }
    slow = QString::number(magnitude, 'f', decimals).toLatin1();
    return std::string_view(slow.constData(), size_t(slow.size()));
}

QString applySection(const NumberSection &section, double magnitude, const ReportLocale &settings)
{
    // The digits are a view into one of these two, so both must outlive every use of it below.
    std::array<char, 64> buffer;
    QByteArray slow;
    const std::string_view digits = fixedDigits(magnitude, section.maxDecimals, buffer, slow);
    const size_t point = digits.find('.');
    std::string_view integerPart = digits.substr(0, point);
    std::string_view decimals =
        point == std::string_view::npos ? std::string_view() : digits.substr(point + 1);
    // With "0.0##", 2.5 arrives as "2.500" and is cut back to "2.5".
    while (decimals.size() > size_t(section.minDecimals) && decimals.back() == '0')
        decimals.remove_suffix(1);
    // Lets "#.00" print 0.5 as ".50".
    if (integerPart == "0" && section.minIntegerDigits == 0)
        integerPart = {};
    const qsizetype padding =
        std::max<qsizetype>(0, section.minIntegerDigits - qsizetype(integerPart.size()));
    const qsizetype integerDigits = padding + qsizetype(integerPart.size());

    QString result;
    result.reserve(section.prefix.size() + integerDigits * 2 + qsizetype(decimals.size()) + 2 +
                   section.suffix.size());
    result += section.prefix;
    // Padding zeros count as digits for grouping: with "0,000" and a comma as separator, 7 has a
    // padding of 3 and prints as "0,007".
    for (qsizetype i = 0; i < integerDigits; ++i) {
        // A separator before each group of three digits counted from the right.
        if (section.thousands && i > 0 && (integerDigits - i) % 3 == 0)
            result += settings.thousandSeparator;
        result += QLatin1Char(i < padding ? '0' : integerPart[size_t(i - padding)]);
    }
    if (!decimals.empty()) {
        result += settings.decimalSeparator;
        result += QLatin1StringView(decimals.data(), qsizetype(decimals.size()));
    }
    return result + section.suffix;
}

// Prints a number without a pattern, with up to 15 significant digits. NaN and infinity also come
// here and fail the whole-number test, so they are never cast to an integer.
QString generalFloat(double value, QChar decimalSeparator)
{
    // A whole number of up to 15 digits is its digits in general form.
    if (std::abs(value) < 1e15 && value == std::trunc(value))
        return QString::number(qint64(value));
    // From 1e15 on, Qt may switch to an exponent, which is printed in upper case: 1e15 becomes
    // "1E+15".
    QString text = QString::number(value, 'g', 15);
    if (text.contains(QLatin1Char('e')))
        text = text.toUpper();
    text.replace(QLatin1Char('.'), decimalSeparator);
    return text;
}

// Appends value with at least `width` digits.
void appendNumber(QString &out, int value, int width)
{
    // Filled from the right, so the digits need no reversing: 7 with width 2 gives "07". The loop
    // runs at least once, which gives zero its digit. The value must not be negative and the width
    // must not exceed the buffer.
    char digits[12];
    int at = sizeof digits;
    do {
        digits[--at] = char('0' + value % 10);
        value /= 10;
    } while (value > 0 || int(sizeof digits) - at < width);
    for (; at < int(sizeof digits); ++at)
        out += QLatin1Char(digits[at]);
}

// QDate/QTime::toString for the numeric patterns reports use (d dd M MM yy
// yyyy h hh H HH m mm s ss and separators), without a locale; false for
// anything else (names of days and months, AM/PM, quotes), which Qt prints.
bool numericDateTimeText(const QString &format, const QDate &date, const QTime &time, QString &out)
{
    // Takes the pattern run by run: "dd.MM.yyyy" on 5 March 2024 gives "05.03.2024". On false, out
    // may already hold part of the text, so the caller must discard it.
    out.reserve(format.size() + 2);
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        qsizetype run = 1;
        while (i + run < format.size() && format.at(i + run) == c)
            ++run;
        const char16_t u = c.unicode();
        if (u == 'd' && run <= 2 && date.isValid())
            appendNumber(out, date.day(), int(run));
        else if (u == 'M' && run <= 2 && date.isValid())
            appendNumber(out, date.month(), int(run));
        else if (u == 'y' && (run == 2 || run == 4) && date.isValid() && date.year() > 0)
            appendNumber(out, run == 2 ? date.year() % 100 : date.year(), int(run));
        else if ((u == 'h' || u == 'H') && run <= 2 && time.isValid())
            appendNumber(out, time.hour(), int(run));
        else if (u == 'm' && run <= 2 && time.isValid())
            appendNumber(out, time.minute(), int(run));
        else if (u == 's' && run <= 2 && time.isValid())
            appendNumber(out, time.second(), int(run));
        else if (c.isLetter() || u == '\'' || u == '"')
            return false;
        else
            out.append(format.mid(i, run));
        i += run;
    }
    return true;
}

} // namespace

QString ReportFormat::formatFloat(const QString &format, double value) const
{
    // This return must come before the cache is consulted: lastFormat starts empty, so an empty
    // pattern would match it while there are no sections yet.
    if (format.isEmpty())
        return generalFloat(value, m_locale.decimalSeparator);
    if (std::isnan(value) || std::isinf(value))
        return generalFloat(value, m_locale.decimalSeparator);
    // Reports print column after column with the same few formats: keep the
    // last one parsed.
    thread_local QString lastFormat;
    // Per thread, so calls on different threads need no lock. An empty section is stored as
    // nullopt, which lets the tests below fall back to the first one.
    thread_local std::vector<std::optional<NumberSection>> sections;
    if (format != lastFormat) {
        sections.clear();
        for (const QString &text : splitSections(format))
            sections.push_back(text.isEmpty() ? std::nullopt
                                              : std::optional<NumberSection>(parseSection(text)));
        lastFormat = format;
    }
    static const NumberSection kNoSection;
    // With an empty first section the value prints as a whole number without prefix or suffix.
    const NumberSection &positive = sections.at(0) ? *sections.at(0) : kNoSection;
    // Chosen for an exact zero, not for a value that rounds to it: with "0.00;;-", 0 prints "-"
    // but 0.001 prints "0.00".
    if (value == 0.0 && sections.size() > 2 && sections.at(2))
        return applySection(*sections.at(2), 0.0, m_locale);
    // The second section gets the magnitude and brings its own sign: "-#,0.000" holds the minus as
    // its prefix. Without that section the sign is added here.
    if (value < 0.0) {
        if (sections.size() > 1 && sections.at(1))
            return applySection(*sections.at(1), -value, m_locale);
        const QString text = applySection(positive, -value, m_locale);
        // A negative value that rounds to zero prints without the sign.
        const bool roundsToZero = std::round(-value * std::pow(10.0, positive.maxDecimals)) == 0.0;
        // With "0.00", -0.004 scales to 0.4 and prints "0.00", while -0.006 scales to 0.6 and
        // prints "-0.01".
        return roundsToZero ? text : QLatin1Char('-') + text;
    }
    return applySection(positive, value, m_locale);
}

QString ReportFormat::formatDateTime(const QString &format, const QDateTime &value)
{
    QString result;
    result.reserve(format.size() + 4);
    bool lastWasHour = false;
    const QDate date = value.date();
    const QTime time = value.time();
    // Two digits of a valid date's or time's part; an invalid one prints as Qt
    // prints it (QDate/QTime::toString give "", their parts 0).
    const auto twoDigits = [&result](bool valid, int part, const QString &qtText) {
        if (valid)
            appendNumber(result, part, 2);
        else
            result += qtText;
    };
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i).toLower();
        int run = 1;
        while (i + run < format.size() && format.at(i + run).toLower() == c)
            ++run;
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // The text runs to the next quote of the same kind; without one, the rest of the
            // pattern is literal. The jump past it leaves lastWasHour alone, so quoted text
            // between hours and minutes does no harm.
            const qsizetype end = format.indexOf(format.at(i), i + 1);
            result += format.mid(i + 1, end < 0 ? -1 : end - i - 1);
            i = end < 0 ? format.size() : end + 1;
            continue;
        }
        const bool dateValid = date.isValid();
        const bool timeValid = time.isValid();
        switch (c.unicode()) {
        case 'd':
            if (run >= 2)
                twoDigits(dateValid, dateValid ? date.day() : 0, QString());
            else
                appendNumber(result, date.day(), 1);
            lastWasHour = false;
            break;
        case 'm':
            if (lastWasHour) {
                if (run >= 2)
                    twoDigits(timeValid, timeValid ? time.minute() : 0, QString());
                else
                    result += QString::number(time.minute());
            } else if (run >= 2) {
                twoDigits(dateValid, dateValid ? date.month() : 0, QString());
            } else {
                appendNumber(result, date.month(), 1);
            }
            lastWasHour = false;
            break;
        case 'y':
            // One or two letters give two digits, three or more give four: 2024 prints as "24" or
            // "2024". Invalid dates and years below 1 are left to Qt.
            if (dateValid && date.year() > 0)
                appendNumber(result, run >= 3 ? date.year() : date.year() % 100, run >= 3 ? 4 : 2);
            else
                result += date.toString(run >= 3 ? QStringLiteral("yyyy") : QStringLiteral("yy"));
            lastWasHour = false;
            break;
        case 'h':
            if (run >= 2)
                twoDigits(timeValid, timeValid ? time.hour() : 0, QString());
            else
                result += QString::number(time.hour());
            lastWasHour = true;
            break;
        case 'n':
            if (run >= 2)
                twoDigits(timeValid, timeValid ? time.minute() : 0, QString());
            else
                result += QString::number(time.minute());
            lastWasHour = false;
            break;
        case 's':
            if (run >= 2)
                twoDigits(timeValid, timeValid ? time.second() : 0, QString());
            else
                result += QString::number(time.second());
            lastWasHour = false;
            break;
        default:
            // Copied from the pattern itself, since c is in lower case. lastWasHour is kept, so
            // the colon in "hh:mm" does not turn the minutes into a month.
            result += QStringView(format).mid(i, run);
            break;
        }
        i += run;
    }
    return result;
}

QString ReportFormat::shortDate(const QDate &date) const
{
    const QString &format = m_locale.shortDateFormat;
    QString text;
    // The null time makes any h, m or s in the pattern fail the quick path, so Qt decides how to
    // print it. longTime() does the same with a null date.
    if (date.isValid() && numericDateTimeText(format, date, QTime(), text))
        return text;
    return date.toString(format);
}

QString ReportFormat::longTime(const QTime &time) const
{
    const QString &format = m_locale.longTimeFormat;
    QString text;
    if (time.isValid() && numericDateTimeText(format, QDate(), time, text))
        return text;
    return time.toString(format);
}

// The stored type decides, not the pattern: a number held as a string reaches the default branch
// and prints unchanged, without displayFormat. Null and invalid values print as empty text.
QString ReportFormat::formatValue(const QVariant &value, const QString &displayFormat,
                                  bool isDateTime) const
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return formatFloat(displayFormat, value.toDouble());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        // Without a pattern an integer never passes through double, which could not hold every
        // value above 2^53.
        if (displayFormat.isEmpty())
            return QString::number(value.toLongLong());
        return formatFloat(displayFormat, value.toDouble());
    case QMetaType::QDate:
        // A plain date is given midnight, so hours in the pattern print as zeros.
        if (!displayFormat.isEmpty())
            return formatDateTime(displayFormat, QDateTime(value.toDate(), QTime(0, 0)));
        return shortDate(value.toDate());
    case QMetaType::QDateTime: {
        const QDateTime dateTime = value.toDateTime();
        if (!displayFormat.isEmpty())
            return formatDateTime(displayFormat, dateTime);
        QString text = shortDate(dateTime.date());
        // A time of exactly midnight is left out, even for a date-time field.
        if (isDateTime && dateTime.time() != QTime(0, 0))
            text += QLatin1Char(' ') + longTime(dateTime.time());
        return text;
    }
    default:
        return value.toString();
    }
}

} // namespace korva::report
