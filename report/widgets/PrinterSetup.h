#pragma once

#include <QObject>

#include <memory>

class QPrinter;
class QWidget;

namespace korva::report {

// The printer and its settings (printer name, page range, copies, output
// file) that a window has chosen, kept for the window's life. A window owns
// one by creating it as its child; printReport() and ReportViewer::print()
// then use the setup of the nearest window up their parent chain, so that a
// choice made in a set-up dialog is the one the next print uses.
class PrinterSetup : public QObject
{
    Q_OBJECT
public:
    // owner: the window this setup belongs to; it owns the setup.
    explicit PrinterSetup(QWidget *owner);
    ~PrinterSetup() override;

    // The printer, created on first use (high resolution; the system's
    // default printer until a dialog changes it). Owned by the setup.
    QPrinter &printer();

    // The setup owned by widget or by the nearest of its parents that owns
    // one; nullptr when none does.
    static PrinterSetup *find(const QWidget *widget);

private:
    std::unique_ptr<QPrinter> m_printer;
};

} // namespace korva::report
