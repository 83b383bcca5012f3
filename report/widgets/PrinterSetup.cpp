/*
 * Keeps a printer as a child object of a widget, so that code starting from any widget below can
 * find it.
 */
#include "report/widgets/PrinterSetup.h"

#include <QPrinter>
#include <QWidget>

namespace korva::report {

PrinterSetup::PrinterSetup(QWidget *owner) : QObject(owner)
{
    setObjectName(QStringLiteral("PrinterSetup"));
}

PrinterSetup::~PrinterSetup() = default;

QPrinter &PrinterSetup::printer()
{
    // The printer is created on first use and then kept.
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

PrinterSetup *PrinterSetup::find(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        // Only direct children count, so a setup belonging to another widget deeper in the tree is
        // not picked up by mistake.
        if (auto *setup = w->findChild<PrinterSetup *>(QString(), Qt::FindDirectChildrenOnly))
            return setup;
    }
    return nullptr;
}

} // namespace korva::report
