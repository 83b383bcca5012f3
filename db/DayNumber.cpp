#include "db/DayNumber.h"

#include <QTimeZone>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <vector>

namespace korva::db {

namespace {
constexpr qint64 kSecondsPerDay = 86400;
// Day number of 1970-01-01: the civil algorithms below count from there.
constexpr qint64 kUnixEpochDay = 25569;
// Day numbers of 0001-01-01 and of the day after 9999-12-31.
constexpr double kFirstDay = -693593;
constexpr double kEndDay = 2958466;

// A function-local static, so that conversions made while other files'
// statics are being initialised already see the epoch.
const QDate &epoch()
{
    static const QDate day(1899, 12, 30);
    return day;
}

// The system's time zone, read once per process, and the stretches of wall
// clock it repeats (where the clocks go back). A local date-time built with
// it looks its offset up in the zone's transitions, kept in memory, instead
// of asking the C library (whose mktime rereads the zone's file on every
// call). Built once, read-only after: shared by every thread.
class LocalZone
{
public:
    static const LocalZone &instance()
    {
        static const LocalZone zone;
        return zone;
    }

    const QTimeZone &zone() const { return m_zone; }

    // The local date-time of a wall-clock second (seconds since day 0). A
    // time the clocks skip gives an invalid date-time that keeps its date
    // and time; a time they repeat is its first occurrence.
    QDateTime at(qint64 wallSecond, const QDate &date, const QTime &time) const
    {
        if (!m_zone.isValid())
            return QDateTime(date, time);
        const auto later = std::upper_bound(
            m_repeated.cbegin(), m_repeated.cend(), wallSecond,
            [](qint64 second, const Repeat &repeat) { return second < repeat.wallFrom; });
        if (later != m_repeated.cbegin()) {
            const Repeat &repeat = *std::prev(later);
            if (wallSecond < repeat.wallTo)
                return QDateTime::fromSecsSinceEpoch(
                    wallSecond - kUnixEpochDay * kSecondsPerDay - repeat.offsetBefore, m_zone);
        }
        return QDateTime(date, time, m_zone);
    }

private:
    LocalZone() : m_zone(QTimeZone::systemTimeZone())
    {
        if (!m_zone.isValid())
            return;
        const QDateTime from(QDate(1800, 1, 1), QTime(0, 0), Qt::UTC);
        const QDateTime to(QDate(2200, 1, 1), QTime(0, 0), Qt::UTC);
        int offset = m_zone.offsetFromUtc(from);
        for (const QTimeZone::OffsetData &change : m_zone.transitions(from, to)) {
            if (change.offsetFromUtc < offset) {
                // The change's instant, in seconds since day 0 of UTC.
                const qint64 at = change.atUtc.toSecsSinceEpoch() + kUnixEpochDay * kSecondsPerDay;
                m_repeated.push_back({at + change.offsetFromUtc, at + offset, offset});
            }
            offset = change.offsetFromUtc;
        }
    }

    // Wall-clock seconds [wallFrom, wallTo) that occur twice; offsetBefore
    // is the offset of their first occurrence.
    struct Repeat
    {
        qint64 wallFrom;
        qint64 wallTo;
        int offsetBefore;
    };
    QTimeZone m_zone;
    std::vector<Repeat> m_repeated; // by wallFrom
};

// Local date-times made lately, by their second since day 0: a report reads
// the same few dates over and over. Per thread, so no lock.
class LocalTimes
{
public:
    const QDateTime &at(qint64 second)
    {
        Slot &slot = m_slots[size_t(quint64(second) * kSpread >> (64 - kBits))];
        if (!slot.filled || slot.second != second) {
            qint64 days = second / kSecondsPerDay;
            qint64 seconds = second % kSecondsPerDay;
            if (seconds < 0) {
                seconds += kSecondsPerDay;
                --days;
            }
            slot.value =
                LocalZone::instance().at(second, epoch().addDays(days),
                                         QTime::fromMSecsSinceStartOfDay(int(seconds) * 1000));
            slot.second = second;
            slot.filled = true;
        }
        return slot.value;
    }

private:
    static constexpr int kBits = 11;
    // Fibonacci hashing: neighbouring seconds and whole days spread out.
    static constexpr quint64 kSpread = 0x9e3779b97f4a7c15ull;
    struct Slot
    {
        qint64 second = 0;
        bool filled = false;
        QDateTime value;
    };
    std::array<Slot, size_t(1) << kBits> m_slots;
};

qint64 floorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Days since 1970-01-01 of a proleptic Gregorian date.
qint64 daysFromCivil(qint64 y, int m, int d)
{
    y -= m <= 2 ? 1 : 0;
    const qint64 era = floorDiv(y, 400);
    const qint64 yoe = y - era * 400;
    const qint64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}
} // namespace

double dayNumberFromDateTime(const QDateTime &dateTime)
{
    // A date-time of the local zone is its own wall clock (also one the
    // clocks skip, which has no instant to convert).
    const bool local =
        dateTime.timeSpec() == Qt::LocalTime ||
        (dateTime.timeSpec() == Qt::TimeZone && LocalZone::instance().zone().isValid() &&
         dateTime.timeZone() == LocalZone::instance().zone());
    const QDateTime wall = local ? dateTime : dateTime.toLocalTime();
    const qint64 days = epoch().daysTo(wall.date());
    const qint64 seconds = QTime(0, 0).secsTo(wall.time());
    return double(days) + double(seconds) / double(kSecondsPerDay);
}

QDateTime dateTimeFromDayNumber(double dayNumber)
{
    thread_local LocalTimes made;
    return made.at(std::llround(dayNumber * double(kSecondsPerDay)));
}

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

bool civilFromDayNumber(double dayNumber, CivilDateTime *out)
{
    if (!std::isfinite(dayNumber) || dayNumber < kFirstDay || dayNumber >= kEndDay)
        return false;
    const qint64 total = std::llround(dayNumber * double(kSecondsPerDay));
    const qint64 days = floorDiv(total, kSecondsPerDay);
    const qint64 seconds = total - days * kSecondsPerDay;
    if (days >= qint64(kEndDay))
        return false; // rounded up past the last second of 9999-12-31

    const qint64 z = days - kUnixEpochDay + 719468;
    const qint64 era = floorDiv(z, 146097);
    const qint64 doe = z - era * 146097;
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    const int day = int(doy - (153 * mp + 2) / 5 + 1);
    const int month = int(mp < 10 ? mp + 3 : mp - 9);
    const int year = int(yoe + era * 400 + (month <= 2 ? 1 : 0));

    out->year = year;
    out->month = month;
    out->day = day;
    out->hour = int(seconds / 3600);
    out->minute = int(seconds / 60 % 60);
    out->second = int(seconds % 60);
    // 1970-01-01 was a Thursday (4).
    out->dayOfWeek = int(((days - kUnixEpochDay) % 7 + 10) % 7) + 1;
    out->dayOfYear = int(days - kUnixEpochDay - daysFromCivil(year, 1, 1)) + 1;
    return true;
}

double dayNumberFromCivil(int year, int month, int day, int hour, int minute, int second)
{
    const qint64 days = daysFromCivil(year, month, day) + kUnixEpochDay;
    const qint64 seconds = qint64(hour) * 3600 + qint64(minute) * 60 + second;
    return double(days) + double(seconds) / double(kSecondsPerDay);
}

} // namespace korva::db
