// The run of the dispatch report form (both run buttons) on the offscreen
// platform, on the fixture database of tests/dispatch.
#include "DispatchFixture.h"
#include "FormScenario.h"
#include "FormTestCase.h"
#include "SeenMessages.h"
#include "tests/support/ModalWatcher.h"

#include "db/Query.h"
#include "dispatch/DispatchDbHelpers.h"
#include "dispatch/DispatchFormRun.h"
#include "dispatch/TF_RExpedicao.h"
#include "forms/RadioGroup.h"
#include "forms/TF_Preview.h"
#include "forms/TNumEdit.h"
#include "report/widgets/PrinterSetup.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <functional>

using namespace korva;
using namespace korva::dispatch;
using namespace korva::dispatch::test;

namespace {

using Setup = std::function<void(TF_RExpedicao &, const FormScenario &)>;

// Anchor for the refused date ranges in the table below. Those rows set the start one day or one
// minute later than the end, so the rejection comes from the order of the two dates and not from
// the day itself.
const QDate kDay(2026, 3, 10);

} // namespace

// The test table stores its cells as meta-type values, so the function type has to be declared
// before addColumn and QFETCH can carry it. The macro specialises a Qt template and therefore
// stands at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Setup)

class TestDispatchFormRun : public FormTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test calls this after a test function and, for stops, after a table row. Without it a
    // recorded message would reach the next test, which compares the message and error lists
    // exactly.
    void cleanup();

    void stops_data();
    void stops();
    void previewShowsTheRowsAndReleasesTheWindow();
    void printGoesToTheFormsPrinter();
    void syntheticRunWithOnlyTheBoxFilterRunsWithoutFragments();
    void loadListRemarksOfASyntheticRun();

private:
    // Finds the run object among the form's direct children by type, because a null name matches
    // whatever object name it has. The form owns its children, so the pointer and references taken
    // from it are valid only while the form lives.
    static DispatchFormRun *run(TF_RExpedicao &f)
    {
        return f.findChild<DispatchFormRun *>(QString(), Qt::FindDirectChildrenOnly);
    }

    // Built once in initTestCase and shared by the test functions, so a test must not change its
    // rows in a way a later one would notice.
    std::unique_ptr<FormScenario> m_cenario;
};

// The scenario has to exist before the session is chosen, because it supplies the company the
// session works for.
void TestDispatchFormRun::initTestCase()
{
    m_cenario = std::make_unique<FormScenario>(QStringLiteral("R"));
    m_harness->useSession(kUserAll, m_cenario->company());
}

void TestDispatchFormRun::cleanup()
{
    m_seen->clear();
}

