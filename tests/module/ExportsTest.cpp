// The module loaded the way a host loads it: dlopen of the real library and
// its three exports, on a small host database. One load per process, so the
// tests run in order and the last one releases the module.
#include "ModuleTestDatabase.h"
#include "tests/support/ModalWatcher.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/FormatSettings.h"
#include "db/Query.h"
#include "db/Session.h"
#include "module/korva_expedicao.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>
#include <dlfcn.h>
#include <gtest/gtest.h>

using namespace korva;

namespace {

const QString kClockWarning =
    QStringLiteral("Data/hora do servidor é muito diferente do computador local.");

// Points at a local of main(), which sets it before the first tracePath() call and keeps it alive
// until the tests are over.
QTemporaryDir *s_traceDir = nullptr;
// Filled by dlsym in main() before the tests start. They point into the loaded library, so they
// are valid only until dlclose.
korva_DBSync_fn s_dbSync = nullptr;
korva_Ex_F_RExpedicao_fn s_openReport = nullptr;
korva_LibExit_fn s_libExit = nullptr;

QString tracePath()
{
    return s_traceDir->filePath(QStringLiteral("trace.txt"));
}

// Lines of the module's trace that start with prefix, then forgets them all.
QStringList takeTrace(const QString &prefix)
{
    QFile file(tracePath());
    QStringList lines;
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            if (!line.isEmpty() && line.startsWith(prefix))
                lines << line;
        }
    }
    // The whole file goes, including lines that did not match prefix. Two calls in a row with
    // different prefixes therefore cannot split one batch of lines: the second sees only what was
    // written in between. A missing file simply gives an empty list.
    QFile::remove(tracePath());
    return lines;
}

// One row of the hand-over table. order is stored in n_value, which decides the position of the
// row in the parameter list, whatever the order of insertion.
struct Row
{
    QString name;
    QVariant value;
    int order;
};

class ExportsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_session = m_db.connectUser();
        // An empty prefix matches every line, so this discards whatever earlier tests left and
        // each test sees only its own trace.
        takeTrace({});
    }

    void TearDown() override
    {
        // The module must not keep the handle of a session that goes away.
        if (db::Database *found = db::Database::find(QStringLiteral("Data_Base")))
            found->adoptHandle(nullptr);
    }

    // Rows go in through the session whose handle is later given to DBSync. Nothing is committed
    // here; the module sees the rows because it works on that same session.
    void write(const QList<Row> &rows)
    {
        for (const Row &row : rows) {
            m_session->execute(QStringLiteral("insert into korva.korva_session "
                                              "(name, c_value, n_value) values (:n, :v, :o)"),
                               {{"n", row.name}, {"v", row.value}, {"o", row.order}});
        }
    }

    // Sorted by name, so the result does not depend on how the rows were inserted or deleted.
    QStringList sessionRowNames()
    {
        QStringList names;
        db::Query query;
        query.setSqlText(QStringLiteral("select name from korva.korva_session order by name"));
        query.open();
        for (; !query.eof(); query.next())
            names << query.field(0).asString();
        return names;
    }

    // The module registers this instance when it is loaded. Finding it by name from the test shows
    // that both sides share one registry.
    static db::Database &database()
    {
        db::Database *found = db::Database::find(QStringLiteral("Data_Base"));
        EXPECT_NE(found, nullptr);
        return *found;
    }

    ModuleTestDatabase m_db;
    std::unique_ptr<db::Session> m_session;
};

// Has to run before any DBSync, since it checks the state left by loading alone.
TEST_F(ExportsTest, LoadCreatesTheSharedInstancesWithoutConnecting)
{
    EXPECT_FALSE(database().isConnected());
    EXPECT_EQ(database().paramValue(QStringLiteral("DEFAULT COMPANY")), QStringLiteral("1"));
}

// The host shows dates its own way (set in main() before loading); the
// module's formats are its own and leave the host's alone.
const QString kHostDateFormat = QStringLiteral("yyyy-MM-dd");

TEST_F(ExportsTest, LoadingAndSyncingLeaveTheHostsFormatsAlone)
{
    s_dbSync(nullptr, m_session->handle(), nullptr);
    EXPECT_EQ(db::FormatSettings::current().shortDateFormat, kHostDateFormat);
    EXPECT_EQ(db::FormatSettings::current().decimalSeparator, QLatin1Char(','));
}

