#pragma once

#include "report/ReportOutput.h"

#include <QPointer>

#include <memory>

class QPrinter;
class QWidget;

namespace korva::report {

// Prints a report on a printer. Without a printer of its own it uses a
// high-resolution default printer. With the dialog on (the default), write()
// first shows the print dialog (printer choice and page range) parented to
// the given widget; otherwise it prints pages fromPage..toPage (1-based,
// inclusive; 0 for both: every page).
class PrinterOutput : public ReportOutput
{
public:
    // printer: not owned, must outlive the output; null for a default printer.
    explicit PrinterOutput(QWidget *dialogParent = nullptr, QPrinter *printer = nullptr);
    ~PrinterOutput() override;

    bool showDialog() const { return m_showDialog; }
    void setShowDialog(bool on) { m_showDialog = on; }
    void setPageRange(int fromPage, int toPage);

    QPrinter &printer() const { return *m_printer; }

    // false when the user cancels the dialog. Throws std::runtime_error when
    // the printer cannot start.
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
    int m_fromPage = 0;
    int m_toPage = 0;
};

} // namespace korva::report
