/*
 * Runs SQL with named parameters through a session and presents the rows as a dataset with a
 * cursor, fields and edits held in memory. open() runs the statements before the last one, then
 * steps the last one for a single row; moving the cursor or asking for a row fetches more into
 * d->rows on demand. While rows remain to be fetched, the query is registered with its session as
 * pending, and reaching the end, an error or close() ends that. Changing the text, the database or
 * the mode closes the query first. Rows are numbered from 0, and d->firstRow is the number of the
 * first one still held.
 */
#include "db/Query.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/ErrorText.h"
#include "db/QueryPrivate.h"
#include "db/Session.h"
#include "db/SessionPrivate.h"
#include "db/Statement.h"

namespace korva::db {

namespace {

[[noreturn]] void usageError(const QString &message)
{
    throw DbError(ErrorUsage, message);
}

} // namespace

Query::Private::~Private()
{
    finishStatement();
}

// Leaves the session's list before the statement is destroyed. Clearing session makes a second
// call harmless, which matters because close(), the destructors and a failed fetch may follow one
// another. Rows already fetched stay.
void Query::Private::finishStatement()
{
    if (session)
        session->removePending(this);
    session = nullptr;
    statement.reset();
}

// With the statement gone, fetchOne() returns false from now on, so the query behaves as if the
// rows fetched so far were the whole result.
void Query::Private::sessionClosing()
{
    session = nullptr; // the session forgets us itself
    statement.reset();
}

// Adds one row to the buffer. At the end or on an error the statement is finished at once instead
// of waiting for close(), and later calls simply return false.
bool Query::Private::fetchOne()
{
    if (!statement)
        return false;
    bool hasRow = false;
    try {
        hasRow = statement->step();
    } catch (...) {
        finishStatement();
        throw;
    }
    if (!hasRow) {
        finishStatement();
        return false;
    }
    const int count = int(columns->names.size());
    QVector<QVariant> row(count);
    try {
        for (int i = 0; i < count; ++i) {
            const QVariant raw = statement->value(i);
            // A column whose type the description left open takes its kind from the values as they
            // arrive, and keeps it once it is known.
            if (kinds[i] == ResultColumns::Kind::Unknown)
                kinds[i] = ResultColumns::kindOfValue(raw);
            row[i] = ResultColumns::stored(kinds[i], raw); // throws for a date out of range
        }
    } catch (...) {
        finishStatement();
        throw;
    }
    // The row is added after its last cell is converted, so a failure never leaves a partial row
    // behind.
    rows.push_back(std::move(row));
    return true;
}

// With three rows fetched, fetchUpTo(5) fetches three more. A negative row gives false without
// fetching. True does not promise that the row is still held: storedCell() checks for rows already
// dropped.
bool Query::Private::fetchUpTo(int row)
{
    while (rowEnd() <= row) {
        if (!fetchOne())
            return false;
    }
    return row >= 0;
}

// Raising firstRow with each row removed keeps the row numbers valid: with firstRow 3 and current
// 5, rows 3 and 4 go and row 5 moves to the front. The current row itself is kept.
void Query::Private::dropPassedRows()
{
    while (forwardOnly && firstRow < current && !rows.empty()) {
        rows.pop_front();
        ++firstRow;
    }
}

void Query::Private::fetchAll()
{
    while (fetchOne()) {
    }
}

QVariant Query::Private::cell(int row, int column) const
{
    const QVariant &value = storedCell(row, column);
    return value.isValid() ? ResultColumns::readable(kinds.at(column), value) : value;
}

// The row being edited is read from its copy, so unposted changes are visible. The reference may
// point into the buffers and must not be kept across a fetch, a move or a close.
const QVariant &Query::Private::storedCell(int row, int column) const
{
    static const QVariant null;
    if (row < firstRow || row >= rowEnd() || column < 0 || column >= int(columns->names.size()))
        return null;
    if (editing && row == current)
        return editRow.at(column);
    return rows[size_t(row - firstRow)].at(column);
}

Query::Query(QObject *parent) : QObject(parent), d(std::make_unique<Private>()) {}

Query::~Query()
{
    if (d->database)
        d->database->detach(this);
    d->finishStatement();
}

void Query::setDatabaseName(const QString &name)
{
    if (name == d->databaseName)
        return;
    close();
    d->databaseName = name;
}

QString Query::databaseName() const
{
    return d->databaseName;
}

void Query::setNative(bool on)
{
    if (on == d->native)
        return;
    close();
    d->native = on;
}

bool Query::isNative() const
{
    return d->native;
}

QStringList Query::sql() const
{
    return d->lines;
}

QString Query::sqlText() const
{
    return d->lines.join(QLatin1Char('\n'));
}

// The other methods that change lines end here, so each of them closes the query and replaces its
// Param objects; a reference from param() must not be kept across them.
void Query::setSql(const QStringList &lines)
{
    close();
    d->lines = lines;
    std::vector<std::unique_ptr<Param>> previous = std::move(d->params);
    d->params.clear();
    for (const QString &name : oracle::parameterNames(sqlText())) {
        auto param = std::make_unique<Param>();
        param->m_name = name;
        // Values carry over by name, in any case: a value set for :Id survives when the new text
        // says :ID. A name missing from one text loses its value, even if a later text brings it
        // back.
        for (const auto &old : previous) {
            if (old->m_name.compare(name, Qt::CaseInsensitive) == 0)
                param->m_value = old->m_value;
        }
        d->params.push_back(std::move(param));
    }
}

void Query::setSqlText(const QString &text)
{
    setSql(text.split(QLatin1Char('\n')));
}

void Query::clearSql()
{
    setSql({});
}

void Query::addLine(const QString &line)
{
    QStringList lines = d->lines;
    lines.append(line);
    setSql(lines);
}

void Query::insertLine(int index, const QString &line)
{
    QStringList lines = d->lines;
    // An index out of range is moved to the nearest end: with three lines, -1 inserts at 0 and 9
    // appends at 3.
    lines.insert(qBound(0, index, int(lines.size())), line);
    setSql(lines);
}

void Query::removeLine(int index)
{
    QStringList lines = d->lines;
    if (index >= 0 && index < lines.size())
        lines.removeAt(index);
    // This runs for an index out of range too, so the query is closed even when no line was
    // removed.
    setSql(lines);
}

void Query::replaceLine(int index, const QString &line)
{
    QStringList lines = d->lines;
    if (index < 0 || index >= lines.size())
        usageError(QStringLiteral("List index out of bounds (%1)").arg(index));
    lines[index] = line;
    setSql(lines);
}

int Query::lineCount() const
{
    return int(d->lines.size());
}

int Query::paramCount() const
{
    return int(d->params.size());
}

QStringList Query::paramNames() const
{
    QStringList names;
    for (const auto &p : d->params)
        names.append(p->m_name);
    return names;
}

Param *Query::findParam(const QString &name)
{
    QString wanted = name;
    if (wanted.startsWith(QLatin1Char(':')))
        wanted.remove(0, 1);
    for (const auto &p : d->params) {
        if (p->m_name.compare(wanted, Qt::CaseInsensitive) == 0)
            return p.get();
    }
    return nullptr;
}

Param &Query::param(const QString &name)
{
    Param *p = findParam(name);
    if (!p)
        throw DbError(ErrorNotFound, QStringLiteral("Parameter '%1' not found").arg(name));
    return *p;
}

Param &Query::param(int index)
{
    if (index < 0 || index >= paramCount())
        throw DbError(ErrorNotFound, QStringLiteral("Parameter index %1 out of range").arg(index));
    return *d->params[size_t(index)];
}

Session &Query::session()
{
    Database *database = Database::find(d->databaseName);
    if (!database)
        throw DbError(ErrorNotFound,
                      QStringLiteral("Database '%1' is not registered").arg(d->databaseName));
    // The session is fetched before the attachment changes, so if this throws, the query stays
    // attached to its former database.
    Session &session = database->session();
    if (d->database != database) {
        if (d->database)
            d->database->detach(this);
        d->database = database;
        database->attach(this);
    }
    return session;
}

std::vector<oracle::RewrittenStatement> Query::statements(Session &session) const
{
    if (d->native)
        return {SessionPrivate::nativeStatement(sqlText())};
    return session.d->rewrite(sqlText());
}

namespace {

// The keys are in upper case because PgStatement::bind() looks them up that way.
Params boundValues(const std::vector<std::unique_ptr<Param>> &params)
{
    Params values;
    for (const auto &p : params)
        values.insert(p->name().toUpper(), p->value());
    return values;
}

} // namespace

void Query::open()
{
    if (d->open)
        return;
    Session &session = this->session();
    SessionPrivate &sp = *session.d;
    const Params values = boundValues(d->params);
    const std::vector<oracle::RewrittenStatement> all = statements(session);
    if (all.empty())
        usageError(QStringLiteral("ORA-00900: invalid SQL statement (empty)"));
    // With three statements, the first two run here to completion; the last is stepped row by row
    // below and has to return columns.
    for (size_t i = 0; i + 1 < all.size(); ++i)
        sp.run(all[i], values);
    const oracle::RewrittenStatement &last = all.back();
    if (last.kind != oracle::StatementKind::Query && last.kind != oracle::StatementKind::Dml)
        usageError(QStringLiteral("ORA-24374: the statement returns no rows"));
    auto statement = std::make_unique<Statement>(sp, last.sql);
    // Binding first: the server may decide the statement's types by the values.
    statement->bind(last.paramNames, values);
    if (statement->columnCount() == 0)
        usageError(QStringLiteral("ORA-24374: the statement returns no rows"));
    // The write has to begin before the first step, because fetchOne() below already executes the
    // statement.
    if (!statement->isReadOnly())
        sp.beginWrite(statement->writesSharedData());
    d->columns = ResultColumns::describe(sp, *statement, last.sql);
    d->kinds = d->columns->kinds;
    d->statement = std::move(statement);
    d->session = &sp;
    sp.addPending(d.get());
    d->rows.clear();
    d->firstRow = 0;
    d->fields.clear();
    for (int i = 0; i < d->columns->names.size(); ++i)
        d->fields.push_back(std::unique_ptr<Field>(new Field(this, i)));
    // Set before the first fetch because close() does nothing on a query that is not open; a
    // failing fetch would otherwise leave the fields and the columns behind.
    d->open = true;
    try {
        d->fetchOne();
    } catch (...) {
        close();
        throw;
    }
    d->current = d->rows.empty() ? -1 : 0;
    d->bof = true;
    d->eof = d->rows.empty();
    // The signals come last, when the cursor and its flags are set, so that a slot can already
    // read the query.
    emit opened();
    emit currentRowChanged(d->current);
}

void Query::execSql()
{
    close();
    Session &session = this->session();
    d->rowsAffected = session.d->runBlock(statements(session), boundValues(d->params));
}

// An edit not yet posted is discarded, and the Field objects are destroyed with any pointers to
// them left dangling. The open flag is cleared before the signal, so a slot that calls close()
// again returns at once.
void Query::close()
{
    if (!d->open)
        return;
    d->finishStatement();
    d->rows.clear();
    d->firstRow = 0;
    d->fields.clear();
    d->columns.reset();
    d->kinds.clear();
    d->editing = false;
    d->editRow.clear();
    d->current = -1;
    d->bof = d->eof = true;
    d->open = false;
    emit closed();
}

bool Query::isOpen() const
{
    return d->open;
}

int Query::rowsAffected() const
{
    return d->rowsAffected;
}

int Query::fieldCount() const
{
    return int(d->fields.size());
}

Field &Query::field(int index)
{
    if (index < 0 || index >= fieldCount())
        throw DbError(ErrorNotFound, QStringLiteral("Field index %1 out of range").arg(index));
    return *d->fields[size_t(index)];
}

Field *Query::findField(const QString &name)
{
    for (const auto &f : d->fields) {
        if (f->name().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    }
    return nullptr;
}

Field &Query::fieldByName(const QString &name)
{
    Field *f = findField(name);
    if (!f)
        throw DbError(ErrorNotFound, QStringLiteral("Field '%1' not found").arg(name));
    return *f;
}

void Query::setForwardOnly(bool on)
{
    close();
    d->forwardOnly = on;
}

bool Query::isForwardOnly() const
{
    return d->forwardOnly;
}

void Query::requireScrollable() const
{
    if (d->forwardOnly)
        usageError(QStringLiteral("Operation not allowed on a unidirectional dataset"));
}

void Query::requireOpen() const
{
    if (!d->open)
        usageError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void Query::moveTo(int row)
{
    // Posting comes first because post() writes to the row that d->current names.
    if (d->editing)
        post();
    if (row != d->current) {
        d->current = row;
        emit currentRowChanged(row);
    }
}

void Query::first()
{
    requireOpen();
    if (d->firstRow > 0) {
        // A forward-only query has dropped its first rows: the statement runs again.
        close();
        open();
        return;
    }
    moveTo(d->rows.empty() ? -1 : 0);
    d->bof = true;
    d->eof = d->rows.empty();
}

// The end shows when a move past the last row fails, and the cursor then stays on that row. With
// two rows, the first call goes to row 1 and the second leaves it there and sets eof, so a loop
// until eof() sees both.
void Query::next()
{
    requireOpen();
    if (d->eof)
        return;
    if (d->fetchUpTo(d->current + 1)) {
        moveTo(d->current + 1);
        // Rows are dropped after the move, since moveTo() may still have to post an edit into the
        // row being left.
        d->dropPassedRows();
        d->bof = false;
    } else {
        if (d->editing)
            post();
        d->eof = true;
    }
}

void Query::prior()
{
    requireOpen();
    requireScrollable();
    if (d->current > 0) {
        moveTo(d->current - 1);
        d->eof = false;
    } else {
        if (d->editing)
            post();
        d->bof = true;
    }
}

void Query::last()
{
    requireOpen();
    requireScrollable();
    d->fetchAll();
    moveTo(d->rowEnd() - 1);
    d->eof = true;
    // With one row or none, the last position is also the first.
    d->bof = d->rowEnd() <= 1;
}

bool Query::eof() const
{
    return d->eof;
}

bool Query::bof() const
{
    return d->bof;
}

bool Query::isEmpty() const
{
    // Dropped rows still count in rowEnd(), so a forward-only query that has moved on does not
    // become empty.
    return d->rowEnd() == 0;
}

int Query::recordCount()
{
    if (!d->open)
        return 0;
    requireScrollable();
    d->fetchAll();
    return d->rowEnd();
}

int Query::recNo() const
{
    return d->current;
}

void Query::setRecNo(int row)
{
    requireOpen();
    // A forward-only query may still jump ahead or stay where it is; going back is refused.
    if (row < d->current)
        requireScrollable();
    if (row < 0 || !d->fetchUpTo(row))
        usageError(QStringLiteral("Record %1 not found").arg(row));
    moveTo(row);
    d->bof = d->eof = false;
}

void Query::edit()
{
    requireOpen();
    if (d->editing)
        return;
    if (d->current < 0)
        usageError(QStringLiteral("Cannot modify an empty dataset"));
    // The edit works on a copy, so cancel() can simply throw it away.
    d->editRow = d->rows[size_t(d->current - d->firstRow)];
    d->editing = true;
}

// Puts the copy into the fetched rows and sends nothing to the database; saving the change is up
// to whoever receives rowEdited().
void Query::post()
{
    if (!d->editing)
        return;
    d->rows[size_t(d->current - d->firstRow)] = d->editRow;
    d->editing = false;
    emit rowEdited(d->current);
}

void Query::cancel()
{
    d->editing = false;
    d->editRow.clear();
}

bool Query::isEditing() const
{
    return d->editing;
}

// Reads a cell without moving the cursor, though it may fetch rows up to the one asked for. The
// open check comes first because cell() needs the columns, which close() releases. A row already
// dropped gives an invalid value, like one past the end.
QVariant Query::value(int row, int column)
{
    if (!d->open || row < 0 || !d->fetchUpTo(row))
        return QVariant();
    return d->cell(row, column);
}

} // namespace korva::db
