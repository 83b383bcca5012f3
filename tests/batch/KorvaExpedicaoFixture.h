#pragma once

// korva-expedicao as a user runs it: a process without DISPLAY, WAYLAND_DISPLAY
// or QT_QPA_PLATFORM, on a demo database made once for the test program.

#include "db/Database.h"
#include "db/Query.h"
#include "db/Session.h"
#include "dispatch/DispatchComposer.h"
#include "dispatch/DispatchDbHelpers.h"
#include "dispatch/ResumoAbate.h"

#include "ProgramRun.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace korva::dispatch {

inline const QString kPassword = QStringLiteral("Demo1234");

using test::ProgramRun;

class KorvaExpedicaoTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        ASSERT_TRUE(s_dir->isValid());
        {
            // The password travels in a private file, never on a command line.
            QFile file(passwordFile());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
            file.write(kPassword.toUtf8() + "\n");
        }
        QProcess demo;
        demo.start(QStringLiteral(KORVA_DEMODB),
                   {database(), QStringLiteral("--boxes"), QStringLiteral("400"),
                    QStringLiteral("--seed"), QStringLiteral("1"),
                    QStringLiteral("--password-file"), passwordFile()});
        ASSERT_TRUE(demo.waitForFinished(120000));
        ASSERT_EQ(demo.exitCode(), 0) << demo.readAllStandardError().toStdString();
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }

    static QString database() { return s_dir->filePath(QStringLiteral("demo.db")); }
    static QString passwordFile() { return s_dir->filePath(QStringLiteral("password")); }
    static QString path(const QString &name) { return s_dir->filePath(name); }

    // Runs the program as DEMO of company 1 with the given options.
    static ProgramRun run(const QStringList &options, const QString &password = passwordFile())
    {
        return runAs(QStringLiteral("DEMO"), options, password);
    }

    // Runs the program as user; limit, when given, runs in the child before
    // the program starts (a resource limit, for one).
    static ProgramRun runAs(const QString &user, const QStringList &options,
                            const QString &password = passwordFile(),
                            const std::function<void()> &limit = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        return test::runProgram(QStringLiteral(KORVA_EXPEDICAO),
                                QStringList{QStringLiteral("--db"), database(),
                                            QStringLiteral("--user"), user,
                                            QStringLiteral("--password-file"), password} +
                                    options,
                                240000, [&](QProcess &process) {
                                    process.setProcessEnvironment(env);
                                    if (limit)
                                        process.setChildProcessModifier(limit);
                                });
    }

    // A session of DEMO for company 1 on "Data_Base", for the test's own queries.
    void SetUp() override
    {
        m_session = db::Session::connect(database(), QStringLiteral("DEMO"), kPassword);
        m_session->execute(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:e); END;"),
                           {{QStringLiteral("e"), 1}});
        m_database = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        m_database->adoptHandle(m_session->handle());
    }
    void TearDown() override { m_database->adoptHandle(nullptr); }

    // The state the program starts from: every row unchecked, company 1 in its mode.
    static DispatchFilters initialFilters()
    {
        DispatchFilters f;
        f.company = 1;
        f.loadList = false;
        f.orderEntryFilter = loadOrderEntryFilter(1);
        return f;
    }

    // The text of a PDF file as pdftotext -layout reads it.
    static QString pdfText(const QString &pdf)
    {
        return test::runProgram(QStringLiteral("pdftotext"),
                                {QStringLiteral("-layout"), pdf, QStringLiteral("-")}, 60000)
            .out;
    }

    static QString bindText(const QVariant &value)
    {
        if (value.typeId() == QMetaType::Double)
            return QString::number(qlonglong(value.toDouble()));
        if (value.typeId() == QMetaType::QDate)
            return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        return value.toString();
    }

    // What --explain must print for a composition, up to the ROWS line.
    static QString expected(const DispatchComposition &c)
    {
        db::Query query;
        DispatchComposer::apply(query, c);
        QString text = query.sql().join(QLatin1Char('\n')) + QStringLiteral("\n--\n");
        auto binds = c.binds;
        std::stable_sort(binds.begin(), binds.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        for (const auto &bind : binds)
            text += bind.first + QLatin1Char('=') + bindText(bind.second) + QLatin1Char('\n');
        return text;
    }

    std::unique_ptr<db::Session> m_session;
    std::unique_ptr<db::Database> m_database;
    static inline QTemporaryDir *s_dir = nullptr;
};

} // namespace korva::dispatch
