#pragma once

#include <QObject>
#include <functional>

class QUrl;
class QWidget;

namespace korva::report {
class TableCursor;
}

namespace korva::forms {

// The spreadsheet writer of a print form (its XLS component): the two
// spreadsheet exports with their questions and messages. The files are
// written by report::SpreadsheetWriter; this class adds what the user sees.
// Owned by the form it is created for; messages are shown over that form.
class SpreadsheetExport : public QObject
{
    Q_OBJECT
public:
    explicit SpreadsheetExport(QWidget *form);

    // Writes the records of Q_Registro to the .xlsx file caminho, used as
    // given (no extension added), replacing any file there: worksheet
    // "Relatório" with a header row and one row per record, then one empty
    // worksheet per export made so far through this object. Then asks
    // whether to open the file and, on Yes, opens it with the desktop's
    // program for it. A failure to write shows the export error message and
    // returns normally; nothing else is thrown (the silent abort goes on).
    void exportar_excel2(report::TableCursor &Q_Registro, const QString &caminho);

    // Writes the first NumeroTotalColunas fields (0: all) of Q_Registro to the
    // .xlsx file caminho, each cell typed by its text, after asking before
    // replacing an existing file (No ends silently); then tells the user it
    // succeeded. Throws std::out_of_range when NumeroTotalColunas exceeds the
    // field count and there is a record, std::runtime_error when the file
    // cannot be written (no success message); the wait cursor is restored.
    void exportar_excel(report::TableCursor &Q_Registro, const QString &caminho,
                        int NumeroTotalColunas);

    // Opens a saved spreadsheet with the desktop's program for it; when that
    // fails, warns that no spreadsheet program could be started.
    void abrirPlanilha(const QString &caminho);

    // Number of native exports made through this object.
    int exportCount() const { return m_exports; }

    // How files are opened: QDesktopServices::openUrl unless replaced (tests);
    // returns false when nothing could open the file. Empty: the default.
    using Opener = std::function<bool(const QUrl &url)>;
    static void setOpener(Opener opener);

private:
    QWidget *m_form;
    int m_exports = 0;
};

} // namespace korva::forms
