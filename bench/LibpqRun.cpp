/*
 * Connects, enables the role on that same connection, then runs one statement several times while
 * keeping the lowest wall and processor times. The last run's rows become SHA-1 digests built from
 * cells in the form canonicalCell() gives, so rows read through libpq can be compared with rows
 * read as QVariants. The two cell writers must therefore change together. Guards free each result
 * and the connection when an error is thrown.
 */
#include "bench/LibpqRun.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <libpq-fe.h>
#include <stdexcept>

namespace korva::bench {

namespace {

double cpuMs()
{
    // Counts this process's work alone; time spent waiting for the server shows in the wall time
    // only.
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Type oids of the server's numbers and date-times.
bool isNumber(Oid type)
{
    // Types in neither this list nor isDateTime() are digested as text.
    return type == 20 || type == 21 || type == 23 || type == 700 || type == 701 || type == 1700;
}

bool isDateTime(Oid type)
{
    return type == 1082 || type == 1114 || type == 1184;
}

QByteArray number(double value)
{
    // Text such as 10.5 and 10.500 becomes the same double and so the same "R10.5".
    return 'R' + QByteArray::number(value, 'g', 15);
}

} // namespace

QByteArray canonicalCell(const QVariant &value)
{
    // Must come first, because a null QVariant can still carry a number or text type.
    if (!value.isValid() || value.isNull())
        return QByteArrayLiteral("N");
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double:
        return number(value.toDouble());
    case QMetaType::QDateTime:
        return 'D' + value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
    default:
        return 'T' + value.toString().toUtf8();
    }
}

LibpqRun runWithLibpq(const QString &address, const QString &user, const QString &password,
                      const QString &rolePassword, const QString &sql, const QVariantList &params,
                      int runs)
{
    const QByteArray uri = address.toUtf8();
    // Names passed as connection parameters are not folded, while PostgreSQL stores unquoted role
    // names in lower case.
    const QByteArray role = user.toLower().toUtf8();
    const QByteArray secret = password.toUtf8();
    const char *keys[] = {"dbname", "user", "password", nullptr};
    const char *values[] = {uri.constData(), role.constData(), secret.constData(), nullptr};
    // The last argument lets dbname hold a whole connection URI; user and password come after it
    // and override those in the URI.
    PGconn *conn = PQconnectdbParams(keys, values, 1);
    // Set before the status check, as a failed connection must be released too.
    const auto finish = qScopeGuard([conn] { PQfinish(conn); });
    if (PQstatus(conn) != CONNECTION_OK)
        throw std::runtime_error(std::string("cannot connect: ") + PQerrorMessage(conn));
    {
        // The role, by its password, as "SET ROLE KORVA_USER IDENTIFIED BY" does.
        const QByteArray rolePasswordText = rolePassword.toUtf8();
        const char *enableParams[] = {"KORVA_USER", rolePasswordText.constData()};
        PGresult *enabled = PQexecParams(conn, "SELECT korva_ora.enable_role($1, $2)", 2, nullptr,
                                         enableParams, nullptr, nullptr, 0);
        const auto clear = qScopeGuard([enabled] { PQclear(enabled); });
        if (PQresultStatus(enabled) != PGRES_TUPLES_OK)
            throw std::runtime_error(PQresultErrorMessage(enabled));
    }

    std::vector<QByteArray> texts;
    for (const QVariant &p : params)
        texts.push_back(p.typeId() == QMetaType::QString ? p.toString().toUtf8()
                                                         : QByteArray::number(p.toDouble()));
    // These point into the buffers of texts, which must stay unchanged until the last run is over.
    std::vector<const char *> pointers;
    for (const QByteArray &t : texts)
        pointers.push_back(t.constData());
    const QByteArray statement = sql.toUtf8();

    LibpqRun run;
    // High start values let the first run replace them; with runs at 0 they stay and no digests
    // are made.
    run.bestMs = run.bestCpuMs = 1e300;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = cpuMs();
        PGresult *result = PQexecParams(conn, statement.constData(), int(pointers.size()), nullptr,
                                        pointers.data(), nullptr, nullptr, 0);
        const auto clear = qScopeGuard([result] { PQclear(result); });
        if (PQresultStatus(result) != PGRES_TUPLES_OK)
            throw std::runtime_error(PQresultErrorMessage(result));
        const int rows = PQntuples(result);
        const int columns = PQnfields(result);
        qsizetype bytes = 0; // every cell read, as a reader of the rows would
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column)
                bytes += PQgetlength(result, row, column) + (*PQgetvalue(result, row, column) != 0);
        }
        // Times are taken before any hashing, so the digests cost nothing in the figures. The two
        // minimums are kept separately and may come from different runs.
        run.rows = rows;
        run.bestMs = std::min(run.bestMs, double(timer.nsecsElapsed()) / 1e6);
        run.bestCpuMs = std::min(run.bestCpuMs, cpuMs() - cpuStart);
        // Digests are made in the last run only. The test on bytes uses the sum, so that the read
        // loop above has a result that counts.
        if (r + 1 < runs || bytes < 0)
            continue;
        run.rowDigests.clear();
        for (int row = 0; row < rows; ++row) {
            QCryptographicHash hash(QCryptographicHash::Sha1);
            for (int column = 0; column < columns; ++column) {
                const char *text = PQgetvalue(result, row, column);
                const Oid type = PQftype(result, column);
                // Null is tested first because PQgetvalue() returns an empty string for it, which
                // would otherwise pass as a number or text.
                QByteArray cell;
                if (PQgetisnull(result, row, column))
                    cell = QByteArrayLiteral("N");
                else if (isNumber(type))
                    cell = number(std::strtod(text, nullptr));
                else if (isDateTime(type))
                    cell = 'D' + QByteArray(text).left(19);
                else
                    cell = 'T' + QByteArray(text, PQgetlength(result, row, column));
                hash.addData(cell);
                // The separator keeps cell limits in the digest: "Ta" and "Tb" in two cells must
                // not hash like "TaTb" in one.
                hash.addData(QByteArrayView("\x1f", 1));
            }
            run.rowDigests.push_back(hash.result());
        }
    }
    return run;
}

} // namespace korva::bench
