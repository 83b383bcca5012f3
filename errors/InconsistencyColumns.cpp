/*
 * Narrows the inconsistency query to the fields of a fixed table and gives them that table's
 * captions and widths. The column filter, the headers and the widths go through indexOfField,
 * which matches a query field by name with an entry of columns(). Names can be matched only while
 * the query is open, so a closed query leaves no columns, and the widths are set again whenever
 * the model is reset.
 */
#include "errors/InconsistencyColumns.h"

#include "db/Query.h"
#include "forms/QueryTableModel.h"

#include <QHeaderView>
#include <QTableView>

namespace korva::errors {

InconsistencyColumns::InconsistencyColumns(forms::QueryTableModel *source, QObject *parent)
    : QSortFilterProxyModel(parent), m_source(source)
{
    // m_source is already set here, which the filter needs: it reaches the query through that
    // pointer.
    setSourceModel(source);
}

const std::vector<GridColumn> &InconsistencyColumns::columns()
{
    static const std::vector<GridColumn> table{
        {QStringLiteral("cxGrid1DBTableView1CODIGO_EMPRESA"), QStringLiteral("Empresa"),
         QStringLiteral("CODIGO_EMPRESA"), 76},
        {QStringLiteral("cxGrid1DBTableView1DATA"), QStringLiteral("Data"), QStringLiteral("DATA"),
         74},
        {QStringLiteral("cxGrid1DBTableView1CHAVE"), QStringLiteral("Chave"),
         QStringLiteral("CHAVE"), 69},
        {QStringLiteral("cxGrid1DBTableView1ESPECIE"), QStringLiteral("Espécie"),
         QStringLiteral("ESPECIE"), 126},
        {QStringLiteral("cxGrid1DBTableView1DOCUMENTO"), QStringLiteral("Documento"),
         QStringLiteral("DOCUMENTO"), 146},
        {QStringLiteral("cxGrid1DBTableView1DESCRICAO"), QStringLiteral("Descrição"),
         QStringLiteral("DESCRICAO"), 0},
    };
    return table;
}

// Names come from the open query; when it is closed, or the field is not in the table, the result
// is -1. Whole names are compared without case, so descricao finds DESCRICAO but DESCRICAO_ERRO
// does not.
int InconsistencyColumns::indexOfField(int sourceColumn) const
{
    db::Query *query = m_source->query();
    if (!query || !query->isOpen() || sourceColumn < 0 || sourceColumn >= query->fieldCount())
        return -1;
    const QString field = query->field(sourceColumn).name();
    const std::vector<GridColumn> &table = columns();
    for (size_t i = 0; i < table.size(); ++i) {
        if (table[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

int InconsistencyColumns::columnIndex(int column) const
{
    const QModelIndex source = mapToSource(index(0, column));
    if (source.isValid())
        return indexOfField(source.column());
    // No rows: count the accepted source columns up to this one.
    int seen = -1;
    // With DATA, DESCRICAO_ERRO and CHAVE in the query, column 1 skips the middle field and gives
    // 2, the entry of CHAVE.
    for (int c = 0; c < m_source->columnCount(); ++c) {
        if (indexOfField(c) >= 0 && ++seen == column)
            return indexOfField(c);
    }
    return -1;
}

QVariant InconsistencyColumns::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        const int i = columnIndex(section);
        if (i >= 0 && role == Qt::DisplayRole)
            return columns()[size_t(i)].caption;
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    }
    return QSortFilterProxyModel::headerData(section, orientation, role);
}

bool InconsistencyColumns::filterAcceptsColumn(int sourceColumn, const QModelIndex &) const
{
    return indexOfField(sourceColumn) >= 0;
}

void InconsistencyColumns::applyWidths(QTableView *view)
{
    const auto apply = [this, view] {
        QHeaderView *header = view->horizontalHeader();
        header->setStretchLastSection(true);
        for (int c = 0; c < columnCount(); ++c) {
            const int i = columnIndex(c);
            // A width of 0 is left to the stretching last section.
            if (i >= 0 && columns()[size_t(i)].width > 0)
                header->resizeSection(c, columns()[size_t(i)].width);
        }
    };
    apply();
    // The view is the context object, so these connections end with it.
    connect(this, &QAbstractItemModel::modelReset, view, apply);
    connect(this, &QAbstractItemModel::columnsInserted, view, apply);
}

} // namespace korva::errors