// A row holds the steps that bring the form into a state the run must refuse, the one message
// expected, and the object name of the control that must get the focus. An empty focus name means
// the focus is not checked.
void TestDispatchFormRun::stops_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");

    const QString production = QStringLiteral("Data de Produção Inválida!!!");
    // A click toggles a check box instead of setting it, so the effect depends on the state the
    // form opens in. Other rows fill nEdit1 without touching cbRomaneio, while this one needs it
    // switched off.
    QTest::newRow("no filter") << Setup([](TF_RExpedicao &f, const FormScenario &) {
        f.cbRomaneio()->click();
        f.cbRegiao()->click();
    }) << QStringLiteral("É Necessário escolher uma das opções!!!")
                               << QStringLiteral("cbRomaneio");
    QTest::newRow("production") << Setup([](TF_RExpedicao &f, const FormScenario &) {
        f.cbProducao()->click();
        f.VorelDateTimeEdit1()->setDate(kDay.addDays(1));
        f.VorelDateTimeEdit2()->setDate(kDay);
    }) << production << QStringLiteral("VorelDateTimeEdit1");
    // Shares its message with the production row, so the focus column is what tells the two date
    // ranges apart.
    QTest::newRow("packing") << Setup([](TF_RExpedicao &f, const FormScenario &) {
        f.CbEtiqueta()->click();
        f.cxDateEtiquetaInicial()->setDate(kDay.addDays(1));
        f.cxDateEtiquetaFinal()->setDate(kDay);
    }) << production << QStringLiteral("cxDateEtiquetaInicial");
    // This range is compared down to the time: both ends are on the same day, and 10:01 to 10:00
    // must still be refused.
    QTest::newRow("movement") << Setup([](TF_RExpedicao &f, const FormScenario &) {
        f.cbMovimento()->click();
        f.VorelDateTimeEdit3()->setDateTime(QDateTime(kDay, QTime(10, 1)));
        f.VorelDateTimeEdit4()->setDateTime(QDateTime(kDay, QTime(10, 0)));
    }) << QStringLiteral("Data de Movimentação Inválida!!!")
                              << QStringLiteral("VorelDateTimeEdit3");
    QTest::newRow("billing") << Setup([](TF_RExpedicao &f, const FormScenario &) {
        f.cbFaturamento()->click();
        f.VorelDateTimeEdit5()->setDate(kDay.addDays(1));
        f.VorelDateTimeEdit6()->setDate(kDay);
    }) << QStringLiteral("Data de Faturamento Inválida!!!")
                             << QStringLiteral("VorelDateTimeEdit5");
    QTest::newRow("production order alone, 0")
        << Setup([](TF_RExpedicao &f, const FormScenario &) {
               f.cbRomaneio()->click();
               f.cbOp()->click();
           })
        << QStringLiteral("É Necessário escolher mais uma das opções ou informar um número de "
                          "Ordem de Produção!!!")
        << QStringLiteral("cbOp");
    // An emptied number field must be treated like the 0 of the row above and lead to the same
    // message and focus.
    QTest::newRow("production order alone, emptied")
        << Setup([](TF_RExpedicao &f, const FormScenario &) {
               f.cbRomaneio()->click();
               f.cbOp()->click();
               f.nEdit7()->clear();
           })
        << QStringLiteral("É Necessário escolher mais uma das opções ou informar um número de "
                          "Ordem de Produção!!!")
        << QStringLiteral("cbOp");
    QTest::newRow("load list without dispatched items")
        << Setup([](TF_RExpedicao &f, const FormScenario &c) { f.nEdit1()->setValue(c.romB); })
        << noDispatchedItemsMessage() << QString();
    QTest::newRow("order without dispatched items")
        << Setup([](TF_RExpedicao &f, const FormScenario &c) {
               f.cbPedido()->click();
               f.nEdit2()->setValue(c.b);
           })
        << noDispatchedItemsMessage() << QString();
    // Load list romA has dispatched items, so the run gets past the check that stops the two rows
    // above. Customer 999 then leaves the result without rows, which gives a different message.
    QTest::newRow("empty result") << Setup([](TF_RExpedicao &f, const FormScenario &c) {
        f.nEdit1()->setValue(c.romA);
        f.cbCliente()->click();
        f.nEdit4()->setValue(999);
    }) << DispatchFormRun::noDataMessage()
                                  << QString();
    // The text is split at the comma: 5 is a valid code, and the message quotes just the part that
    // is not a number, x.
    QTest::newRow("line code not a number")
        << Setup([](TF_RExpedicao &f, const FormScenario &c) {
               f.nEdit1()->setValue(c.romA);
               f.cbLinhas()->click();
               f.sEdit1()->setText(QStringLiteral("5,x"));
           })
        << QStringLiteral("Código de linha inválido: \"x\". Informe os códigos das linhas como "
                          "números inteiros separados por vírgula.")
        << QStringLiteral("sEdit1");
}

void TestDispatchFormRun::stops()
{
    QFETCH(Setup, setup);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    // Guards the table itself: the no-data message is the one text expected to contain a carriage
    // return.
    QVERIFY(message.contains(QLatin1Char('\r')) == (message == DispatchFormRun::noDataMessage()));
    auto form = openForm();
    TF_RExpedicao &f = *form;
    setup(f, *m_cenario);
    // Parks the focus on a control that no row expects, so a match below proves that the run moved
    // it.
    f.DBLookupComboBox1()->setFocus();
    // Drops whatever opening and filling the form recorded, so the comparison below sees the
    // messages of the run alone.
    m_seen->clear();
    ModalWatcher watcher;
    f.B_Visualiza()->click();
    QCOMPARE(m_seen->messages, QStringList{message});
    QCOMPARE(m_seen->errors, QStringList());
    QCOMPARE(watcher.seen(), QStringList()); // no preview
    // Asks the form, not the application, for its focus widget, which works even if the window is
    // not the active one.
    if (!focus.isEmpty())
        QCOMPARE(f.focusWidget() ? f.focusWidget()->objectName() : QString(), focus);
}

void TestDispatchFormRun::previewShowsTheRowsAndReleasesTheWindow()
{
    auto form = openForm();
    TF_RExpedicao &f = *form;
    f.nEdit1()->setValue(m_cenario->romA);
    f.activateWindow();
    // The form must be active before the run; otherwise the later check that activation returns to
    // it would say nothing about the preview.
    QVERIFY(QTest::qWaitForWindowActive(&f));
    int rows = -1;
    QString weightFormat;
    bool previewOwnedByForm = false;
    // The callback gets the modal window while the click below is still in progress. It just
    // collects values, and the comparisons follow once the click has returned. The initial -1 in
    // rows shows up if the callback was not reached.
    ModalWatcher watcher([&](QWidget *modal) {
        previewOwnedByForm = modal->parent() == &f;
        DispatchFormRun *r = run(f);
        rows = r->Q_Expedicao().recordCount();
        weightFormat = r->Q_Expedicao().fieldByName(QStringLiteral("PESO")).displayFormat();
    });
    f.B_Visualiza()->click();
    QCOMPARE(m_seen->errors, QStringList());
    QCOMPARE(m_seen->messages, QStringList());
    QCOMPARE(watcher.seen(), QStringList{"F_Preview"});
    QVERIFY(previewOwnedByForm);
    QCOMPARE(rows, 1);
    QCOMPARE(weightFormat, QStringLiteral("0.000"));
    QCOMPARE(forms::TF_Preview::current(), nullptr); // released
    // The keyboard is back on the form, ready for the next run.
    QTRY_COMPARE(QApplication::activeWindow(), &f);
    QVERIFY(f.findChildren<forms::TF_Preview *>().isEmpty());
    // The working query and the summary stay open for the next run.
    QVERIFY(run(f)->Q_Expedicao().isOpen());
    QVERIFY(run(f)->Q_ResumoAbate().isOpen());
}

