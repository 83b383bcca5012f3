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

// Drives the real form: each test opens it, starts a search and lets a ModalWatcher act in the
// modal window. The harness and the recorded messages and errors come from the base class.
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
    // Borrowed from the harness in initTestCase; this class does not delete it.
    lookup::TF_PesquisaGlobal5 *m_search = nullptr;
    // Two companies that live for the whole run, one filtering orders by region ("R") and one by
    // team ("E"). The tests need both at once to switch between them.
    std::unique_ptr<FormScenario> m_regionScenario;
    std::unique_ptr<FormScenario> m_teamScenario;
};

// Runs once before all tests. The scenarios must exist before useSession, which needs the company
// of the first one.
void TestRDispatchLookups::initTestCase()
{
    m_search = m_harness->search();
    m_regionScenario = std::make_unique<FormScenario>(QStringLiteral("R"));
    m_teamScenario = std::make_unique<FormScenario>(QStringLiteral("E"));
    useSession(kUserAll, m_regionScenario->company());
}

// Runs after each test function and each data row. Tests change the user and company, and some
// open the form without setting a session, so they rely on this reset.
void TestRDispatchLookups::cleanup()
{
    m_seen->clear();
    useSession(kUserAll, m_regionScenario->company());
}

void TestRDispatchLookups::searchOpensTheLookupWithTheComposedStatement_data()
{
    // The search is stored as int and cast back to P in the test.
    QTest::addColumn<int>("search");
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("team");
    QTest::addColumn<int>("line");     // row picked
    // "romA", "a" and "op2" are placeholders for numbers of the scenario in use; the test replaces
    // them before comparing.
    QTest::addColumn<QString>("code"); // code expected ("" = the lookup is empty)
    QTest::addColumn<QString>("label");
    // Rows are those of the fixture (see FormScenario); codes as text.
    QTest::newRow("region, all regions") << int(P::Region) << kUserAll << false << 1 << "11"
                                         << "Norte";
    QTest::newRow("region, no employee row")
        << int(P::Region) << kUserNoEmployee << false << 0 << "10"
        << "Sul";
    QTest::newRow("team of a team user") << int(P::Region) << kUserSome << true << 0 << "21"
                                         << "Equipe Atacado";
    QTest::newRow("load list, some regions")
        << int(P::LoadList) << kUserSome << false << 1 << "romA"
        << "ABC1D23";
    QTest::newRow("load list, no employee row")
        << int(P::LoadList) << kUserNoEmployee << false << 0 << ""
        << "";
    QTest::newRow("order, team user") << int(P::Order) << kUserAll << true << 1 << "a"
                                      << "Sul";
    QTest::newRow("agent") << int(P::Agent) << kUserAll << false << 0 << "1"
                           << "Agente Sul";
    QTest::newRow("customer") << int(P::Customer) << kUserAll << false << 0 << "1"
                              << "Açougue Bom Corte";
    QTest::newRow("product") << int(P::Product) << kUserAll << false << 1 << "2002"
                             << "Fígado";
    QTest::newRow("production order") << int(P::ProductionOrder) << kUserAll << false << 1 << "op2"
                                      << "OP 2";
}

