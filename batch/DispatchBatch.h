#pragma once

#include "dispatch/DispatchComposition.h"
#include "dispatch/DispatchFilters.h"
#include "dispatch/DispatchRun.h"

#include <QString>
#include <functional>

namespace korva::report {
class ReportDocument;
}

namespace korva::batch {

// One run of the dispatch report without a window, on the session adopted
// by the "Data_Base" database: the shared run of the report
// (dispatch::DispatchRun) and its output to a PDF file, a spreadsheet or the
// statement. Every method throws dispatch::RunStop where the report form
// stops (its message), db::DbError for a database failure and
// std::runtime_error for a file that cannot be written (the old file then
// stays as it was).
class DispatchBatch
{
public:
    // Called with the rows read and pages made so far while generating.
    using Progress = std::function<void(int rows, int pages)>;

    // Completes filters from the database as the form does for its company
    // (order-entry mode, VISUALIZAR_REGIOES), runs the checks and composes.
    explicit DispatchBatch(const dispatch::DispatchFilters &filters);

    // The state really run (the synthetic report has no box filter).
    const dispatch::DispatchFilters &filters() const { return m_run.filters(); }
    const dispatch::DispatchComposition &composition() const { return m_run.composition(); }
    // The observer the run's statements go through (not owned; see
    // dispatch::DispatchRun::setProgress).
    void setProgress(dispatch::RunProgress *progress) { m_run.setProgress(progress); }

    // The composed statement as sent, "--", the binds NAME=VALUE in name
    // order, then ROWS=N; every line ends with "\n". An empty result is
    // reported as ROWS=0, not as a stop.
    QString explain() const;
    // Wall-clock time of each step of writePdf, in milliseconds.
    struct Timings
    {
        double query = 0;        // both statements opened (first rows fetched)
        double summary = 0;      // of which the slaughter summary's
        double generation = 0;   // every page laid out (the PDF written meanwhile)
        double pdf = 0;          // from the last page laid out to the PDF file complete
        double pdfWriter = 0;    // busy time of the PDF writing thread
        double pdfWriterCpu = 0; // CPU time of the PDF writing thread
    };

    // Called with the complete document once every page is written, while
    // the run's snapshot is still open (a caller checking the report). With
    // it, the whole document is generated and kept before the file is
    // written, instead of each page going to the file as it is made.
    using Finished = std::function<void(const report::ReportDocument &document)>;

    // Writes the report as printed to path; returns its page count. Fills
    // timings when given. An empty result stops before any file is touched.
    int writePdf(const QString &path, const Progress &progress = {}, Timings *timings = nullptr,
                 const Finished &finished = {});
    // Writes the report's rows to path; returns the rows written. An empty
    // result stops before any file is touched.
    int writeXlsx(const QString &path, const Progress &progress = {});

private:
    dispatch::DispatchRun m_run;
};

} // namespace korva::batch
