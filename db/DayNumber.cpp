#include "db/DayNumber.h"

#include <cmath>

namespace korva::db {

namespace {
constexpr qint64 kSecondsPerDay = 86400;

// A function-local static, so that conversions made while other files'
// statics are being initialised already see the epoch.
const QDate &epoch()
{
    static const QDate day(1899, 12, 30);
    return day;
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
    const qint64 total = std::llround(dayNumber * double(kSecondsPerDay));
    qint64 days = total / kSecondsPerDay;
    qint64 seconds = total % kSecondsPerDay;
    if (seconds < 0) {
        seconds += kSecondsPerDay;
        --days;
    }
    return QDateTime(epoch().addDays(days), QTime(0, 0).addSecs(int(seconds)));
}

} // namespace korva::db
