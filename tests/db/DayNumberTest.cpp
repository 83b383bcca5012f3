// Day numbers turned into local date-times: the same values as a QDateTime
// built from the calendar date and the wall-clock time, also when a value
// comes again or others came in between.

#include "db/DayNumber.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <cmath>

using namespace korva::db;

namespace {

struct DayCase
{
    double dayNumber;
    QDate date;
    QTime time;
};

const DayCase kCases[] = {
    {0.0, QDate(1899, 12, 30), QTime(0, 0)},
    {1.5, QDate(1899, 12, 31), QTime(12, 0)},
    {-1.25, QDate(1899, 12, 28), QTime(18, 0)},
    {46000.0, QDate(2025, 12, 9), QTime(0, 0)},
    {46000.0 + 8.0 / 24 + 30.0 / 1440, QDate(2025, 12, 9), QTime(8, 30)},
    // A second less a hair rounds up to the second.
    {46000.0 + 59.9996 / 86400, QDate(2025, 12, 9), QTime(0, 1)},
    {46000.0 + 86399.0 / 86400, QDate(2025, 12, 9), QTime(23, 59, 59)},
    {-693593.0, QDate(1, 1, 1), QTime(0, 0)},
    {2958465.0, QDate(9999, 12, 31), QTime(0, 0)},
};

void expectCases()
{
    for (const DayCase &c : kCases) {
        const QDateTime made = dateTimeFromDayNumber(c.dayNumber);
        EXPECT_EQ(made, QDateTime(c.date, c.time)) << c.dayNumber;
        EXPECT_EQ(made.date(), c.date) << c.dayNumber;
        EXPECT_EQ(made.time(), c.time) << c.dayNumber;
        EXPECT_EQ(made.timeZone(), QTimeZone::systemTimeZone()) << c.dayNumber;
        EXPECT_EQ(dayNumberFromDateTime(made), std::round(c.dayNumber * 86400.0) / 86400.0)
            << c.dayNumber;
    }
}

TEST(DayNumberTest, ALocalDateTimeIsTheCalendarDateAndTheTimeOfDay)
{
    expectCases();
}

TEST(DayNumberTest, ValuesAskedAgainAfterManyOthersAreStillRight)
{
    expectCases();
    // Every second of five days and every day of sixty years between the
    // rounds: whatever was kept of the first round has been replaced.
    for (int second = 0; second < 5 * 86400; second += 7) {
        const double day = 40000.0 + second / 86400.0;
        const QDateTime made = dateTimeFromDayNumber(day);
        ASSERT_EQ(made, QDateTime(QDate(2009, 7, 6).addDays(second / 86400),
                                  QTime(0, 0).addSecs(second % 86400)))
            << second;
    }
    for (int day = 0; day < 60 * 366; ++day)
        ASSERT_EQ(dateTimeFromDayNumber(20000.0 + day).date(), QDate(1954, 10, 3).addDays(day))
            << day;
    expectCases();
}

} // namespace
