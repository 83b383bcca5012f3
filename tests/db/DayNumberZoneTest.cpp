// Day numbers turned into local date-times in a zone with daylight saving,
// before and after 1970: the same date, time, validity and instant as the C
// library's local time gives (the first one of an hour the clocks repeat),
// and the zone read once per process. The
// program runs in America/Sao_Paulo (set before anything reads the zone).

#include "db/DayNumber.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

using namespace korva::db;

namespace {

const bool kInSaoPaulo = [] {
    qputenv("TZ", "America/Sao_Paulo");
    tzset();
    return true;
}();

double dayNumberOf(const QDate &date, const QTime &time)
{
    return double(QDate(1899, 12, 30).daysTo(date)) + time.msecsSinceStartOfDay() / 86400000.0;
}

struct ZoneCase
{
    const char *what;
    QDate date;
    QTime time;
    bool valid;
    int offsetFromUtc; // seconds; for a valid value only
};

const ZoneCase kCases[] = {
    {"clocks skip 00:00-01:00", QDate(2018, 11, 4), QTime(0, 0), false, 0},
    {"clocks skip, last second", QDate(2018, 11, 4), QTime(0, 59, 59), false, 0},
    {"first second after the skip", QDate(2018, 11, 4), QTime(1, 0), true, -7200},
    {"last second before the skip", QDate(2018, 11, 3), QTime(23, 59, 59), true, -10800},
    {"hour repeated: its first time", QDate(2019, 2, 16), QTime(23, 30), true, -7200},
    {"after the repeated hour", QDate(2019, 2, 17), QTime(0, 0), true, -10800},
    {"before 1970: summer", QDate(1964, 1, 15), QTime(12, 0), true, -7200},
    {"before 1970: skipped hour", QDate(1963, 10, 23), QTime(0, 30), false, 0},
    {"before 1970: repeated hour", QDate(1933, 3, 31), QTime(23, 15), true, -7200},
    {"local mean time ends", QDate(1914, 1, 1), QTime(0, 3), false, 0},
    {"local mean time", QDate(1900, 6, 1), QTime(8, 0), true, -11188},
    {"no daylight saving since 2019", QDate(2026, 1, 10), QTime(9, 0), true, -10800},
};

TEST(DayNumberZoneTest, DaylightSavingChangesGiveTheWallClockAndTheInstantOfLocalTime)
{
    ASSERT_TRUE(kInSaoPaulo);
    for (const ZoneCase &c : kCases) {
        const double day = dayNumberOf(c.date, c.time);
        const QDateTime made = dateTimeFromDayNumber(day);
        EXPECT_EQ(made.date(), c.date) << c.what;
        EXPECT_EQ(made.time(), c.time) << c.what;
        EXPECT_EQ(made.isValid(), c.valid) << c.what;
        if (c.valid) {
            EXPECT_EQ(made.offsetFromUtc(), c.offsetFromUtc) << c.what;
        }
        EXPECT_EQ(dayNumberFromDateTime(made), day) << c.what;
    }
}

TEST(DayNumberZoneTest, EveryDayFrom1900To2040MatchesTheCLibrarysLocalTime)
{
    const QTime times[] = {QTime(0, 0), QTime(0, 30), QTime(23, 30)};
    for (QDate date(1900, 1, 1); date.year() < 2040; date = date.addDays(1)) {
        for (const QTime &time : times) {
            const QDateTime made = dateTimeFromDayNumber(dayNumberOf(date, time));
            const QDateTime expected(date, time, Qt::LocalTime);
            ASSERT_EQ(made.date(), date) << qPrintable(date.toString(Qt::ISODate));
            ASSERT_EQ(made.time(), time) << qPrintable(date.toString(Qt::ISODate));
            ASSERT_EQ(made.isValid(), expected.isValid()) << qPrintable(date.toString(Qt::ISODate));
            if (!expected.isValid())
                continue;
            // An hour the clocks repeat is its first occurrence; the C
            // library gives either, depending on its previous call.
            const QDateTime hourBefore = expected.addSecs(-3600);
            if (hourBefore.date() == date && hourBefore.time() == time) {
                ASSERT_EQ(made.toSecsSinceEpoch(), hourBefore.toSecsSinceEpoch())
                    << qPrintable(expected.toString(Qt::ISODate));
            } else {
                ASSERT_EQ(made.toSecsSinceEpoch(), expected.toSecsSinceEpoch())
                    << qPrintable(expected.toString(Qt::ISODate));
            }
        }
    }
}

TEST(DayNumberZoneTest, TheZoneIsReadOnceAndKeptWhenTheProcessChangesIt)
{
    EXPECT_EQ(dateTimeFromDayNumber(dayNumberOf(QDate(2026, 1, 10), QTime(9, 0))).offsetFromUtc(),
              -10800);
    qputenv("TZ", "Asia/Tokyo");
    tzset();
    // A value not made before: its offset comes from the zone read first.
    const QDateTime made = dateTimeFromDayNumber(dayNumberOf(QDate(2026, 1, 11), QTime(7, 13, 5)));
    const int offset = made.offsetFromUtc();
    const QTime time = made.time();
    qputenv("TZ", "America/Sao_Paulo");
    tzset();
    EXPECT_EQ(offset, -10800);
    EXPECT_EQ(time, QTime(7, 13, 5));
}

} // namespace