void TestDispatchFormRun::printGoesToTheFormsPrinter()
{
    auto form = openForm();
    TF_RExpedicao &f = *form;
    f.nEdit1()->setValue(m_cenario->romA);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("expedicao.pdf"));
    report::PrinterSetup *setup = report::PrinterSetup::find(&f);
    QVERIFY(setup);
    // Redirects the form's own printer to a PDF file before the run. The file can be filled only
    // if the run prints through this very printer object.
    setup->printer().setOutputFormat(QPrinter::PdfFormat);
    setup->printer().setOutputFileName(file);
    // Accepting the print dialog lets the run go on to print; a different modal window is not
    // accepted here and would fail the count below.
    ModalWatcher watcher([](QWidget *modal) {
        if (auto *dialog = qobject_cast<QPrintDialog *>(modal))
            dialog->accept();
    });
    f.B_Imprime()->click();
    QCOMPARE(m_seen->errors, QStringList());
    QCOMPARE(watcher.seen().size(), 1); // the print dialog, no preview
    QVERIFY(QFileInfo(file).size() > 0);
    QProcess text;
    // Needs the pdftotext program on the search path; the final dash sends the text to standard
    // output. If the program cannot start or takes longer than 30 seconds, the wait fails the
    // test.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(30000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    QVERIFY2(printed.contains(QStringLiteral("Conferência de Expedição - Analítico")),
             qPrintable(printed));
}

void TestDispatchFormRun::syntheticRunWithOnlyTheBoxFilterRunsWithoutFragments()
{
    auto form = openForm();
    TF_RExpedicao &f = *form;
    f.cbRomaneio()->click();
    f.cbCaixa()->click();
    f.sEdit4()->setText(QStringLiteral("00012345678901234001"));
    // Index 1 selects the synthetic report, which the composition confirms below.
    f.rgTipoImpressaoNovo()->setItemIndex(1);
    ModalWatcher watcher;
    f.B_Visualiza()->click();
    QCOMPARE(m_seen->messages, QStringList());
    QCOMPARE(m_seen->errors, QStringList());
    QCOMPARE(watcher.seen(), QStringList{"F_Preview"});
    // The run is expected to drop the box filter: afterwards the check box is off and its field is
    // empty, and the composed statement has neither the condition nor a bind for it.
    QVERIFY(!f.cbCaixa()->isChecked());
    QCOMPARE(f.sEdit4()->text(), QString());
    const DispatchComposition &c = run(f)->composition();
    QVERIFY(c.synthetic);
    for (const QString &line : c.lines)
        QVERIFY2(!line.startsWith(QLatin1String("  AND IPL.NUMERO_CAIXA")), qPrintable(line));
    QCOMPARE(c.binds.size(), 2); // EMPRESA and QUEBRA only
    // With the box filter gone the result is not narrowed to the typed box, hence a lower bound
    // instead of an exact count.
    QVERIFY(run(f)->Q_Expedicao().recordCount() >= 3);
}

void TestDispatchFormRun::loadListRemarksOfASyntheticRun()
{
    auto form = openForm();
    TF_RExpedicao &f = *form;
    f.nEdit1()->setValue(m_cenario->romA);
    f.CheckBox1()->click();
    f.rgTipoImpressaoNovo()->setItemIndex(1);
    ModalWatcher watcher;
    f.B_Visualiza()->click();
    QCOMPARE(m_seen->errors, QStringList());
    const DispatchLayoutAdjustments &l = run(f)->composition().layout;
    QVERIFY(l.loadListRemarksVisible);
    // The remark is prefixed with the number of its order, here order a of load list romA, and
    // ends with a carriage return and line feed.
    QCOMPARE(l.loadListRemarks, QStringLiteral("(Pedido: %1) entregar cedo\r\n").arg(m_cenario->a));
}

QTEST_MAIN(TestDispatchFormRun)
#include "DispatchFormRunTest.moc"
