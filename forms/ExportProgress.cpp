/*
 * Gives feedback during an export: the wait cursor spans the object's lifetime, and the callback
 * feeds a progress window created on the first call that comes 500 ms or more after the start. The
 * callback captures a plain pointer to this object, so it must not be called after destruction.
 */
#include "forms/ExportProgress.h"

#include <QApplication>
#include <QProgressDialog>

namespace korva::forms {

namespace {

constexpr int ShowAfterMs = 500;

} // namespace

ExportProgress::ExportProgress(QWidget *parent, int rows) : m_parent(parent), m_rows(rows)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_clock.start();
}

ExportProgress::~ExportProgress()
{
    m_dialog.reset();
    // Takes off the one override cursor that the constructor pushed; Qt keeps these as a stack, so
    // the calls must stay paired.
    QApplication::restoreOverrideCursor();
}

report::SpreadsheetWriter::Progress ExportProgress::callback()
{
    return [this](int rows) { update(rows); };
}

void ExportProgress::update(int rows)
{
    if (!m_dialog && m_clock.elapsed() >= ShowAfterMs) {
        m_dialog = std::make_unique<QProgressDialog>(m_parent);
        m_dialog->setObjectName(QStringLiteral("ProgressoExportacao"));
        m_dialog->setWindowTitle(QStringLiteral("Exportar"));
        m_dialog->setCancelButton(nullptr);
        m_dialog->setMinimumDuration(0);
        m_dialog->setRange(0, m_rows > 0 ? m_rows : 0); // 0..0: busy indicator
        m_dialog->show();
    }
    if (!m_dialog)
        return;
    // With 100 rows announced, a call with 120 sets the bar to 100 while the label still says 120.
    if (m_rows > 0)
        m_dialog->setValue(std::min(rows, m_rows));
    m_dialog->setLabelText(
        m_rows > 0 ? QStringLiteral("Exportando linha %L1 de %L2...").arg(rows).arg(m_rows)
                   : QStringLiteral("Exportando linha %L1...").arg(rows));
    // Repaint only: a click now must not start another export.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace korva::forms
