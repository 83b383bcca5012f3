#pragma once

#include "forms/TF_Consult_Form5.h"

class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;

namespace korva::db {
class Query;
}

namespace korva::report {
class Report;
}

namespace korva::forms {

class TF_Print_Form5;

// The export dialog "Exportar" (client area 489 x 168 px): the format box
// cxComboFormaExportar ("Excel" chosen on show, or "PDF"), the path box
// caminho with the folder button b_arquivo (a save dialog, default suffix
// "xlsx"), and "&Salvar" (B_Localiza). Saving writes the query as a
// spreadsheet to the path as typed, or the report as a PDF to the path with
// ".pdf" appended; the dialog stays open for another export. The exports
// run on a hidden auxiliary print form that lives as long as the dialog.
class TF_RelatorioExportar : public TF_Consult_Form5
{
    Q_OBJECT
public:
    explicit TF_RelatorioExportar(QWidget *parent = nullptr);
    ~TF_RelatorioExportar() override;

    // What to export (not owned; set before showing).
    db::Query *Q_Registro() const { return m_registro; }
    void setQ_Registro(db::Query *query) { m_registro = query; }
    report::Report *ppRelatorio() const { return m_relatorio; }
    void setPpRelatorio(report::Report *report) { m_relatorio = report; }
    // Carried with the dialog; the spreadsheet export writes every field.
    int NumeroTotalColunas() const { return m_numeroTotalColunas; }
    void setNumeroTotalColunas(int count) { m_numeroTotalColunas = count; }

    QLabel *Label1() const { return m_label1; }
    QComboBox *cxComboFormaExportar() const { return m_formato; }
    QLabel *Label11() const { return m_label11; }
    QLineEdit *caminho() const { return m_caminho; }
    QToolButton *b_arquivo() const { return m_arquivo; }
    // The save dialog of b_arquivo, created on first use (owned by the dialog).
    QFileDialog *SaveDialog1();
    // The hidden auxiliary print form the exports run on (owned by the dialog).
    TF_Print_Form5 *F_Print_Form5() const { return m_printForm; }

    // Creates the dialog owned by the application's window, gives it the
    // three values, shows it modally and releases it when it closes.
    static void exportar_relatorio(db::Query *Q_Registro, report::Report *ppRelatorio,
                                   int NumeroTotalColunas);
    // The dialog shown by exportar_relatorio(), while it is open; else null.
    static TF_RelatorioExportar *current();

    // Runs SaveDialog1; on confirmation its file becomes the path.
    void b_arquivoClick();

protected:
    // "&Salvar": leaves the focused control, checks the path and exports.
    bool B_LocalizaClick() override;
    void showEvent(QShowEvent *event) override;

private:
    void salvar();

    QLabel *m_label1;
    QComboBox *m_formato;
    QLabel *m_label11;
    QLineEdit *m_caminho;
    QToolButton *m_arquivo;
    QFileDialog *m_saveDialog = nullptr;
    TF_Print_Form5 *m_printForm;
    db::Query *m_registro = nullptr;
    report::Report *m_relatorio = nullptr;
    int m_numeroTotalColunas = 0;
};

} // namespace korva::forms
