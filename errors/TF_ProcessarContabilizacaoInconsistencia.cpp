/*
 * Shows the recorded accounting inconsistencies in a read-only grid with a row count, and prints
 * them as a report. One query feeds both: the table model and its column filter lead to the grid,
 * the cursor to the report. The constructor connects the parts, then FormCreate opens the query
 * and prepares the company and period texts, which reach the report's labels just before printing.
 * Opening or closing the query refreshes the count, and changes of the header's geometry move it.
 */
#include "errors/TF_ProcessarContabilizacaoInconsistencia.h"

#include "app/DbHelpers.h"
#include "app/DisplayFormats.h"
#include "app/Guard.h"
#include "app/QueryCursor.h"
#include "db/Query.h"
#include "errors/InconsistencyColumns.h"
#include "errors/InconsistencyReport.h"
#include "forms/QueryTableModel.h"
#include "forms/ToolBarStrip.h"
#include "report/Report.h"
#include "report/ReportFormat.h"
#include "report/ReportLabel.h"
#include "report/ReportTemplate.h"
#include "report/widgets/PrintReport.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva::errors {

// Members are initialised in the order the class declares them, not the order written here. The
// query must therefore be declared before the model and the cursor, and the template and the
// cursor before the report.
TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget *owner)
    : TF_Single_Form5(owner), m_query(new db::Query(this)),
      m_model(new forms::QueryTableModel(m_query, this)),
      m_columns(new InconsistencyColumns(m_model, this)), m_grid(new QTableView(clientArea())),
      m_footerTotal(new QLabel), m_template(std::make_unique<report::ReportTemplate>()),
      m_cursor(std::make_unique<app::QueryCursor>(*m_query)),
      m_relatorio(std::make_unique<report::Report>(*m_template, *m_cursor))
{
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    resize(885, 560);

    Panel_ToolBar()->addDivider(QStringLiteral("ToolButton1"));
    // The lambdas read m_imprime at the time of the click, after this assignment has stored the
    // button.
    m_imprime = addToolButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                              forms::Glyph::Print, QStringLiteral("Imprimir o relatório"),
                              [this] { app::guard(m_imprime, [this] { B_ImprimeClick(); }); });

    m_query->setObjectName(QStringLiteral("Q_Inconsistencia"));
    m_query->setSql(sqlInconsistencia());

    m_grid->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    m_grid->setModel(m_columns);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setAlternatingRowColors(true);
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // Not a data grid for the Enter rule: Enter leaves it like any control.
    m_columns->applyWidths(m_grid);

    // Footer of the grid: the row count under the company column.
    auto *footer = new QWidget;
    footer->setObjectName(QStringLiteral("cxGrid1Footer"));
    footer->setFixedHeight(22);
    m_footerTotal->setParent(footer);
    m_footerTotal->setObjectName(QStringLiteral("cxGrid1DBTableView1Total"));
    m_footerTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto *column = new QVBoxLayout(clientArea());
    // Without margins the footer starts at the grid's left edge, which posicionaTotal relies on.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_grid, 1);
    column->addWidget(footer);

    // Connected before FormCreate opens the query, or the signal of that first opening would be
    // missed.
    connect(m_query, &db::Query::opened, this, [this] { atualizaTotal(); });
    connect(m_query, &db::Query::closed, this, [this] { atualizaTotal(); });
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this] { posicionaTotal(); });
    connect(m_grid->horizontalHeader(), &QHeaderView::geometriesChanged, this,
            [this] { posicionaTotal(); });

    const InconsistencyReport::Labels labels = InconsistencyReport::build(*m_template);
    m_pplbEmpresa = labels.pplbEmpresa;
    m_pplbPeriodo = labels.pplbPeriodo;
    m_template->setLocale(app::reportLocale());
    // FormCreate sets the texts only after the template is built, so the labels take them over at
    // print time.
    m_template->beforePrint = [this] { RelatorioBeforePrint(); };
    m_relatorio->setDeviceType(report::ReportDevice::Printer);

    atualizaTotal();
    FormCreate();
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia()
{
    // The grid and its header outlive this destructor (QWidget frees its
    // children later): their signals must no longer reach this window.
    m_grid->horizontalHeader()->disconnect(this);
    // The model lets go of the query before the query goes.
    m_grid->setModel(nullptr);
}

// i.* brings descricao_erro in full for the report's memo, while its first 250 characters become
// descricao for the grid. That alias is selected last, which makes it the grid's stretching
// column.
QStringList TF_ProcessarContabilizacaoInconsistencia::sqlInconsistencia()
{
    return {QStringLiteral("select i.*,"),
            QStringLiteral("       substr(i.descricao_erro, 1, 250) descricao"),
            QStringLiteral("  from korva_fis.inconsistencia_contabilizacao i"),
            QStringLiteral("order by i.data,"),
            QStringLiteral("         i.especie"),
            QStringLiteral(" ")};
}

// Caption and number come from one pattern, formatted in the same locale as the report.
QString TF_ProcessarContabilizacaoInconsistencia::totalText(int rows)
{
    return report::ReportFormat(app::reportLocale())
        .formatFloat(QStringLiteral("'Total:',0"), rows);
}

// Start and end of the period are each read as the server's current date, not taken from the rows.
// The texts are set once per window; reopening the query does not change them.
void TF_ProcessarContabilizacaoInconsistencia::FormCreate()
{
    m_query->open();
    const QVariant company = app::ObtemEmpresaAtual();
    m_sEmpresaContabil = app::ObtemNomeEmpresa(company.toDouble());
    const QDate inicio = app::ObtemDataHoraServidor().date();
    const QDate fim = app::ObtemDataHoraServidor().date();
    const report::ReportFormat format(app::reportLocale());
    m_sPeriodoContabil = format.shortDate(inicio) + QStringLiteral(" a ") + format.shortDate(fim);
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick()
{
    // Set at each click, so the destination does not depend on an earlier run.
    m_relatorio->setDeviceType(report::ReportDevice::Printer);
    report::printReport(*m_relatorio, this);
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint()
{
    m_pplbEmpresa->setCaption(m_sEmpresaContabil);
    m_pplbPeriodo->setCaption(m_sPeriodoContabil);
}

void TF_ProcessarContabilizacaoInconsistencia::atualizaTotal()
{
    // A closed query counts as 0 rows and is not asked for its record count.
    const int rows = m_query->isOpen() ? m_query->recordCount() : 0;
    m_footerTotal->setText(totalText(rows));
    posicionaTotal();
}

void TF_ProcessarContabilizacaoInconsistencia::posicionaTotal()
{
    const QHeaderView *header = m_grid->horizontalHeader();
    const int left = m_grid->frameWidth() + m_grid->verticalHeader()->width();
    // 76 is the width of Empresa in the column table, used while there are no columns. With a
    // frame of 1 px and a row header of 20, the label starts at 21 and is 76 - 4 = 72 wide; the 4
    // px keep the right-aligned text off the column's edge.
    const int width = m_columns->columnCount() > 0 ? header->sectionSize(0) : 76;
    m_footerTotal->setGeometry(left, 0, width - 4, 22);
}

} // namespace korva::errors
