#pragma once

#include "jobs/DateWindow.h"
#include "jobs/JobSettings.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

namespace korva::jobs {

// One file written (or not) for one load list.
struct LoadListFile
{
    qint64 loadList = 0;
    QDate date;
    JobOutput output;
    QString path;  // the file's path (folder and name)
    int count = 0; // pages of a PDF, rows of a spreadsheet
    QString error; // why it failed; empty when written

    bool written() const { return error.isEmpty(); }
    // "pages" or "rows".
    QString unit() const;
};

// What a run over the window gave.
struct EachLoadListResult
{
    int loadLists = 0; // load lists of the company in the window
    int skipped = 0;   // of them, with nothing the user may see
    QList<LoadListFile> files;

    int written() const;
    int failed() const;
    // The pages, or the rows, of the files written.
    int total(JobOutput::Format format) const;
};

// Runs the dispatch report once for every load list of the job's company in
// its window, on the session adopted by the "Data_Base" database (logged in
// as the job's user, company set): each report is the run korva-expedicao
// makes with --load-list N added to the job's filters, reading one snapshot,
// and is written through the same safe writer under the job's file name
// pattern. A load list whose report stops as empty (nothing of it the user
// may see, or nothing dispatched on it) is skipped, not written. A run that
// fails (database, file) is recorded with its reason and the next ones still
// run.
class EachLoadList
{
public:
    // Called after each file, written or failed.
    using Done = std::function<void(const LoadListFile &file)>;

    EachLoadList(const JobSettings &job, const DateWindow &window);

    // The load lists of the company in the window, by date and number.
    // Throws db::DbError.
    QList<QPair<qint64, QDate>> loadLists() const;

    // Runs every load list; each file goes to done as it ends. Throws
    // db::DbError only when the load lists cannot be listed.
    EachLoadListResult run(const Done &done = {}) const;

private:
    const JobSettings &m_job;
    DateWindow m_window;
};

} // namespace korva::jobs
