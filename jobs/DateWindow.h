#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace korva::jobs {

// The days whose load lists a job runs: from first to last, both included.
// Read from the words of --window or a job file's "window =" line:
// "today", "yesterday", "this-month", "last-month", one date dd/mm/yyyy or
// two of them (in order). Relative words are taken against the day given as
// today (the machine's local date when the job runs).
struct DateWindow
{
    QDate first;
    QDate last;

    // Throws std::invalid_argument with the reason when words are not a window.
    static DateWindow parse(const QStringList &words, const QDate &today);
    // "dd/mm/yyyy" for one day, "dd/mm/yyyy a dd/mm/yyyy" for several.
    QString text() const;
};

} // namespace korva::jobs
