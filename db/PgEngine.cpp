#include "db/PgEngine.h"

#include "db/DbError.h"
#include "db/ErrorText.h"
#include "db/Secret.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>
#include <libpq-fe.h>
#include <optional>
#include <vector>

namespace korva::db {

namespace {

// PostgreSQL type numbers (pg_type.oid) the layer tells apart.
enum : Oid
{
    kBool = 16,
    kBytea = 17,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kText = 25,
    kOid = 26,
    kFloat4 = 700,
    kFloat8 = 701,
    kBpchar = 1042,
    kVarchar = 1043,
    kDate = 1082,
    kTimestamp = 1114,
    kTimestampTz = 1184,
    kNumeric = 1700,
};

struct ResultDeleter
{
    void operator()(PGresult *result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

struct ConnDeleter
{
    void operator()(PGconn *conn) const { PQfinish(conn); }
};

struct StateMapping
{
    const char *sqlState;
    const char *oracleText;
};

// SQLSTATEs and the Oracle errors that mean the same.
constexpr StateMapping kStates[] = {
    {"23505", "ORA-00001: unique constraint violated"},
    {"42501", "ORA-01031: insufficient privileges"},
    {"42P01", "ORA-00942: table or view does not exist"},
    {"42703", "ORA-00904: invalid identifier"},
    {"42702", "ORA-00918: column ambiguously defined"},
    {"23502", "ORA-01400: cannot insert NULL"},
    {"23503", "ORA-02291: integrity constraint violated"},
    {"23514", "ORA-02290: check constraint violated"},
    {"22012", "ORA-01476: divisor is equal to zero"},
    {"22007", "ORA-01861: literal does not match format string"},
    {"22008", "ORA-01861: literal does not match format string"},
    {"22003", "ORA-01426: numeric overflow"},
    {"22001", "ORA-12899: value too large for column"},
    {"P0002", "ORA-01403: no data found"},
    {"P0003", "ORA-01422: exact fetch returns more than requested number of rows"},
    {"40P01", "ORA-00060: deadlock detected while waiting for resource"},
    {"55P03", "ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired"},
    {"57014", "ORA-01013: user requested cancel of current operation"},
    {"42P07", "ORA-00955: name is already used by an existing object"},
    {"42710", "ORA-00955: name is already used by an existing object"},
    {"42P06", "ORA-00955: name is already used by an existing object"},
    {"42601", "ORA-00900: invalid SQL statement"},
    {"42P18", "ORA-00932: inconsistent datatypes"},
    {"42804", "ORA-00932: inconsistent datatypes"},
    {"25006", "ORA-16000: database open for read-only access"},
    {"28P01", "ORA-01017: invalid username/password; logon denied"},
    {"28000", "ORA-01017: invalid username/password; logon denied"},
    {"3D000", "ORA-12154: TNS:could not resolve the connect identifier specified"},
    {"3F000", "ORA-01918: user does not exist"},
};

QString resultMessage(const PGresult *result)
{
    const char *primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
    if (primary)
        return QString::fromUtf8(primary);
    return QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
}

[[noreturn]] void throwResult(const PGresult *result, PGconn *conn)
{
    const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const QString message =
        result ? resultMessage(result) : QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    const QByteArray sqlState = state ? QByteArray(state) : QByteArray("08000");
    const int code = sqlState == "42501" ? int(ErrorPrivilege) : int(ErrorServer);
    throw DbError(code, oracleTextOfServerError(sqlState, message));
}

// Runs a command without parameters; throws DbError.
void command(PGconn *conn, const char *sql)
{
    const Result result(PQexec(conn, sql));
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throwResult(result.get(), conn);
}

bool inTransactionState(PGconn *conn)
{
    const PGTransactionStatusType status = PQtransactionStatus(conn);
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR || status == PQTRANS_ACTIVE;
}

// Oracle undoes a failed statement only, never the transaction it ran in:
// inside a transaction each statement runs under a savepoint of its own.
template <typename Fn> auto statementLevel(PGconn *conn, Fn fn)
{
    if (PQtransactionStatus(conn) != PQTRANS_INTRANS)
        return fn();
    command(conn, "SAVEPOINT korva_statement");
    try {
        auto result = fn();
        command(conn, "RELEASE SAVEPOINT korva_statement");
        return result;
    } catch (const DbError &) {
        Result undo(PQexec(conn, "ROLLBACK TO SAVEPOINT korva_statement"));
        Result release(PQexec(conn, "RELEASE SAVEPOINT korva_statement"));
        throw;
    }
}

bool startsWithWord(const QString &sql, const char *const *words)
{
    static const QRegularExpression first(QStringLiteral("^[\\s(]*([A-Za-z]+)"));
    const QString word = first.match(sql).captured(1).toUpper();
    for (const char *const *w = words; *w; ++w) {
        if (word == QLatin1String(*w))
            return true;
    }
    return false;
}

QString declaredTypeOf(Oid type)
{
    switch (type) {
    case kBool:
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
    case kFloat4:
    case kFloat8:
    case kNumeric:
        return QStringLiteral("NUMBER");
    case kDate:
    case kTimestamp:
    case kTimestampTz:
        return QStringLiteral("DATE");
    case kText:
    case kBpchar:
    case kVarchar:
        return QStringLiteral("VARCHAR2");
    case kBytea:
        return QStringLiteral("BLOB");
    default:
        return QString();
    }
}

QVariant numberOf(const char *text, int length)
{
    const QByteArray value(text, length);
    if (!value.contains('.') && !value.contains('e') && !value.contains('E')) {
        bool ok = false;
        const qint64 whole = value.toLongLong(&ok);
        if (ok)
            return whole;
    }
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        throw DbError(ErrorServer, QStringLiteral("ORA-01426: numeric overflow"));
    return number;
}

QVariant dateTimeOf(const char *text, int length)
{
    QString value = QString::fromLatin1(text, length);
    if (value.endsWith(QLatin1String(" BC")) || value.startsWith(u'-'))
        throw DbError(ErrorServer, QStringLiteral("ORA-01841: (full) year must be between -4713"
                                                  " and +9999, and not be 0"));
    const qsizetype zone = value.indexOf(u'+', 10);
    if (zone > 0)
        value.truncate(zone);
    QDateTime parsed = QDateTime::fromString(value, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    if (!parsed.isValid())
        parsed = QDateTime::fromString(value.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!parsed.isValid())
        parsed = QDateTime(QDate::fromString(value.left(10), Qt::ISODate), QTime(0, 0));
    if (!parsed.isValid())
        throw DbError(ErrorServer, QStringLiteral("ORA-01841: (full) year must be between -4713"
                                                  " and +9999, and not be 0"));
    return parsed;
}

// The text (or bytes) a value is sent as; null for NULL.
struct WireValue
{
    QByteArray bytes;
    bool null = true;
    bool binary = false;
};

WireValue wireValue(const QVariant &value)
{
    WireValue wire;
    if (!value.isValid() || value.isNull())
        return wire;
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        wire.bytes =
            value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
        break;
    case QMetaType::QDate:
        wire.bytes = value.toDate().toString(Qt::ISODate).toLatin1();
        break;
    case QMetaType::Bool:
        wire.bytes = value.toBool() ? "1" : "0";
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        wire.bytes = QByteArray::number(value.toDouble(), 'g', 17);
        break;
    case QMetaType::QByteArray:
        wire.bytes = value.toByteArray();
        wire.binary = true;
        break;
    default:
        wire.bytes = value.toString().toUtf8();
    }
    // Oracle has no empty text: '' is NULL.
    wire.null = wire.bytes.isEmpty();
    return wire;
}

} // namespace

bool isServerAddress(const QString &address)
{
    return address.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
           address.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

QString oracleTextOfServerError(const QByteArray &sqlState, const QString &serverMessage)
{
    if (serverMessage.startsWith(QLatin1String("ORA-")) ||
        serverMessage.startsWith(QLatin1String("PLS-")))
        return serverMessage;
    auto withMessage = [&](const char *oracle) {
        return QString::fromLatin1(oracle) + QLatin1String(" (") + serverMessage + QLatin1Char(')');
    };
    if (sqlState == "22P02") {
        const bool date = serverMessage.contains(QLatin1String("timestamp")) ||
                          serverMessage.contains(QLatin1String("date"));
        return withMessage(date ? "ORA-01861: literal does not match format string"
                                : "ORA-01722: invalid number");
    }
    if (sqlState == "42883")
        return withMessage(serverMessage.startsWith(QLatin1String("operator"))
                               ? "ORA-00932: inconsistent datatypes"
                               : "ORA-00904: invalid identifier");
    if (sqlState == "P0001")
        return withMessage("ORA-06510: PL/SQL: unhandled user-defined exception");
    if (sqlState.startsWith("08"))
        return withMessage("ORA-03113: end-of-file on communication channel");
    for (const StateMapping &m : kStates) {
        if (sqlState == m.sqlState)
            return withMessage(m.oracleText);
    }
    return serverMessage;
}

// ------------------------------------------------------------ connection

struct PgEngine::Connection
{
    std::unique_ptr<PGconn, ConnDeleter> conn;
    QString lastError;
    PGconn *get() const { return conn.get(); }
};

namespace {

[[noreturn]] void refuseAddress(const QString &reason)
{
    throw DbError(ErrorUsage,
                  QStringLiteral("ORA-12154: TNS:could not resolve the connect identifier"
                                 " specified (%1)")
                      .arg(reason));
}

// Refuses an address libpq cannot read or one that carries a password.
void checkAddress(const QByteArray &address)
{
    char *error = nullptr;
    PQconninfoOption *options = PQconninfoParse(address.constData(), &error);
    if (!options) {
        const QString reason =
            error ? QString::fromUtf8(error).trimmed() : QStringLiteral("not a PostgreSQL address");
        PQfreemem(error);
        refuseAddress(reason);
    }
    bool password = false;
    for (PQconninfoOption *o = options; o->keyword; ++o) {
        if (qstrcmp(o->keyword, "password") == 0 && o->val && *o->val)
            password = true;
    }
    PQconninfoFree(options);
    if (password)
        refuseAddress(QStringLiteral("the address carries a password; passwords come only from"
                                     " the password file or the prompt"));
}

} // namespace

PgEngine::PgEngine(const QString &address, const QString &user, const QString &password)
    : m_connection(std::make_unique<Connection>())
{
    const QByteArray uri = address.toUtf8();
    checkAddress(uri);
    QByteArray userName = user.trimmed().toLower().toUtf8();
    QByteArray secret = password.toUtf8();
    std::vector<const char *> keys = {"dbname", "application_name", "client_encoding",
                                      "connect_timeout"};
    std::vector<const char *> values = {uri.constData(), "korva", "UTF8", "10"};
    if (!userName.isEmpty()) {
        keys.push_back("user");
        values.push_back(userName.constData());
    }
    if (!secret.isEmpty()) {
        keys.push_back("password");
        values.push_back(secret.constData());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    m_connection->conn.reset(PQconnectdbParams(keys.data(), values.data(), 1));
    Secret::wipe(secret);
    PGconn *conn = m_connection->get();
    if (!conn)
        throw DbError(ErrorServer, QStringLiteral("ORA-12541: TNS:no listener (out of memory)"));
    if (PQstatus(conn) != CONNECTION_OK) {
        const QString message = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
        if (message.contains(QLatin1String("password authentication failed")) ||
            message.contains(QLatin1String("no password supplied")) ||
            (message.contains(QLatin1String("role \"")) &&
             message.contains(QLatin1String("does not exist"))))
            throw DbError(ErrorLogon,
                          QStringLiteral("ORA-01017: invalid username/password; logon denied"));
        if (message.contains(QLatin1String("database \"")) &&
            message.contains(QLatin1String("does not exist")))
            refuseAddress(message);
        throw DbError(ErrorServer, QStringLiteral("ORA-12541: TNS:no listener (%1)").arg(message));
    }
    // Dates travel as ISO text; text typed by users reads day first, as the
    // session's date format DD/MM/YYYY does. The dialect's helper schema
    // comes first, so that its operators give dates Oracle's arithmetic.
    command(conn, "SET DateStyle = 'ISO, DMY'; SET extra_float_digits = 3;"
                  " SET client_min_messages = warning; SET bytea_output = 'hex';"
                  " SET search_path = korva_ora, pg_catalog, \"$user\", public");
}

PgEngine::~PgEngine()
{
    if (m_connection->get() && inTransaction()) {
        Result result(PQexec(m_connection->get(), "ROLLBACK"));
    }
}

QString PgEngine::sessionUser() const
{
    return QString::fromUtf8(PQuser(m_connection->get()));
}

QByteArray PgEngine::passwordVerifier(const QString &role, const QString &password) const
{
    QByteArray secret = password.toUtf8();
    const QByteArray name = role.toUtf8();
    char *verifier = PQencryptPasswordConn(m_connection->get(), secret.constData(),
                                           name.constData(), "scram-sha-256");
    Secret::wipe(secret);
    if (!verifier)
        throw DbError(ErrorServer,
                      QStringLiteral("ORA-28003: password verification for the specified password"
                                     " failed (%1)")
                          .arg(QString::fromUtf8(PQerrorMessage(m_connection->get())).trimmed()));
    const QByteArray result(verifier);
    PQfreemem(verifier);
    return result;
}

QString PgEngine::quotedIdentifier(const QString &name) const
{
    const QByteArray utf8 = name.toUtf8();
    char *quoted = PQescapeIdentifier(m_connection->get(), utf8.constData(), size_t(utf8.size()));
    if (!quoted)
        throw DbError(ErrorUsage, QStringLiteral("ORA-00911: invalid character"));
    const QString result = QString::fromUtf8(quoted);
    PQfreemem(quoted);
    return result;
}

QString PgEngine::quotedLiteral(const QByteArray &text) const
{
    char *quoted = PQescapeLiteral(m_connection->get(), text.constData(), size_t(text.size()));
    if (!quoted)
        throw DbError(ErrorUsage, QStringLiteral("ORA-00911: invalid character"));
    const QString result = QString::fromUtf8(quoted);
    PQfreemem(quoted);
    return result;
}

void PgEngine::exec(const QString &sql)
{
    const QByteArray text = sql.toUtf8();
    PGconn *conn = m_connection->get();
    try {
        statementLevel(conn, [&] {
            command(conn, text.constData());
            return 0;
        });
    } catch (const DbError &e) {
        m_connection->lastError = e.message();
        throw;
    }
}

void PgEngine::begin(bool)
{
    if (!inTransaction())
        command(m_connection->get(), "BEGIN");
}

void PgEngine::commit()
{
    if (inTransaction())
        command(m_connection->get(), "COMMIT");
}

void PgEngine::rollback()
{
    if (inTransaction())
        command(m_connection->get(), "ROLLBACK");
}

bool PgEngine::inTransaction() const
{
    return inTransactionState(m_connection->get());
}

QString PgEngine::lastError() const
{
    return m_connection->lastError;
}

// ------------------------------------------------------------ statements

namespace {

class PgStatement : public EngineStatement
{
public:
    PgStatement(PgEngine::Connection &connection, const QString &sql);

    void bind(const QStringList &paramNames, const Params &params) override;
    bool step() override;
    void reset() override
    {
        m_result.reset();
        m_row = -1;
    }
    int columnCount() const override
    {
        requireDescribed();
        return m_description ? PQnfields(m_description.get()) : 0;
    }
    QString columnName(int column) const override
    {
        return QString::fromUtf8(PQfname(m_description.get(), column));
    }
    QString declaredType(int column) const override
    {
        return declaredTypeOf(PQftype(m_description.get(), column));
    }
    QVariant value(int column) const override;
    bool isReadOnly() const override { return m_readOnly; }
    int changes() const override { return m_changes; }

private:
    void describe();

    PgEngine::Connection &m_connection;
    QByteArray m_sql;
    Result m_description;
    std::vector<Oid>
        m_requestedTypes;          // what the statement is prepared with (0: the server's choice)
    std::vector<Oid> m_paramTypes; // what the server decided
    std::vector<WireValue> m_values;
    Result m_result;
    int m_row = -1;
    int m_changes = 0;
    bool m_readOnly = false;
    // What the server said of the statement before its values were known;
    // binding tells it the types of the dates and tries again.
    std::optional<DbError> m_undecided;
    void requireDescribed() const
    {
        if (m_undecided)
            throw *m_undecided;
    }
};

PgStatement::PgStatement(PgEngine::Connection &connection, const QString &sql)
    : m_connection(connection), m_sql(sql.toUtf8())
{
    static const char *const readWords[] = {"SELECT", "WITH", "VALUES", "TABLE", "SHOW", nullptr};
    m_readOnly = startsWithWord(sql, readWords);
    try {
        statementLevel(m_connection.get(), [&] {
            describe();
            return 0;
        });
    } catch (const DbError &e) {
        // "$1 + 0.5" reads as a number until $1 is bound as a date.
        if (!m_sql.contains('$'))
            throw;
        m_undecided = e;
    }
}

// Lets the server read the statement and the types of its parameters. A
// parameter whose type nothing decides ("$1 IS NULL") is text.
void PgStatement::describe()
{
    static const QRegularExpression undecided(
        QStringLiteral("could not determine data type of parameter \\$(\\d+)"));
    PGconn *conn = m_connection.get();
    m_paramTypes = m_requestedTypes;
    for (;;) {
        const Result prepared(PQprepare(conn, "", m_sql.constData(), int(m_paramTypes.size()),
                                        m_paramTypes.empty() ? nullptr : m_paramTypes.data()));
        if (prepared && PQresultStatus(prepared.get()) == PGRES_COMMAND_OK)
            break;
        const char *state =
            prepared ? PQresultErrorField(prepared.get(), PG_DIAG_SQLSTATE) : nullptr;
        const QRegularExpressionMatch match = undecided.match(resultMessage(prepared.get()));
        if (!state || qstrcmp(state, "42P18") != 0 || !match.hasMatch())
            throwResult(prepared.get(), conn);
        const size_t index = match.captured(1).toUInt();
        if (index == 0 || index > 65535 ||
            (index <= m_paramTypes.size() && m_paramTypes[index - 1]))
            throwResult(prepared.get(), conn);
        if (m_paramTypes.size() < index)
            m_paramTypes.resize(index, 0);
        m_paramTypes[index - 1] = kText;
    }
    m_description.reset(PQdescribePrepared(conn, ""));
    if (!m_description || PQresultStatus(m_description.get()) != PGRES_COMMAND_OK)
        throwResult(m_description.get(), conn);
    const int count = PQnparams(m_description.get());
    m_paramTypes.assign(size_t(count), 0);
    m_requestedTypes.resize(size_t(count), 0);
    for (int i = 0; i < count; ++i)
        m_paramTypes[size_t(i)] = PQparamtype(m_description.get(), i);
    m_values.assign(size_t(count), WireValue());
}

bool isDateType(Oid type)
{
    return type == kTimestamp || type == kTimestampTz || type == kDate;
}

void PgStatement::bind(const QStringList &paramNames, const Params &params)
{
    // A bound date stays a date ("$1 + 0.5" is a date, not a number): a
    // parameter the server took for something else is declared a date.
    bool redescribe = m_undecided.has_value();
    if (m_undecided) {
        m_values.resize(size_t(paramNames.size()));
        m_paramTypes.resize(size_t(paramNames.size()), 0);
        m_requestedTypes.resize(size_t(paramNames.size()), 0);
    }
    const size_t count = m_values.size();
    for (size_t i = 0; i < count; ++i) {
        const QString name =
            int(i) < paramNames.size() ? paramNames.at(int(i)).toUpper() : QString();
        const QVariant value = params.value(name);
        const int type = value.typeId();
        if ((type == QMetaType::QDateTime || type == QMetaType::QDate) &&
            !isDateType(m_paramTypes[i])) {
            m_requestedTypes[i] = kTimestamp;
            redescribe = true;
        }
        m_values[i] = wireValue(value);
    }
    if (redescribe) {
        std::vector<WireValue> values = std::move(m_values);
        m_undecided.reset();
        statementLevel(m_connection.get(), [&] {
            describe();
            return 0;
        });
        values.resize(m_values.size());
        m_values = std::move(values);
    }
}

bool PgStatement::step()
{
    requireDescribed();
    if (!m_result) {
        PGconn *conn = m_connection.get();
        const int count = int(m_values.size());
        std::vector<const char *> values(size_t(count), nullptr);
        std::vector<int> lengths(size_t(count), 0);
        std::vector<int> formats(size_t(count), 0);
        for (int i = 0; i < count; ++i) {
            const WireValue &v = m_values[size_t(i)];
            if (v.null)
                continue;
            values[size_t(i)] = v.bytes.constData();
            lengths[size_t(i)] = int(v.bytes.size());
            formats[size_t(i)] = v.binary ? 1 : 0;
        }
        m_result = statementLevel(conn, [&] {
            Result result(PQexecParams(conn, m_sql.constData(), count,
                                       count ? m_paramTypes.data() : nullptr, values.data(),
                                       lengths.data(), formats.data(), 0));
            const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
            if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
                try {
                    throwResult(result.get(), conn);
                } catch (const DbError &e) {
                    m_connection.lastError = e.message();
                    throw;
                }
            }
            return result;
        });
        const char *tuples = PQcmdTuples(m_result.get());
        m_changes = m_readOnly || !tuples || !*tuples ? 0 : QByteArray(tuples).toInt();
        m_row = -1;
    }
    ++m_row;
    return m_row < PQntuples(m_result.get());
}

QVariant PgStatement::value(int column) const
{
    const PGresult *result = m_result.get();
    if (!result || m_row < 0 || m_row >= PQntuples(result) || PQgetisnull(result, m_row, column))
        return QVariant();
    const char *text = PQgetvalue(result, m_row, column);
    const int length = PQgetlength(result, m_row, column);
    switch (PQftype(result, column)) {
    case kBool:
        return qint64(text[0] == 't' ? 1 : 0);
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
    case kNumeric:
    case kFloat4:
    case kFloat8:
        return numberOf(text, length);
    case kDate:
    case kTimestamp:
    case kTimestampTz:
        return dateTimeOf(text, length);
    case kBytea: {
        size_t size = 0;
        unsigned char *bytes =
            PQunescapeBytea(reinterpret_cast<const unsigned char *>(text), &size);
        const QByteArray value(reinterpret_cast<const char *>(bytes), qsizetype(size));
        PQfreemem(bytes);
        return value;
    }
    default:
        return QString::fromUtf8(text, length);
    }
}

} // namespace

std::unique_ptr<EngineStatement> PgEngine::prepare(const QString &sql)
{
    try {
        return std::make_unique<PgStatement>(*m_connection, sql);
    } catch (const DbError &e) {
        m_connection->lastError = e.message();
        throw;
    }
}

} // namespace korva::db
