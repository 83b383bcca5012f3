#pragma once

#include "report/SpreadsheetWriter.h"

#include <QElapsedTimer>
#include <memory>

class QProgressDialog;
class QWidget;

namespace korva::forms {

// What the user sees while a spreadsheet is written: the wait cursor from
// construction to destruction (so it is restored on every path) and, when
// the export lasts more than half a second, a progress window with the rows
// written (out of rows when known, rows < 0 for unknown). No cancel button;
// keyboard and mouse input wait until the export ends.
class ExportProgress
{
public:
    ExportProgress(QWidget *parent, int rows);
    ~ExportProgress();
    ExportProgress(const ExportProgress &) = delete;
    ExportProgress &operator=(const ExportProgress &) = delete;

    // The callback to hand to SpreadsheetWriter (valid while this lives).
    report::SpreadsheetWriter::Progress callback();

private:
    void update(int rows);

    QWidget *m_parent;
    int m_rows;
    std::unique_ptr<QProgressDialog> m_dialog;
    QElapsedTimer m_clock;
};

} // namespace korva::forms
