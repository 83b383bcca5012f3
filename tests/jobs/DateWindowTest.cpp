// The window of days a job runs, as --window and "window =" read it.
#include "jobs/DateWindow.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace korva::jobs {
namespace {

// Takes day, month and year in the order the texts are written, dd/MM/yyyy, and turns them round
// for QDate, which wants the year first: d(3, 1, 2027) is 3 January 2027.
QDate d(int day, int month, int year)
{
    return QDate(year, month, day);
}

TEST(DateWindowTest, ReadsEveryFormAgainstTheDayItRuns)
{
    // The day is handed to parse, so the results do not hang on the clock. From 3 January,
    // "last-month" has to cross into December 2026, and "this-month" ends on the 3rd, not the
    // 31st.
    const QDate today = d(3, 1, 2027); // early in a month, just after a year's end
    struct Case
    {
        QStringList words;
        QDate first, last;
        QString text;
    };
    const Case cases[] = {
        {{"today"}, d(3, 1, 2027), d(3, 1, 2027), "03/01/2027"},
        {{"yesterday"}, d(2, 1, 2027), d(2, 1, 2027), "02/01/2027"},
        {{"this-month"}, d(1, 1, 2027), d(3, 1, 2027), "01/01/2027 a 03/01/2027"},
        {{"last-month"}, d(1, 12, 2026), d(31, 12, 2026), "01/12/2026 a 31/12/2026"},
        {{"17/12/2026"}, d(17, 12, 2026), d(17, 12, 2026), "17/12/2026"},
        {{"28/02/2026", "01/03/2026"}, d(28, 2, 2026), d(1, 3, 2026), "28/02/2026 a 01/03/2026"},
    };
    for (const Case &c : cases) {
        const DateWindow window = DateWindow::parse(c.words, today);
        EXPECT_EQ(window.first, c.first) << c.words.join(' ').toStdString();
        EXPECT_EQ(window.last, c.last) << c.words.join(' ').toStdString();
        // A window of one day reads as a single date; a longer one joins its two ends with " a ".
        EXPECT_EQ(window.text(), c.text);
    }
}

TEST(DateWindowTest, RefusesWhatIsNotAWindow)
{
    // "31/02/2026" has the right form but is no calendar day, so the form alone does not make a
    // date.
    const QStringList cases[] = {
        {},
        {"tomorrow"},
        {"31/02/2026"},
        {"2026-12-17"},
        {"18/12/2026", "17/12/2026"}, // out of order
        {"today", "17/12/2026"},
        {"01/12/2026", "02/12/2026", "03/12/2026"},
    };
    for (const QStringList &words : cases)
        EXPECT_THROW(DateWindow::parse(words, d(17, 12, 2026)), std::invalid_argument)
            << words.join(' ').toStdString();
}

} // namespace
} // namespace korva::jobs
