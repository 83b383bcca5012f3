// The four programs end with one table of exit codes, which each --help
// prints: each program's documented failures are run here as a user runs
// them, and the code checked.

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Goes into the password files, from which the demo database is created and later logged in to, so
// both sides agree on it.
const QString kPassword = QStringLiteral("Demo1234");

// What one finished process left behind. The initial -1 lies outside the programs' own codes, 0 to
// 3, so it cannot pass for an expected one.
struct ProgramRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs a program to its end with the given standard input and returns its exit code and both
// output streams, decoded as UTF-8. A program that is still running after two minutes fails the
// test.
ProgramRun runProgram(const QString &program, const QStringList &arguments,
                      const QByteArray &input = {})
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Lets the programs with windows run on a machine without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    // QProcess buffers the input until the process has started. Closing the channel afterwards
    // gives the program an end of input, so one that reads statements from there does not wait for
    // more.
    process.write(input);
    process.closeWriteChannel();
    // An EXPECT, because the fatal ASSERT macros cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(process.waitForFinished(120000)) << program.toStdString();
    ProgramRun run;
    // A crash has no meaningful exit code and is reported as -1.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Runs the real programs against one demo database in a temporary directory. The database is
// created once for the suite and shared by its tests, so a case must not damage it for those that
// follow.
class ProgramStartTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The directory must exist first, since file() builds paths from it, and the password file
        // must be written before the generator reads it.
        s_dir = new QTemporaryDir;
        writePrivate(file(QStringLiteral("senha")), kPassword.toUtf8() + '\n');
        writePrivate(file(QStringLiteral("errada")), "NotThePassword1\n");
        // Holds the correct password; only the permissions set next differ, so a refusal of this
        // file can come from nothing else.
        writePrivate(file(QStringLiteral("aberta")), kPassword.toUtf8() + '\n');
        QFile::setPermissions(file(QStringLiteral("aberta")), QFileDevice::ReadOwner |
                                                                  QFileDevice::WriteOwner |
                                                                  QFileDevice::ReadOther);
        // Building the database is itself the first check of the generator: without exit code 0
        // the other cases have nothing to log in to.
        const ProgramRun demo =
            runProgram(QStringLiteral(KORVA_DEMODB),
                       {database(), QStringLiteral("--boxes"), QStringLiteral("20"),
                        QStringLiteral("--password-file"), file(QStringLiteral("senha"))});
        ASSERT_EQ(demo.exitCode, 0) << demo.err.toStdString();
    }
    static void TearDownTestSuite()
    {
        // Deleting the object also removes the directory, with the database and the password files
        // in it.
        delete s_dir;
        s_dir = nullptr;
    }
    // The permissions are narrowed after the file is created but before the text is written, so
    // the password does not lie in a file open to others. The assertion on opening leaves only
    // this helper, not its caller.
    static void writePrivate(const QString &path, const QByteArray &text)
    {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        out.write(text);
    }
    static QString file(const QString &name) { return s_dir->filePath(name); }
    static QString database() { return file(QStringLiteral("demo.db")); }
    // The options that log in as DEMO. A test chooses the password by the name of its file:
    // "senha" holds the right one, "errada" a wrong one.
    static QStringList login(const QString &passwordFile = QStringLiteral("senha"))
    {
        return {QStringLiteral("--db"),
                database(),
                QStringLiteral("--user"),
                QStringLiteral("DEMO"),
                QStringLiteral("--password-file"),
                file(passwordFile)};
    }

    // A pointer, so that the directory is made in the suite's set-up and removed in its tear-down
    // rather than with the program's static objects.
    static inline QTemporaryDir *s_dir = nullptr;
};

TEST_F(ProgramStartTest, EveryHelpPrintsTheOneTableOfExitCodes)
{
    for (const char *program : {KORVA_EXPEDICAO, KORVA_HOST, KORVA_SQL, KORVA_DEMODB}) {
        SCOPED_TRACE(program);
        const ProgramRun help = runProgram(QString::fromUtf8(program), {QStringLiteral("--help")});
        EXPECT_EQ(help.exitCode, 0);
        // The lines are compared with their leading blanks and line end, so a program that words
        // or indents its table differently fails. The table must be on standard output, as help
        // that was asked for.
        for (const char *line : {"  0  done\n", "  1  failure: a database, login or file error\n",
                                 "  2  a stop, or nothing to do\n", "  3  bad command line\n"})
            EXPECT_TRUE(help.out.contains(QString::fromUtf8(line))) << help.out.toStdString();
    }
    // The demo generator says where the passwords go.
    EXPECT_TRUE(runProgram(QStringLiteral(KORVA_DEMODB), {QStringLiteral("--help")})
                    .out.contains(QStringLiteral("FILE.credentials")));
}

