// The report form keeps the filters of the user's last run per company and
// shows them on the next opening; "Limpar" goes back to the starting state.
#include "FormScenario.h"
#include "FormTestCase.h"
#include "SeenMessages.h"
#include "tests/support/ModalWatcher.h"

#include "dispatch/TF_RExpedicao.h"
#include "forms/RadioGroup.h"
#include "forms/TNumEdit.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace korva;
using namespace korva::dispatch;
using namespace korva::dispatch::test;

namespace {

const QDate kFrom(2026, 3, 1);
const QDate kTo(2026, 3, 31);

// The panel as the user reads it.
QStringList panel(TF_RExpedicao &f)
{
    // The order of the lines matters: aRunsFiltersShowOnTheNextOpening reads the client line as
    // at(1). Comparing the whole list makes a single differing filter fail the check.
    return {
        QStringLiteral("romaneio %1 %2").arg(f.cbRomaneio()->isChecked()).arg(f.nEdit1()->value()),
        QStringLiteral("cliente %1 %2 %3")
            .arg(f.cbCliente()->isChecked())
            .arg(f.nEdit4()->value())
            .arg(f.Label6()->text()),
        QStringLiteral("faturamento %1 %2 %3")
            .arg(f.cbFaturamento()->isChecked())
            .arg(f.VorelDateTimeEdit5()->date().toString(Qt::ISODate),
                 f.VorelDateTimeEdit6()->date().toString(Qt::ISODate)),
        QStringLiteral("tipo %1 quebra %2")
            .arg(f.rgTipoImpressaoNovo()->itemIndex())
            .arg(f.rdgQuebra()->itemIndex()),
        QStringLiteral("observacao %1").arg(f.CheckBox1()->isChecked()),
        QStringLiteral("titulo %1").arg(f.EdtNomeRelatorio()->text())};
}

} // namespace

// The slots share m_starting, the panel recorded in initTestCase before a report has been run. Qt
// Test runs initTestCase first, so the later slots can compare against it.
class TestDispatchFilterMemory : public FormTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void aRunsFiltersShowOnTheNextOpening();
    void keptPerUserAndCompany();
    void clearGoesBackToTheStartingState();

private:
    // Chooses client 1 and March's billing on a synthetic report by order
    // and runs it to the preview (closed at once).
    void runWithFilters(TF_RExpedicao &f);

    std::unique_ptr<FormScenario> m_cenario;
    std::unique_ptr<FormScenario> m_other;
    QStringList m_starting;
};

void TestDispatchFilterMemory::initTestCase()
{
    m_cenario = std::make_unique<FormScenario>(QStringLiteral("R"));
    // A second scenario has a company number of its own, which gives keptPerUserAndCompany a place
    // where no run was made.
    m_other = std::make_unique<FormScenario>(QStringLiteral("R"));
    useSession(kUserAll, m_cenario->company());
    auto form = openForm();
    m_starting = panel(*form);
}

void TestDispatchFilterMemory::runWithFilters(TF_RExpedicao &f)
{
    // click() toggles a check box, so the result depends on the state the form opened with.
    f.cbRomaneio()->click();
    f.cbCliente()->click();
    f.nEdit4()->setValue(1);
    f.nEdit4Exit(); // leaving the edit shows the client's name
    f.cbFaturamento()->click();
    f.VorelDateTimeEdit5()->setDate(kFrom);
    f.VorelDateTimeEdit6()->setDate(kTo);
    f.rgTipoImpressaoNovo()->setItemIndex(1);
    f.rdgQuebra()->setItemIndex(1);
    f.CheckBox1()->setChecked(true);
    f.EdtNomeRelatorio()->setText(QStringLiteral("Faturamento de março"));
    // The watcher has to exist before the click that opens the preview.
    ModalWatcher windows;
    f.B_Visualiza()->click();
    // A failing QCOMPARE returns from this helper alone; the calling slot still goes on to its
    // next line.
    QCOMPARE(m_seen->errors, QStringList());
}

void TestDispatchFilterMemory::aRunsFiltersShowOnTheNextOpening()
{
    QStringList afterRun;
    {
        // The inner block destroys the first form before the next one opens, so equal panels
        // cannot come from a form still alive.
        auto form = openForm();
        runWithFilters(*form);
        afterRun = panel(*form);
    }
    // Without this check the test would also pass if the run had left the starting values in
    // place.
    QVERIFY(afterRun != m_starting);
    // The client line ends with the text of Label6, so this shows that code 1 was turned into the
    // client's name.
    QVERIFY2(afterRun.at(1).endsWith(QStringLiteral("Açougue Bom Corte")),
             qPrintable(afterRun.at(1)));
    auto again = openForm(true);
    QCOMPARE(panel(*again), afterRun);
}

void TestDispatchFilterMemory::keptPerUserAndCompany()
{
    {
        auto form = openForm();
        runWithFilters(*form);
    }
    // Another company of the same user, and another user at the company:
    // the starting state.
    useSession(kUserAll, m_other->company());
    QCOMPARE(panel(*openForm(true)), m_starting);
    useSession(kUserSome, m_cenario->company());
    QCOMPARE(panel(*openForm(true)), m_starting);
    useSession(kUserAll, m_cenario->company());
    // Back at the first user and company the filters are still there, so the two visits between
    // have not wiped them.
    QVERIFY(panel(*openForm(true)) != m_starting);
}

void TestDispatchFilterMemory::clearGoesBackToTheStartingState()
{
    {
        auto form = openForm();
        runWithFilters(*form);
    }
    auto form = openForm(true);
    // Shows that there is something to clear before the button is pressed.
    QVERIFY(panel(*form) != m_starting);
    QCOMPARE(form->clearFilters()->text(), QStringLiteral("Limpar"));
    form->clearFilters()->click();
    QCOMPARE(m_seen->errors, QStringList());
    QCOMPARE(panel(*form), m_starting);
    // Closing the form first makes the last check read what a new opening shows, not what the
    // click left on screen.
    form.reset();
    QCOMPARE(panel(*openForm(true)), m_starting);
}

QTEST_MAIN(TestDispatchFilterMemory)
#include "DispatchFilterMemoryTest.moc"
