#pragma once

#include "db/DbExport.h"

#include "db/Field.h"

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace korva::db {

class Database;
class Session;
namespace oracle {
struct RewrittenStatement;
}

// A parameter of a query; setting it does not close the query.
class KORVA_DB_EXPORT Param
{
public:
    QString name() const { return m_name; }
    void setFloat(double v) { m_value = v; }
    void setInteger(qint64 v) { m_value = v; }
    void setString(const QString &v) { m_value = v; } // "" binds NULL, as in Oracle
    void setDate(const QDate &v) { m_value = QDateTime(v, QTime(0, 0)); }
    void setDateTime(const QDateTime &v) { m_value = v; }
    void setNull() { m_value = QVariant(); }
    void setValue(const QVariant &v) { m_value = v; }
    QVariant value() const { return m_value; }
    bool isNull() const { return !m_value.isValid() || m_value.isNull(); }

private:
    friend class Query;
    QString m_name;
    QVariant m_value;
};

// A SQL statement in Oracle's dialect held as a list of lines, with named
// parameters ":NAME" found in its text (outside literals and comments; one
// parameter per name, names case-insensitive), run on the database component
// named by databaseName(). Open rows are held in a client-side cache that is
// filled as the cursor moves; fields of the current row may be edited and
// posted to the cache only. Every failure throws DbError with the engine's text.
class KORVA_DB_EXPORT Query : public QObject
{
    Q_OBJECT
public:
    explicit Query(QObject *parent = nullptr);
    ~Query() override;

    void setDatabaseName(const QString &name); // default "Data_Base"
    QString databaseName() const;

    // Native mode (for benchmarks and tools): the SQL text is SQLite's own and
    // runs unrewritten; parameters are still written :NAME. Closes the query.
    void setNative(bool on);
    bool isNative() const;

    // Forward-only reading, for a result read once from front to back (a
    // report, an export): only the current row is kept, so memory stays flat
    // however many rows the statement returns. first() after the cursor has
    // left the first row runs the statement again; prior(), last(),
    // recordCount() and setRecNo() backwards throw DbError; value() of a row
    // already passed is null. Closes the query.
    void setForwardOnly(bool on);
    bool isForwardOnly() const;

    // SQL lines; every change closes the query and re-reads the parameters
    // (values of parameters whose names survive are kept).
    QStringList sql() const;
    QString sqlText() const; // lines joined by '\n'
    void setSql(const QStringList &lines);
    void setSqlText(const QString &text);
    void clearSql();
    void addLine(const QString &line);
    void insertLine(int index, const QString &line);
    void removeLine(int index);
    void replaceLine(int index, const QString &line);
    int lineCount() const;

    int paramCount() const;
    QStringList paramNames() const;
    Param &param(const QString &name);     // throws DbError when no such parameter
    Param *findParam(const QString &name); // null when none
    Param &param(int index);

    // Runs a row-returning statement (the last of a block; the ones before it
    // are executed); a no-op when open. Connects the database component when
    // it is not connected. Throws DbError.
    void open();
    void execSql(); // runs any statement or anonymous block; closes the query first
    void close();   // drops the cache and any edits
    bool isOpen() const;
    int rowsAffected() const;

    int fieldCount() const;
    Field &field(int index);
    Field &fieldByName(const QString &name); // throws DbError when absent
    Field *findField(const QString &name);   // case-insensitive; null when absent

    // Navigation over the cached rows.
    void first();
    void next();
    void prior();
    void last();
    bool eof() const;
    bool bof() const;
    bool isEmpty() const;
    int recordCount();      // fetches every row
    int recNo() const;      // 0-based index of the current row, -1 when empty
    void setRecNo(int row); // fetches up to that row

    // Cache editing: edit() starts, Field::setValue changes, post() keeps,
    // cancel() drops. Nothing reaches the database.
    void edit();
    void post();
    void cancel();
    bool isEditing() const;

    // Raw cell of the cache (fetches up to row), for grid models.
    QVariant value(int row, int column);

signals:
    void opened();
    void closed();
    void currentRowChanged(int row);
    void rowEdited(int row);

private:
    Session &session();
    std::vector<oracle::RewrittenStatement> statements(Session &session) const;
    void requireOpen() const;
    void requireScrollable() const; // throws DbError for a forward-only query
    void moveTo(int row);
    friend class Field;
    friend class Database;
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace korva::db