// Worked through: n_value gives the order USER NAME (1), LANGUAGE (2), A (3), NULO (4).
// "*BDE*A*BDE*" loses both markers and becomes A, and a null value becomes "NULO=". "X*BDE*" has
// the lowest n_value but does not start with the marker, so it is neither read nor deleted.
TEST_F(ExportsTest, HandOverIsReadInOrderCleanedAndDeleted)
{
    write({{"*BDE*LANGUAGE", "2", 2},
           {"*BDE*USER NAME", "u", 1},
           {"*BDE*A*BDE*", "x", 3},
           {"*BDE*NULO", QVariant(), 4},
           {"X*BDE*", "y", 0}});
    s_dbSync(nullptr, m_session->handle(), nullptr);

    EXPECT_EQ(database().handle(), m_session->handle());
    EXPECT_EQ(database().params(), QStringList({"USER NAME=u", "LANGUAGE=2", "A=x", "NULO="}));
    EXPECT_EQ(sessionRowNames(), QStringList{"X*BDE*"}) << "only prefixed rows are deleted";
    EXPECT_EQ(takeTrace("language"), QStringList{"language 2"});
}

TEST_F(ExportsTest, LanguageFromTheHandOver)
{
    struct Case
    {
        QVariant value; // invalid: no LANGUAGE row
        QString expected;
    };
    // A missing, empty or non-numeric value falls back to 1. Numbers pass through without a range
    // check, as 7 shows.
    const Case cases[] = {{QVariant(), "language 1"}, {"abc", "language 1"}, {"3", "language 3"},
                          {"2", "language 2"},        {"", "language 1"},    {"7", "language 7"}};
    for (const Case &c : cases) {
        // Written in every round so the hand-over is never empty, even when there is no LANGUAGE
        // row. Each DBSync deletes the rows it read, so rounds do not mix.
        write({{"*BDE*USER NAME", "u", 1}});
        if (c.value.isValid())
            write({{"*BDE*LANGUAGE", c.value, 2}});
        s_dbSync(nullptr, m_session->handle(), nullptr);
        EXPECT_EQ(takeTrace("language"), QStringList{c.expected})
            << c.value.toString().toStdString();
    }
}

TEST_F(ExportsTest, EmptyHandOverLeavesAWorkingConnection)
{
    s_dbSync(nullptr, m_session->handle(), nullptr);
    // An empty hand-over also clears the parameters the module had before; nothing set at load
    // time is kept.
    EXPECT_TRUE(database().params().isEmpty());
    EXPECT_EQ(takeTrace("language"), QStringList{"language 1"});
    db::Query query;
    query.setSqlText(QStringLiteral("select user as U from dual"));
    query.open();
    EXPECT_EQ(query.field(0).asString(), QLatin1String(ModuleTestDatabase::kUser));
}

TEST_F(ExportsTest, SecondDBSyncReadsWhatTheHostWroteSince)
{
    write({{"*BDE*LANGUAGE", "3", 1}, {"*BDE*DEFAULT COMPANY", "2", 2}});
    s_dbSync(nullptr, m_session->handle(), nullptr);
    EXPECT_EQ(database().params(), QStringList({"LANGUAGE=3", "DEFAULT COMPANY=2"}));

    // Each DBSync replaces the list instead of merging into it. LANGUAGE=3 from the first call is
    // gone after the second, so the language goes back to 1.
    write({{"*BDE*USER NAME", "outro", 1}});
    s_dbSync(nullptr, m_session->handle(), nullptr);
    EXPECT_EQ(database().handle(), m_session->handle());
    EXPECT_EQ(database().params(), QStringList({"USER NAME=outro"}));
    EXPECT_EQ(takeTrace("language"), QStringList({"language 3", "language 1"}));
}

