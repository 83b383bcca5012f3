#pragma once

#include "report/ReportOutput.h"

#include <QPointer>

#include <memory>

class QPrinter;
class QWidget;

namespace korva::report {

// Prints a report on a printer: a printer of the caller's (a window's
// PrinterSetup, say) or, without one, a high-resolution default printer.
// With the dialog on (the default), prepare() shows the print dialog
// (printer choice and page range, parented to the given widget) before any
// page is generated, so a cancel costs nothing; the choice is made on the
// printer itself and stays there. The pages printed are those of
// setPageRange() when it was called, else the printer's own page range (as
// its dialog left it), else every page.
class PrinterOutput : public ReportOutput
{
public:
    // printer: not owned, must outlive the output; null for a default printer.
    explicit PrinterOutput(QWidget *dialogParent = nullptr, QPrinter *printer = nullptr);
    ~PrinterOutput() override;

    bool showDialog() const { return m_showDialog; }
    void setShowDialog(bool on) { m_showDialog = on; }
    // Pages fromPage..toPage (1-based, inclusive; 0 for both: every page),
    // whatever the printer's own range says.
    void setPageRange(int fromPage, int toPage);
    // The number of pages, when known before generation: the dialog's page
    // range is limited to it. 0 (the default): not known.
    void setPageCount(int pages) { m_pageCount = pages; }

    QPrinter &printer() const { return *m_printer; }

    // Shows the print dialog when it is on; false when the user cancels it.
    bool prepare() override;

    // Prints the pages chosen (see the class comment). Throws
    // std::runtime_error when the printer cannot start.
    bool write(const ReportDocument &document) override;

    // Prints pages fromPage..toPage on an already set-up printer, no dialog.
    // Throws std::runtime_error when the printer cannot start.
    static void print(const ReportDocument &document, QPrinter &printer, int fromPage = 0,
                      int toPage = 0);

private:
    QPointer<QWidget> m_dialogParent;
    std::unique_ptr<QPrinter> m_ownPrinter;
    QPrinter *m_printer;
    bool m_showDialog = true;
    bool m_explicitRange = false;
    int m_fromPage = 0;
    int m_toPage = 0;
    int m_pageCount = 0;
};

} // namespace korva::report
