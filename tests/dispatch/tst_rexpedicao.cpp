// The dispatch report form's filter panel on the offscreen platform, on the
// fixture database of tests/dispatch.
#include "DispatchFixture.h"
#include "FormHarness.h"
#include "FormScenario.h"
#include "ModalDriver.h"
#include "ModalWatcher.h"
#include "SeenMessages.h"

#include "db/Database.h"
#include "db/Query.h"
#include "db/Session.h"
#include "dispatch/ExpedicaoConsultas.h"
#include "dispatch/ExpedicaoPesquisas.h"
#include "dispatch/ExpedicaoRun.h"
#include "dispatch/RadioGroup.h"
#include "dispatch/TF_RExpedicao.h"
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
using P = ExpedicaoPesquisas::Pesquisa;

namespace {

const QString kSemItens = mensagemSemItensExpedidos();

// One code row of the filter panel. The pointers are borrowed from the form, so a Linha must not
// outlive the form it was taken from.
struct Linha
{
    QCheckBox *check;
    forms::TNumEdit *edit;
    QLabel *label;
};

// The order matters: codeValidation and the search test pick a row by the number of its P, so it
// has to match the values of that enum. The widget numbers do not follow it: the region row has
// nEdit6 and Label10, the load list row nEdit1 and Label1.
QList<Linha> linhasDeCodigo(TF_RExpedicao &f)
{
    return {{f.cbRegiao(), f.nEdit6(), f.Label10()}, {f.cbRomaneio(), f.nEdit1(), f.Label1()},
            {f.cbPedido(), f.nEdit2(), f.Label2()},  {f.cbAgente(), f.nEdit5(), f.Label8()},
            {f.cbCliente(), f.nEdit4(), f.Label6()}, {f.cbProduto(), f.nEdit3(), f.Label3()},
            {f.cbOp(), f.nEdit7(), f.Label12()}};
}

// Looks the button up by object name, because ExpedicaoPesquisas gives out a name and not a
// widget. findChild returns null if the form has no tool button of that name, so the two must stay
// in step.
QToolButton *botao(TF_RExpedicao &f, P p)
{
    return f.findChild<QToolButton *>(ExpedicaoPesquisas::botao(p));
}

forms::TNumEdit *editDe(TF_RExpedicao &f, P p)
{
    // There is no default, so a compiler that warns about unhandled enumerators points here when
    // one is added. The return after the switch is reached only by a value without a case.
    switch (p) {
    case P::Regiao:
        return f.nEdit6();
    case P::Romaneio:
        return f.nEdit1();
    case P::Pedido:
        return f.nEdit2();
    case P::Agente:
        return f.nEdit5();
    case P::Cliente:
        return f.nEdit4();
    case P::Produto:
        return f.nEdit3();
    case P::Op:
        return f.nEdit7();
    }
    return nullptr;
}

QCheckBox *checkDe(TF_RExpedicao &f, P p)
{
    // Finds the row through its edit and not through its position, so this helper keeps working if
    // the list is reordered.
    for (const Linha &l : linhasDeCodigo(f)) {
        if (l.edit == editDe(f, p))
            return l.check;
    }
    return nullptr;
}

} // namespace

// Runs the form against the fixture database, with one harness for the whole run and a new form in
// each test. A click or an emitted signal goes through the form's handlers, and the result is read
// from the widgets, from filtros() and filtrosPesquisa(), and from the messages and errors in
// m_seen. A slot ending in _data fills the table whose rows the slot of the same base name fetches
// one at a time.
class TestRExpedicao : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // QtTest calls this after each test function and each data row, also after a failed one.
    void cleanup();

    void stateRightAfterOpening();
    void uncheckingResetsTheRow();
    void productionOrderLocksTheAnalyticReport();
    void companyOutsideTheListLeavesTheComboEmpty();
    void modePerCompany_data();
    void modePerCompany();
    void anotherCompanySwitchesTheModeAndKeepsTheCode();
    void searchOpensTheLookupWithTheComposedStatement_data();
    void searchOpensTheLookupWithTheComposedStatement();
    void searchesFollowTheCompanyChosen();
    void codeValidation_data();
    void codeValidation();
    void failedDispatchCheckKeepsCodeAndLabel_data();
    void failedDispatchCheckKeepsCodeAndLabel();
    void f3OpensTheSearchOfItsRow_data();
    void f3OpensTheSearchOfItsRow();
    void reportTypeChoices();
    void runButtonsReachTheRun();
    void databaseErrorsReachTheExceptionHandler();