TEST_F(ExportsTest, DatabaseErrorsPropagateToTheHost)
{
    // A session whose database has no session table.
    QTemporaryDir dir;
    auto bare = db::Session::createAsOwner(dir.filePath(QStringLiteral("vazio.db")));
    // The exception crosses the library boundary as a C++ type, so host and module must agree on
    // what db::DbError is.
    EXPECT_THROW(s_dbSync(nullptr, bare->handle(), nullptr), db::DbError);
    // The handle is adopted before the table is read, so a failed read leaves the module on the
    // bare session. It has to be moved off before bare is destroyed at the end of the test.
    EXPECT_EQ(database().handle(), bare->handle()) << "the adopted handle is kept";
    // Back on a good session.
    s_dbSync(nullptr, m_session->handle(), nullptr);
    database().adoptHandle(nullptr);
}

TEST_F(ExportsTest, ReportFormModalForAnyNonZeroByte)
{
    s_dbSync(nullptr, m_session->handle(), nullptr);
    // The flag is a byte, not a bool: 1, 2 and 255 must all count as modal.
    const unsigned char flags[] = {1, 2, 255};
    for (unsigned char flag : flags) {
        // A new watcher for each round, so seen() starts empty and holds only this call's window.
        ModalWatcher closer;
        s_openReport(nullptr, flag);
        EXPECT_EQ(closer.seen(), QStringList{"F_RExpedicao"}) << int(flag);
    }
    EXPECT_EQ(takeTrace("show").size(), 3);
}

TEST_F(ExportsTest, ClockADayOffBlocksOnlyTheModalForm)
{
    s_dbSync(nullptr, m_session->handle(), nullptr);
    // 86400 seconds put the clocks a full day apart.
    qputenv("KORVA_MODULE_CLOCK_SKEW_SECONDS", "86400");
    {
        ModalWatcher closer;
        s_openReport(nullptr, 1);
        // The warning is itself a modal box, so the watcher records its text; the form's name is
        // missing because the form was never shown.
        EXPECT_EQ(closer.seen(), QStringList{kClockWarning});
    }
    {
        ModalWatcher closer;
        s_openReport(nullptr, 0);
        EXPECT_TRUE(closer.seen().isEmpty());
    }
    // The variable belongs to the whole process; left in place it would affect the tests that
    // follow.
    qunsetenv("KORVA_MODULE_CLOCK_SKEW_SECONDS");
    int open = 0;
    // The non-modal call returned with its form still open. The module shares this process's
    // QApplication, so the form can be found among the top-level windows.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String("F_RExpedicao") && window->isVisible()) {
            ++open;
            window->close(); // hidden, kept until unload
        }
    }
    EXPECT_EQ(open, 1);
    // Two calls but one line: the refused modal form leaves no "show" entry.
    EXPECT_EQ(takeTrace("show"), QStringList{"show F_RExpedicao"});
    database().adoptHandle(nullptr);
}

// Last: nothing may be called after LibExit.
TEST_F(ExportsTest, LibExitReleasesInCreationOrder)
{
    s_libExit();
    // Six instances and then the finalize line, matching the six "create" lines that main()
    // requires at load.
    EXPECT_EQ(takeTrace("").filter(QRegularExpression("^(release|finalize)")),
              QStringList({"release F_PesquisaGlobal", "release F_PesquisaGlobal2",
                           "release F_PesquisaGlobal5", "release F_PesquisaGlobal5Report",
                           "release F_Erro", "release DataModule_Library", "finalize"}));
    // With the database gone from the registry, TearDown finds nothing and skips its cleanup.
    EXPECT_EQ(db::Database::find(QStringLiteral("Data_Base")), nullptr);
}

// A host without Qt: the module brings its own application object; unloading
// without LibExit is reported on standard error.
QString runProbe(const QStringList &arguments, const QProcessEnvironment &env, QString *errors)
{
    // A separate process is needed because this one already has the module loaded with its own
    // QApplication. Standard error is read before the exit checks so that a failure can print it.
    QProcess probe;
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(KORVA_UNLOAD_PROBE),
                QStringList{QStringLiteral(KORVA_EXPEDICAO_LIBRARY)} + arguments);
    EXPECT_TRUE(probe.waitForFinished(30000));
    *errors = QString::fromUtf8(probe.readAllStandardError());
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit) << errors->toStdString();
    EXPECT_EQ(probe.exitCode(), 0) << errors->toStdString();
    return QString::fromUtf8(probe.readAllStandardOutput());
}

