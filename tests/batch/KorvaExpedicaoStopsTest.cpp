// Where korva-expedicao stops (the shared run, then the program), how its
// files are replaced, and the slaughter summary of one company.

#include "KorvaExpedicaoFixture.h"

#include "dispatch/DispatchRun.h"

#include <QSet>
#include <sys/resource.h>
#include <sys/stat.h>

namespace korva::dispatch {
namespace {

// Two kinds of test share the fixture's demo database. Some drive DispatchRun inside the test
// process through the fixture's DEMO session, calling check(), then compose(), before they read
// filters or open the slaughter summary; the others start the real program and judge its exit
// code, its two output streams and the files it leaves. The folder is shared by the whole suite,
// so each test that writes uses its own file names, and leftOver() searches by a part of them.
const QString kNoData = QStringLiteral("Não há nada para Imprimir ou Usuário sem permissões!");

// The files of the test folder whose name holds part, hidden ones included.
QStringList leftOver(const QString &folder, const QString &part)
{
    // The wildcard on both sides also finds a temporary name that puts something before or after
    // the target's name. System adds what Files alone leaves out, such as broken links and pipes.
    return QDir(folder).entryList({QStringLiteral("*%1*").arg(part)},
                                  QDir::Files | QDir::Hidden | QDir::System);
}

TEST_F(KorvaExpedicaoTest, TheSharedRunStopsOnAnEmptyResultAForbiddenCompanyAndNoItems)
{
    struct Case
    {
        const char *name;
        // Applied to fresh initialFilters(), where loadList is off and the company is 1, so a case
        // sets just what differs from that state.
        std::function<void(DispatchFilters &)> state;
        QString message;
        QString focus;
        RunStop::Kind kind;
    };
    const QList<Case> cases{
        {"load list 0: nothing matches",
         [](DispatchFilters &f) {
             f.loadList = true;
             f.loadListNumber = 0;
         },
         DispatchRun::noDataMessage(), QString(), RunStop::Kind::Information},
        {"a company that does not exist",
         [](DispatchFilters &f) {
             f.company = 7;
             f.loadList = true;
             f.loadListNumber = 1;
         },
         QStringLiteral("A empresa 7 não está entre as empresas que o usuário pode ver!"),
         QStringLiteral("DBLookupComboBox1"), RunStop::Kind::Information},
        {"a load list without dispatched items",
         [](DispatchFilters &f) {
             // Unlike load list 0, which ends as Information with the no-data message, a number
             // without items must end as an Error with a message of its own.
             f.loadList = true;
             f.loadListNumber = 999999;
         },
         noDispatchedItemsMessage(), QString(), RunStop::Kind::Error},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DispatchFilters f = initialFilters();
        c.state(f);
        DispatchRun run(f);
        // Declared outside the try block so that the summary can still be examined after the stop
        // has unwound execute().
        db::Query dispatchRows, summary;
        try {
            run.execute(dispatchRows, &summary);
            // Reached only when execute() returns normally; an exception of another type is not
            // caught here and fails the test by itself.
            ADD_FAILURE() << "the run did not stop";
        } catch (const RunStop &stop) {
            EXPECT_EQ(stop.message().toStdString(), c.message.toStdString());
            EXPECT_EQ(stop.focus(), c.focus);
            EXPECT_EQ(stop.kind(), c.kind);
        }
        EXPECT_FALSE(summary.isOpen()); // stopped before the slaughter summary
    }
}

TEST_F(KorvaExpedicaoTest, TheSyntheticRunHasNoBoxFilterAndItsHeaderSaysSo)
{
    DispatchFilters f = initialFilters();
    f.loadList = true;
    f.loadListNumber = 1;
    // The program refuses a box together with the synthetic report (exit 3, tested below), but the
    // shared run accepts the pair and drops the box filter.
    f.box = true;
    f.boxNumberText = QStringLiteral("123");
    f.type = DispatchFilters::ReportType::Synthetic;
    DispatchRun run(f);
    run.check();
    run.compose();
    EXPECT_FALSE(run.filters().box);
    EXPECT_TRUE(run.filters().boxNumberText.isEmpty());
    // Clearing the flag is not enough: a CAIXA bind left in the composition would still carry the
    // dropped filter to the statement.
    for (const auto &bind : run.composition().binds)
        EXPECT_NE(bind.first, QStringLiteral("CAIXA"));
}

TEST_F(KorvaExpedicaoTest, EveryStopOfTheProgramGivesItsExitCodeAndMessageAndNoFile)
{
    struct Case
    {
        const char *user;
        QStringList options;
        int exitCode;
        // Looked for anywhere in standard error, so a case may give just the part that matters, as
        // --client does by leaving out the range.
        QString message;
    };
    const QString target = path(QStringLiteral("parada-saida"));
    // Company 1 exists and DEMO may see it, yet EQUIPE gets the same wording for it as DEMO gets
    // for company 7: the message does not tell a hidden company from a missing one.
    const QList<Case> cases{
        // Where the form stops, before the slaughter summary: exit 2.
        {"SEMREGIAO", {"--load-list", "1"}, 2, kNoData},
        {"DEMO", {"--load-list", "0"}, 2, kNoData},
        {"DEMO",
         {"--company", "7", "--load-list", "1"},
         2,
         QStringLiteral("A empresa 7 não está entre as empresas que o usuário pode ver!")},
        {"EQUIPE",
         {"--company", "1", "--load-list", "1"},
         2,
         QStringLiteral("A empresa 1 não está entre as empresas que o usuário pode ver!")},
        // What the form never allows, and numbers no column holds: exit 3.
        {"DEMO",
         {"--load-list", "1", "--box", "123", "--synthetic"},
         3,
         QStringLiteral("--box cannot be used with --synthetic")},
        {"DEMO",
         {"--production-order", "5", "--synthetic"},
         3,
         QStringLiteral("--production-order cannot be used with --synthetic")},
        {"DEMO",
         {"--company", "99999999999", "--load-list", "1"},
         3,
         QStringLiteral("--company: 99999999999 is out of range (0 to 9999)")},
        {"DEMO",
         {"--load-list", "9007199254740993"},
         3,
         QStringLiteral("--load-list: 9007199254740993 is out of range (0 to 9999999999)")},
        {"DEMO", {"--client", "-1"}, 3, QStringLiteral("--client: -1 is out of range")},
        {"DEMO",
         {"--load-list", "1", "--unit", "0001"},
         3,
         QStringLiteral("--unit takes at most 3 characters")},
    };
    for (const Case &c : cases) {
        // Both outputs are tried because every stop has to come before either kind of file is
        // begun.
        for (const char *output : {"--pdf", "--xlsx"}) {
            SCOPED_TRACE((QString::fromLatin1(c.user) + QLatin1Char(' ') +
                          c.options.join(QLatin1Char(' ')) + QLatin1Char(' ') +
                          QString::fromLatin1(output))
                             .toStdString());
            const ProgramRun result =
                runAs(QString::fromLatin1(c.user), c.options + QStringList{output, target});
            EXPECT_EQ(result.exitCode, c.exitCode);
            // The range messages must repeat the digits as typed: 9007199254740993 is 2^53 + 1,
            // which a double would round to 9007199254740992.
            EXPECT_TRUE(result.err.contains(c.message)) << result.err.toStdString();
            EXPECT_TRUE(result.out.isEmpty()) << result.out.toStdString();
        }
    }
    for (const char *output : {"--pdf", "--xlsx"}) {
        // The null QString reaches the program as an empty argument, so the option does have a
        // value, but one that names no file.
        const ProgramRun empty = run({QStringLiteral("--load-list"), QStringLiteral("1"),
                                      QString::fromLatin1(output), QString()});
        EXPECT_EQ(empty.exitCode, 3);
        EXPECT_TRUE(empty.err.contains(QStringLiteral("%1 needs a file name").arg(output)))
            << empty.err.toStdString();
    }
    // Looked at once, after all the runs: whichever of them left a file with this name part fails
    // the test.
    const QStringList left = leftOver(s_dir->path(), QStringLiteral("parada"));
    EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char(' ')).toStdString();
}

TEST_F(KorvaExpedicaoTest, AWriteThatFailsKeepsTheOldReportAndExits1)
{
    // A file-size limit fails the writes as a full disk would.
    const QString target = path(QStringLiteral("cheio.pdf"));
    {
        // The inner block closes the file, so the old text is on disk before the program starts.
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the report of yesterday");
    }
    const ProgramRun result =
        runAs(QStringLiteral("DEMO"),
              {QStringLiteral("--load-list"), QStringLiteral("1"), QStringLiteral("--pdf"), target},
              passwordFile(), [] {
                  // Set in the child just before the program starts, so the test process keeps its
                  // own limit. Bytes up to 8192 can be written and the next write fails, which
                  // means the PDF must be larger than that for the test to work. Passing the limit
                  // also raises SIGXFSZ, whose default action kills the process; exit code 1 with
                  // a message requires that the program outlives it.
                  const rlimit limit{8192, 8192};
                  ::setrlimit(RLIMIT_FSIZE, &limit);
              });
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains(QStringLiteral("cannot write %1: File too large").arg(target)))
        << result.err.toStdString();
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("the report of yesterday"));
    const QStringList left = leftOver(s_dir->path(), QStringLiteral("cheio"));
    // The target is the only name left: the partial output is gone, and the old report was not
    // touched on the way.
    EXPECT_EQ(left, QStringList{QStringLiteral("cheio.pdf")});
}