private:
    void useSession(const QString &user, int company) { m_harness->useSession(user, company); }
    // The caller owns the form, so it is destroyed when the test returns, before cleanup sets the
    // next session.
    std::unique_ptr<TF_RExpedicao> openForm() { return m_harness->openForm(); }

    // Declared before the scenarios, so it is destroyed after them. m_seen points into it and
    // m_pesquisa is obtained from it, so neither may be used once it is gone.
    std::unique_ptr<FormHarness> m_harness;
    SeenMessages *m_seen = nullptr;
    lookup::TF_PesquisaGlobal5 *m_pesquisa = nullptr;
    // Companies created with "R" and with "E". They are built once, and the tests read their
    // company and codes from here.
    std::unique_ptr<FormScenario> m_regiao;
    std::unique_ptr<FormScenario> m_equipe;
};

void TestRExpedicao::initTestCase()
{
    // The harness has to come first, because the two pointers below are taken from it.
    m_harness = std::make_unique<FormHarness>();
    m_seen = &m_harness->seen();
    m_pesquisa = m_harness->pesquisa();
    m_regiao = std::make_unique<FormScenario>(QStringLiteral("R"));
    m_equipe = std::make_unique<FormScenario>(QStringLiteral("E"));
    // A line whose code sorts after the others but whose name sorts first.
    FixtureDatabase::instance().exec("INSERT INTO KORVA_VEN.LINHA (SEQUENCIAL_LINHA, CODIGO_LINHA, "
                                     "DESCRICAO, SIGLA) VALUES (9, 2, 'Bovinos Diversos', 'BD')");
    useSession(kUserAll, m_regiao->company());
}

void TestRExpedicao::cleanup()
{
    // Tests compare complete lists, so whatever one test left behind would be counted in the next.
    m_seen->clear();
    useSession(kUserAll, m_regiao->company());
}

