#include "db/PgEngine.h"

#include "db/DbError.h"
#include "db/ErrorText.h"
#include "db/PgConnection.h"
#include "db/PgStatement.h"
#include "db/Secret.h"

#include <QDeadlineTimer>
#include <QList>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <libpq-fe.h>
#include <poll.h>
#include <vector>

namespace korva::db {

namespace {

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
    {"22P02", "ORA-01722: invalid number"},
    {"22007", "ORA-01861: literal does not match format string"},
    {"22008", "ORA-01861: literal does not match format string"},
    {"22003", "ORA-01426: numeric overflow"},
    {"22001", "ORA-12899: value too large for column"},
    {"P0002", "ORA-01403: no data found"},
    {"P0003", "ORA-01422: exact fetch returns more than requested number of rows"},
    {"40P01", "ORA-00060: deadlock detected while waiting for resource"},
    {"55P03", "ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired"},
    {"57014", "ORA-01013: user requested cancel of current operation"},
    {"25P03", "ORA-02396: exceeded maximum idle time, please connect again"},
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

} // namespace

bool isServerAddress(const QString &address)
{
    return address.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
           address.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

QString oracleTextOfServerError(const QByteArray &sqlState, const QString &serverMessage,
                                const QByteArray &sourceFunction)
{
    if (serverMessage.startsWith(QLatin1String("ORA-")) ||
        serverMessage.startsWith(QLatin1String("PLS-")))
        return serverMessage;
    auto withMessage = [&](const char *oracle) {
        return QString::fromLatin1(oracle) + QLatin1String(" (") + serverMessage + QLatin1Char(')');
    };
    // The server raises a missing operator from op_error (parse_oper.c).
    if (sqlState == "42883")
        return withMessage(sourceFunction.startsWith("op_error")
                               ? "ORA-00932: inconsistent datatypes"
                               : "ORA-00904: invalid identifier");
    // A missing role comes from get_role_oid (acl.c) and its callers.
    if (sqlState == "42704" && sourceFunction.contains("role"))
        return withMessage("ORA-01917: user or role does not exist");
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

namespace {

[[noreturn]] void refuseAddress(const QString &reason)
{
    throw DbError(ErrorUsage,
                  QStringLiteral("ORA-12154: TNS:could not resolve the connect identifier"
                                 " specified (%1)")
                      .arg(reason));
}

// True for a host of this machine: a socket folder (or an abstract socket),
// localhost or a loopback address. Empty means the default socket.
bool isLocalHost(const QByteArray &host)
{
    const QByteArray h = host.trimmed().toLower();
    return h.isEmpty() || h.startsWith('/') || h.startsWith('@') || h == "localhost" ||
           h.startsWith("127.") || h == "::1" || h == "[::1]";
}

// Across a network the session and its passwords travel only over TLS with
// the server's certificate and name checked (sslmode=verify-full), unless
// KORVA_PG_INSECURE_NETWORK=1 says otherwise.
void checkTransport(const QByteArray &hosts, const QByteArray &hostAddresses,
                    const QByteArray &sslMode)
{
    bool local = true;
    for (const QByteArray &host : hosts.split(','))
        local = local && isLocalHost(host);
    for (const QByteArray &address : hostAddresses.split(','))
        local = local && isLocalHost(address);
    if (local || sslMode == "verify-full" || qgetenv("KORVA_PG_INSECURE_NETWORK") == "1")
        return;
    throw DbError(ErrorUsage,
                  QStringLiteral("ORA-28860: Fatal SSL error (a server across a network is"
                                 " reached only with sslmode=verify-full; set"
                                 " KORVA_PG_INSECURE_NETWORK=1 to connect without it)"));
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
    QByteArray hosts = qgetenv("PGHOST");
    QByteArray hostAddresses = qgetenv("PGHOSTADDR");
    QByteArray sslMode = qgetenv("PGSSLMODE");
    for (PQconninfoOption *o = options; o->keyword; ++o) {
        if (!o->val || !*o->val)
            continue;
        if (qstrcmp(o->keyword, "password") == 0)
            password = true;
        else if (qstrcmp(o->keyword, "host") == 0)
            hosts = o->val;
        else if (qstrcmp(o->keyword, "hostaddr") == 0)
            hostAddresses = o->val;
        else if (qstrcmp(o->keyword, "sslmode") == 0)
            sslMode = o->val;
    }
    PQconninfoFree(options);
    if (password)
        refuseAddress(QStringLiteral("the address carries a password; passwords come only from"
                                     " the password file or the prompt"));
    checkTransport(hosts, hostAddresses, sslMode);
}

// The SQLSTATE of a refused connection: libpq keeps no result for it, but
// its message in the verbose form carries it ("FATAL:  28P01: ...", the
// severity in the server's language). Empty when the server sent none.
QByteArray refusalState(const QString &verboseMessage)
{
    // Every SQLSTATE holds a digit; the severity before it ("FATAL") none.
    static const QRegularExpression state(QStringLiteral("(?<=:)\\s+([0-9A-Z]{5})(?=:\\s)"));
    QRegularExpressionMatchIterator matches = state.globalMatch(verboseMessage);
    while (matches.hasNext()) {
        const QString code = matches.next().captured(1);
        if (std::any_of(code.cbegin(), code.cend(), [](QChar c) { return c.isDigit(); }))
            return code.toLatin1();
    }
    return QByteArray();
}

// The server's message of a refused connection, its first line without the SQLSTATE.
QString refusalText(const QString &verboseMessage, const QByteArray &sqlState)
{
    QString text = verboseMessage.section(QLatin1Char('\n'), 0, 0).trimmed();
    if (!sqlState.isEmpty())
        text.remove(QString::fromLatin1(sqlState + ": "));
    return text;
}

[[noreturn]] void refuseConnection(PGconn *conn, const QString &user, bool askedForPassword)
{
    const QString verbose = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    const QByteArray state = refusalState(verbose);
    const QString message = refusalText(verbose, state);
    // A role that needs a password, given none: libpq asks for it itself.
    if (state == "28P01" || (state.isEmpty() && askedForPassword))
        throw DbError(ErrorLogon,
                      QStringLiteral("ORA-01017: invalid username/password; logon denied"));
    if (state == "28000")
        throw DbError(ErrorLogon, QStringLiteral("ORA-01045: user %1 lacks CREATE SESSION"
                                                 " privilege; logon denied (%2)")
                                      .arg(user.toUpper(), message));
    if (state == "53300")
        throw DbError(ErrorLogon,
                      QStringLiteral("ORA-02391: exceeded simultaneous SESSIONS_PER_USER limit"
                                     " (%1)")
                          .arg(message));
    if (state == "57P03")
        throw DbError(ErrorServer,
                      QStringLiteral("ORA-01033: ORACLE initialization or shutdown in progress"
                                     " (%1)")
                          .arg(message));
    if (state == "3D000")
        refuseAddress(message);
    if (!state.isEmpty() && !state.startsWith("08"))
        throw DbError(ErrorServer, oracleTextOfServerError(state, message));
    throw DbError(ErrorServer, QStringLiteral("ORA-12541: TNS:no listener (%1)").arg(message));
}

// Connects as PQconnectdbParams does, with the error messages in their
// verbose form (which carries the SQLSTATE) from the start; waits at most
// timeoutSeconds for the server.
PGconn *connectVerbose(const char *const *keys, const char *const *values, int timeoutSeconds)
{
    PGconn *conn = PQconnectStartParams(keys, values, 1);
    if (!conn || PQstatus(conn) == CONNECTION_BAD)
        return conn;
    PQsetErrorVerbosity(conn, PQERRORS_VERBOSE);
    const QDeadlineTimer deadline{std::chrono::seconds(timeoutSeconds)};
    PostgresPollingStatusType status = PGRES_POLLING_WRITING;
    while (status != PGRES_POLLING_OK && status != PGRES_POLLING_FAILED) {
        pollfd socket{PQsocket(conn), short(status == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        const int ready = ::poll(&socket, 1, int(std::max<qint64>(0, deadline.remainingTime())));
        if (ready == 0)
            break; // the server did not answer in time: the connection stays bad
        if (ready < 0 && errno != EINTR)
            break;
        status = PQconnectPoll(conn);
    }
    return conn;
}

} // namespace

PgEngine::PgEngine(const QString &address, const QString &user, const QString &password)
    : m_connection(std::make_unique<Connection>())
{
    const QByteArray uri = address.toUtf8();
    checkAddress(uri);
    QByteArray userName = user.trimmed().toLower().toUtf8();
    QByteArray secret = password.toUtf8();
    std::vector<const char *> keys = {"dbname", "application_name", "client_encoding"};
    std::vector<const char *> values = {uri.constData(), "korva", "UTF8"};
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
    m_connection->conn.reset(connectVerbose(keys.data(), values.data(), 10));
    Secret::wipe(secret);
    PGconn *conn = m_connection->get();
    if (!conn)
        throw DbError(ErrorServer, QStringLiteral("ORA-12541: TNS:no listener (out of memory)"));
    const bool askedForPassword = PQconnectionNeedsPassword(conn) != 0;
    // libpq keeps the password it was given for a reconnection, which this
    // layer never asks for: its live copy is wiped in place.
    if (char *kept = PQpass(conn))
        Secret::wipe(kept, std::strlen(kept));
    if (PQstatus(conn) != CONNECTION_OK)
        refuseConnection(conn, user, askedForPassword);
    PQsetErrorVerbosity(conn, PQERRORS_DEFAULT);
    // Dates travel as ISO text; text typed by users reads day first, as the
    // session's date format DD/MM/YYYY does. The dialect's helper schema
    // comes first, so that its operators give dates Oracle's arithmetic.
    // The rewritten statements call the helper schema's functions, which
    // raise the planner's estimates past its thresholds for compiling the
    // statement to machine code; for statements that read some ten
    // thousand rows the compiling took longer than the work (seconds).
    m_connection->cancel.reset(PQgetCancel(conn));
    pgCommand(conn, "SET jit = off;");
    pgCommand(conn, "SET DateStyle = 'ISO, DMY'; SET extra_float_digits = 3;"
                    " SET client_min_messages = warning; SET bytea_output = 'hex';"
                    " SET search_path = korva_ora, pg_catalog, \"$user\", public");
    // No session waits on another for long: a lock not had within 5 s fails
    // with ORA-00054, and a transaction left idle for 5 minutes ends the
    // session (ORA-02396), giving back every lock it held.
    pgCommand(conn, "SET lock_timeout = '5s';"
                    " SET idle_in_transaction_session_timeout = '5min'");
}

PgEngine::~PgEngine()
{
    if (m_connection->get() && inTransaction()) {
        PgResult result(PQexec(m_connection->get(), "ROLLBACK"));
    }
}

void PgEngine::cancel() noexcept
{
    // A request that arrives after the statement ended is ignored by the server.
    char error[256];
    if (m_connection->cancel)
        PQcancel(m_connection->cancel.get(), error, int(sizeof error));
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
        pgStatementLevel(conn, [&] { pgCommand(conn, text.constData()); });
    } catch (const DbError &e) {
        m_connection->lastError = e.message();
        throw;
    }
}

namespace {

// The SQLSTATEs of the notices a connection receives while it lives: the
// session's own receiver is put back at the end (libpq's default, which the
// data layer never replaces, takes no argument).
class NoticeStates
{
public:
    explicit NoticeStates(PGconn *conn)
        : m_conn(conn), m_previous(PQsetNoticeReceiver(conn, &NoticeStates::receive, this))
    {}
    ~NoticeStates() { PQsetNoticeReceiver(m_conn, m_previous, nullptr); }
    NoticeStates(const NoticeStates &) = delete;
    NoticeStates &operator=(const NoticeStates &) = delete;

    bool contains(const char *state) const { return m_states.contains(QByteArray(state)); }

private:
    static void receive(void *self, const PGresult *result)
    {
        const char *state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
        static_cast<NoticeStates *>(self)->m_states << QByteArray(state ? state : "");
    }

    PGconn *m_conn;
    PQnoticeReceiver m_previous;
    QList<QByteArray> m_states;
};

} // namespace

void PgEngine::execPrivilegeChange(const QString &sql)
{
    PGconn *conn = m_connection->get();
    const QByteArray text = sql.toUtf8();
    const bool ownTransaction = !inTransaction();
    begin(true);
    try {
        NoticeStates notices(conn);
        pgStatementLevel(conn, [&] {
            pgCommand(conn, text.constData());
            // privilege_not_revoked, privilege_not_granted
            if (notices.contains("01006") || notices.contains("01007"))
                throw DbError(ErrorPrivilege, QStringLiteral("ORA-01031: insufficient privileges"));
        });
    } catch (const DbError &e) {
        m_connection->lastError = e.message();
        if (ownTransaction)
            rollback();
        throw;
    }
    if (ownTransaction)
        commit();
}

void PgEngine::begin(bool)
{
    if (!inTransaction())
        pgCommand(m_connection->get(), "BEGIN");
}

void PgEngine::beginReadSnapshot()
{
    // A repeatable-read transaction takes its snapshot at its first
    // statement: take it now.
    pgCommand(m_connection->get(), "BEGIN TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY");
    try {
        pgCommand(m_connection->get(), "SELECT 1");
    } catch (...) {
        rollback();
        throw;
    }
}

void PgEngine::commit()
{
    if (inTransaction())
        pgCommand(m_connection->get(), "COMMIT");
}

void PgEngine::rollback()
{
    if (inTransaction())
        keepingPackageState("ROLLBACK");
}

void PgEngine::savepoint(const QString &name)
{
    // Not under a statement's own savepoint: releasing that would end this one.
    pgCommand(m_connection->get(), ("SAVEPOINT " + name).toUtf8().constData());
}

void PgEngine::rollbackTo(const QString &name)
{
    // A savepoint that does not exist fails the transaction: a savepoint of
    // its own, which the rollback to an existing one removes, undoes that.
    PGconn *conn = m_connection->get();
    pgCommand(conn, "SAVEPOINT korva_rollback_to");
    try {
        keepingPackageState(("ROLLBACK TO SAVEPOINT " + name).toUtf8().constData());
    } catch (const DbError &) {
        PgResult undo(PQexec(conn, "ROLLBACK TO SAVEPOINT korva_rollback_to"));
        PgResult release(PQexec(conn, "RELEASE SAVEPOINT korva_rollback_to"));
        throw;
    }
}

void PgEngine::release(const QString &name)
{
    pgCommand(m_connection->get(), ("RELEASE SAVEPOINT " + name).toUtf8().constData());
}

void PgEngine::keepingPackageState(const char *rollbackSql)
{
    PGconn *conn = m_connection->get();
    // Read in a transaction that can still run statements; a failed one
    // (PQTRANS_INERROR) has nothing to keep that a later statement set.
    QString restore;
    if (PQtransactionStatus(conn) == PQTRANS_INTRANS) {
        const PgResult state(
            PQexec(conn, "SELECT n, pg_catalog.current_setting(n, true) FROM pg_catalog.unnest("
                         "pg_catalog.string_to_array(pg_catalog.current_setting("
                         "'korva_ora.session_names', true), ',')) AS n WHERE n LIKE 'korva.%'"
                         " UNION ALL SELECT 'korva_ora.session_names',"
                         " pg_catalog.current_setting('korva_ora.session_names', true)"));
        if (state && PQresultStatus(state.get()) == PGRES_TUPLES_OK) {
            QStringList settings;
            for (int row = 0; row < PQntuples(state.get()); ++row) {
                if (PQgetisnull(state.get(), row, 1))
                    continue;
                settings << QStringLiteral("pg_catalog.set_config(%1, %2, false)")
                                .arg(quotedLiteral(PQgetvalue(state.get(), row, 0)),
                                     quotedLiteral(PQgetvalue(state.get(), row, 1)));
            }
            if (!settings.isEmpty())
                restore = QStringLiteral("SELECT ") + settings.join(QStringLiteral(", "));
        }
    }
    pgCommand(conn, rollbackSql);
    if (!restore.isEmpty())
        pgCommand(conn, restore.toUtf8().constData());
}

bool PgEngine::inTransaction() const
{
    return pgInTransaction(m_connection->get());
}

QString PgEngine::lastError() const
{
    return m_connection->lastError;
}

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
