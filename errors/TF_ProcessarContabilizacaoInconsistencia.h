#pragma once

#include "forms/TF_Single_Form5.h"

#include <QStringList>
#include <memory>

class QLabel;
class QTableView;

namespace korva::app {
class QueryCursor;
}
namespace korva::db {
class Query;
}
namespace korva::forms {
class QueryTableModel;
}
namespace korva::report {
class Report;
class ReportLabel;
class ReportTemplate;
} // namespace korva::report

namespace korva::errors {

class InconsistencyColumns;

// "Inconsistências Contábeis": the accounting inconsistencies recorded after
// an online-accounting error, in a grid (Empresa, Data, Chave, Espécie,
// Documento, Descrição cut to 250 characters) with the row count in its
// footer, and printable in full through "&Imprime". Client area 885 x 560 px.
// Created by the exception handler for one error and released after use.
class TF_ProcessarContabilizacaoInconsistencia : public forms::TF_Single_Form5
{
    Q_OBJECT
public:
    // Builds the window, opens Q_Inconsistencia on "Data_Base" and fills the
    // company name and the period from the database (FormCreate).
    // Throws db::DbError.
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget *owner = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    // The lines of the listing statement.
    static QStringList sqlInconsistencia();

    // The listing query (owned by the window).
    db::Query *Q_Inconsistencia() const { return m_query; }
    // The grid and its model over the query (owned by the window).
    QTableView *cxGrid1DBTableView1() const { return m_grid; }
    InconsistencyColumns *gridColumns() const { return m_columns; }
    // The footer summary under the company column: "Total:" and the row
    // count with thousands separators.
    QLabel *footerTotal() const { return m_footerTotal; }
    QToolButton *B_Imprime() const { return m_imprime; }

    // Name of the session's current company, and the period "dd/mm/yyyy a
    // dd/mm/yyyy" (the server's date twice); both set at creation.
    QString sEmpresaContabil() const { return m_sEmpresaContabil; }
    void setSEmpresaContabil(const QString &company) { m_sEmpresaContabil = company; }
    QString sPeriodoContabil() const { return m_sPeriodoContabil; }
    void setSPeriodoContabil(const QString &periodo) { m_sPeriodoContabil = periodo; }

    // The printed layout and the report over the query's rows (device
    // Printer by default; owned by the window).
    report::ReportTemplate &RelatorioTemplate() const { return *m_template; }
    report::Report &Relatorio() const { return *m_relatorio; }

    // Text of the footer summary for a row count.
    static QString totalText(int rows);

public slots:
    // Sends the report to the printer (print dialog first). Throws
    // std::runtime_error when printing fails; run from the button under the
    // module's exception handling.
    void B_ImprimeClick();

private:
    void FormCreate();
    void RelatorioBeforePrint();
    void atualizaTotal();
    void posicionaTotal();

    db::Query *m_query;
    forms::QueryTableModel *m_model;
    InconsistencyColumns *m_columns;
    QTableView *m_grid;
    QLabel *m_footerTotal;
    QToolButton *m_imprime;
    std::unique_ptr<report::ReportTemplate> m_template;
    std::unique_ptr<app::QueryCursor> m_cursor;
    std::unique_ptr<report::Report> m_relatorio;
    report::ReportLabel *m_pplbEmpresa = nullptr;
    report::ReportLabel *m_pplbPeriodo = nullptr;
    QString m_sEmpresaContabil;
    QString m_sPeriodoContabil;
};

} // namespace korva::errors