void TestRExpedicao::stateRightAfterOpening()
{
    auto form = openForm();
    TF_RExpedicao &f = *form;
    QCOMPARE(m_seen->errors, QStringList());
    QCOMPARE(f.windowTitle(), QStringLiteral("Relatório de Expedição"));
    QCOMPARE(f.objectName(), QStringLiteral("F_RExpedicao"));
    QVERIFY(f.B_Visualiza()->isVisible());
    QVERIFY(f.B_Imprime()->isVisible());
    QVERIFY(f.B_Sair()->isVisible());
    QVERIFY(!f.B_Exportar()->isVisible());
    QVERIFY(!f.B_Envia()->isVisible());

    // The search goes through nested panels too, so a check box added later that starts checked
    // fails here without being listed.
    const QList<QCheckBox *> checks = f.findChildren<QCheckBox *>();
    QStringList checked;
    for (QCheckBox *check : checks) {
        if (check->isChecked())
            checked << check->objectName();
    }
    QCOMPARE(checked, QStringList{"cbRomaneio"});
    for (const Linha &l : linhasDeCodigo(f)) {
        const bool on = l.check == f.cbRomaneio();
        QCOMPARE(l.edit->isEnabled(), on);
        // QCOMPARE compares doubles with a relative tolerance, so against 0.0 only an exact zero
        // passes.
        QCOMPARE(l.edit->value(), 0.0);
        QCOMPARE(l.edit->decimals(), 0);
        QCOMPARE(l.edit->palette().color(QPalette::Base),
                 on ? TCF_RExpedicao::corHabilitado() : TCF_RExpedicao::corDesabilitado());
        QCOMPARE(l.label->text(), QString());
    }
    // With equal colours the comparison in the loop above would pass whatever state the edits were
    // in.
    QVERIFY(TCF_RExpedicao::corHabilitado() != TCF_RExpedicao::corDesabilitado());
    for (QLineEdit *text : {f.sEdit1(), f.sEdit4(), f.sEdit2()}) {
        QVERIFY(!text->isEnabled());
        QCOMPARE(text->text(), QString());
    }
    const QDate hoje = QDate::currentDate();
    for (QDateEdit *date :
         {f.VorelDateTimeEdit1(), f.VorelDateTimeEdit2(), f.VorelDateTimeEdit5(),
          f.VorelDateTimeEdit6(), f.cxDateEtiquetaInicial(), f.cxDateEtiquetaFinal()}) {
        QCOMPARE(date->date(), hoje);
        QCOMPARE(date->displayFormat(), QStringLiteral("dd/MM/yyyy"));
        QVERIFY(date->calendarPopup());
    }
    for (QDateTimeEdit *dt : {f.VorelDateTimeEdit3(), f.VorelDateTimeEdit4()}) {
        QCOMPARE(dt->dateTime(), QDateTime(hoje, QTime(0, 0)));
        QCOMPARE(dt->displayFormat(), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    QCOMPARE(f.EdtNomeRelatorio()->text(), QStringLiteral("Conferência de Expedição - Analítico"));
    QCOMPARE(f.rgTipoImpressaoNovo()->itemIndex(), 0);
    QCOMPARE(f.cxColuna()->itemIndex(), 0);
    QVERIFY(!f.rdgQuebra()->isVisible());
    QCOMPARE(f.height(), 630);
    QCOMPARE(f.pnlBottom()->height(), 79);
    // The session's company, and the focus on it.
    QCOMPARE(f.DBLookupComboBox1()->currentData().toInt(), m_regiao->company());
    QCOMPARE(f.filtros().empresa, double(m_regiao->company()));
    QCOMPARE(f.cbRegiao()->text(), QStringLiteral("Região"));
    QCOMPARE(f.focusWidget(), f.DBLookupComboBox1());
    QCOMPARE(f.B_Romaneio()->toolTip(), QStringLiteral("Pesquisa Romaneios"));
    QCOMPARE(f.B_Linhas()->toolTip(), QString());

    // Tab order: company, each row's check box and values, the options.
    QWidget *w = f.DBLookupComboBox1();
    QStringList order;
    // Twelve stops cover the first six code rows, a check box and an edit for each. The row of
    // cbOp lies beyond them.
    for (int i = 0; i < 12; ++i) {
        w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus))
            w = w->nextInFocusChain();
        order << w->objectName();
    }
    QCOMPARE(order,
             QStringList({"cbRegiao", "nEdit6", "cbRomaneio", "nEdit1", "cbPedido", "nEdit2",
                          "cbAgente", "nEdit5", "cbCliente", "nEdit4", "cbProduto", "nEdit3"}));
}