TEST_F(KorvaExpedicaoTest, ReplacingKeepsPermissionsFollowsLinksAndWritesPipesInPlace)
{
    const QString target = path(QStringLiteral("privado.pdf"));
    const QString link = path(QStringLiteral("atalho.pdf"));
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    // A mode narrower than new files usually get, so that a replacement made with default
    // permissions shows up below.
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(target, link));
    const QStringList loadList{QStringLiteral("--load-list"), QStringLiteral("1")};

    const ProgramRun written = run(loadList + QStringList{QStringLiteral("--pdf"), link});
    ASSERT_EQ(written.exitCode, 0) << written.err.toStdString();
    // Renaming a new file onto the link's own name would turn the link into a regular file and
    // leave the target old.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    QFile pdf(target);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.readAll().startsWith("%PDF-"));
    struct stat status = {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &status), 0);
    // The mask removes the file type bits: a regular file's 0100600 becomes 0600.
    EXPECT_EQ(status.st_mode & 07777, 0600u);

    // Standard output is a pipe here: the PDF goes down it, the summary line
    // to standard error.
    const ProgramRun piped =
        run(loadList + QStringList{QStringLiteral("--pdf"), QStringLiteral("/dev/stdout")});
    ASSERT_EQ(piped.exitCode, 0) << piped.err.toStdString();
    EXPECT_TRUE(piped.out.startsWith(QStringLiteral("%PDF-")));
    // With the PDF's first and last markers at the two ends of the output, no summary line can
    // have slipped in before or after it.
    EXPECT_TRUE(piped.out.trimmed().endsWith(QStringLiteral("%%EOF")));
    EXPECT_TRUE(piped.err.contains(QRegularExpression(QStringLiteral("/dev/stdout: \\d+ pages"))))
        << piped.err.toStdString();
}

