/*
 * Runs the command-line tools korva-sql and the demo database maker as child processes and checks
 * their exit codes, standard output and standard error. runTool() starts a program, feeds it input
 * and gathers a Result; sql() builds on it with the DEMO login and sends the password ahead of any
 * script on the same stream. The password tests call runTool() directly, since each one supplies
 * the password in its own way. The last test makes a database with one tool and reads it with the
 * other, through the credentials file the first one wrote.
 */
#include "DemoDatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

using korva::hostdb::test::DemoDatabase;

namespace {

struct Result
{
    // Stays -1 when the program could not be started, so a missing binary never looks like a
    // success.
    int exitCode = -1;
    QString out;
    QString err;
};

// Both output channels are decoded as UTF-8 and kept apart, so that a test can tell results from
// messages. An empty input means that nothing is written before standard input is closed.
Result runTool(const QString &program, const QStringList &arguments, const QByteArray &input = {})
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted())
        return {};
    if (!input.isEmpty())
        process.write(input);
    // Sends end of file once the pending input is written; a tool that reads to the end of its
    // input would otherwise keep waiting.
    process.closeWriteChannel();
    process.waitForFinished(60000);
    Result result;
    // exitCode() has a meaning only after a normal exit, so a crash is reported as -1.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

// korva-sql as DEMO, the password on the first line of standard input.
Result sql(const QStringList &extra, const QByteArray &input = {},
           const QString &password = DemoDatabase::password())
{
    QStringList arguments = {QStringLiteral("--db"),
                             DemoDatabase::file(),
                             QStringLiteral("--user"),
                             QStringLiteral("DEMO"),
                             QStringLiteral("--password-file"),
                             QStringLiteral("-")};
    // The line break ends the password, so input begins on the second line of the stream.
    return runTool(QStringLiteral(KORVA_SQL_BINARY), arguments + extra,
                   password.toUtf8() + '\n' + input);
}

// A file in a fresh folder with the given text and permissions.
QString writeFile(const QString &name, const QByteArray &text, QFileDevice::Permissions permissions)
{
    const QString path = DemoDatabase::scratchPath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(text);
    file.close();
    // Set explicitly, so that the umask of the test run does not decide who may read the file.
    QFile::setPermissions(path, permissions);
    return path;
}