void TestRExpedicao::uncheckingResetsTheRow()
{
    auto form = openForm();
    TF_RExpedicao &f = *form;
    for (const Linha &l : linhasDeCodigo(f)) {
        if (!l.check->isChecked())
            l.check->click();
        QVERIFY(l.edit->isEnabled());
        QCOMPARE(l.edit->palette().color(QPalette::Base), TCF_RExpedicao::corHabilitado());
        // A non-zero code and a non-empty label are needed here only to make the reset visible.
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
    // The element type is deduced from the first entry, which is why it spells out std::pair. The
    // bare braces after it are converted to that type.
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

void TestRExpedicao::productionOrderLocksTheAnalyticReport()
{
    auto form = openForm();
    TF_RExpedicao &f = *form;
    f.rgTipoImpressaoNovo()->button(1)->click();
    QCOMPARE(f.rgTipoImpressaoNovo()->itemIndex(), 1);
    QVERIFY(f.rdgQuebra()->isVisible());
    QCOMPARE(f.height(), 672);
    // Undoes everything the first click did: index 1 goes back to 0, the break choice disappears
    // and the height falls from 672 to 630. The type group is disabled as well.
    f.cbOp()->click();
    QCOMPARE(f.rgTipoImpressaoNovo()->itemIndex(), 0);
    QVERIFY(!f.rgTipoImpressaoNovo()->isEnabled());
    QVERIFY(!f.rdgQuebra()->isVisible());
    QCOMPARE(f.height(), 630);
    QCOMPARE(f.EdtNomeRelatorio()->text(), QStringLiteral("Conferência de Expedição - Analítico"));
    f.cbOp()->click();
    QVERIFY(f.rgTipoImpressaoNovo()->isEnabled());
    QCOMPARE(f.rgTipoImpressaoNovo()->itemIndex(), 0);
    QCOMPARE(f.filtros().tipo, ExpedicaoFiltros::Tipo::Analitico);
}

void TestRExpedicao::companyOutsideTheListLeavesTheComboEmpty()
{
    // The other company of the scenario is not among the user's companies.
    useSession(kUserAll, m_regiao->outra.company());
    auto form = openForm();
    TF_RExpedicao &f = *form;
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
    // Shows that the list itself was filled, so the index of -1 below means that no entry matched
    // and not that there were none.
    QVERIFY(f.DBLookupComboBox1()->count() >= 2);
    QCOMPARE(f.DBLookupComboBox1()->currentIndex(), -1);
    // The report filters do not borrow a company from the list when none is selected; only the
    // search filters do.
    QCOMPARE(f.filtros().empresa, 0.0);
    // The searches use the list's first row.
    QCOMPARE(f.filtrosPesquisa().empresa, f.DBLookupComboBox1()->itemData(0).toDouble());
    QVERIFY(f.DBLookupComboBox1()->itemText(0).endsWith(
        QStringLiteral(") Frigorífico %1").arg(f.filtrosPesquisa().empresa)));
    QCOMPARE(m_seen->errors, QStringList());
}

void TestRExpedicao::modePerCompany_data()
{
    QTest::addColumn<QVariant>("parametro");
    QTest::addColumn<bool>("semLinha");
    QTest::addColumn<QString>("modo");
    QTest::addColumn<QString>("legenda");
    QTest::newRow("R") << QVariant("R") << false << "R"
                       << "Região";
    QTest::newRow("another value") << QVariant("E") << false << "E"
                                   << "Equipe";
    // A null is read as an empty mode. That is not "R", so the caption is the one for teams,
    // unlike the case below, where the row itself is missing.
    QTest::newRow("null") << QVariant() << false << ""
                          << "Equipe";
    QTest::newRow("no row") << QVariant("E") << true << "R"
                            << "Região";
}

void TestRExpedicao::modePerCompany()
{
    QFETCH(QVariant, parametro);
    QFETCH(bool, semLinha);
    QFETCH(QString, modo);
    QFETCH(QString, legenda);
    // A shared scenario would not do here, because one of the cases deletes the parameter row of
    // its company.
    FormScenario cenario(parametro);
    if (semLinha)
        FixtureDatabase::instance().exec(
            "DELETE FROM KORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :C",
            {{"C", cenario.company()}});
    useSession(kUserAll, cenario.company());
    auto form = openForm();
    QCOMPARE(form->Filtro_Digitacao_Pedido(), modo);
    QCOMPARE(form->cbRegiao()->text(), legenda);
    // Only the text "R" counts as region mode, so the null case, whose mode is empty, expects
    // false.
    QCOMPARE(form->filtros().regionMode(), modo == QLatin1String("R"));
    QCOMPARE(m_seen->errors, QStringList());
}

void TestRExpedicao::anotherCompanySwitchesTheModeAndKeepsTheCode()
{
    auto form = openForm();
    TF_RExpedicao &f = *form;
    f.cbRegiao()->click();
    f.nEdit6()->setValue(10);
    QComboBox *empresa = f.DBLookupComboBox1();
    const int index = empresa->findData(double(m_equipe->company()));
    // An index of -1 would clear the combo, and the test would then fail further on for a
    // misleading reason.
    QVERIFY(index >= 0);
    empresa->setCurrentIndex(index);
    emit empresa->activated(index);
    QCOMPARE(f.Filtro_Digitacao_Pedido(), QStringLiteral("E"));
    QCOMPARE(f.cbRegiao()->text(), QStringLiteral("Equipe"));
    QCOMPARE(f.nEdit6()->value(), 10.0);
    QCOMPARE(f.filtros().empresa, double(m_equipe->company()));
    QCOMPARE(f.filtrosPesquisa().empresa, double(m_equipe->company()));
    const int back = empresa->findData(double(m_regiao->company()));
    empresa->setCurrentIndex(back);
    emit empresa->activated(back);
    QCOMPARE(f.cbRegiao()->text(), QStringLiteral("Região"));
    QCOMPARE(f.nEdit6()->value(), 10.0);
}

// The rows vary the user as well as the search, because the user decides what the lookup offers.
// In the region search a user of all regions finds 11 at row 1. A user without an employee row
// still finds 10 at row 0, but gets no load lists at all.
void TestRExpedicao::searchOpensTheLookupWithTheComposedStatement_data()
{
    QTest::addColumn<int>("pesquisa");
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("equipe");
    QTest::addColumn<int>("linha");      // row picked
    QTest::addColumn<QString>("codigo"); // code expected ("" = the lookup is empty)
    QTest::addColumn<QString>("label");
    // Rows are those of the fixture (see FormScenario); codes as text.
    QTest::newRow("region, all regions") << int(P::Regiao) << kUserAll << false << 1 << "11"
                                         << "Norte";
    QTest::newRow("region, no employee row")
        << int(P::Regiao) << kUserNoEmployee << false << 0 << "10"
        << "Sul";
    QTest::newRow("team of a team user") << int(P::Regiao) << kUserSome << true << 0 << "21"
                                         << "Equipe Atacado";
    QTest::newRow("load list, some regions")
        << int(P::Romaneio) << kUserSome << false << 1 << "romA"
        << "ABC1D23";
    // The lookup is expected to be empty here. Row 0 is not below a row count of 0, so nothing is
    // picked, and the empty code makes the test expect an edit that is still 0.
    QTest::newRow("load list, no employee row")
        << int(P::Romaneio) << kUserNoEmployee << false << 0 << ""
        << "";
    QTest::newRow("order, team user") << int(P::Pedido) << kUserAll << true << 1 << "a"
                                      << "Sul";
    QTest::newRow("agent") << int(P::Agente) << kUserAll << false << 0 << "1"
                           << "Agente Sul";
    QTest::newRow("customer") << int(P::Cliente) << kUserAll << false << 0 << "1"
                              << "Açougue Bom Corte";
    QTest::newRow("product") << int(P::Produto) << kUserAll << false << 1 << "2002"
                             << "Fígado";
    QTest::newRow("production order") << int(P::Op) << kUserAll << false << 1 << "op2"
                                      << "OP 2";
}

// Checks a search at three points: the statement and defaults the lookup was opened with, the rows
// it offered, and the code and label the form took over after a pick. The first two can only be
// read while the lookup is open, so the lambda copies them into locals.
void TestRExpedicao::searchOpensTheLookupWithTheComposedStatement()
{
    QFETCH(int, pesquisa);
    QFETCH(QString, user);
    QFETCH(bool, equipe);
    QFETCH(int, linha);
    QFETCH(QString, codigo);
    QFETCH(QString, label);
    const P p = P(pesquisa);
    FormScenario &c = equipe ? *m_equipe : *m_regiao;
    // Looks up the codes that are known only at run time in the scenario chosen above. op2 is
    // computed from the company: company 3 would give 3 * 100 + 52 = 352.
    if (codigo == QLatin1String("romA"))
        codigo = QString::number(c.romA);
    else if (codigo == QLatin1String("a"))
        codigo = QString::number(c.a);
    else if (codigo == QLatin1String("op2"))
        codigo = QString::number(c.company() * 100 + 52);
    useSession(user, c.company());
    auto form = openForm();
    TF_RExpedicao &f = *form;
    if (!checkDe(f, p)->isChecked())
        checkDe(f, p)->click();

    QString sql;
    int coluna = 0;
    int operador = 0;
    // -1 means that the lambda did not run, which keeps that case apart from an empty lookup with
    // 0 rows.
    int rows = -1;
    // Must be created before the click, which does not return until the modal lookup is closed.
    // The lambda writes to the locals above by reference, so they have to be declared first.
    ModalDriver driver(m_pesquisa, [&] {
        // The composed statement is expected at index 1 of the query's lines. value() gives an
        // empty string when there are fewer lines, so the comparison below fails instead of the
        // access.
        sql = m_pesquisa->Query().sql().value(1);
        // Combo indexes start at 0 while the defaults compared below count from 1, so index 2
        // stands for column 3.
        coluna = m_pesquisa->ComboBox1()->currentIndex() + 1;
        operador = m_pesquisa->ComboBox2()->currentIndex() + 1;
        auto *grid = m_pesquisa->findChild<QTableView *>(QStringLiteral("DBGrid1"));
        rows = grid->model()->rowCount();
        if (linha < rows) {
            grid->setCurrentIndex(grid->model()->index(linha, 0));
            m_pesquisa->B_OKClick();
        }
    });
    botao(f, p)->click();
    // If the lookup had not opened, the copied values would be mere initial ones. This reports the
    // real cause before they are compared.
    QVERIFY(driver.acted());
    QCOMPARE(m_seen->errors, QStringList());
    // The expected text comes from the program's own composer, so this shows that the lookup
    // received the statement for the current filters. Whether that statement finds the right data
    // shows in the rows.
    QCOMPARE(sql, ExpedicaoPesquisas::sql(p, f.filtrosPesquisa()));
    QCOMPARE(coluna, ExpedicaoPesquisas::colunaPadrao(p));
    QCOMPARE(operador, ExpedicaoPesquisas::operadorPadrao(p));
    if (codigo.isEmpty()) {
        QCOMPARE(rows, 0);
        QCOMPARE(editDe(f, p)->value(), 0.0);
        return;
    }
    // The edit holds a double. Written with 0 decimals, 2002.0 becomes "2002" and can be compared
    // with the text from the table.
    QCOMPARE(forms::TNumEdit::fixedText(editDe(f, p)->value(), 0), codigo);
    const QLabel *descricao = linhasDeCodigo(f).at(int(p)).label;
    // Only the beginning is compared, because the load list label goes on after the plate; that
    // label is compared in full below.
    QVERIFY2(descricao->text().startsWith(label), qPrintable(descricao->text()));
    if (p == P::Romaneio) // plate and load date
        QCOMPARE(descricao->text(), QStringLiteral("ABC1D23 - 10/03/2026"));
    QCOMPARE(m_seen->messages, QStringList());
}

// The form opens on the session's company and the combo then moves to the team company. The
// statement has to follow the combo, not the session.
void TestRExpedicao::searchesFollowTheCompanyChosen()
{
    auto form = openForm();
    TF_RExpedicao &f = *form;
    QComboBox *empresa = f.DBLookupComboBox1();
    const int index = empresa->findData(double(m_equipe->company()));
    empresa->setCurrentIndex(index);
    emit empresa->activated(index);
    QString sql;
    ModalDriver driver(m_pesquisa, [&] { sql = m_pesquisa->Query().sql().value(1); });
    f.cbPedido()->click();
    f.B_Pedido()->click();
    QVERIFY(sql.contains(QStringLiteral("PED.CODIGO_EMPRESA = %1").arg(m_equipe->company())));
    QVERIFY(sql.contains(QStringLiteral("EU.USERNAME = USER")));
}

// "romA" and "a" are names of scenario codes that codeValidation resolves; the other texts are
// read as plain numbers.
void TestRExpedicao::codeValidation_data()
{
    QTest::addColumn<int>("campo");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("label");
    // Code 0 has a label of its own for regions, whereas for the load list and the production
    // order it leaves the label empty.
    QTest::newRow("region 0") << int(P::Regiao) << "0"
                              << "<Todas>";
    QTest::newRow("region 11") << int(P::Regiao) << "11"
                               << "Norte";
    QTest::newRow("load list typed") << int(P::Romaneio) << "romA"
                                     << "ABC1D23 - 10/03/2026";
    QTest::newRow("load list 0") << int(P::Romaneio) << "0"
                                 << "";
    QTest::newRow("order: its region") << int(P::Pedido) << "a"
                                       << "Sul";
    QTest::newRow("product") << int(P::Produto) << "2002"
                             << "Fígado";
    // An unknown code blanks the label without any message, and the code itself stays in the edit.
    QTest::newRow("product that does not exist") << int(P::Produto) << "999"
                                                 << "";
    QTest::newRow("agent without orders") << int(P::Agente) << "555"
                                          << "";
    QTest::newRow("production order 0") << int(P::Op) << "0"
                                        << "";
}

void TestRExpedicao::codeValidation()
{
    QFETCH(int, campo);
    QFETCH(QString, codigo);
    QFETCH(QString, label);
    const double valor = codigo == QLatin1String("romA") ? m_regiao->romA
                         : codigo == QLatin1String("a")  ? m_regiao->a
                                                         : codigo.toDouble();
    auto form = openForm();
    TF_RExpedicao &f = *form;
    const P p = P(campo);
    if (!checkDe(f, p)->isChecked())
        checkDe(f, p)->click();
    Linha l = linhasDeCodigo(f).at(campo);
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
    QTest::addColumn<bool>("pedido");
    QTest::addColumn<bool>("pelaPesquisa");
    QTest::newRow("load list typed") << false << false;
    QTest::newRow("order typed") << true << false;
    QTest::newRow("load list picked in the search") << false << true;
}

// The same check guards both ways in, typing and picking. When it fails, the label written
// beforehand has to survive, which shows that the handler stopped before its own update.
void TestRExpedicao::failedDispatchCheckKeepsCodeAndLabel()
{
    QFETCH(bool, pedido);
    QFETCH(bool, pelaPesquisa);
    auto form = openForm();
    TF_RExpedicao &f = *form;
    if (pedido)
        f.cbPedido()->click();
    forms::TNumEdit *edit = pedido ? f.nEdit2() : f.nEdit1();
    QLabel *label = pedido ? f.Label2() : f.Label1();
    label->setText(QStringLiteral("antigo"));
    // Load list B and order B have boxes but no invoice.
    const double codigo = pedido ? m_regiao->b : m_regiao->romB;
    if (pelaPesquisa) {
        ModalDriver driver(m_pesquisa, [&] {
            auto *grid = m_pesquisa->findChild<QTableView *>(QStringLiteral("DBGrid1"));
            for (int row = 0; row < grid->model()->rowCount(); ++row) {
                if (grid->model()->index(row, 0).data(Qt::EditRole).toDouble() == codigo)
                    grid->setCurrentIndex(grid->model()->index(row, 0));
            }
            m_pesquisa->B_OKClick();
        });
        f.B_Romaneio()->click();
    } else {
        edit->setValue(codigo);
        emit edit->exited();
    }
    QCOMPARE(m_seen->messages, QStringList{kSemItens});
    QCOMPARE(m_seen->errors, QStringList()); // the silent abort shows nothing else
    QCOMPARE(edit->value(), codigo);
    QCOMPARE(label->text(), QStringLiteral("antigo"));
}

void TestRExpedicao::f3OpensTheSearchOfItsRow_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("janela");
    // std::pair built from two literals holds plain const char pointers, so names of different
    // lengths fit one type, and the first name can also serve as the row's tag.
    for (const auto &[edit, check] : {std::pair{"nEdit6", "cbRegiao"},
                                      {"nEdit1", "cbRomaneio"},
                                      {"nEdit2", "cbPedido"},
                                      {"nEdit5", "cbAgente"},
                                      {"nEdit4", "cbCliente"},
                                      {"nEdit3", "cbProduto"},
                                      {"nEdit7", "cbOp"}})
        QTest::newRow(edit) << edit << check << "F_PesquisaGlobal5";
    // The lines row has a window of its own, while the seven code rows share the general lookup.
    QTest::newRow("sEdit1") << "sEdit1"
                            << "cbLinhas"
                            << "F_RExpedicaoLinhas";
}

void TestRExpedicao::f3OpensTheSearchOfItsRow()
{
    QFETCH(QString, edit);
    QFETCH(QString, check);
    QFETCH(QString, janela);
    auto form = openForm();
    auto *box = form->findChild<QCheckBox *>(check);
    // A disabled widget gets no key events, so the row has to be on before F3 can reach its edit.
    if (!box->isChecked())
        box->click();
    auto *target = form->findChild<QWidget *>(edit);
    // Created before the key press, because the window it has to notice opens and closes within
    // that call.
    ModalWatcher watcher;
    // F3 is sent together with Shift, so the handler must accept the key with a modifier held
    // down.
    QTest::keyClick(target, Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(watcher.seen(), QStringList{janela});
    // seen() keeps its earlier entry, so an unchanged list of one means that this key opened no
    // further window.
    QTest::keyClick(target, Qt::Key_A);
    QCOMPARE(watcher.seen(), QStringList{janela}); // other keys pass on
    QCOMPARE(m_seen->errors, QStringList());
}

void TestRExpedicao::reportTypeChoices()
{
    auto form = openForm();
    TF_RExpedicao &f = *form;
    f.cbCaixa()->click();
    f.sEdit4()->setText(QStringLiteral("123"));
    // The traceability box is on when the type changes, and the form then answers with the
    // SinteticoRast component.
    f.cbCodRastreabilidade()->click();
    f.rgTipoImpressaoNovo()->button(1)->click();
    QVERIFY(!f.cbCaixa()->isChecked());
    QCOMPARE(f.sEdit4()->text(), QString());
    QVERIFY(!f.sEdit4()->isEnabled());
    QCOMPARE(f.componente(), ExpedicaoQueries::Component::SinteticoRast);
    QCOMPARE(f.TextoSQL(), ExpedicaoQueries::text(ExpedicaoQueries::Component::SinteticoRast));
    QCOMPARE(f.EdtNomeRelatorio()->text(), QStringLiteral("Conferência de Expedição - Sintético"));
    QCOMPARE(f.height(), 672);
    f.rdgQuebra()->button(1)->click();
    QCOMPARE(f.filtros().quebra, ExpedicaoFiltros::Quebra::Pedido);
    f.cxColuna()->button(1)->click();
    QCOMPARE(f.filtros().coluna, ExpedicaoFiltros::Coluna::DataProducao);
    f.rgTipoImpressaoNovo()->button(0)->click();
    // cbCodRastreabilidade is not clicked again, yet the analytic type gives the plain Analitico
    // component.
    QCOMPARE(f.componente(), ExpedicaoQueries::Component::Analitico);
    QCOMPARE(f.height(), 630);
}

void TestRExpedicao::runButtonsReachTheRun()
{
    auto form = openForm();
    form->B_Visualiza()->click();
    form->B_Imprime()->click();
    // Load list 0 matches nothing: both runs end with the empty-result message.
    QCOMPARE(m_seen->messages, QStringList(2, ExpedicaoRun::mensagemSemDados()));
    QCOMPARE(m_seen->errors, QStringList());
}

void TestRExpedicao::databaseErrorsReachTheExceptionHandler()
{
    QTemporaryDir dir;
    // The file is new and lacks the fixture's tables, so queries on them fail. The session only
    // lends its handle to the harness, so it has to stay alive until the handle is taken back at
    // the end.
    auto bare = db::Session::createAsOwner(dir.filePath(QStringLiteral("vazio.db")));
    m_harness->database().adoptHandle(bare->handle());
    {
        auto form = openForm();
        QCOMPARE(m_seen->errors.size(), 1); // the show handler ended at the first query
        QVERIFY(form->isVisible());
        // Drops the error from opening, so that the count below covers the code check alone.
        m_seen->clear();
        form->cbProduto()->click();
        form->nEdit3()->setValue(5);
        emit form->nEdit3()->exited();
        QCOMPARE(m_seen->errors.size(), 1);
    }
    m_harness->database().adoptHandle(nullptr);
}

QTEST_MAIN(TestRExpedicao)
#include "tst_rexpedicao.moc"
