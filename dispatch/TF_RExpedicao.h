#pragma once

#include "dispatch/DispatchDescriptions.h"
#include "dispatch/DispatchFilters.h"
#include "dispatch/DispatchLookups.h"
#include "dispatch/DispatchStatements.h"
#include "dispatch/TCF_RExpedicao.h"

#include <QPointer>
#include <QStringList>
#include <vector>

namespace korva::db {
class Query;
}
namespace korva::lookup {
class TF_PesquisaGlobal5;
}

namespace korva::dispatch {

// The dispatch report form: the filter panel's behaviour on the designed
// window. On show it lists the companies the user may see (Q_Empresa), reads
// the user's region permission (Q_Permissao), loads the company's order-entry
// filter mode and sets the defaults. Each check box enables its row (and
// resets it when cleared); the search buttons (and F3 in the code edits)
// open the lookup window with a statement built from the other filters;
// leaving a code edit shows the code's description. Both run buttons call
// B_ImprimeClick(), which hands over to runReport().
//
// Every handler below throws (db::DbError, the silent abort after a message
// it showed); the form runs them under the module's exception handling.
// Object name "F_RExpedicao".
class TF_RExpedicao : public TCF_RExpedicao
{
    Q_OBJECT
public:
    // pesquisa: the module's shared lookup window the searches open (not
    // owned; the searches fail with an error while it is gone).
    TF_RExpedicao(QWidget *owner, lookup::TF_PesquisaGlobal5 *search);
    ~TF_RExpedicao() override;

    // The panel's state as the widgets hold it now; empresa is the key value
    // of DBLookupComboBox1 (0 when it shows none).
    DispatchFilters filters() const;
    // The state the searches use: empresa is CODIGO_EMPRESA of the current
    // row of Q_Empresa.
    DispatchFilters searchFilters() const;
    // Puts a state on the panel: check boxes and their rows, values, dates,
    // print options and report choices, with the code descriptions read
    // from the database; the company, mode and permission stay. Throws
    // db::DbError.
    void setFilters(const DispatchFilters &filters);

    // The toolbar button "Limpar": back to the panel's starting state (the
    // one of a first opening), and the kept state of the user and company
    // is forgotten.
    QToolButton *clearFilters() const { return m_clearFilters; }
    void clearFiltersClick();
    // Keeps the panel's state for the session's user and the shown company
    // (restored on the next opening; see DispatchFilterMemory). Each run
    // keeps the state it started from.
    void rememberFilters() const;

    // "R" (sales region) or another value (sales team), from CarregaFiltroDigitacao.
    QString Filtro_Digitacao_Pedido() const { return m_orderEntryFilter; }
    // The base text of the next run and the component it comes from, both
    // chosen by rgTipoImpressaoNovoClick().
    QStringList TextoSQL() const { return m_textoSQL; }
    DispatchStatements::Component component() const { return m_component; }

    db::Query &Q_Empresa() const { return *m_qEmpresa; }
    db::Query &Q_Permissao() const { return *m_qPermissao; }

    // Own operations.
    void AtualizaFiltros();
    void CarregaFiltroDigitacao(double company);
    // Returns when the order and/or load list has dispatched items; otherwise
    // shows the error message and ends the current action silently.
    void VerificaItensExpedidos(double order, double loadList);

    // Handlers bound to the controls (public: the run and tests call them).
    void cbRomaneioClick();
    void cbAgenteClick();
    void cbRegiaoClick();
    void cbOpClick();
    void DBLookupComboBox1CloseUp();
    void B_RegiaoClick();
    void B_RomaneioClick();
    void B_PedidoClick();
    void B_AgenteClick();
    void B_ClienteClick();
    void B_ProdutoClick();
    void b_OpClick();
    void B_LinhasClick();
    void nEdit6Exit();
    void nEdit1Exit();
    void nEdit2Exit();
    void nEdit5Exit();
    void nEdit4Exit();
    void nEdit3Exit();
    void nEdit7Exit();
    // Report choices: base text and layout; report type change; column name.
    void rgTipoImpressaoNovoClick();
    void cxRadioGroup1PropertiesChange();
    void cxColunaPropertiesChange();

protected:
    void FormShow() override;
    // Both run buttons: B_Imprime prints, any other sender previews.
    void B_ImprimeClick(QObject *sender) override;
    // The report run of B_ImprimeClick (print: to the printer, else on
    // screen). Runs under the print form's re-entrance guard.
    virtual void runReport(bool print);
    // The form is being closed (hidden; freed by its creator).
    virtual void FormClose();

    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct CodeEdit; // a code edit with its label, search and lookup
    const CodeEdit &codeEdit(DispatchDescriptions::CodeField field) const;
    void search(DispatchLookups::Search search);
    void validateCode(DispatchDescriptions::CodeField field);
    void connectControls();
    void showCompany(double company);
    double searchCompany() const;
    int visibleRegions() const;

    // The state a first opening shows for the company, and its restoring.
    DispatchFilters startingFilters() const;
    void restoreFilters();

    QPointer<lookup::TF_PesquisaGlobal5> m_search;
    QToolButton *m_clearFilters;
    DispatchFilters m_startingFilters;
    db::Query *m_qEmpresa;
    db::Query *m_qPermissao;
    std::vector<CodeEdit> m_codeEdits;
    QString m_orderEntryFilter = QStringLiteral("R");
    QStringList m_textoSQL;
    DispatchStatements::Component m_component = DispatchStatements::Component::Analitico;
    DispatchFilters::DateCaption m_dateCaption = DispatchFilters::DateCaption::BoningPacking;
};

} // namespace korva::dispatch