TEST(KorvaSql, CsvHasAHeaderQuotedTextAndDayMonthYearDates)
{
    // The bind E=2 picks one company. The literal holds a comma, quotes and an accented letter:
    // Silva, "Zé" has to come out enclosed in quotes with the inner ones doubled, while the
    // company's name and the date need none.
    const Result result =
        sql({QStringLiteral("--csv"), QStringLiteral("--bind"), QStringLiteral("E=2"),
             QStringLiteral("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL, 'Silva, \"Zé\"' NOME, "
                            "TO_DATE('05/11/2026 14:30:00', 'DD/MM/YYYY HH24:MI:SS') QUANDO "
                            "FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :E")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, QStringLiteral("CODIGO_EMPRESA,RAZAO_SOCIAL,NOME,QUANDO\n"
                                         "2,Korva Alimentos S.A.,\"Silva, \"\"Zé\"\"\","
                                         "05/11/2026 14:30:00\n"));
}

TEST(KorvaSql, AlignedOutputShowsHeaderRuleAndRowCount)
{
    const Result result = sql({QStringLiteral(
        "SELECT CODIGO_EMPRESA, UF FROM KORVA_FIS.EMPRESA ORDER BY CODIGO_EMPRESA")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QStringList lines = result.out.split(QLatin1Char('\n'));
    // Heading, rule and three rows make at least five lines, which the at() calls rely on.
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines.at(0), QStringLiteral("CODIGO_EMPRESA UF"));
    EXPECT_EQ(lines.at(1), QStringLiteral("-------------- --"));
    // The column is as wide as its 14-character heading, so the number 1 is right-aligned behind
    // 13 blanks.
    EXPECT_EQ(lines.at(2), QStringLiteral("             1 MS"));
    EXPECT_TRUE(result.out.contains(QStringLiteral("3 rows selected.")));
}

TEST(KorvaSql, StandardInputRunsEachSlashEndedStatementInOneSession)
{
    // The first statement sets company 3 and the second reads it back, which works only if both
    // share a session. The last one spans two lines and has a semicolon before its slash, and must
    // still run once.
    const QByteArray script = "BEGIN KORVA.PKG_KORVA.SET_EMPRESA(3); END;\n"
                              "/\n"
                              "SELECT KORVA.PKG_KORVA.GET_EMPRESA EMPRESA FROM DUAL\n"
                              "/\n"
                              "SELECT 'fim' TEXTO\n"
                              "  FROM DUAL;\n"
                              "/\n";
    const Result result = sql({QStringLiteral("--csv")}, script);
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // The block adds no output of its own; each query prints its heading and its row.
    EXPECT_EQ(result.out, QStringLiteral("EMPRESA\n3\nTEXTO\nfim\n"));
}

// Three kinds of failure: a refused login, a table that does not exist and a bind variable left
// without a value.
TEST(KorvaSql, FailuresExitNonZeroWithAMessageOnStandardError)
{
    const Result wrongPassword =
        sql({QStringLiteral("SELECT 1 FROM DUAL")}, {}, QStringLiteral("SenhaErrada1"));
    EXPECT_NE(wrongPassword.exitCode, 0);
    EXPECT_TRUE(wrongPassword.out.isEmpty());
    EXPECT_FALSE(wrongPassword.err.isEmpty());
    // The message must not repeat the password that was tried.
    EXPECT_FALSE(wrongPassword.err.contains(QStringLiteral("SenhaErrada1")));

    const Result badStatement = sql({QStringLiteral("SELECT * FROM KORVA_VEN.NADA")});
    EXPECT_NE(badStatement.exitCode, 0);
    EXPECT_TRUE(badStatement.err.contains(QStringLiteral("korva-sql:")))
        << badStatement.err.toStdString();

    // No --bind is given for :E, and the message has to name it so that the user knows which value
    // to add.
    const Result missingBind =
        sql({QStringLiteral("SELECT * FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :E")});
    EXPECT_NE(missingBind.exitCode, 0);
    EXPECT_TRUE(missingBind.err.contains(QStringLiteral(":E"))) << missingBind.err.toStdString();
}

TEST(KorvaSql, PasswordsComeFromPrivateFilesOnly)
{
    // The same as mode 600, which the refusal further down asks for.
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // Holds no password option, so that each case below can add its own.
    const QStringList login = {QStringLiteral("--db"), DemoDatabase::file(),
                               QStringLiteral("--user"), QStringLiteral("DEMO")};
    const QString query = QStringLiteral("SELECT 'ok' R FROM DUAL");

    // On the command line: not an option any more.
    const Result inline_ =
        runTool(QStringLiteral(KORVA_SQL_BINARY),
                login + QStringList{QStringLiteral("--password"), DemoDatabase::password(), query});
    EXPECT_NE(inline_.exitCode, 0);
    EXPECT_TRUE(inline_.out.isEmpty());

    // A private file, its first line or its password= line; /dev/stdin too.
    const QString plain =
        writeFile(QStringLiteral("plain.pw"), DemoDatabase::password().toUtf8() + "\n", ownerOnly);
    // Here the password is on the third line, so the tool has to find password= rather than take
    // the first line as it does for plain.pw.
    const QString credentials = writeFile(
        QStringLiteral("demo.credentials"),
        "# comment\nusers=DEMO\npassword=" + DemoDatabase::password().toUtf8() + "\n", ownerOnly);
    for (const QString &file : {plain, credentials}) {
        const Result ok = runTool(QStringLiteral(KORVA_SQL_BINARY),
                                  login + QStringList{QStringLiteral("--password-file"), file,
                                                      QStringLiteral("--csv"), query});
        EXPECT_EQ(ok.out, QStringLiteral("R\nok\n")) << ok.err.toStdString();
    }
    // Standard input named as a path this time, where sql() uses "-".
    const Result devStdin =
        runTool(QStringLiteral(KORVA_SQL_BINARY),
                login + QStringList{QStringLiteral("--password-file"), QStringLiteral("/dev/stdin"),
                                    QStringLiteral("--csv"), query},
                DemoDatabase::password().toUtf8() + "\n");
    EXPECT_EQ(devStdin.out, QStringLiteral("R\nok\n")) << devStdin.err.toStdString();

    // A file others may read is refused with the way to fix it.
    const QString shared =
        writeFile(QStringLiteral("shared.pw"), DemoDatabase::password().toUtf8() + "\n",
                  ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    const Result refused =
        runTool(QStringLiteral(KORVA_SQL_BINARY),
                login + QStringList{QStringLiteral("--password-file"), shared, query});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("chmod 600"))) << refused.err.toStdString();
    EXPECT_FALSE(refused.err.contains(DemoDatabase::password()));

    // An empty password is an error, not a reason to try the comment line.
    const QString empty = writeFile(QStringLiteral("empty.credentials"),
                                    "# Demo database credentials.\npassword=\n", ownerOnly);
    const Result noPassword =
        runTool(QStringLiteral(KORVA_SQL_BINARY),
                login + QStringList{QStringLiteral("--password-file"), empty, query});
    EXPECT_EQ(noPassword.exitCode, 1);
    EXPECT_TRUE(noPassword.err.contains(QStringLiteral("empty password")))
        << noPassword.err.toStdString();
    // ORA-01017 is Oracle's code for a refused login; seeing it would mean that the tool had gone
    // on to log in with something.
    EXPECT_FALSE(noPassword.err.contains(QStringLiteral("ORA-01017")));

    // No file and no terminal: the prompt cannot be shown, which is said.
    const Result noTerminal =
        runTool(QStringLiteral("setsid"),
                QStringList{QStringLiteral("--wait"), QStringLiteral(KORVA_SQL_BINARY)} + login +
                    QStringList{query});
    // setsid starts the tool in a new session, which has no controlling terminal, and with --wait
    // passes on the tool's own exit code.
    EXPECT_NE(noTerminal.exitCode, 0);
    EXPECT_TRUE(noTerminal.err.contains(QStringLiteral("--password-file")))
        << noTerminal.err.toStdString();
}

TEST(KorvaDemodb, WritesPrivateCredentialsAndNeverPrintsThem)
{
    const QString file = DemoDatabase::scratchPath(QStringLiteral("tool.db"));
    const Result created = runTool(QStringLiteral(KORVA_DEMODB_BINARY),
                                   {file, QStringLiteral("--boxes"), QStringLiteral("40")});
    ASSERT_EQ(created.exitCode, 0) << created.err.toStdString();

    // The tool puts the credentials next to the database, under its name plus this ending.
    const QString credentials = file + QStringLiteral(".credentials");
    ASSERT_TRUE(QFile::exists(credentials));
    // Masks the read and write bits of group and others; the result must be empty, whatever the
    // owner's bits are.
    EXPECT_EQ(QFileInfo(credentials).permissions() &
                  (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                   QFileDevice::WriteOther),
              QFileDevice::Permissions());
    QFile text(credentials);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    const QString content = QString::fromUtf8(text.readAll());
    // Takes what follows the first line starting with password= up to the next line break:
    // "users=DEMO\npassword=abc\n" gives abc. The leading line break in the separator keeps it
    // from matching in the middle of a line.
    const QString password =
        content.section(QStringLiteral("\npassword="), 1).section(QLatin1Char('\n'), 0, 0);
    // Stops here when no password was found, since the checks below search the output for this
    // text.
    ASSERT_FALSE(password.isEmpty());
    EXPECT_FALSE(created.out.contains(password));
    EXPECT_FALSE(created.err.contains(password));

    // Uses the credentials file exactly as written, for another of the demo users. The 40 boxes
    // asked for above must show up as 40 rows.
    const Result count =
        runTool(QStringLiteral(KORVA_SQL_BINARY),
                {QStringLiteral("--db"), file, QStringLiteral("--user"), QStringLiteral("REGIONAL"),
                 QStringLiteral("--password-file"), credentials, QStringLiteral("--csv"),
                 QStringLiteral("SELECT COUNT(*) N FROM KORVA_VEN.ITEM_PEDIDO_LOTE")});
    EXPECT_EQ(count.out, QStringLiteral("N\n40\n")) << count.err.toStdString();

    const Result again = runTool(QStringLiteral(KORVA_DEMODB_BINARY), {file});
    EXPECT_NE(again.exitCode, 0) << "an existing database is never overwritten";
}

} // namespace
