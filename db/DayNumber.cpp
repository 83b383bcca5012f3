#include "db/DayNumber.h"

#include <array>
#include <cmath>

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

// Local date-times made lately, by their second since day 0. Building a
// local QDateTime asks the C library for the zone's offset (mktime, which
// rereads the zone every time); a report reads the same few dates over and
// over. Per thread, so no lock; the zone is the one of a value's first use.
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
            slot.value = QDateTime(epoch().addDays(days), QTime(0, 0).addSecs(int(seconds)));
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
    const QDateTime local = dateTime.toLocalTime();
    const qint64 days = epoch().daysTo(local.date());
    const qint64 seconds = QTime(0, 0).secsTo(local.time());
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
