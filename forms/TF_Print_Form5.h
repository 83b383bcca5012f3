#pragma once

#include "forms/TF_Global_Form5.h"

#include <functional>
#include <memory>
#include <vector>

class QPrintDialog;
class QPrinter;

namespace korva::db {
class Query;
}

namespace korva::report {
class PrinterSetup;
class Report;
} // namespace korva::report

namespace korva::forms {

class EnterKeyRule;
class LangComponent;
class LangDispatcher;
class SpreadsheetExport;

// The base of every report form: the report tool bar (B_Visualiza,
// B_Imprime, the hidden B_Exportar and B_Envia, B_Sair), the Enter rule, the
// tool bar translations (siLang_F_Print_Form5) and the output services
// Preview() and exportar_pdf().
//
// Calling protocol: a derived form overrides B_VisualizaClick() and/or
// B_ImprimeClick() (or rebinds a button with bindClick() in its constructor).
// FormCreate() runs once, under the module's exception handling, before the
// form is first shown or its first click, and captures the bindings present
// at that moment (a click that arrives meanwhile waits for it); then each click
// runs under the re-entrance guard: the focused control is left first (its
// exit validation runs), a click arriving while a run is in progress is
// dropped silently, the handler's exceptions go to the module's exception
// handling (the silent abort without a message) and the guard is reset on
// every path. Caption "Relatorio", client area 481 x 199 px, no Esc.
class TF_Print_Form5 : public TF_Global_Form5
{
    Q_OBJECT
public:
    // A click handler: receives the pressed button.
    using ClickHandler = std::function<void(QObject *sender)>;

    explicit TF_Print_Form5(QWidget *parent = nullptr);
    ~TF_Print_Form5() override;

    QToolButton *B_Visualiza() const { return m_visualiza; }
    QToolButton *B_Imprime() const { return m_imprime; }
    QToolButton *B_Exportar() const { return m_exportar; }
    QToolButton *B_Envia() const { return m_envia; }
    QToolButton *B_Sair() const { return m_sair; }

    // The translation component of the tool bar (owned by the form). It is
    // bound at creation to MessageBox::dispatcher(), the module's language
    // dispatcher; setLangDispatcher() binds it to another one (not owned).
    LangComponent *siLang_F_Print_Form5() const { return m_lang; }
    void setLangDispatcher(LangDispatcher *dispatcher);

    // True exactly while a guarded preview or print handler runs.
    bool BotaoClicado() const { return m_botaoClicado; }

    // Shows report in a new modal preview window (TF_Preview) and returns
    // when it is closed. The window is released on return, also when the
    // preview throws (the exception goes on).
    void Preview(QObject *sender, report::Report &report);

    // Writes report to the PDF file caminho. When the file exists (links
    // followed) the user is asked to overwrite it; No ends without writing
    // and without a message. Leaves the report's device type at PDFFile with
    // the print dialog off, then tells the user it succeeded. Throws
    // std::runtime_error when the file cannot be written (no success message).
    void exportar_pdf(report::Report &ppRelatorio, const QString &caminho);

    // The spreadsheet exports of a query, through the form's spreadsheet
    // writer XLS() (see SpreadsheetExport for what each one does and throws).
    void exportar_excel2(db::Query &Q_Registro, const QString &caminho);
    void exportar_excel(db::Query &Q_Registro, const QString &caminho, int NumeroTotalColunas);
    // Shows the export dialog (TF_RelatorioExportar) for the query and the
    // report, modally, and releases it when it closes. Neither is owned.
    void exportar_relatorio(db::Query *Q_Registro, report::Report *ppRelatorio,
                            int NumeroTotalColunas);
    // The form's spreadsheet writer (owned by the form).
    SpreadsheetExport *XLS() const { return m_xls; }

    // The form's printer: the one B_ConfiguraClick() sets up, and the one
    // every print from this form uses (printReport() with the form, or a
    // window it owns, as parent; the preview windows of Preview()), with
    // the page range and settings chosen there. Owned by the form.
    QPrinter *printer() const;
    // The print dialog on printer() (printer choice and page range),
    // created on first use.
    QPrintDialog *PrintDialog1();

public slots:
    // Opens PrintDialog1; for a set-up button of a derived form.
    void B_ConfiguraClick();
    // Closes the form; for an extra close button of a derived form.
    void ToolButton6Click();
    // Closes the form.
    virtual void B_SairClick();

protected:
    // Captures the click bindings and installs the guard. Runs once (see the
    // class comment); an override calls the base first.
    virtual void FormCreate();
    // Runs every time the form is shown; empty here, overrides call it first.
    virtual void FormShow();

    // The preview and print handlers bound to B_Visualiza and B_Imprime by
    // default; empty here. Overrides call the base first.
    virtual void B_VisualizaClick(QObject *sender);
    virtual void B_ImprimeClick(QObject *sender);
    // The spreadsheet export hook of B_Exportar (hidden); no export here.
    virtual void B_ExportarClick(QObject *sender);

    // Rebinds B_Visualiza or B_Imprime to handler (other buttons are not
    // guarded). Only bindings made before FormCreate() runs take effect.
    void bindClick(QToolButton *button, ClickHandler handler);

    void showEvent(QShowEvent *event) override;

private:
    // Runs FormCreate() once, under the module's exception handling, then
    // the clicks held meanwhile.
    void ensureCreated();
    // A click on B_Visualiza or B_Imprime: held while FormCreate() runs,
    // otherwise run through the guard.
    void click(const ClickHandler &captured, QToolButton *button);
    void guardedClick(const ClickHandler &captured, QObject *sender);

    QToolButton *m_visualiza;
    QToolButton *m_imprime;
    QToolButton *m_exportar;
    QToolButton *m_envia;
    QToolButton *m_sair;
    EnterKeyRule *m_enterRule;
    LangComponent *m_lang;
    SpreadsheetExport *m_xls;
    report::PrinterSetup *m_printerSetup;
    QPrintDialog *m_printDialog = nullptr;

    ClickHandler m_designVisualiza;
    ClickHandler m_designImprime;
    ClickHandler m_eventoVisualizaFilho;
    ClickHandler m_eventoImprimeFilho;
    bool m_created = false;
    bool m_creating = false;
    std::vector<QToolButton *> m_heldClicks;
    bool m_botaoClicado = false;
};

} // namespace korva::forms
