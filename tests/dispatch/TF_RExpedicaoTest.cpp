// The dispatch report form's filter panel on the offscreen platform, on the
// fixture database of tests/dispatch.
#include "DispatchFixture.h"
#include "FormRows.h"
#include "FormScenario.h"
#include "FormTestCase.h"
#include "SeenMessages.h"
#include "tests/support/ModalWatcher.h"

#include "db/Database.h"
#include "db/Query.h"
#include "db/Session.h"
#include "dispatch/DispatchDbHelpers.h"
#include "dispatch/DispatchFormRun.h"
#include "dispatch/DispatchLookups.h"
#include "dispatch/TF_RExpedicao.h"
#include "forms/RadioGroup.h"
#include "forms/TNumEdit.h"
#include "lookup/TF_PesquisaGlobal5.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace korva;
using namespace korva::dispatch;
using namespace korva::dispatch::test;

namespace {

// Asked from the program's own function, so a reworded message does not break the comparison. It
// is evaluated during static initialisation, before QTEST_MAIN creates the application, so that
// function has to work without one.
const QString kSemItens = noDispatchedItemsMessage();

} // namespace

// Each test opens its own form, drives the widgets as a user would and reads the result from the
// widgets, from filters() and from the lists in m_seen. The two scenarios and the search window
// are set up once and shared, so a test that changes rows in the database has to build a scenario
// of its own, as modePerCompany does.
class TestRExpedicao : public FormTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void stateRightAfterOpening();
    void uncheckingResetsTheRow();
    void productionOrderLocksTheAnalyticReport();
    void companyOutsideTheListLeavesTheComboEmpty();
    void modePerCompany_data();
    void modePerCompany();
    void anotherCompanySwitchesTheModeAndKeepsTheCode();
    void codeValidation_data();
    void codeValidation();
    void failedDispatchCheckKeepsCodeAndLabel_data();
    void failedDispatchCheckKeepsCodeAndLabel();
    void reportTypeChoices();
    void runButtonsReachTheRun();
    void databaseErrorsReachTheExceptionHandler();

private:
    lookup::TF_PesquisaGlobal5 *m_search = nullptr;
    // The region scenario supplies the company that the tests start with, the other one a company
    // created with "E". Both stay alive for the whole run because the tests read their codes.
    std::unique_ptr<FormScenario> m_regionScenario;
    std::unique_ptr<FormScenario> m_teamScenario;
};

void TestRExpedicao::initTestCase()
{
    // m_harness is dereferenced here, so the base class must have created it by now.
    m_search = m_harness->search();
    m_regionScenario = std::make_unique<FormScenario>(QStringLiteral("R"));
    m_teamScenario = std::make_unique<FormScenario>(QStringLiteral("E"));
    // A line whose code sorts after the others but whose name sorts first.
    FixtureDatabase::instance().exec("INSERT INTO KORVA_VEN.LINHA (SEQUENCIAL_LINHA, CODIGO_LINHA, "
                                     "DESCRICAO, SIGLA) VALUES (9, 2, 'Bovinos Diversos', 'BD')");
    useSession(kUserAll, m_regionScenario->company());
}

void TestRExpedicao::cleanup()
{
    // The tests compare the whole lists in m_seen, so a message left over from one test would fail
    // the next.
    m_seen->clear();
    // Some tests switch the session to another company, and a form takes its company from the
    // session when it opens.
    useSession(kUserAll, m_regionScenario->company());
}