// Runs the cases in order against the shared database. The order gives one more check: the attempt
// to write a report over the database comes before the korva-sql query, which can succeed only if
// the file was left intact.
TEST_F(ProgramStartTest, EachDocumentedFailureEndsWithItsCode)
{
    const QString expedicao = QStringLiteral(KORVA_EXPEDICAO);
    const QString host = QStringLiteral(KORVA_HOST);
    const QString sql = QStringLiteral(KORVA_SQL);
    const QString demodb = QStringLiteral(KORVA_DEMODB);
    // Several cases name this same output file. The case that cannot write uses a path inside a
    // directory that does not exist instead.
    const QString pdf = file(QStringLiteral("r.pdf"));
    const QStringList quit{QStringLiteral("--quit-after-ms"), QStringLiteral("0")};
    // A valid statement, also given to the cases with a wrong password or a bad option, so that
    // their failure cannot come from the SQL.
    const QString count = QStringLiteral("SELECT COUNT(*) N FROM KORVA_FIS.EMPRESA");
    // One row per run. The two plant unit cases use an emoji, which is one character but two
    // UTF-16 units: two of them make 4 units and must still fit the limit of 3 characters, while
    // four exceed it. A check on QString::size() would refuse both.
    const struct
    {
        const char *name;
        QString program;
        QStringList arguments;
        // Given to the program's standard input. The case without a statement sends just a line
        // end, which must count as nothing to run (2), not as a bad command line (3).
        QByteArray input;
        // A report without rows and a refused form check both end with 2, while an option out of
        // range ends with 3 even when the login is right.
        int exitCode;
        // Where this is empty, only the exit code is checked, since every string contains an empty
        // one.
        QString message; // a part of standard error
    } cases[] = {
        {"korva-expedicao: a report",
         expedicao,
         login() + QStringList{"--load-list", "1", "--pdf", pdf},
         {},
         0,
         {}},
        {"korva-expedicao: a wrong password",
         expedicao,
         login(QStringLiteral("errada")) + QStringList{"--load-list", "1", "--pdf", pdf},
         {},
         1,
         QStringLiteral("cannot log in as DEMO")},
        {"korva-expedicao: a file that cannot be written",
         expedicao,
         login() + QStringList{"--load-list", "1", "--pdf", file("falta/r.pdf")},
         {},
         1,
         QStringLiteral("No such file or directory")},
        {"korva-expedicao: an empty result",
         expedicao,
         login() + QStringList{"--load-list", "999999", "--pdf", pdf},
         {},
         2,
         {}},
        {"korva-expedicao: a check of the form",
         expedicao,
         login() + QStringList{"--pdf", pdf},
         {},
         2,
         QStringLiteral("É Necessário escolher uma das opções!!!")},
        {"korva-expedicao: an unknown option",
         expedicao,
         login() + QStringList{"--bogus"},
         {},
         3,
         QStringLiteral("unknown option --bogus")},
        {"korva-expedicao: a language out of range",
         expedicao,
         login() + QStringList{"--language", "10", "--explain"},
         {},
         3,
         QStringLiteral("--language takes 1, 2 or 3")},
        {"korva-expedicao: two characters of a plant unit",
         expedicao,
         login() + QStringList{"--unit", "😀😀", "--explain"},
         {},
         0,
         {}},
        {"korva-expedicao: four characters of a plant unit",
         expedicao,
         login() + QStringList{"--unit", "😀😀😀😀", "--explain"},
         {},
         3,
         QStringLiteral("--unit takes at most 3 characters")},
        {"korva-expedicao: the report over the database",
         expedicao,
         login() + QStringList{"--load-list", "1", "--pdf", database()},
         {},
         3,
         QStringLiteral("it is the database")},
        {"korva-host: a wrong password",
         host,
         login(QStringLiteral("errada")) + quit,
         {},
         1,
         QStringLiteral("ORA-01017")},
        {"korva-host: an unknown option",
         host,
         QStringList{"--bogus"},
         {},
         3,
         QStringLiteral("Unknown option 'bogus'")},
        {"korva-host: a language out of range",
         host,
         QStringList{"--language", "10"},
         {},
         3,
         QStringLiteral("--language takes a whole number from 1 to 3")},
        {"korva-sql: a query", sql, login() + QStringList{count}, {}, 0, {}},
        {"korva-sql: a wrong password",
         sql,
         login(QStringLiteral("errada")) + QStringList{count},
         {},
         1,
         QStringLiteral("cannot log on as DEMO")},
        {"korva-sql: a failing statement",
         sql,
         login() + QStringList{"SELECT * FROM NADA"},
         {},
         1,
         QStringLiteral("ORA-00942")},
        {"korva-sql: no statement", sql, login(), "\n", 2, QStringLiteral("no statement to run")},
        {"korva-sql: no --user",
         sql,
         QStringList{"--db", database(), count},
         {},
         3,
         QStringLiteral("usage:")},
        {"korva-sql: a bind without a value",
         sql,
         login() + QStringList{"--bind", "X", count},
         {},
         3,
         {}},
        {"korva-demodb: a database that exists",
         demodb,
         QStringList{database()},
         {},
         2,
         QStringLiteral("already exists")},
        {"korva-demodb: a password file others may read",
         demodb,
         QStringList{file("nova.db"), "--password-file", file("aberta")},
         {},
         1,
         QStringLiteral("may be read or changed by other users")},
        {"korva-demodb: no file", demodb, QStringList{}, {}, 3, QStringLiteral("usage:")},
        {"korva-demodb: boxes out of range",
         demodb,
         QStringList{file("nova.db"), "--boxes", "0"},
         {},
         3,
         QStringLiteral("--boxes takes")},
        {"korva-demodb: an unknown option",
         demodb,
         QStringList{file("nova.db"), "--bogus"},
         {},
         3,
         QStringLiteral("Unknown option 'bogus'")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = runProgram(c.program, c.arguments, c.input);
        // Not fatal, so one wrong code does not hide the results of the remaining cases; the
        // program's error text is shown with it.
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
    }
    // Three of the korva-demodb cases name this file and are refused. A refused run must not leave
    // a database behind.
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("nova.db"))));
}

} // namespace
