// Benchmark of the dispatch report's base statements on a demo database:
// builds a demo database with DemoGenerator, then opens the region analytic
// and synthetic statements (base text, closing, EMPRESA/QUEBRA bound) through
// the data-access layer and through the korva-sql command, and prints rows
// and times.
//
// Usage: bench_dispatch_queries [--boxes N] [--keep DIR]

#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Session.h"
#include "dispatch/ExpedicaoClosing.h"
#include "dispatch/ExpedicaoQueries.h"
#include "hostdb/DemoCredentials.h"
#include "hostdb/DemoGenerator.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

using namespace korva;
using dispatch::ExpedicaoClosing;
using dispatch::ExpedicaoQueries;

namespace {

struct Statement
{
    QString label;
    QStringList sql;
    QVariantMap params;
};

Statement composed(ExpedicaoQueries::Component component, int company)
{
    Statement s;
    s.label = ExpedicaoQueries::componentName(component);
    s.sql = ExpedicaoQueries::text(component);
    if (ExpedicaoQueries::isAnalytic(component)) {
        s.sql += ExpedicaoClosing::analyticLines(false);
    } else {
        s.sql += ExpedicaoClosing::syntheticLines(false, false);
        s.params.insert(QStringLiteral("QUEBRA"), 0);
    }
    s.params.insert(QStringLiteral("EMPRESA"), company);
    return s;
}

// Opens the statement and fetches every row; returns the row count.
int openAll(const Statement &s, double *ms)
{
    db::Query query;
    query.setSql(s.sql);
    for (auto it = s.params.cbegin(); it != s.params.cend(); ++it)
        query.param(it.key()).setFloat(it.value().toDouble());
    QElapsedTimer timer;
    timer.start();
    query.open();
    const int rows = query.recordCount();
    *ms = timer.nsecsElapsed() / 1e6;
    query.close();
    return rows;
}

// Runs the statement with korva-sql --csv into a file; returns its data lines.
int runShell(const QString &shell, const QString &database, const QString &user,
             const QString &passwordFile, const Statement &s, const QString &output, double *ms)
{
    QStringList args = {QStringLiteral("--db"),
                        database,
                        QStringLiteral("--user"),
                        user,
                        QStringLiteral("--password-file"),
                        passwordFile,
                        QStringLiteral("--csv")};
    for (auto it = s.params.cbegin(); it != s.params.cend(); ++it)
        args << QStringLiteral("--bind") << it.key() + QLatin1Char('=') + it.value().toString();
    args << s.sql.join(QLatin1Char('\n'));

    QProcess process;
    process.setStandardOutputFile(output);
    QElapsedTimer timer;
    timer.start();
    process.start(shell, args);
    if (!process.waitForFinished(-1) || process.exitCode() != 0) {
        std::fprintf(stderr, "korva-sql failed: %s\n", process.readAllStandardError().constData());
        return -1;
    }
    *ms = timer.nsecsElapsed() / 1e6;
    QFile file(output);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    int lines = 0;
    while (!file.atEnd()) {
        file.readLine();
        ++lines;
    }
    return lines > 0 ? lines - 1 : 0; // the header line
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int boxes = 100000;
    QString keep;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--boxes"))
            boxes = args.at(++i).toInt();
        else if (args.at(i) == QLatin1String("--keep"))
            keep = args.at(++i);
    }

    QTemporaryDir temp;
    const QString dir = keep.isEmpty() ? temp.path() : keep;
    QDir().mkpath(dir);
    const QString file = QDir(dir).filePath(QStringLiteral("bench_dispatch.db"));
    QFile::remove(file);

    try {
        hostdb::DemoCredentials credentials;
        credentials.setPassword(hostdb::DemoCredentials::randomPassword());
        credentials.setRolePassword(hostdb::DemoCredentials::randomPassword());
        credentials.setUsers(hostdb::DemoGenerator::userNames());

        QElapsedTimer timer;
        timer.start();
        int company = 0;
        {
            auto owner = db::Session::createAsOwner(file);
            hostdb::DemoGenerator generator(*owner);
            generator.setBoxCount(boxes);
            generator.setSeed(1);
            generator.setCredentials(credentials);
            generator.generate();
            company = owner
                          ->queryValue(
                              QStringLiteral("SELECT MIN(CODIGO_EMPRESA) FROM KORVA_VEN.PARAMETROS "
                                             "WHERE FILTRO_DIGITACAO_PEDIDO = 'R'"))
                          .toInt();
        }
        std::printf("demo database: %d boxes, built in %.1f s; region-mode company %d\n", boxes,
                    timer.nsecsElapsed() / 1e9, company);

        // A user who sees every company and region.
        const QString user = hostdb::DemoGenerator::userNames().value(0);
        const QString passwordFile = QDir(dir).filePath(QStringLiteral("bench.password"));
        {
            QFile out(passwordFile);
            if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
                throw std::runtime_error("cannot write the password file");
            out.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
            out.write(credentials.password().toUtf8() + '\n');
        }

        auto session = db::Session::connect(file, user, credentials.password());
        db::Database database(QStringLiteral("Data_Base"));
        database.adoptHandle(session->handle());

        const QString shell =
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("korva-sql"));
        const QString csv = QDir(dir).filePath(QStringLiteral("bench_dispatch.csv"));
        std::printf("%-24s %10s %12s %12s %12s\n", "statement", "rows", "layer ms", "shell rows",
                    "shell ms");
        for (auto component :
             {ExpedicaoQueries::Component::Analitico, ExpedicaoQueries::Component::Sintetico}) {
            const Statement s = composed(component, company);
            double layerMs = 0;
            const int rows = openAll(s, &layerMs);
            double shellMs = 0;
            const int shellRows = QFile::exists(shell)
                                      ? runShell(shell, file, user, passwordFile, s, csv, &shellMs)
                                      : -1;
            std::printf("%-24s %10d %12.1f %12d %12.1f\n", qPrintable(s.label), rows, layerMs,
                        shellRows, shellMs);
        }
        database.adoptHandle(nullptr);
        QFile::remove(passwordFile);
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "database error: %s\n", qPrintable(e.message()));
        return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
    return 0;
}
