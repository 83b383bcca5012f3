#pragma once

#include "dispatch/DispatchComposition.h"
#include "dispatch/DispatchFilters.h"

#include <QObject>
#include <memory>

namespace korva::app {
class QueryCursor;
}
namespace korva::db {
class Query;
}
namespace korva::report {
class Report;
}

namespace korva::dispatch {

class DispatchLayouts;
class RunStop;
struct DispatchHeader;
class TF_RExpedicao;

// The run of the dispatch report form (B_ImprimeClick): the shared run
// (DispatchRun: checks, statement, Q_Expedicao, Q_ResumoAbate, layout) and
// what needs a window: its messages, the focus, the preview and the print
// dialog. Both
// queries run on Data_Base and stay open after a run (the preview reads
// them); the next run closes them first. A child of its form.
class DispatchFormRun : public QObject
{
    Q_OBJECT
public:
    explicit DispatchFormRun(TF_RExpedicao &form);
    ~DispatchFormRun() override;

    // Runs the report: to the printer when imprimir, else in a preview
    // window owned by the form (released when it closes or fails). A stop
    // shows its message (an error box for a load list or order without
    // dispatched items, else an information box), focuses its control and
    // throws the silent abort. Database and output failures throw
    // (db::DbError, std::runtime_error).
    void executa(bool imprimir);

    // Composes Q_ResumoAbate for filtros and opens it. Throws
    // InvalidDispatchFilter, db::DbError.
    void MontaResumoAbate(const DispatchFilters &filtros);
    // After-open handler of Q_Expedicao: PESO shows with "0.000".
    void Q_ExpedicaoAfterOpen();
    // Closes Q_Expedicao and Q_ResumoAbate, releasing their rows (the form
    // is closing).
    void libera();

    db::Query &Q_Expedicao() const { return *m_expedicao; }
    db::Query &Q_ResumoAbate() const { return *m_resumoAbate; }
    DispatchLayouts &layouts() const { return *m_layouts; }
    // The statement of the latest run that got as far as composing.
    const DispatchComposition &composicao() const { return m_composicao; }

    // The report of the latest run that got as far as its output (null
    // before); bound to Q_Expedicao and the prepared layout.
    report::Report *relatorio() const { return m_relatorio.get(); }

    // The empty-result message: two lines joined by a carriage return.
    static QString mensagemSemDados();

private:
    // Shows the stop's message, focuses its control and ends silently.
    [[noreturn]] void para(const RunStop &stop);
    DispatchHeader cabecalho() const;

    TF_RExpedicao &m_form;
    db::Query *m_expedicao;
    db::Query *m_resumoAbate;
    std::unique_ptr<app::QueryCursor> m_expedicaoCursor;
    std::unique_ptr<app::QueryCursor> m_resumoCursor;
    std::unique_ptr<DispatchLayouts> m_layouts;
    std::unique_ptr<report::Report> m_relatorio;
    DispatchComposition m_composicao;
};

} // namespace korva::dispatch
