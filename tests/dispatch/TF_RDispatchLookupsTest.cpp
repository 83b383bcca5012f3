// The searches of the dispatch report form's filter panel (buttons and F3)
// on the offscreen platform, on the fixture database of tests/dispatch.
#include "DispatchFixture.h"
#include "FormRows.h"
#include "FormScenario.h"
#include "FormTestCase.h"
#include "tests/support/ModalWatcher.h"

#include "db/Query.h"
#include "dispatch/TF_RExpedicao.h"
#include "lookup/TF_PesquisaGlobal5.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace korva;
using namespace korva::dispatch;
using namespace korva::dispatch::test;

class TestRDispatchLookups : public FormTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void searchOpensTheLookupWithTheComposedStatement_data();
    void searchOpensTheLookupWithTheComposedStatement();
    void searchesFollowTheCompanyChosen();
    void f3OpensTheSearchOfItsRow_data();
    void f3OpensTheSearchOfItsRow();

private:
    lookup::TF_PesquisaGlobal5 *m_pesquisa = nullptr;
    std::unique_ptr<FormScenario> m_regiao;
    std::unique_ptr<FormScenario> m_equipe;
};

void TestRDispatchLookups::initTestCase()
{
    m_pesquisa = m_harness->pesquisa();
    m_regiao = std::make_unique<FormScenario>(QStringLiteral("R"));
    m_equipe = std::make_unique<FormScenario>(QStringLiteral("E"));
    useSession(kUserAll, m_regiao->company());
}

void TestRDispatchLookups::cleanup()
{
    m_seen->clear();
    useSession(kUserAll, m_regiao->company());
}

void TestRDispatchLookups::searchOpensTheLookupWithTheComposedStatement_data()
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

void TestRDispatchLookups::searchOpensTheLookupWithTheComposedStatement()
{
    QFETCH(int, pesquisa);
    QFETCH(QString, user);
    QFETCH(bool, equipe);
    QFETCH(int, linha);
    QFETCH(QString, codigo);
    QFETCH(QString, label);
    const P p = P(pesquisa);
    FormScenario &c = equipe ? *m_equipe : *m_regiao;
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
    int dateCaption = 0;
    int operador = 0;
    int rows = -1;
    ModalWatcher driver(m_pesquisa, [&] {
        sql = m_pesquisa->Query().sql().value(1);
        dateCaption = m_pesquisa->ComboBox1()->currentIndex() + 1;
        operador = m_pesquisa->ComboBox2()->currentIndex() + 1;
        auto *grid = m_pesquisa->findChild<QTableView *>(QStringLiteral("DBGrid1"));
        rows = grid->model()->rowCount();
        if (linha < rows) {
            grid->setCurrentIndex(grid->model()->index(linha, 0));
            m_pesquisa->B_OKClick();
        }
    });
    botao(f, p)->click();
    QVERIFY(driver.acted());
    QCOMPARE(m_seen->errors, QStringList());
    QCOMPARE(sql, DispatchLookups::sql(p, f.filtrosPesquisa()));
    QCOMPARE(dateCaption, DispatchLookups::colunaPadrao(p));
    QCOMPARE(operador, DispatchLookups::operadorPadrao(p));
    if (codigo.isEmpty()) {
        QCOMPARE(rows, 0);
        QCOMPARE(editDe(f, p)->value(), 0.0);
        return;
    }
    QCOMPARE(forms::TNumEdit::fixedText(editDe(f, p)->value(), 0), codigo);
    const QLabel *descricao = linhasDeCodigo(f).at(int(p)).label;
    QVERIFY2(descricao->text().startsWith(label), qPrintable(descricao->text()));
    if (p == P::Romaneio) // plate and load date
        QCOMPARE(descricao->text(), QStringLiteral("ABC1D23 - 10/03/2026"));
    QCOMPARE(m_seen->messages, QStringList());
}

void TestRDispatchLookups::searchesFollowTheCompanyChosen()
{
    auto form = openForm();
    TF_RExpedicao &f = *form;
    QComboBox *company = f.DBLookupComboBox1();
    const int index = company->findData(double(m_equipe->company()));
    company->setCurrentIndex(index);
    emit company->activated(index);
    QString sql;
    ModalWatcher driver(m_pesquisa, [&] { sql = m_pesquisa->Query().sql().value(1); });
    f.cbPedido()->click();
    f.B_Pedido()->click();
    QVERIFY(sql.contains(QStringLiteral("PED.CODIGO_EMPRESA = %1").arg(m_equipe->company())));
    QVERIFY(sql.contains(QStringLiteral("EU.USERNAME = USER")));
}

void TestRDispatchLookups::f3OpensTheSearchOfItsRow_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("janela");
    for (const auto &[edit, check] : {std::pair{"nEdit6", "cbRegiao"},
                                      {"nEdit1", "cbRomaneio"},
                                      {"nEdit2", "cbPedido"},
                                      {"nEdit5", "cbAgente"},
                                      {"nEdit4", "cbCliente"},
                                      {"nEdit3", "cbProduto"},
                                      {"nEdit7", "cbOp"}})
        QTest::newRow(edit) << edit << check << "F_PesquisaGlobal5";
    QTest::newRow("sEdit1") << "sEdit1"
                            << "cbLinhas"
                            << "F_RExpedicaoLinhas";
}

void TestRDispatchLookups::f3OpensTheSearchOfItsRow()
{
    QFETCH(QString, edit);
    QFETCH(QString, check);
    QFETCH(QString, janela);
    auto form = openForm();
    auto *box = form->findChild<QCheckBox *>(check);
    if (!box->isChecked())
        box->click();
    auto *target = form->findChild<QWidget *>(edit);
    ModalWatcher watcher;
    QTest::keyClick(target, Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(watcher.seen(), QStringList{janela});
    QTest::keyClick(target, Qt::Key_A);
    QCOMPARE(watcher.seen(), QStringList{janela}); // other keys pass on
    QCOMPARE(m_seen->errors, QStringList());
}

QTEST_MAIN(TestRDispatchLookups)
#include "TF_RDispatchLookupsTest.moc"