// Follows one search from button to result: the window must open with the statement and defaults
// of DispatchLookups, and the picked row must end up in the code field and its label.
void TestRDispatchLookups::searchOpensTheLookupWithTheComposedStatement()
{
    QFETCH(int, search);
    QFETCH(QString, user);
    QFETCH(bool, team);
    QFETCH(int, line);
    QFETCH(QString, code);
    QFETCH(QString, label);
    const P p = P(search);
    FormScenario &c = team ? *m_teamScenario : *m_regionScenario;
    // Replaces the placeholders by the scenario's numbers. "op2" is computed from the company:
    // company 7 would give 7 * 100 + 52 = 752.
    if (code == QLatin1String("romA"))
        code = QString::number(c.romA);
    else if (code == QLatin1String("a"))
        code = QString::number(c.a);
    else if (code == QLatin1String("op2"))
        code = QString::number(c.company() * 100 + 52);
    useSession(user, c.company());
    auto form = openForm();
    TF_RExpedicao &f = *form;
    // A click toggles the box, so one that is already ticked must be left alone.
    if (!checkOf(f, p)->isChecked())
        checkOf(f, p)->click();

    QString sql;
    int dateCaption = 0;
    int operador = 0;
    // Stays -1 if the callback never counts the rows, so it cannot be mistaken for an empty
    // lookup.
    int rows = -1;
    // The callback runs while the window is open and only copies values out. The comparisons wait
    // until after the click, because a failing QCOMPARE in the lambda would leave just the lambda,
    // not the test.
    ModalWatcher driver(m_search, [&] {
        sql = m_search->Query().sql().value(1);
        // Combo box indexes start at 0 and the defaults they are compared with at 1, hence the + 1
        // here and below.
        dateCaption = m_search->ComboBox1()->currentIndex() + 1;
        operador = m_search->ComboBox2()->currentIndex() + 1;
        auto *grid = m_search->findChild<QTableView *>(QStringLiteral("DBGrid1"));
        rows = grid->model()->rowCount();
        // An empty lookup has no row to pick, so OK is not pressed and the code field has to stay
        // at 0.
        if (line < rows) {
            grid->setCurrentIndex(grid->model()->index(line, 0));
            m_search->B_OKClick();
        }
    });
    // The click returns only after the modal window has closed, so the watcher must be in place
    // before it.
    button(f, p)->click();
    QVERIFY(driver.acted());
    QCOMPARE(m_seen->errors, QStringList());
    // The expected text is composed from the form's own filters. This proves that the form passes
    // them on, not that the SQL itself is right.
    QCOMPARE(sql, DispatchLookups::sql(p, f.searchFilters()));
    QCOMPARE(dateCaption, DispatchLookups::defaultColumn(p));
    QCOMPARE(operador, DispatchLookups::defaultOperator(p));
    if (code.isEmpty()) {
        QCOMPARE(rows, 0);
        QCOMPARE(editOf(f, p)->value(), 0.0);
        return;
    }
    QCOMPARE(forms::TNumEdit::fixedText(editOf(f, p)->value(), 0), code);
    // The value of P is used as the index into the form's code rows, so the two orders must match.
    const QLabel *description = codeRows(f).at(int(p)).label;
    QVERIFY2(description->text().startsWith(label), qPrintable(description->text()));
    if (p == P::LoadList) // plate and load date
        QCOMPARE(description->text(), QStringLiteral("ABC1D23 - 10/03/2026"));
    QCOMPARE(m_seen->messages, QStringList());
}

// The session stays with the region company while the form is switched to the team company; the
// search must use the company chosen in the form.
void TestRDispatchLookups::searchesFollowTheCompanyChosen()
{
    auto form = openForm();
    TF_RExpedicao &f = *form;
    QComboBox *company = f.DBLookupComboBox1();
    const int index = company->findData(double(m_teamScenario->company()));
    company->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt keeps for choices made by the user, so the
    // test emits it itself.
    emit company->activated(index);
    QString sql;
    ModalWatcher driver(m_search, [&] { sql = m_search->Query().sql().value(1); });
    f.cbPedido()->click();
    f.B_Pedido()->click();
    QVERIFY(sql.contains(QStringLiteral("PED.CODIGO_EMPRESA = %1").arg(m_teamScenario->company())));
    // USER is the database user of the session, so the search stays limited to what that user may
    // see.
    QVERIFY(sql.contains(QStringLiteral("EU.USERNAME = USER")));
}

// The seven number fields share one lookup window, whereas the product lines field opens a picker
// of its own.
void TestRDispatchLookups::f3OpensTheSearchOfItsRow_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("window");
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

// The key goes straight to the edit, after its check box has been ticked as a user would do.
void TestRDispatchLookups::f3OpensTheSearchOfItsRow()
{
    QFETCH(QString, edit);
    QFETCH(QString, check);
    QFETCH(QString, window);
    auto form = openForm();
    auto *box = form->findChild<QCheckBox *>(check);
    if (!box->isChecked())
        box->click();
    auto *target = form->findChild<QWidget *>(edit);
    // Has no callback: it is only asked which windows appeared.
    ModalWatcher watcher;
    QTest::keyClick(target, Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(watcher.seen(), QStringList{window});
    // The list of windows must still hold the single entry from F3; a second window would add to
    // it.
    QTest::keyClick(target, Qt::Key_A);
    QCOMPARE(watcher.seen(), QStringList{window}); // other keys pass on
    QCOMPARE(m_seen->errors, QStringList());
}

// Q_OBJECT is used in a .cpp here, so the moc output has to be included at the end of this same
// file.
QTEST_MAIN(TestRDispatchLookups)
#include "TF_RDispatchLookupsTest.moc"
