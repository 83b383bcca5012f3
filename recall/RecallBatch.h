#pragma once

#include "recall/RecallRun.h"

#include <QString>
#include <QVariant>

namespace korva::recall {

// One trace without a window, on the session adopted by "Data_Base": the
// shared run (RecallRun) and its output to a file or as the statement. The
// program korva-rastreio and the benchmark use it. Every method throws
// dispatch::RunStop where the form stops (its message), db::DbError for a
// database failure and std::runtime_error for a file that cannot be written
// (the old file then stays as it was). An empty trace stops before any file
// is touched.
class RecallBatch
{
public:
    // Reads the company's order-entry mode and runs the checks.
    explicit RecallBatch(const RecallFilters &filters);

    const RecallFilters &filters() const { return m_run.filters(); }

    // The trace statement as sent, "--", the binds NAME=VALUE in name
    // order, then ROWS=N; every line ends with "\n". An empty trace is
    // ROWS=0, not a stop.
    QString explain();
    // The regulator's file (forward: one row per product line per
    // consignment, RegulatorCursor's columns) or the lots a backward trace
    // reached (the Lots statement's columns), as .xlsx or as CSV. Returns
    // the rows written.
    int writeXlsx(const QString &path);
    int writeCsv(const QString &path);
    // The trace report as printed; returns its page count.
    int writePdf(const QString &path);

private:
    enum class Format
    {
        Xlsx,
        Csv
    };
    int writeTable(const QString &path, Format format);

    RecallRun m_run;
};

} // namespace korva::recall