void TestRExpedicao::stateRightAfterOpening()
{
    auto form = openForm();
    TF_RExpedicao &f = *form;
    // An error while the form is shown ends the show handler early, as the last test demonstrates.
    // Checking it first keeps such a failure from looking like a set of wrong defaults.
    QCOMPARE(m_seen->errors, QStringList());
    QCOMPARE(f.windowTitle(), QStringLiteral("Relatório de Expedição"));
    QCOMPARE(f.objectName(), QStringLiteral("F_RExpedicao"));
    QVERIFY(f.B_Visualiza()->isVisible());
    QVERIFY(f.B_Imprime()->isVisible());
    QVERIFY(f.B_Sair()->isVisible());
    QVERIFY(!f.B_Exportar()->isVisible());
    QVERIFY(!f.B_Envia()->isVisible());

    const QList<QCheckBox *> checks = f.findChildren<QCheckBox *>();
    QStringList checked;
    for (QCheckBox *check : checks) {
        if (check->isChecked())
            checked << check->objectName();
    }
    QCOMPARE(checked, QStringList{"cbRomaneio"});
    for (const CodeRow &l : codeRows(f)) {
        const bool on = l.check == f.cbRomaneio();
        QCOMPARE(l.edit->isEnabled(), on);
        QCOMPARE(l.edit->value(), 0.0);
        QCOMPARE(l.edit->decimals(), 0);
        QCOMPARE(l.edit->palette().color(QPalette::Base),
                 on ? TCF_RExpedicao::enabledColor() : TCF_RExpedicao::disabledColor());
        QCOMPARE(l.label->text(), QString());
    }
    QVERIFY(TCF_RExpedicao::enabledColor() != TCF_RExpedicao::disabledColor());
    for (QLineEdit *text : {f.sEdit1(), f.sEdit4(), f.sEdit2()}) {
        QVERIFY(!text->isEnabled());
        QCOMPARE(text->text(), QString());
    }
    const QDate today = QDate::currentDate();
    for (QDateEdit *date :
         {f.VorelDateTimeEdit1(), f.VorelDateTimeEdit2(), f.VorelDateTimeEdit5(),
          f.VorelDateTimeEdit6(), f.cxDateEtiquetaInicial(), f.cxDateEtiquetaFinal()}) {
        QCOMPARE(date->date(), today);
        QCOMPARE(date->displayFormat(), QStringLiteral("dd/MM/yyyy"));
        QVERIFY(date->calendarPopup());
    }
    for (QDateTimeEdit *dt : {f.VorelDateTimeEdit3(), f.VorelDateTimeEdit4()}) {
        QCOMPARE(dt->dateTime(), QDateTime(today, QTime(0, 0)));
        QCOMPARE(dt->displayFormat(), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    QCOMPARE(f.EdtNomeRelatorio()->text(), QStringLiteral("Conferência de Expedição - Analítico"));
    QCOMPARE(f.rgTipoImpressaoNovo()->itemIndex(), 0);
    QCOMPARE(f.cxColuna()->itemIndex(), 0);
    QVERIFY(!f.rdgQuebra()->isVisible());
    // 630 is the height without the break choice. Showing rdgQuebra adds 42, which gives the 672
    // that other tests expect.
    QCOMPARE(f.height(), 630);
    QCOMPARE(f.pnlBottom()->height(), 79);
    // The session's company, and the focus on it.
    QCOMPARE(f.DBLookupComboBox1()->currentData().toInt(), m_regionScenario->company());
    QCOMPARE(f.filters().company, double(m_regionScenario->company()));
    QCOMPARE(f.cbRegiao()->text(), QStringLiteral("Região"));
    QCOMPARE(f.focusWidget(), f.DBLookupComboBox1());
    QCOMPARE(f.B_Romaneio()->toolTip(), QStringLiteral("Pesquisa Romaneios"));
    QCOMPARE(f.B_Linhas()->toolTip(), QString());

    // Tab order: company, each row's check box and values, the options.
    QWidget *w = f.DBLookupComboBox1();
    QStringList order;
    for (int i = 0; i < 12; ++i) {
        w = w->nextInFocusChain();
        // The focus chain holds labels and panels as well, so widgets without a tab stop are
        // skipped. The loop looks at the focus policy and not at the enabled state, which is why
        // nEdit6 is in the expected list although its row is off.
        while (!(w->focusPolicy() & Qt::TabFocus))
            w = w->nextInFocusChain();
        order << w->objectName();
    }
    QCOMPARE(order,
             QStringList({"cbRegiao", "nEdit6", "cbRomaneio", "nEdit1", "cbPedido", "nEdit2",
                          "cbAgente", "nEdit5", "cbCliente", "nEdit4", "cbProduto", "nEdit3"}));
}

// Fills each row, switches it off and expects code, label or text to be cleared. The date row is
// the exception: it only becomes disabled.
void TestRExpedicao::uncheckingResetsTheRow()
{
    auto form = openForm();
    TF_RExpedicao &f = *form;
    for (const CodeRow &l : codeRows(f)) {
        // The load list row is already on, and a blind click would switch it off. click() is used
        // instead of setChecked() because it also emits clicked().
        if (!l.check->isChecked())
            l.check->click();
        QVERIFY(l.edit->isEnabled());
        QCOMPARE(l.edit->palette().color(QPalette::Base), TCF_RExpedicao::enabledColor());
        l.edit->setValue(77);
        l.label->setText(QStringLiteral("antigo"));
        l.check->click(); // off
        QCOMPARE(l.edit->value(), 0.0);
        QCOMPARE(l.label->text(), QString());
        QVERIFY(!l.edit->isEnabled());
        l.check->click(); // on again: the reset values stay
        QCOMPARE(l.edit->value(), 0.0);
        QCOMPARE(l.label->text(), QString());
    }
    for (auto [check, text] : {std::pair{f.cbLinhas(), f.sEdit1()},
                               {f.cbCaixa(), f.sEdit4()},
                               {f.cbUnidadeFabril(), f.sEdit2()}}) {
        check->click();
        text->setText(QStringLiteral("12"));
        check->click();
        QCOMPARE(text->text(), QString());
    }
    // Dates keep their values.
    f.cbProducao()->click();
    QVERIFY(f.VorelDateTimeEdit1()->isEnabled());
    f.VorelDateTimeEdit1()->setDate(QDate(2026, 1, 2));
    f.cbProducao()->click();
    QVERIFY(!f.VorelDateTimeEdit1()->isEnabled());
    QCOMPARE(f.VorelDateTimeEdit1()->date(), QDate(2026, 1, 2));
    QCOMPARE(m_seen->errors, QStringList());
}

// A production order forces the analytic report and locks the choice. Unchecking it releases the
// lock but does not bring back the type chosen earlier.
void TestRExpedicao::productionOrderLocksTheAnalyticReport()
{
    auto form = openForm();
    TF_RExpedicao &f = *form;
    // Starts from the other type, since from the default the forced change to 0 would not be
    // visible.
    f.rgTipoImpressaoNovo()->button(1)->click();
    QCOMPARE(f.rgTipoImpressaoNovo()->itemIndex(), 1);
    QVERIFY(f.rdgQuebra()->isVisible());
    QCOMPARE(f.height(), 672);
    f.cbOp()->click();
    QCOMPARE(f.rgTipoImpressaoNovo()->itemIndex(), 0);
    QVERIFY(!f.rgTipoImpressaoNovo()->isEnabled());
    QVERIFY(!f.rdgQuebra()->isVisible());
    QCOMPARE(f.height(), 630);
    QCOMPARE(f.EdtNomeRelatorio()->text(), QStringLiteral("Conferência de Expedição - Analítico"));
    f.cbOp()->click();
    QVERIFY(f.rgTipoImpressaoNovo()->isEnabled());
    QCOMPARE(f.rgTipoImpressaoNovo()->itemIndex(), 0);
    QCOMPARE(f.filters().type, DispatchFilters::ReportType::Analytic);
}

void TestRExpedicao::companyOutsideTheListLeavesTheComboEmpty()
{
    // The other company of the scenario is not among the user's companies.
    useSession(kUserAll, m_regionScenario->otherCompany.company());
    auto form = openForm();
    TF_RExpedicao &f = *form;
    // Pins the statement as text, spaces included. The inner select gives the prefixed name the
    // alias razao_social, so the outer order by sorts on the text that begins with the bracketed
    // code and not on the bare name.
    QCOMPARE(
        f.Q_Empresa().sql().join(' '),
        QStringLiteral("select * from( select codigo_empresa, "
                       "'('||to_char(codigo_empresa,'09')||') '||razao_social razao_social, "
                       "uf, cidade ||' - ' ||uf cidade, razao_social nome_empresa from "
                       "korva_fis.empresa where korva.permissao_empresa(empresa.codigo_empresa)"
                       " = 1 )order by razao_social"));
    QCOMPARE(f.Q_Permissao().sql().join(' '),
             QStringLiteral("SELECT VISUALIZAR_REGIOES FROM KORVA_RH.FUNCIONARIO WHERE USERNAME = "
                            "USER"));
    QVERIFY(f.DBLookupComboBox1()->count() >= 2);
    QCOMPARE(f.DBLookupComboBox1()->currentIndex(), -1);
    // No selection gives company 0 in the report filters, while searchFilters() falls back to a
    // row of the list, so the two differ in this state.
    QCOMPARE(f.filters().company, 0.0);
    // The searches use the list's first row.
    QCOMPARE(f.searchFilters().company, f.DBLookupComboBox1()->itemData(0).toDouble());
    QVERIFY(f.DBLookupComboBox1()->itemText(0).endsWith(
        QStringLiteral(") Frigorífico %1").arg(f.searchFilters().company)));
    QCOMPARE(m_seen->errors, QStringList());
}

// A missing row and a null value go opposite ways: no row counts as "R", while a null gives an
// empty mode. A mode other than "R" shows the team caption.
void TestRExpedicao::modePerCompany_data()
{
    QTest::addColumn<QVariant>("parametro");
    QTest::addColumn<bool>("noEmployee");
    QTest::addColumn<QString>("modo");
    QTest::addColumn<QString>("caption");
    QTest::newRow("R") << QVariant("R") << false << "R"
                       << "Região";
    QTest::newRow("another value") << QVariant("E") << false << "E"
                                   << "Equipe";
    QTest::newRow("null") << QVariant() << false << ""
                          << "Equipe";
    // The scenario is created with "E" and its row is then deleted, so the expected "R" can only
    // be a default.
    QTest::newRow("no row") << QVariant("E") << true << "R"
                            << "Região";
}

void TestRExpedicao::modePerCompany()
{
    QFETCH(QVariant, parametro);
    QFETCH(bool, noEmployee);
    QFETCH(QString, modo);
    QFETCH(QString, caption);
    // Each data row gets its own scenario, because the last case deletes a PARAMETROS row and
    // would spoil a shared one.
    FormScenario cenario(parametro);
    if (noEmployee)
        FixtureDatabase::instance().exec(
            "DELETE FROM KORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :C",
            {{"C", cenario.company()}});
    // The session and the parameter row have to be in place before the form opens, since the form
    // reads them then.
    useSession(kUserAll, cenario.company());
    auto form = openForm();
    QCOMPARE(form->Filtro_Digitacao_Pedido(), modo);
    QCOMPARE(form->cbRegiao()->text(), caption);
    QCOMPARE(form->filters().regionMode(), modo == QLatin1String("R"));
    QCOMPARE(m_seen->errors, QStringList());
}

void TestRExpedicao::anotherCompanySwitchesTheModeAndKeepsTheCode()
{
    auto form = openForm();
    TF_RExpedicao &f = *form;
    f.cbRegiao()->click();
    f.nEdit6()->setValue(10);
    QComboBox *company = f.DBLookupComboBox1();
    const int index = company->findData(double(m_teamScenario->company()));
    QVERIFY(index >= 0);
    company->setCurrentIndex(index);
    // Setting the index in code does not emit activated(), which Qt keeps for a choice made by the
    // user, so the test emits it itself.
    emit company->activated(index);
    QCOMPARE(f.Filtro_Digitacao_Pedido(), QStringLiteral("E"));
    QCOMPARE(f.cbRegiao()->text(), QStringLiteral("Equipe"));
    QCOMPARE(f.nEdit6()->value(), 10.0);
    QCOMPARE(f.filters().company, double(m_teamScenario->company()));
    QCOMPARE(f.searchFilters().company, double(m_teamScenario->company()));
    const int back = company->findData(double(m_regionScenario->company()));
    company->setCurrentIndex(back);
    emit company->activated(back);
    QCOMPARE(f.cbRegiao()->text(), QStringLiteral("Região"));
    QCOMPARE(f.nEdit6()->value(), 10.0);
}

// "romA" and "a" name codes of the region scenario that are known only at run time; codeValidation
// looks them up. The field travels as an int, so the enum needs no metatype declaration.
void TestRExpedicao::codeValidation_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("label");
    QTest::newRow("region 0") << int(P::Region) << "0"
                              << "<Todas>";
    QTest::newRow("region 11") << int(P::Region) << "11"
                               << "Norte";
    QTest::newRow("load list typed") << int(P::LoadList) << "romA"
                                     << "ABC1D23 - 10/03/2026";
    QTest::newRow("load list 0") << int(P::LoadList) << "0"
                                 << "";
    QTest::newRow("order: its region") << int(P::Order) << "a"
                                       << "Sul";
    QTest::newRow("product") << int(P::Product) << "2002"
                             << "Fígado";
    QTest::newRow("product that does not exist") << int(P::Product) << "999"
                                                 << "";
    QTest::newRow("agent without orders") << int(P::Agent) << "555"
                                          << "";
    QTest::newRow("production order 0") << int(P::ProductionOrder) << "0"
                                        << "";
}

void TestRExpedicao::codeValidation()
{
    QFETCH(int, field);
    QFETCH(QString, code);
    QFETCH(QString, label);
    const double valor = code == QLatin1String("romA") ? m_regionScenario->romA
                         : code == QLatin1String("a")  ? m_regionScenario->a
                                                       : code.toDouble();
    auto form = openForm();
    TF_RExpedicao &f = *form;
    const P p = P(field);
    if (!checkOf(f, p)->isChecked())
        checkOf(f, p)->click();
    // Picks the row by position, so codeRows must list the rows in the order of the enum's values.
    CodeRow l = codeRows(f).at(field);
    // A stale text, so that an expected empty label proves that the handler cleared it. It is set
    // after the click because switching a row can reset its label.
    l.label->setText(QStringLiteral("antigo"));
    l.edit->setValue(valor);
    emit l.edit->exited(); // the focus left the edit
    QCOMPARE(l.label->text(), label);
    QCOMPARE(l.edit->value(), valor);
    QCOMPARE(m_seen->messages, QStringList());
    QCOMPARE(m_seen->errors, QStringList());
}

void TestRExpedicao::failedDispatchCheckKeepsCodeAndLabel_data()
{
    QTest::addColumn<bool>("order");
    QTest::addColumn<bool>("bySearch");
    QTest::newRow("load list typed") << false << false;
    QTest::newRow("order typed") << true << false;
    QTest::newRow("load list picked in the search") << false << true;
}

// A load list or order without dispatched items brings up one message, and the handler stops
// before it writes the label. The code stays in the edit, whether it was typed or picked in the
// search.
void TestRExpedicao::failedDispatchCheckKeepsCodeAndLabel()
{
    QFETCH(bool, order);
    QFETCH(bool, bySearch);
    auto form = openForm();
    TF_RExpedicao &f = *form;
    if (order)
        f.cbPedido()->click();
    forms::TNumEdit *edit = order ? f.nEdit2() : f.nEdit1();
    QLabel *label = order ? f.Label2() : f.Label1();
    label->setText(QStringLiteral("antigo"));
    // Load list B and order B have boxes but no invoice.
    const double code = order ? m_regionScenario->b : m_regionScenario->romB;
    if (bySearch) {
        // The watcher has to exist before the click, because the lookup is modal and the click
        // returns only after it has closed. The lambda runs while it is open.
        ModalWatcher driver(m_search, [&] {
            auto *grid = m_search->findChild<QTableView *>(QStringLiteral("DBGrid1"));
            for (int row = 0; row < grid->model()->rowCount(); ++row) {
                // Compares the edit role as a number, so the format shown in the grid does not
                // matter. If no row matched, the check of the edit's value at the end would fail.
                if (grid->model()->index(row, 0).data(Qt::EditRole).toDouble() == code)
                    grid->setCurrentIndex(grid->model()->index(row, 0));
            }
            m_search->B_OKClick();
        });
        f.B_Romaneio()->click();
    } else {
        edit->setValue(code);
        emit edit->exited();
    }
    QCOMPARE(m_seen->messages, QStringList{kSemItens});
    QCOMPARE(m_seen->errors, QStringList()); // the silent abort shows nothing else
    QCOMPARE(edit->value(), code);
    QCOMPARE(label->text(), QStringLiteral("antigo"));
}

void TestRExpedicao::reportTypeChoices()
{
    auto form = openForm();
    TF_RExpedicao &f = *form;
    f.cbCaixa()->click();
    f.sEdit4()->setText(QStringLiteral("123"));
    f.cbCodRastreabilidade()->click();
    f.rgTipoImpressaoNovo()->button(1)->click();
    // Choosing the synthetic report drops the box filter: cbCaixa is unchecked, and its edit is
    // emptied and disabled as in uncheckingResetsTheRow.
    QVERIFY(!f.cbCaixa()->isChecked());
    QCOMPARE(f.sEdit4()->text(), QString());
    QVERIFY(!f.sEdit4()->isEnabled());
    QCOMPARE(f.component(), DispatchStatements::Component::SinteticoRast);
    QCOMPARE(f.TextoSQL(), DispatchStatements::text(DispatchStatements::Component::SinteticoRast));
    QCOMPARE(f.EdtNomeRelatorio()->text(), QStringLiteral("Conferência de Expedição - Sintético"));
    QCOMPARE(f.height(), 672);
    f.rdgQuebra()->button(1)->click();
    QCOMPARE(f.filters().breakBy, DispatchFilters::Break::Order);
    f.cxColuna()->button(1)->click();
    QCOMPARE(f.filters().dateCaption, DispatchFilters::DateCaption::ProductionDate);
    f.rgTipoImpressaoNovo()->button(0)->click();
    QCOMPARE(f.component(), DispatchStatements::Component::Analitico);
    QCOMPARE(f.height(), 630);
}

void TestRExpedicao::runButtonsReachTheRun()
{
    auto form = openForm();
    // The form opens with the load list filter on and its code at 0, and both runs use it
    // unchanged.
    form->B_Visualiza()->click();
    form->B_Imprime()->click();
    // Load list 0 matches nothing: both runs end with the empty-result message.
    QCOMPARE(m_seen->messages, QStringList(2, DispatchFormRun::noDataMessage()));
    QCOMPARE(m_seen->errors, QStringList());
}

void TestRExpedicao::databaseErrorsReachTheExceptionHandler()
{
    QTemporaryDir dir;
    // A new database file without the fixture's tables, so the form's first query fails. dir is
    // declared before the session, so the session is destroyed before the directory and its file
    // are removed.
    auto bare = db::Session::createAsOwner(dir.filePath(QStringLiteral("vazio.db")));
    m_harness->database().adoptHandle(bare->handle());
    {
        // The inner block destroys the form while the borrowed handle is still valid.
        auto form = openForm();
        QCOMPARE(m_seen->errors.size(), 1); // the show handler ended at the first query
        QVERIFY(form->isVisible());
        m_seen->clear();
        form->cbProduto()->click();
        form->nEdit3()->setValue(5);
        emit form->nEdit3()->exited();
        QCOMPARE(m_seen->errors.size(), 1);
    }
    // bare is destroyed at the end of this function, so the database has to let go of its handle
    // before that.
    m_harness->database().adoptHandle(nullptr);
}

// Creates the application object and runs the private slots in the order of their declaration. The
// moc include after it is needed because a class with Q_OBJECT is defined in a source file.
QTEST_MAIN(TestRExpedicao)
#include "TF_RExpedicaoTest.moc"
