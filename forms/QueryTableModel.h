#pragma once

#include "forms/ColumnOrdering.h"

#include <QAbstractTableModel>
#include <QPointer>

#include <exception>

namespace korva::db {
class Query;
}

namespace korva::forms {

// Read-only table model over a query for grids: one column per field (title:
// the field's display name), rows fetched in batches as the view scrolls.
// It follows the query: opening it resets the model to the new rows, closing
// it empties the model, an edited row is repainted. The query is not owned.
// A row fetch that fails (while the view paints or scrolls) never reaches
// Qt: the rows read so far stay, fetching stops, and the error is reported
// once through the module's exception handling from the event loop.
class QueryTableModel : public QAbstractTableModel, public ColumnOrdering
{
    Q_OBJECT
public:
    explicit QueryTableModel(db::Query *query, QObject *parent = nullptr);

    db::Query *query() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    // Rewrites the query's ordering lines for the column's field (see
    // app::withOrderByField()) and reopens it; the query keeps the new lines
    // when reopening fails. Throws korva::db::DbError.
    void orderByColumn(int column) override;

    static constexpr int BatchSize = 256;

    // Display text of a cell value: dates as dd/mm/yyyy (with hh:mm:ss when
    // not midnight), numbers with the module's decimal separator.
    static QString displayText(const QVariant &value);

private:
    void reload();
    void fetchFailed(std::exception_ptr error);
    int rowsReadSoFar() const;
    // Rows that exist up to target (exclusive), fetching as needed; the
    // query's current row does not move.
    int probeRows(int target);

    QPointer<db::Query> m_query;
    int m_rows = 0;
    int m_columns = 0;
    bool m_atEnd = true;
    bool m_failed = false;
};

} // namespace korva::forms
