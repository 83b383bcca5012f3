#pragma once

// Internal to the data-access layer: the state behind a Query.

#include "db/Query.h"
#include "db/ResultColumns.h"
#include "db/SessionPrivate.h"

#include <QPointer>
#include <QVector>
#include <deque>
#include <memory>
#include <vector>

namespace korva::db {

class Statement;

struct Query::Private : public PendingRows
{
    ~Private() override;
    void fetchRemaining() override { fetchAll(); }
    void sessionClosing() override;
    // Drops the engine statement (all rows read, or the query closes).
    void finishStatement();

    QStringList lines;
    QString databaseName = QStringLiteral("Data_Base");
    bool native = false;
    std::vector<std::unique_ptr<Param>> params;
    QPointer<Database> database;

    // Open state.
    bool open = false;
    std::unique_ptr<Statement> statement; // null once every row is fetched
    SessionPrivate *session = nullptr;    // while statement is set
    std::shared_ptr<const ResultColumns> columns;
    QList<ResultColumns::Kind> kinds;
    std::vector<std::unique_ptr<Field>> fields;
    bool forwardOnly = false;
    // The cache: rows firstRow .. firstRow + rows.size() - 1 of the result
    // (forward-only queries drop the rows behind the current one).
    std::deque<QVector<QVariant>> rows;
    int firstRow = 0;
    int current = -1;
    bool bof = true;
    bool eof = true;
    bool editing = false;
    QVector<QVariant> editRow;
    int rowsAffected = 0;

    int rowEnd() const { return firstRow + int(rows.size()); } // rows read so far
    // Forward-only: forgets the cached rows behind the current one.
    void dropPassedRows();

    bool fetchOne();         // false when the statement has no more rows
    bool fetchUpTo(int row); // true when that row is in the cache
    void fetchAll();
    // The cell as readers see it (dates as QDateTime), and as the cache keeps it.
    QVariant cell(int row, int column) const;
    const QVariant &storedCell(int row, int column) const;
};

} // namespace korva::db
