/*
 * Turns a date format into a list of items once, then walks that list in either direction: to
 * write a day number as text or to read text into a day number. The constructor scans the format
 * from left to right and records validity in flags that rendering and parsing do not test, so
 * callers check them first. Rendering splits the day number into calendar fields and appends one
 * piece per item. Parsing moves one position through the text, item by item, and checks ranges
 * only after the last item, when all fields and defaults are known.
 */
#include "db/oracle/DateFormat.h"

#include "db/DayNumber.h"

#include <QDate>
#include <cstring>

namespace korva::db::oracle {

namespace {

using Element = DateFormat::Element;

// Indexed by month - 1. Parsing compares against the same table, and abbreviations are the first
// three letters of these names. Output is upper case whatever the case of the format.
const char *const monthNames[] = {"JANUARY",   "FEBRUARY", "MARCH",    "APRIL",
                                  "MAY",       "JUNE",     "JULY",     "AUGUST",
                                  "SEPTEMBER", "OCTOBER",  "NOVEMBER", "DECEMBER"};
// Indexed by dayOfWeek - 1, so the calendar fields must number Monday as 1 and Sunday as 7.
const char *const dayNames[] = {"MONDAY", "TUESDAY",  "WEDNESDAY", "THURSDAY",
                                "FRIDAY", "SATURDAY", "SUNDAY"};

struct Spelling
{
    const char *text;
    Element element;
};

// Format elements, longest first where one is a prefix of another.
const Spelling spellings[] = {
    {"YYYY", Element::Year4},
    {"RRRR", Element::RoundYear4},
    {"YYY", Element::Year3},
    {"YY", Element::Year2},
    {"RR", Element::RoundYear2},
    {"Y", Element::Year1},
    {"MONTH", Element::MonthName},
    {"MON", Element::MonthAbbreviation},
    {"MM", Element::Month},
    {"MI", Element::Minute},
    {"DDD", Element::DayOfYear},
    {"DD", Element::Day},
    {"DAY", Element::DayName},
    {"DY", Element::DayAbbreviation},
    {"D", Element::DayOfWeek},
    {"HH24", Element::Hour24},
    {"HH12", Element::Hour12},
    {"HH", Element::Hour},
    {"SSSSS", Element::SecondOfDay},
    {"SS", Element::Second},
    {"AM", Element::Meridian},
    {"PM", Element::Meridian},
    {"A.M.", Element::MeridianDotted},
    {"P.M.", Element::MeridianDotted},
    {"Q", Element::Quarter},
    {"FM", Element::FillMode},
};

// The element spelled at i (case-insensitive), or null.
const Spelling *spellingAt(QStringView format, qsizetype i)
{
    // The first match wins, so the order of the table decides: "MONTH" is tried before "MON", and
    // "YYYYY" reads as YYYY followed by Y. A new spelling must come before any spelling that is
    // its prefix.
    for (const Spelling &s : spellings) {
        const qsizetype n = qsizetype(std::strlen(s.text));
        if (i + n <= format.size() &&
            format.mid(i, n).compare(QLatin1StringView(s.text, n), Qt::CaseInsensitive) == 0)
            return &s;
    }
    return nullptr;
}

void append(DateFormat::Text &out, const char *text, qsizetype length)
{
    out.append(text, length);
}

// Pads with blanks on the right so that names line up in columns: MAY at width 9 gets six blanks.
// A text longer than width is written whole.
void appendPadded(DateFormat::Text &out, const char *text, qsizetype width, bool fill)
{
    const qsizetype length = qsizetype(std::strlen(text));
    out.append(text, length);
    for (qsizetype i = length; !fill && i < width; ++i)
        out.append(' ');
}

// A non-negative number, zero-padded to width unless fill mode is on.
void appendNumber(DateFormat::Text &out, long long value, int width, bool fill)
{
    char digits[24];
    // Digits come out lowest first and are written back in reverse. The loop runs at least once,
    // so 0 still yields one digit. With width 2, 7 leaves n at 1, gets one leading zero and
    // becomes "07"; in fill mode it stays "7".
    int n = 0;
    do {
        digits[n++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (int i = n; !fill && i < width; ++i)
        out.append('0');
    while (n > 0)
        out.append(digits[--n]);
}

} // namespace

DateFormat::DateFormat(QStringView format)
{
    // Returns before any scanning, so a format that is too long has no items.
    if (format.size() > MaxLength) {
        m_valid = false;
        m_tooLong = true;
        return;
    }
    bool fill = false;
    qsizetype i = 0;
    // Stores each literal twice: as UTF-8 in m_literals for rendering and as a QString for
    // parsing, where lengths count characters rather than bytes. Items keep an offset, not a
    // pointer, because m_literals can reallocate as it grows.
    auto addLiteral = [&](QStringView text, bool quoted) {
        // Neighbouring characters outside quotes make one literal.
        if (!quoted && !m_items.empty() && m_items.back().element == Element::Literal &&
            !m_items.back().quoted) {
            // Extending the last item is enough because its bytes are still the end of m_literals:
            // a later literal would have become the last item itself. FM adds no item, so
            // punctuation on both sides of it merges too.
            Item &last = m_items.back();
            last.text += text;
            const QByteArray utf8 = text.toUtf8();
            m_literals.append(utf8.constData(), size_t(utf8.size()));
            last.length += int(utf8.size());
            return;
        }
        Item item;
        item.quoted = quoted;
        item.text = text.toString();
        const QByteArray utf8 = text.toUtf8();
        item.offset = int(m_literals.size());
        item.length = int(utf8.size());
        m_literals.append(utf8.constData(), size_t(utf8.size()));
        m_items.push_back(std::move(item));
    };
    while (i < format.size()) {
        if (format[i] == u'"') {
            const qsizetype close = format.indexOf(u'"', i + 1);
            // An unclosed quote makes the format invalid; the rest of it is taken as the literal
            // so that the scan still ends.
            if (close < 0)
                m_valid = false;
            const qsizetype end = close < 0 ? format.size() : close;
            addLiteral(format.mid(i + 1, end - i - 1), true);
            i = close < 0 ? format.size() : close + 1;
            continue;
        }
        const Spelling *spelling = spellingAt(format, i);
        if (!spelling) {
            // Letters and digits that spell no element are allowed only in quotes: the T in
            // YYYY-MM-DDTHH24 makes the format invalid, while "T" in quotes is a literal.
            if (format[i].isLetterOrNumber())
                m_valid = false;
            addLiteral(format.mid(i, 1), false);
            ++i;
            continue;
        }
        const int width = int(std::strlen(spelling->text));
        i += width;
        // Each FM switches padding off or back on for the elements after it. The state is copied
        // into each item, so rendering needs no running flag.
        if (spelling->element == Element::FillMode) {
            fill = !fill;
            continue;
        }
        Item item;
        item.element = spelling->element;
        item.fill = fill;
        item.width = width;
        m_items.push_back(std::move(item));
    }
}

bool DateFormat::render(double dayNumber, Text &out) const
{
    CivilDateTime d;
    // Tested before anything is appended, which is what leaves out unchanged on failure.
    if (!civilFromDayNumber(dayNumber, &d))
        return false;
    for (const Item &item : m_items) {
        const bool fill = item.fill;
        switch (item.element) {
        case Element::Literal:
            append(out, m_literals.data() + item.offset, item.length);
            break;
        case Element::FillMode:
            break;
        case Element::Year4:
        // The RR forms print like their YY counterparts; the rounding matters only when a year is
        // read.
        case Element::RoundYear4:
            appendNumber(out, d.year, 4, fill);
            break;
        case Element::Year3:
            appendNumber(out, d.year % 1000, 3, fill);
            break;
        case Element::Year2:
        case Element::RoundYear2:
            appendNumber(out, d.year % 100, 2, fill);
            break;
        case Element::Year1:
            appendNumber(out, d.year % 10, 1, fill);
            break;
        case Element::Month:
            appendNumber(out, d.month, 2, fill);
            break;
        case Element::MonthName:
            appendPadded(out, monthNames[d.month - 1], 9, fill);
            break;
        case Element::MonthAbbreviation:
            append(out, monthNames[d.month - 1], 3);
            break;
        case Element::DayOfYear:
            appendNumber(out, d.dayOfYear, 3, fill);
            break;
        case Element::Day:
            appendNumber(out, d.day, 2, fill);
            break;
        case Element::DayName:
            appendPadded(out, dayNames[d.dayOfWeek - 1], 9, fill);
            break;
        case Element::DayAbbreviation:
            append(out, dayNames[d.dayOfWeek - 1], 3);
            break;
        case Element::DayOfWeek:
            appendNumber(out, d.dayOfWeek % 7 + 1, 1, fill); // Sunday is day 1
            break;
        case Element::Hour24:
            appendNumber(out, d.hour, 2, fill);
            break;
        case Element::Hour12:
        case Element::Hour:
            // Hours 0 and 12 both show as 12, and 13 shows as 1.
            appendNumber(out, d.hour % 12 == 0 ? 12 : d.hour % 12, 2, fill);
            break;
        case Element::Minute:
            appendNumber(out, d.minute, 2, fill);
            break;
        case Element::Second:
            appendNumber(out, d.second, 2, fill);
            break;
        case Element::SecondOfDay:
            // Seconds since midnight: 01:01:01 gives 3600 + 60 + 1 = 3661, shown as "03661".
            appendNumber(out, d.hour * 3600 + d.minute * 60 + d.second, 5, fill);
            break;
        case Element::Meridian:
            append(out, d.hour < 12 ? "AM" : "PM", 2);
            break;
        case Element::MeridianDotted:
            append(out, d.hour < 12 ? "A.M." : "P.M.", 4);
            break;
        case Element::Quarter:
            // Integer division groups the months by three: May gives (5 - 1) / 3 + 1 = 2.
            appendNumber(out, (d.month - 1) / 3 + 1, 1, fill);
            break;
        }
    }
    return true;
}

QString DateFormat::toString(double dayNumber) const
{
    Text text;
    if (!render(dayNumber, text))
        return QString();
    // A null string already means a date out of range, so an empty result has to be a non-null
    // empty string to stay distinguishable.
    if (text.isEmpty())
        return QStringLiteral(""); // a valid date with nothing to show
    return QString::fromUtf8(text.constData(), text.size());
}

// The error pointer is written on every failure and must not be null; on success it is left
// untouched.
std::optional<double> DateFormat::parse(QStringView text, QString *error) const
{
    // Kept for the whole call, so that a default year and a default month come from the same day
    // even if midnight passes in between.
    std::optional<QDate> today;
    auto currentDate = [&]() {
        if (!today)
            today = QDate::currentDate();
        return *today;
    };
    int year = 0, month = 0, day = 1;
    bool yearSet = false, monthSet = false;
    int hour = 0, minute = 0, second = 0;
    bool pm = false, twelveHour = false;
    qsizetype pos = 0;
    auto fail = [&](const char *message) {
        *error = QString::fromLatin1(message);
        return std::nullopt;
    };
    const char *const nonNumeric =
        "ORA-01858: a non-numeric character was found where a numeric was expected";
    auto skipBlanks = [&]() {
        while (pos < text.size() && text[pos].isSpace())
            ++pos;
    };
    // Reads at most maxDigits digits after optional blanks. The limit is what separates fields
    // written without punctuation: 20240315 under YYYYMMDD splits into 2024, 03 and 15. Fewer
    // digits are accepted, none is a failure.
    auto readNumber = [&](int maxDigits, int *value) {
        skipBlanks();
        const qsizetype start = pos;
        while (pos < text.size() && pos - start < maxDigits && text[pos].isDigit())
            ++pos;
        if (pos == start)
            return false;
        *value = text.mid(start, pos - start).toInt();
        return true;
    };

    for (const Item &item : m_items) {
        if (item.element == Element::Literal && !item.quoted) {
            // Each character on its own: any punctuation matches any punctuation.
            bool ended = false;
            for (QChar c : item.text) {
                skipBlanks();
                if (pos >= text.size()) {
                    ended = true;
                    break;
                }
                // Only punctuation in the text is consumed. Where the text has a letter or digit
                // instead, the position stays put, so a missing separator is tolerated: 15032024
                // reads under DD/MM/YYYY. A blank in the format consumes nothing here, as blanks
                // were skipped already.
                if (!c.isSpace() && !text[pos].isLetterOrNumber())
                    ++pos;
            }
            // The inner break left only the loop over the literal's characters; this one ends the
            // walk over the items, and the remaining fields keep their defaults.
            if (ended)
                break;
            continue;
        }
        skipBlanks();
        if (pos >= text.size())
            break; // the rest keeps its defaults
        int v = 0;
        switch (item.element) {
        case Element::Literal:
            pos += item.text.size();
            break;
        case Element::Year4:
        case Element::RoundYear4:
        case Element::Year3:
        case Element::Year2:
        case Element::RoundYear2:
        case Element::Year1: {
            const qsizetype start = pos;
            // The width of the element in the format is the most digits it may take: four for
            // YYYY, two for RR.
            if (!readNumber(item.width, &v))
                return fail(nonNumeric);
            const qsizetype digits = pos - start;
            const bool fourDigits =
                item.element == Element::Year4 || item.element == Element::RoundYear4;
            // RR picks the century from the value: 49 becomes 2049 and 50 becomes 1950. A
            // two-digit YY takes the current century instead, so 31 read in any year from 2000 to
            // 2099 gives 2031.
            if (item.element == Element::RoundYear2 && digits <= 2)
                year = (v < 50 ? 2000 : 1900) + v;
            else if (digits <= 2 && !fourDigits)
                year = currentDate().year() / 100 * 100 + v;
            else
                year = v;
            yearSet = true;
            break;
        }
        case Element::Month:
            if (!readNumber(2, &month))
                return fail(nonNumeric);
            monthSet = true;
            break;
        case Element::MonthName:
        case Element::MonthAbbreviation: {
            int found = 0;
            // The full name is tried before its first three letters; otherwise MARCH would match
            // as MAR and leave CH for the next item. Both forms are accepted for MONTH and for
            // MON.
            for (int m = 0; m < 12 && !found; ++m) {
                const QLatin1StringView name(monthNames[m]);
                if (text.mid(pos, name.size()).compare(name, Qt::CaseInsensitive) == 0) {
                    pos += name.size();
                    found = m + 1;
                } else if (text.mid(pos, 3).compare(name.left(3), Qt::CaseInsensitive) == 0) {
                    pos += 3;
                    found = m + 1;
                }
            }
            if (!found)
                return fail("ORA-01843: not a valid month");
            month = found;
            monthSet = true;
            break;
        }
        case Element::Day:
            if (!readNumber(2, &day))
                return fail(nonNumeric);
            break;
        case Element::Hour24:
        case Element::Hour12:
        case Element::Hour:
            if (!readNumber(2, &hour))
                return fail(nonNumeric);
            // Set only when an hour was really read, so a text that ends before the hour keeps
            // midnight and skips the 1 to 12 check below.
            twelveHour = item.element != Element::Hour24;
            break;
        case Element::Minute:
            if (!readNumber(2, &minute))
                return fail(nonNumeric);
            break;
        case Element::Second:
            if (!readNumber(2, &second))
                return fail(nonNumeric);
            break;
        case Element::Meridian:
        case Element::MeridianDotted:
            // Only the first letter decides, and anything but P counts as morning. The hour is not
            // adjusted here, because the marker may stand before it in the format.
            pm = text.mid(pos, 1).compare(u"P", Qt::CaseInsensitive) == 0;
            pos += item.width;
            break;
        // Elements that can be shown but not read, such as the day name, the quarter or the day of
        // the year. The error arises only if text is left when such an element is reached.
        default:
            return fail("ORA-01821: date format not recognized");
        }
    }
    skipBlanks();
    if (pos < text.size())
        return fail("ORA-01830: date format picture ends before converting entire input string");
    if (twelveHour) {
        if (hour < 1 || hour > 12)
            return fail("ORA-01849: hour must be between 1 and 12");
        // The remainder turns 12 into 0 first: 12 AM gives 0, 12 PM gives 12 and 3 PM gives 15.
        // Without a marker the hour counts as morning.
        hour = hour % 12 + (pm ? 12 : 0);
    }
    if (!yearSet)
        year = currentDate().year();
    if (!monthSet)
        month = currentDate().month();
    if (year == 0 || year > 9999)
        return fail("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
    if (month < 1 || month > 12)
        return fail("ORA-01843: not a valid month");
    // Comes after the year and month checks because the length of the month depends on both: day
    // 29 in February passes for 2024 and fails for 2023. A defaulted month counts too, so a lone
    // day 31 fails during a 30-day month.
    if (day < 1 || day > daysInMonth(year, month))
        return fail("ORA-01847: day of month must be between 1 and last day of month");
    if (hour > 23)
        return fail("ORA-01850: hour must be between 0 and 23");
    if (minute > 59)
        return fail("ORA-01851: minutes must be between 0 and 59");
    if (second > 59)
        return fail("ORA-01852: seconds must be between 0 and 59");
    return dayNumberFromCivil(year, month, day, hour, minute, second);
}

} // namespace korva::db::oracle