TEST(UnloadTest, MissingLibExitIsReportedAtUnload)
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Runs both ways, so the report must appear without LibExit and must be absent with it.
    for (bool callLibExit : {false, true}) {
        QString errors;
        const QString out = runProbe(
            callLibExit ? QStringList{QStringLiteral("libexit")} : QStringList{}, env, &errors);
        EXPECT_TRUE(out.contains(QStringLiteral("probe: done")));
        EXPECT_EQ(errors.contains(QStringLiteral("without LibExit")), !callLibExit)
            << errors.toStdString();
    }
}

// Before any DBSync the module connects by itself from the deployment
// settings; without usable settings the error reaches the host.
TEST(UnloadTest, ReportBeforeDBSyncConnectsByItself)
{
    ModuleTestDatabase database;
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // This file does not exist, so the settings can come only from the variables below.
    env.insert(QStringLiteral("KORVA_EXPEDICAO_CONF"), dir.filePath(QStringLiteral("none.conf")));
    env.insert(QStringLiteral("KORVA_MODULE_TRACE"), dir.filePath(QStringLiteral("trace.txt")));
    env.insert(QStringLiteral("KORVA_EXPEDICAO_SERVER"), database.file());
    env.insert(QStringLiteral("KORVA_EXPEDICAO_USER"), QLatin1String(ModuleTestDatabase::kUser));
    env.insert(QStringLiteral("KORVA_EXPEDICAO_PASSWORD"), database.password());
    env.insert(QStringLiteral("KORVA_EXPEDICAO_ROLE_PASSWORD"), database.rolePassword());
    QString errors;
    QString out = runProbe({QStringLiteral("report"), QStringLiteral("libexit")}, env, &errors);
    EXPECT_TRUE(out.contains(QStringLiteral("probe: report opened"))) << out.toStdString();
    QFile trace(dir.filePath(QStringLiteral("trace.txt")));
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
    EXPECT_TRUE(trace.readAll().contains("show F_RExpedicao"));

    // Only the role password changes. The probe prints the error and still ends with code 0, which
    // runProbe requires.
    env.insert(QStringLiteral("KORVA_EXPEDICAO_ROLE_PASSWORD"), QStringLiteral("ERRADA1"));
    out = runProbe({QStringLiteral("report"), QStringLiteral("libexit")}, env, &errors);
    EXPECT_TRUE(out.contains(QStringLiteral("probe: error: ORA-01979"))) << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("ERRADA1")));
}

} // namespace

int main(int argc, char **argv)
{
    // Must be set before QApplication is built, which picks the platform plugin; offscreen needs
    // no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    QTemporaryDir traceDir;
    s_traceDir = &traceDir;
    // The module already writes "create" lines while it is being loaded, so the trace path has to
    // be set before dlopen.
    qputenv("KORVA_MODULE_TRACE", tracePath().toUtf8());

    db::FormatSettings::current().shortDateFormat = kHostDateFormat;
    // RTLD_NOW makes an unresolved symbol fail here rather than in the middle of a test.
    // RTLD_LOCAL keeps the module's symbols out of global lookup, so the exports are reached
    // through dlsym.
    void *library = dlopen(KORVA_EXPEDICAO_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "cannot load the module: %s\n", dlerror());
        return 1;
    }
    s_dbSync = reinterpret_cast<korva_DBSync_fn>(dlsym(library, "DBSync"));
    s_openReport = reinterpret_cast<korva_Ex_F_RExpedicao_fn>(dlsym(library, "Ex_F_RExpedicao"));
    s_libExit = reinterpret_cast<korva_LibExit_fn>(dlsym(library, "LibExit"));
    if (!s_dbSync || !s_openReport || !s_libExit) {
        std::fprintf(stderr, "the module lacks an export\n");
        return 1;
    }
    // Also empties the trace, so the load-time lines do not reach the first test.
    const QStringList created = takeTrace("create");
    if (created.size() != 6) {
        std::fprintf(stderr, "load-time creation: %s\n", qPrintable(created.join(", ")));
        return 1;
    }
    const int result = RUN_ALL_TESTS();
    // Unloads while app and traceDir are still alive, since both are destroyed only when main()
    // returns.
    dlclose(library);
    return result;
}
