/*
 * Shows the product lines in a read-only grid where several rows can be selected, with two tool
 * buttons for selecting all and confirming. The constructor prepares query, model and grid but
 * does not open the query. Once the query reports that it was opened, titleColumns() sets column
 * titles and widths.
 */
#include "dispatch/TCF_RExpedicaoLinhas.h"

#include "db/Query.h"
#include "forms/EnterKeyRule.h"
#include "forms/QueryTableModel.h"

#include <QHeaderView>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva::dispatch {

// The model is built on m_qLinhas, so the query has to be initialised first; the order of the
// member declarations in the class decides that, not the order written here.
TCF_RExpedicaoLinhas::TCF_RExpedicaoLinhas(QWidget *parent)
    : forms::TF_Single_Form5(parent), m_qLinhas(new db::Query(this)),
      m_dsLinhas(new forms::QueryTableModel(m_qLinhas, this)), m_grid(new QTableView(clientArea()))
{
    setObjectName(QStringLiteral("F_RExpedicaoLinhas"));
    setWindowTitle(QStringLiteral("Linhas de Produtos"));
    m_selectAll = addToolButton(QStringLiteral("SpeedButton1"), QStringLiteral("Selecionar &Tudo"),
                                forms::Glyph::Details, QString());
    m_selectAll->setMinimumWidth(100); // px, wider where its caption needs it
    m_ok = addToolButton(QStringLiteral("SpeedButton2"), QStringLiteral("&Ok"), forms::Glyph::Save,
                         QString());

    m_qLinhas->setObjectName(QStringLiteral("Q_Linhas"));
    m_qLinhas->setDatabaseName(QStringLiteral("Data_Base"));
    // titleColumns() goes by position, so these three columns and their order must match its
    // table.
    m_qLinhas->setSql({QStringLiteral("SELECT L.CODIGO_LINHA ,"), QStringLiteral("L.DESCRICAO ,"),
                       QStringLiteral("L.SIGLA"), QStringLiteral("FROM KORVA_VEN.LINHA L"),
                       QStringLiteral("ORDER BY L.DESCRICAO")});
    m_dsLinhas->setObjectName(QStringLiteral("DS_Linhas"));
    // Connected before anything can open the query, so the first opening is titled too.
    connect(m_qLinhas, &db::Query::opened, this, &TCF_RExpedicaoLinhas::titleColumns);

    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_dsLinhas);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Ctrl and Shift extend the selection, so several lines can be chosen at once.
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    m_grid->verticalHeader()->setFixedWidth(14);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->horizontalHeader()->setHighlightSections(false);
    forms::EnterKeyRule::markDataGrid(m_grid);
    auto *column = new QVBoxLayout(clientArea());
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_grid);

    resize(340, 324);
}

TCF_RExpedicaoLinhas::~TCF_RExpedicaoLinhas() = default;

void TCF_RExpedicaoLinhas::titleColumns()
{
    const struct
    {
        const char *title;
        int width; // px
    } columns[] = {{"Código", 48}, {"Descrição", 200}, {"Sigla", 48}};
    // The second condition keeps the loop within the fields the query really has.
    for (int i = 0; i < 3 && i < m_qLinhas->fieldCount(); ++i) {
        // The titles contain accented letters, hence the conversion from UTF-8.
        m_qLinhas->field(i).setDisplayName(QString::fromUtf8(columns[i].title));
        m_grid->setColumnWidth(i, columns[i].width);
    }
}

} // namespace korva::dispatch

#include "moc_TCF_RExpedicaoLinhas.cpp"
