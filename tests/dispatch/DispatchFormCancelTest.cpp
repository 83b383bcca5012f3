// A long run of the dispatch report form as the user sees it: the wait
// cursor, the status line naming the step, and Esc stopping the statement,
// on the engine KORVA_TEST_ENGINE names ("server": a database of the test
// cluster of KORVA_PG_URI; else a file). The statement is made endless by a
// traceability routine that never ends, which only the synthetic report
// with the traceability code calls.
#include "DispatchFixture.h"
#include "FormScenario.h"
#include "FormTestCase.h"
#include "SeenMessages.h"
#include "tests/support/EngineDatabase.h"
#include "tests/support/ModalWatcher.h"

#include "db/Query.h"
#include "db/Session.h"
#include "dispatch/DispatchFormRun.h"
#include "dispatch/RunProgress.h"
#include "dispatch/TF_RExpedicao.h"
#include "forms/RadioGroup.h"
#include "forms/TNumEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDateEdit>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace korva;
using namespace korva::dispatch;
using namespace korva::dispatch::test;

namespace {

bool onServer()
{
    return qgetenv("KORVA_TEST_ENGINE") == "server";
}

// Replaces the traceability routine by one that never returns (it only
// stops when its statement is cancelled).
void makeTraceabilityEndless()
{
    FixtureDatabase &database = FixtureDatabase::instance();
    if (onServer()) {
        database.database().runOnServer(QStringLiteral(
            "CREATE OR REPLACE FUNCTION "
            "korva_pcp_pkg_parametros.reformata_cod_rastreabilidade(empresa numeric, codigo text)"
            " RETURNS text LANGUAGE plpgsql VOLATILE"
            " AS $$ BEGIN PERFORM pg_catalog.pg_sleep(3600); RETURN codigo; END $$"));
        return;
    }
    QString join = QStringLiteral("KORVA_VEN.PRODUTO P0");
    for (int i = 1; i < 14; ++i)
        join += QStringLiteral(", KORVA_VEN.PRODUTO P%1").arg(i);
    database.owner().createFunction(
        QStringLiteral("KORVA_PCP.PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE"),
        {QStringLiteral("EMPRESA"), QStringLiteral("CODIGO")},
        QStringLiteral("(SELECT :CODIGO FROM DUAL WHERE (SELECT COUNT(*) FROM %1) >= 0)")
            .arg(join));
}

// Statements of the form's session the server is running now.
int activeStatements()
{
    FixtureDatabase &database = FixtureDatabase::instance();
    return korva::test::TestCluster::valueAsSuperuser(
               database.database().address(),
               QStringLiteral("SELECT count(*) FROM pg_catalog.pg_stat_activity"
                              " WHERE datname = current_database() AND state = 'active'"
                              " AND usename = '%1'")
                   .arg(kUserAll.toLower()))
        .toInt();
}

} // namespace

class TestDispatchFormCancel : public FormTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void escStopsTheRunningStatement();

private:
    std::unique_ptr<FormScenario> m_cenario;
};

void TestDispatchFormCancel::initTestCase()
{
    if (onServer())
        FixtureDatabase::setEngine(TestEngine::Server);
    // Before the user's session logs in, which reads the routines then.
    try {
        makeTraceabilityEndless();
    } catch (const std::exception &error) {
        QFAIL(error.what());
    }
    m_cenario = std::make_unique<FormScenario>(QStringLiteral("R"));
    Scenario &s = m_cenario->s;
    const int order = s.addOrder({.region = 10, .team = 20});
    const int box = s.addBox(order);
    s.addLotEntry(box, {.pcpItem = true, .pcpCode = QStringLiteral("ABCD12345678")});
    m_harness->useSession(kUserAll, m_cenario->company());
}

void TestDispatchFormCancel::escStopsTheRunningStatement()
{
    auto form = openForm();
    TF_RExpedicao &f = *form;
    // The day the fixture's orders are billed.
    f.cbRomaneio()->click();
    f.cbFaturamento()->click();
    f.VorelDateTimeEdit5()->setDate(QDate(2026, 3, 10));
    f.VorelDateTimeEdit6()->setDate(QDate(2026, 3, 10));
    f.rgTipoImpressaoNovo()->setItemIndex(1);
    f.cbCodRastreabilidade()->setChecked(true);
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));

    // While the run works: what the user sees, then Esc.
    QString statusWhileRunning;
    Qt::CursorShape cursorWhileRunning = Qt::ArrowCursor;
    int runningOnServer = -1;
    QTimer watch;
    watch.setInterval(20);
    connect(&watch, &QTimer::timeout, &f, [&] {
        const QString status = f.runStatus()->text();
        if (status.isEmpty() || !statusWhileRunning.isEmpty())
            return;
        if (onServer()) {
            runningOnServer = activeStatements();
            if (runningOnServer == 0)
                return; // not at the server yet
        }
        statusWhileRunning = f.runStatus()->text();
        if (const QCursor *cursor = QApplication::overrideCursor())
            cursorWhileRunning = cursor->shape();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &f,
                        Qt::Key_Escape);
        watch.stop();
    });
    watch.start();
    ModalWatcher windows;
    f.B_Visualiza()->click();
    watch.stop();

    const QStringList steps = {
        RunProgress::caption(RunProgress::Step::Consulting, 0, 1),
        RunProgress::caption(RunProgress::Step::Summarising, 0, 1),
    };
    QVERIFY2(steps.contains(statusWhileRunning),
             qPrintable(statusWhileRunning + QLatin1Char('|') + m_seen->messages.join('|') +
                        QLatin1Char('|') + m_seen->errors.join('|') + QLatin1Char('|') +
                        windows.seen().join('|')));
    QCOMPARE(cursorWhileRunning, Qt::WaitCursor);
    if (onServer())
        QCOMPARE(runningOnServer, 1);
    // Stopped: no preview, no message, the status says so, the cursor is back.
    QCOMPARE(windows.seen(), QStringList());
    QCOMPARE(m_seen->errors, QStringList());
    QCOMPARE(m_seen->messages, QStringList());
    QCOMPARE(f.runStatus()->text(), RunProgress::cancelledCaption(1));
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    if (onServer())
        QTRY_COMPARE(activeStatements(), 0);

    // The session goes on: its next statement runs to the end.
    db::Query products;
    products.setSql({QStringLiteral("SELECT COUNT(*) N FROM KORVA_VEN.PRODUTO")});
    products.open();
    QCOMPARE(products.fieldByName(QStringLiteral("N")).asInteger(), 5);
}

QTEST_MAIN(TestDispatchFormCancel)
#include "DispatchFormCancelTest.moc"