TEST_F(KorvaExpedicaoTest, TheSlaughterSummaryOfACompanyListsNoLotOfAnother)
{
    DispatchFilters f = initialFilters();
    // The reference query below has no date condition, so the period must be wide enough to
    // exclude no lot; only the company may narrow the summary.
    f.movement = true;
    f.movementFrom = QDateTime(QDate(1900, 1, 1), QTime(0, 0));
    f.movementTo = QDateTime(QDate(2100, 12, 31), QTime(23, 59, 59));
    DispatchRun run(f);
    run.check();
    run.compose();
    db::Query summary;
    // Needs check() and compose() first, but not the dispatch rows, which this test never opens.
    run.openSlaughterSummary(summary);
    // A lot line: production date, slaughter date, lot, origin.
    const auto line = [](db::Query &query) {
        QStringList values;
        for (const char *name : {"data_producao", "data_abate", "numero_lote", "origem"})
            values << query.fieldByName(QString::fromLatin1(name)).value().toString();
        return values.join(QLatin1Char('|'));
    };
    // Sets ignore order and repeats. The reference query also groups by data_validade, which is
    // not part of the key, so lots that differ only there count as one line.
    QSet<QString> listed;
    for (summary.first(); !summary.eof(); summary.next())
        listed << line(summary);

    const auto lines = [&line](const QString &condition) {
        db::Query query;
        // The aliases give the view's columns the names the summary uses, so the same line() reads
        // both results.
        query.setSql({QStringLiteral("SELECT v.data_impressa data_producao, "
                                     "v.data_abate_lote_entrada data_abate, v.numero_lote, "
                                     "v.origem FROM korva_ven.v_lote_abate_romaneio v WHERE ") +
                          condition,
                      QStringLiteral("GROUP BY v.data_impressa, v.data_abate_lote_entrada, "
                                     "v.numero_lote, v.origem, v.data_validade")});
        query.open();
        QSet<QString> found;
        for (query.first(); !query.eof(); query.next())
            found << line(query);
        return found;
    };
    const QSet<QString> own = lines(QStringLiteral("v.codigo_empresa = 1"));
    // A lot present in company 1 and in another gives the same key in both; without the
    // subtraction it would count as a foreign lot although the summary lists it rightly.
    const QSet<QString> othersOnly = lines(QStringLiteral("v.codigo_empresa <> 1")) - own;
    // If this set were empty, the last check would pass whatever the summary listed.
    ASSERT_FALSE(othersOnly.isEmpty()); // the demo data can show the fault
    EXPECT_EQ(listed, own);
    EXPECT_FALSE(listed.intersects(othersOnly));
}

} // namespace
} // namespace korva::dispatch
