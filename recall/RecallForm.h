#pragma once

#include "forms/TF_Print_Form5.h"
#include "recall/RecallFilters.h"
#include "recall/RecallLookups.h"

#include <QPointer>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QToolButton;

namespace korva::app {
class QueryCursor;
}
namespace korva::db {
class Query;
}
namespace korva::forms {
class RadioGroup;
class TNumEdit;
} // namespace korva::forms
namespace korva::lookup {
class TF_PesquisaGlobal5;
}
namespace korva::report {
class Report;
}
namespace korva::dispatch {
class RunStop;
}

namespace korva::recall {

class RecallLayouts;

// The recall window, a report form like the dispatch report's (object name
// "F_Rastreio"): the company, the direction (rgDirecao: forward from a lot to
// the clients, backward from a client to the lots) and the starts of that
// direction, each a check box that enables its row. F3 in a code field, or
// its search button, opens the lookup window (lot, production order,
// client, load list). B_Visualiza previews the trace, B_Imprime prints it,
// B_Exportar opens the export dialog over its rows and report, and
// B_Regulador writes the regulator's file (.xlsx or .csv by the name given).
// A stop shows its message and focuses its field. Handlers throw (db::DbError,
// the silent abort after a message); the form runs them under the module's
// exception handling. Captions are Portuguese, through the form's translation
// component (Spanish and English filled in).
class RecallForm : public forms::TF_Print_Form5
{
    Q_OBJECT
public:
    // search: the module's shared lookup window (not owned).
    RecallForm(QWidget *owner, lookup::TF_PesquisaGlobal5 *search);
    ~RecallForm() override;

    // The panel's state as the widgets hold it now.
    RecallFilters filters() const;

    // Runs the trace to a preview (print false) or the printer.
    void runTrace(bool print);
    // Writes the regulator's file of the current filters to path.
    int writeRegulatorFile(const QString &path);
    // The search of one code field (also F3 in it).
    void search(RecallLookups::Search which);
    void rgDirecaoClick();

    db::Query &Q_Rastreio() const { return *m_rows; }
    report::Report *report() const { return m_report.get(); }

protected:
    void FormShow() override;
    void B_VisualizaClick(QObject *sender) override;
    void B_ImprimeClick(QObject *sender) override;
    void B_ExportarClick(QObject *sender) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Start; // a check box and the row it enables
    void createPanel();
    QCheckBox *addStart(const QString &name, const QString &caption,
                        std::initializer_list<QWidget *> values, bool forward, bool backward);
    void updateRows();
    void translate();
    [[noreturn]] void halt(const dispatch::RunStop &stop);

    QPointer<lookup::TF_PesquisaGlobal5> m_search;
    QComboBox *m_company = nullptr;
    forms::RadioGroup *m_direction = nullptr;
    QCheckBox *m_cbLote = nullptr;
    forms::TNumEdit *m_nLote = nullptr;
    QDateEdit *m_deAbate = nullptr;
    QCheckBox *m_cbCarcaca = nullptr;
    forms::TNumEdit *m_nCarcaca = nullptr;
    QCheckBox *m_cbOrdemProducao = nullptr;
    forms::TNumEdit *m_nOrdemProducao = nullptr;
    QCheckBox *m_cbRastreabilidade = nullptr;
    QLineEdit *m_eRastreabilidade = nullptr;
    QCheckBox *m_cbProduto = nullptr;
    forms::TNumEdit *m_nProduto = nullptr;
    QDateEdit *m_deProducaoInicial = nullptr;
    QDateEdit *m_deProducaoFinal = nullptr;
    QCheckBox *m_cbCliente = nullptr;
    forms::TNumEdit *m_nCliente = nullptr;
    QDateEdit *m_deExpedicaoInicial = nullptr;
    QDateEdit *m_deExpedicaoFinal = nullptr;
    QCheckBox *m_cbNota = nullptr;
    forms::TNumEdit *m_nNota = nullptr;
    QLineEdit *m_eSerie = nullptr;
    QCheckBox *m_cbRomaneio = nullptr;
    forms::TNumEdit *m_nRomaneio = nullptr;
    QCheckBox *m_cbCaixa = nullptr;
    QLineEdit *m_eCaixa = nullptr;
    QToolButton *m_regulator = nullptr;
    std::vector<std::unique_ptr<Start>> m_starts;

    db::Query *m_rows;
    db::Query *m_carcasses;
    std::unique_ptr<app::QueryCursor> m_rowsCursor;
    std::unique_ptr<app::QueryCursor> m_carcassCursor;
    std::unique_ptr<RecallLayouts> m_layouts;
    std::unique_ptr<report::Report> m_report;
};

} // namespace korva::recall
