// Times the lookup windows over a 100,000-row statement on the offscreen
// platform: opening (until the window shows its first rows), a search that
// leaves thousands of rows, a column-title sort, and the report lookup's
// opening (which searches once as it shows). The database is built in a
// temporary folder.
//
//   bench_lookup [--rows N] [--runs R]

#include "app/Application.h"
#include "db/Database.h"
#include "db/Session.h"
#include "forms/QueryTableModel.h"
#include "lookup/TF_PesquisaGlobal5.h"
#include "lookup/TF_PesquisaGlobal5Report.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace korva;

namespace {

// Acts on a dialog once it shows, then cancels it if still open.
void whenShown(QDialog *dialog, std::function<void()> action)
{
    // The timer is a child of the dialog, so it is freed with it even if the dialog never shows.
    auto *timer = new QTimer(dialog);
    // Polling adds up to about one interval, 1 ms, to a measured opening time, besides any wait
    // until the event loop is free.
    timer->setInterval(1);
    QObject::connect(timer, &QTimer::timeout, dialog, [dialog, timer, action] {
        if (!dialog->isVisible())
            return;
        // The timer stops before the action, which can outlast the interval: a nested event loop
        // inside it could otherwise start the action a second time. deleteLater is used because
        // this code runs inside the timer's own signal.
        timer->stop();
        timer->deleteLater();
        action();
        if (dialog->isVisible())
            dialog->reject();
    });
    timer->start();
}

// Rows CODIGO 1..rows, NOME "Produto <n>", GRUPO by tens of thousands.
void fill(db::Session &session, int rows)
{
    // One row per digit. Joining the table six times with itself yields the numbers 1 to
    // 1,000,000, so a larger row count still gives a million rows.
    session.execute(QStringLiteral("CREATE TABLE DIGITO (D NUMBER(1))"));
    for (int d = 0; d < 10; ++d)
        session.execute(QStringLiteral("INSERT INTO DIGITO (D) VALUES (:D)"),
                        {{QStringLiteral("D"), d}});
    session.execute(QStringLiteral("CREATE TABLE ITEM (CODIGO NUMBER(8), NOME VARCHAR2(60), "
                                   "GRUPO VARCHAR2(20), ATIVO NUMBER(1))"));
    // Each alias supplies one decimal digit: A.D = 9 and B.D = 9 with the rest 0 give N = 99 + 1 =
    // 100. Row 25000 gets GRUPO 2, and ATIVO is 1 for odd codes and 0 for even ones.
    session.execute(
        QStringLiteral("INSERT INTO ITEM (CODIGO, NOME, GRUPO, ATIVO) "
                       "SELECT N, 'Produto ' || N, 'GRUPO ' || TRUNC(N / 10000), MOD(N, 2) "
                       "FROM (SELECT A.D + 10 * B.D + 100 * C.D + 1000 * E.D + 10000 * F.D "
                       "+ 100000 * G.D + 1 N FROM DIGITO A, DIGITO B, DIGITO C, DIGITO E, "
                       "DIGITO F, DIGITO G) WHERE N <= :ROWS"),
        {{QStringLiteral("ROWS"), rows}});
    session.commit();
}

// Takes a copy, so sorting leaves the caller's run order alone. For an even count it returns the
// upper of the two middle values: of four, the third smallest.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    // Has to precede the QApplication constructor, which loads the platform plugin. A platform
    // already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int rows = 100000;
    int runs = 3;
    const QStringList args = app.arguments();
    // Stops one short of the end so that args[i + 1] exists; an option given last without its
    // value is ignored.
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--rows"))
            rows = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--runs"))
            runs = args[i + 1].toInt();
    }

    app::Application application;
    application.setExceptionHandler([](QObject *, const std::exception &error) {
        std::fprintf(stderr, "error: %s\n", qPrintable(app::Application::messageOf(error)));
    });

    // Declared before the session, so it is destroyed after it and the folder outlives the open
    // database file.
    QTemporaryDir dir;
    auto session = db::Session::createAsOwner(dir.filePath(QStringLiteral("bench.db")));
    QElapsedTimer clock;
    clock.start();
    fill(*session, rows);
    std::printf("database: %d rows built in %lld ms\n", rows, clock.elapsed());
    db::Database database(QStringLiteral("Data_Base"));
    database.adoptHandle(session->handle());

    const QString sql = QStringLiteral("SELECT CODIGO, NOME, GRUPO FROM ITEM");
    std::vector<double> opening, searching, sorting, reportOpening;
    int searchRows = 0;
    // Both dialogs are built once, outside the timed part, so the opening times leave out their
    // construction.
    lookup::TF_PesquisaGlobal5 dialog;
    lookup::TF_PesquisaGlobal5Report report;
    for (int run = 0; run < runs; ++run) {
        clock.restart();
        whenShown(&dialog, [&] {
            opening.push_back(double(clock.nsecsElapsed()) / 1e6);
            // "Iniciado" on NOME: every code that starts with 1.
            dialog.ComboBox2()->setCurrentIndex(0);
            // Set before the clock restarts, so that only the search is timed. With 100,000 rows,
            // 1 + 10 + 100 + 1,000 + 10,000 + 1 = 11,112 names start this way, ignoring case.
            dialog.Word_Search()->setText(QStringLiteral("produto 1"));
            clock.restart();
            QTest::keyClick(dialog.Word_Search(), Qt::Key_F3);
            searching.push_back(double(clock.nsecsElapsed()) / 1e6);
            auto *grid = dialog.findChild<QTableView *>();
            searchRows = dialog.model()->rowCount();
            clock.restart();
            // Emits the header's own signal in place of a mouse click. Sections count from 0, so
            // this is the second column.
            emit grid->horizontalHeader()->sectionClicked(1);
            sorting.push_back(double(clock.nsecsElapsed()) / 1e6);
        });
        dialog.Open(sql, 1, 2, 3, lookup::pgStyle::pgWordSearch);

        report.parametrosPesquisa.Sql =
            QStringLiteral("SELECT 0 AS SEL, CODIGO, NOME, ATIVO FROM ITEM");
        report.parametrosPesquisa.utilizaMultiplasSelecao = true;
        clock.restart();
        whenShown(&report, [&] { reportOpening.push_back(double(clock.nsecsElapsed()) / 1e6); });
        report.Open();
    }
    std::printf("TF_PesquisaGlobal5 open (window shown, first rows):  %8.1f ms\n", median(opening));
    std::printf("TF_PesquisaGlobal5 search \"Iniciado\" (grid holds %d rows): %8.1f ms\n",
                searchRows, median(searching));
    std::printf("TF_PesquisaGlobal5 title sort:                         %8.1f ms\n",
                median(sorting));
    std::printf("TF_PesquisaGlobal5Report open (searched on show):      %8.1f ms\n",
                median(reportOpening));
    return 0;
}
