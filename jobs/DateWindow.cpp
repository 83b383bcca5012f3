/*
 * Turns one word or two dates into an inclusive range of days and formats such a range as text.
 * The current day is passed in, so the result depends on the arguments alone.
 */
#include "jobs/DateWindow.h"

#include <stdexcept>

namespace korva::jobs {

namespace {

QDate dateOf(const QString &word)
{
    // Days that do not exist, such as 31/02/2024, are refused too.
    const QDate date = QDate::fromString(word, QStringLiteral("dd/MM/yyyy"));
    if (!date.isValid())
        throw std::invalid_argument(
            QStringLiteral("\"%1\" is not today, yesterday, this-month, last-month or a date "
                           "dd/mm/yyyy")
                .arg(word)
                .toStdString());
    return date;
}

} // namespace

DateWindow DateWindow::parse(const QStringList &words, const QDate &today)
{
    if (words.isEmpty() || words.size() > 2)
        throw std::invalid_argument("a window is one word or two dates");
    // Both words must be dates; "today" in a pair throws. Equal dates are allowed.
    if (words.size() == 2) {
        const DateWindow window{dateOf(words.at(0)), dateOf(words.at(1))};
        if (window.first > window.last)
            throw std::invalid_argument("the window's first date is after its last");
        return window;
    }
    const QString &word = words.first();
    const QDate monthStart(today.year(), today.month(), 1);
    if (word == QLatin1String("today"))
        return {today, today};
    if (word == QLatin1String("yesterday"))
        return {today.addDays(-1), today.addDays(-1)};
    // Ends today, not at the month's end.
    if (word == QLatin1String("this-month"))
        return {monthStart, today};
    // For 15/03/2024 the month starts on 01/03/2024, which gives 01/02/2024 to 29/02/2024; in
    // January it reaches into the previous year.
    if (word == QLatin1String("last-month"))
        return {monthStart.addMonths(-1), monthStart.addDays(-1)};
    const QDate day = dateOf(word);
    return {day, day};
}

QString DateWindow::text() const
{
    const QString format = QStringLiteral("dd/MM/yyyy");
    // A window of one day prints a single date.
    if (first == last)
        return first.toString(format);
    return QStringLiteral("%1 a %2").arg(first.toString(format), last.toString(format));
}

} // namespace korva::jobs
