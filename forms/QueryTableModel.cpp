/*
 * Presents a query to Qt views as a table that grows in batches. Opening or closing the query runs
 * reload(), which starts again at zero rows; the view then calls canFetchMore() and fetchMore(),
 * and probeRows() finds how many rows can be announced. Errors from reading cells meet in
 * fetchFailed(), which ends fetching and queues one report per opening.
 */
#include "forms/QueryTableModel.h"

#include "app/DisplayFormats.h"
#include "app/Guard.h"
#include "app/StatementMarkers.h"
#include "db/Query.h"

#include <QDateTime>

namespace korva::forms {

QueryTableModel::QueryTableModel(db::Query *query, QObject *parent)
    : QAbstractTableModel(parent), m_query(query)
{
    // Without a query the member defaults already describe an empty model with nothing to fetch.
    if (!query)
        return;
    connect(query, &db::Query::opened, this, &QueryTableModel::reload);
    connect(query, &db::Query::closed, this, &QueryTableModel::reload);
    connect(query, &db::Query::rowEdited, this, [this](int row) {
        // An edited row beyond those announced to the view has no index yet and is skipped.
        if (row >= 0 && row < m_rows)
            emit dataChanged(index(row, 0), index(row, m_columns - 1));
    });
    // The query may already be open, in which case no signal would come.
    reload();
}

db::Query *QueryTableModel::query() const
{
    return m_query;
}

int QueryTableModel::rowCount(const QModelIndex &parent) const
{
    // A table has no child rows, so a valid parent gets 0.
    return parent.isValid() ? 0 : m_rows;
}

int QueryTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant QueryTableModel::data(const QModelIndex &index, int role) const
{
    // m_query is a QPointer and turns null if the query is destroyed before the model.
    if (!index.isValid() || !m_query || index.row() >= m_rows || index.column() >= m_columns)
        return {};
    QVariant value;
    try {
        value = m_query->value(index.row(), index.column());
    } catch (...) {
        // data() is const, but a failure has to be recorded in the model. The exception is
        // captured here because it is current only inside the handler.
        const_cast<QueryTableModel *>(this)->fetchFailed(std::current_exception());
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
        return displayText(value);
    case Qt::EditRole:
        return value;
    case Qt::TextAlignmentRole: {
        const db::FieldType type = m_query->field(index.column()).dataType();
        const bool number = type == db::FieldType::Float || type == db::FieldType::Integer;
        return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    default:
        return {};
    }
}

QVariant QueryTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (!m_query || section < 0 || section >= m_columns)
        return {};
    return m_query->field(section).displayName();
}

bool QueryTableModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !m_atEnd;
}

void QueryTableModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || m_atEnd || !m_query)
        return;
    // With 256 rows shown the target is 512. If the query has 300, available is 300, m_atEnd
    // becomes true and rows 256 to 299 are inserted.
    const int target = m_rows + BatchSize;
    int available = 0;
    try {
        available = probeRows(target);
        // When the count equals the target the end is still unknown, and the next call settles it.
        m_atEnd = available < target;
    } catch (...) {
        // The rows read before the failure stay; there are no more.
        m_atEnd = true;
        fetchFailed(std::current_exception());
        available = rowsReadSoFar();
    }
    // Qt needs a non-empty range between the begin and end calls, so an unchanged count announces
    // nothing.
    if (available > m_rows) {
        beginInsertRows({}, m_rows, available - 1);
        m_rows = available;
        endInsertRows();
    }
}

void QueryTableModel::orderByColumn(int column)
{
    if (!m_query || column < 0 || column >= m_query->fieldCount())
        return;
    const QString fieldName = m_query->field(column).name();
    m_query->setSql(app::withOrderByField(m_query->sql(), fieldName));
    // A successful open emits opened, which brings the model back through reload().
    m_query->open();
}

QString QueryTableModel::displayText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        const QString format = app::displayFormats().shortDateFormat;
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(format);
        return dt.toString(format + QStringLiteral(" hh:mm:ss"));
    }
    case QMetaType::QDate:
        return value.toDate().toString(app::displayFormats().shortDateFormat);
    case QMetaType::Double: {
        // Fifteen significant digits hide binary rounding, so 0.1 + 0.2 shows as 0.3. From 1e15
        // on, the 'g' format switches to an exponent.
        QString text = QString::number(value.toDouble(), 'g', 15);
        text.replace(QLatin1Char('.'), app::displayFormats().decimalSeparator);
        return text;
    }
    default:
        return value.toString();
    }
}

void QueryTableModel::fetchFailed(std::exception_ptr error)
{
    // Set before the early return, so that a repeated failure stops fetching too.
    m_atEnd = true;
    if (m_failed)
        return; // reported once until the query is opened again
    m_failed = true;
    // Reported from the event loop, not from inside the view's paint or
    // scroll code that asked for the rows.
    QMetaObject::invokeMethod(
        this, [this, error] { app::guard(this, [&error] { std::rethrow_exception(error); }); },
        Qt::QueuedConnection);
}

int QueryTableModel::rowsReadSoFar() const
{
    try {
        // Counting can fail as well; the rows already announced are then kept.
        return m_query ? m_query->recordCount() : 0;
    } catch (...) {
        return m_rows;
    }
}

void QueryTableModel::reload()
{
    m_failed = false;
    beginResetModel();
    const bool open = m_query && m_query->isOpen();
    m_columns = open ? m_query->fieldCount() : 0;
    // An open query also starts at zero rows, with m_atEnd false so that the view asks for the
    // first batch.
    m_rows = 0;
    m_atEnd = !open;
    endResetModel();
}

int QueryTableModel::probeRows(int target)
{
    // Reading a cell fetches up to its row without moving the cursor. A cell
    // that reads null is either a NULL or past the end: only then are the
    // rows counted (cheap when the end was reached, as all are fetched).
    if (m_query->value(target - 1, 0).isValid())
        return target;
    // The cap keeps a batch within BatchSize even if more rows are counted.
    return qMin(target, m_query->recordCount());
}

} // namespace korva::forms

#include "moc_QueryTableModel.cpp"
