/*
 * Runs the two spreadsheet exports around the writer: progress while rows are written, then a
 * message or question. exportar_excel2() turns write errors into a message and may go on to
 * abrirPlanilha(), while exportar_excel() asks before overwriting and lets errors reach its
 * caller. The opener is shared by all instances; the export counter belongs to each object.
 */
#include "forms/SpreadsheetExport.h"

#include "app/Abort.h"
#include "app/DisplayFormats.h"
#include "forms/ExportProgress.h"
#include "forms/MessageBox.h"
#include "forms/OverwriteQuestion.h"
#include "report/SpreadsheetWriter.h"
#include "report/TableCursor.h"

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>
#include <QWidget>

namespace korva::forms {

namespace {

SpreadsheetExport::Opener &openerRef()
{
    // A function-local static is created on first use, so it does not depend on initialisation
    // order between source files.
    static SpreadsheetExport::Opener opener;
    return opener;
}

// Where progress is shown: the form when visible (the export dialog's
// auxiliary form never is), else the active window.
QWidget *progressParent(QWidget *form)
{
    if (form && form->isVisible())
        return form;
    return QApplication::activeWindow();
}

} // namespace

SpreadsheetExport::SpreadsheetExport(QWidget *form) : QObject(form), m_form(form)
{
    setObjectName(QStringLiteral("XLS"));
}

void SpreadsheetExport::setOpener(Opener opener)
{
    openerRef() = std::move(opener);
}

void SpreadsheetExport::exportar_excel2(report::TableCursor &Q_Registro, const QString &caminho)
{
    try {
        // Raised before writing, so the first export passes 1 to the writer and the second passes
        // 2.
        ++m_exports; // the workbook grows one empty worksheet per export
        {
            // The inner scope destroys the progress display before the question appears, and also
            // when writing throws.
            ExportProgress progress(progressParent(m_form), Q_Registro.rowCount());
            report::SpreadsheetWriter::writeTable(Q_Registro, caminho, m_exports,
                                                  progress.callback());
        }
        const MessageBox::Button answer = MessageBox::showTitled(
            MessageBox::Kind::Confirmation, m_form,
            QStringLiteral("Exportação concluída! \nDeseja visualizar a planilha?"),
            QStringLiteral(".:: Processo Concluído ::."),
            {MessageBox::Button::Yes, MessageBox::Button::No});
        if (answer == MessageBox::Button::Yes)
            abrirPlanilha(caminho);
    } catch (const app::Abort &) {
        // This handler must come before the general one, so that an abort reaches the caller and
        // not the error message.
        throw;
    } catch (const std::exception &) {
        MessageBox::information(m_form,
                                QStringLiteral("Erro ao Gerar Arquivo! Por favor verifique se "
                                               "esta instalado o programa: Office ou OpenOffice."));
    }
}

void SpreadsheetExport::exportar_excel(report::TableCursor &Q_Registro, const QString &caminho,
                                       int NumeroTotalColunas)
{
    // Asked before any progress is shown; declining leaves the existing file untouched.
    if (!confirmOverwrite(m_form, caminho))
        return;
    const db::FormatSettings &format = app::displayFormats();
    report::SpreadsheetWriter::Locale locale;
    locale.decimalSeparator = format.decimalSeparator;
    locale.shortDateFormat = format.shortDateFormat;
    {
        // No handler surrounds this block: an exception removes the progress display and skips the
        // success message.
        ExportProgress progress(progressParent(m_form), Q_Registro.rowCount());
        report::SpreadsheetWriter::writeTyped(Q_Registro, caminho, NumeroTotalColunas, locale,
                                              progress.callback());
    }
    MessageBox::information(m_form, QStringLiteral("Relatório exportado com sucesso"));
}

void SpreadsheetExport::abrirPlanilha(const QString &caminho)
{
    const QUrl url = QUrl::fromLocalFile(caminho);
    // An empty std::function tests false, which selects the desktop service.
    const bool opened = openerRef() ? openerRef()(url) : QDesktopServices::openUrl(url);
    if (opened)
        return;
    MessageBox::showTitled(
        MessageBox::Kind::Warning, m_form,
        QStringLiteral("Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\n"
                       "Verifique se algum destes softwares estão instalado!"),
        QStringLiteral(".:: Advertência ::."), {MessageBox::Button::Ok});
}

} // namespace korva::forms

#include "moc_SpreadsheetExport.cpp"
