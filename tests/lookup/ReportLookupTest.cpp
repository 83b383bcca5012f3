// The multi-select report lookup TF_PesquisaGlobal5Report driven as a user
// would, on a small fixture database.
#include "LookupTestCase.h"
#include "tests/support/ModalWatcher.h"

#include "db/Query.h"
#include "forms/QueryTableModel.h"
#include "lookup/ReportGridDelegate.h"
#include "lookup/TF_PesquisaGlobal5Report.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace korva::lookup;

namespace {

// Selection flag, code, name and the active flag (detected by its name).
const QString MultiSql = QStringLiteral("SELECT 0 AS SEL, CODIGO, NOME, ATIVO FROM PRODUTO");

QList<bool> hiddenColumns(TF_PesquisaGlobal5Report &dialog)
{
    QList<bool> hidden;
    for (int column = 0; column < dialog.model()->columnCount(); ++column)
        hidden.append(dialog.cxGrid1()->isColumnHidden(column));
    return hidden;
}

// visualRect answers in viewport coordinates, so the click goes to the viewport and not to the
// grid itself. The row must be scrolled into view, or the point falls outside.
void clickCell(QTableView *grid, int row, int column)
{
    const QRect cell = grid->visualRect(grid->model()->index(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

// Needed again before each Open() on the same dialog, because Open() puts the parameters back at
// their defaults. With MultiSql the default ResultField of 1 counts from zero and so names CODIGO;
// 0 is the selection flag.
void useMultiSelect(TF_PesquisaGlobal5Report &dialog, const QString &sql = MultiSql)
{
    dialog.parametrosPesquisa.Sql = sql;
    dialog.parametrosPesquisa.utilizaMultiplasSelecao = true;
}

// The state expected after Open() returns, whether the window was accepted, cancelled or never
// shown. An unset variant reads as 0 through toInt(), so it does not pass for a default.
bool isDefault(const TParametrosPesquisa &p)
{
    return p.Sql.isEmpty() && p.ResultField.toInt() == 1 && p.DefaultField.toInt() == 2 &&
           p.DefaultOperator.toInt() == 3 && p.nomeCampoAtivo.isEmpty() &&
           p.Style == pgStyle::pgWordSearch && !p.utilizaMultiplasSelecao;
}

} // namespace

// Open() blocks in the dialog's own loop, so each test creates its watcher first and lets the
// lambda do the user's part. The lambdas only record into locals captured by reference; the checks
// follow Open(), since a failing QCOMPARE returns from the function it stands in and inside a
// lambda would not end the test.
class TestReportLookup : public LookupTestCase
{
    Q_OBJECT
private slots:
    void init();
    void marksAreLostOnNewSearch();
    void markedRowsComeBackInRowOrder();
    void markingButtonsKeepTheCurrentRow();
    void singleRowIsReturnedUnmarked();
    void statusBoxesFilter();
    void lowerCaseFlagNameStaysADataColumn();
    void everyCallSetsColumnsAnew();
    void failuresAreAbsorbed_data();
    void failuresAreAbsorbed();
    void rowsAreDrawnByStatus();
    void flagLettersInsideAnotherWordFailTheSearch();
};

// Qt Test calls this before every test function and, for a data-driven one, before each data row.
// Only the recorded messages are reset; the fixture database is shared by the whole run.
void TestReportLookup::init()
{
    m_seen->clear();
}

void TestReportLookup::marksAreLostOnNewSearch()
{
    TF_PesquisaGlobal5Report dialog;
    useMultiSelect(dialog);
    QStringList codes;
    QStringList marked;
    QStringList afterSearch;
    ModalWatcher driver(&dialog, [&] {
        // Opened already searched: active rows with a name.
        codes = shownColumn(dialog, 1);
        // Column 0 is the selection flag, so each click toggles the mark of its row: the flags
        // become 1, 1, 0.
        clickCell(dialog.cxGrid1(), 0, 0);
        clickCell(dialog.cxGrid1(), 1, 0);
        marked = shownColumn(dialog, 0);
        // F3 searches again and the rows come back with their flags at 0, so Return then accepts
        // with nothing marked.
        QTest::keyClick(dialog.Word_Search(), Qt::Key_F3);
        afterSearch = shownColumn(dialog, 0);
        QTest::keyClick(dialog.cxGrid1(), Qt::Key_Return);
    });
    const std::optional<QStringList> result = dialog.Open();
    QCOMPARE(m_seen->errors, QStringList());
    QCOMPARE(codes, QStringList({"1", "2", "4"}));
    QCOMPARE(marked, QStringList({"1", "1", "0"}));
    QCOMPARE(afterSearch, QStringList({"0", "0", "0"}));
    // None marked among several rows: an empty list, not nothing.
    QVERIFY(result.has_value());
    QCOMPARE(*result, QStringList());
    QVERIFY(isDefault(dialog.parametrosPesquisa));
}

// Row 2 (code 4) is marked before row 0 (code 1), yet the result is 1, 4: the order follows the
// grid, not the clicks. The double click lands on the name in column 2, so the mark on row 0 does
// not come from hitting the selection column.
void TestReportLookup::markedRowsComeBackInRowOrder()
{
    TF_PesquisaGlobal5Report dialog;
    useMultiSelect(dialog);
    ModalWatcher driver(&dialog, [&] {
        clickCell(dialog.cxGrid1(), 2, 0);
        // A double click marks its row and accepts.
        const QRect cell = dialog.cxGrid1()->visualRect(dialog.model()->index(0, 2));
        QTest::mouseClick(dialog.cxGrid1()->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(dialog.cxGrid1()->viewport(), Qt::LeftButton, {}, cell.center());
    });
    const std::optional<QStringList> result = dialog.Open();
    QVERIFY(result.has_value());
    QCOMPARE(*result, QStringList({"1", "4"}));
}

void TestReportLookup::markingButtonsKeepTheCurrentRow()
{
    TF_PesquisaGlobal5Report dialog;
    useMultiSelect(dialog);
    dialog.parametrosPesquisa.ResultField = 2; // the name
    QStringList all;
    QStringList none;
    int current = -1;
    ModalWatcher driver(&dialog, [&] {
        QTableView *grid = dialog.cxGrid1();
        grid->setCurrentIndex(dialog.model()->index(2, 1));
        dialog.b_SelecionarTodos()->click();
        all = shownColumn(dialog, 0);
        // Inverting a fully marked grid clears it. The click on row 1 then gives 0, 1, 0 and the
        // next inversion 1, 0, 1, so the buttons work on marks set by hand too.
        dialog.b_InverterSelecao()->click();
        none = shownColumn(dialog, 0);
        clickCell(grid, 1, 0);
        dialog.b_InverterSelecao()->click();
        grid->setCurrentIndex(dialog.model()->index(2, 1));
        // Clearing wipes the 1, 0, 1 left above and inverting marks all three rows; the click on
        // row 1 takes its mark away again. Rows 0 and 2 remain, which are the two names expected
        // in the result.
        dialog.b_DesmarcarTodos()->click();
        dialog.b_InverterSelecao()->click();
        clickCell(grid, 1, 0);
        // Read after the last click, which made row 1 current.
        current = grid->currentIndex().row();
        dialog.B_OK()->click();
    });
    const std::optional<QStringList> result = dialog.Open();
    QCOMPARE(all, QStringList({"1", "1", "1"}));
    QCOMPARE(none, QStringList({"0", "0", "0"}));
    QCOMPARE(current, 1);
    QVERIFY(result.has_value());
    QCOMPARE(*result, QStringList({"Picanha", "Linguiça d'Ouro"}));
}

void TestReportLookup::singleRowIsReturnedUnmarked()
{
    TF_PesquisaGlobal5Report dialog;
    useMultiSelect(dialog);
    {
        // The inner block destroys this watcher before the second one is set on the same dialog.
        // Only Alcatra contains "alca", so code 2 comes back although no row was marked.
        ModalWatcher driver(&dialog, [&] {
            dialog.Word_Search()->setText(QStringLiteral("alca"));
            QTest::keyClick(dialog.Word_Search(), Qt::Key_Return);
        });
        const std::optional<QStringList> result = dialog.Open();
        QVERIFY(result.has_value());
        QCOMPARE(*result, QStringList{QStringLiteral("2")});
    }
    // A statement with one qualifying row closes the window as it opens.
    dialog.Word_Search()->clear();
    useMultiSelect(dialog, MultiSql + QStringLiteral(" WHERE CODIGO = 4"));
    // The action is empty because the window is not expected to show; acted() staying false proves
    // that it did not.
    ModalWatcher driver(&dialog, [] {});
    const std::optional<QStringList> result = dialog.Open();
    QVERIFY(!driver.acted());
    QVERIFY(result.has_value());
    QCOMPARE(*result, QStringList{QStringLiteral("4")});
}

// Code 6 is missing even with both boxes checked, because it has no name. Clearing the last box
// does not empty the grid: the message appears and the inactive rows 3 and 5 stay, which is why
// the last two lists are equal.
void TestReportLookup::statusBoxesFilter()
{
    TF_PesquisaGlobal5Report dialog;
    useMultiSelect(dialog);
    QList<QStringList> codes;
    bool panelShown = false;
    ModalWatcher driver(&dialog, [&] {
        panelShown = dialog.pnlAtivo()->isVisible();
        codes << shownColumn(dialog, 1);
        QTest::mouseClick(dialog.chkInativos(), Qt::LeftButton); // both
        codes << shownColumn(dialog, 1);
        QTest::mouseClick(dialog.chkAtivos(), Qt::LeftButton); // inactive only
        codes << shownColumn(dialog, 1);
        QTest::mouseClick(dialog.chkInativos(), Qt::LeftButton); // neither
        codes << shownColumn(dialog, 1);
    });
    dialog.Open();
    QVERIFY(panelShown);
    QCOMPARE(codes.value(0), QStringList({"1", "2", "4"}));
    QCOMPARE(codes.value(1), QStringList({"1", "2", "3", "4", "5"}));
    QCOMPARE(codes.value(2), QStringList({"3", "5"}));
    QCOMPARE(codes.value(3), QStringList({"3", "5"}));
    QCOMPARE(m_seen->messages,
             QStringList{QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !")});
}

// With the flag field given as "ativo", the status filter still works and leaves codes 1, 2 and 4,
// but the ATIVO column stays visible and searchable. A flag column found by its upper-case name is
// hidden instead, as everyCallSetsColumnsAnew expects.
void TestReportLookup::lowerCaseFlagNameStaysADataColumn()
{
    TF_PesquisaGlobal5Report dialog;
    dialog.parametrosPesquisa.Sql = QStringLiteral("SELECT CODIGO, NOME, ATIVO FROM PRODUTO");
    dialog.parametrosPesquisa.nomeCampoAtivo = QStringLiteral("ativo");
    QStringList entries;
    QList<bool> hidden;
    QStringList codes;
    bool statusShown = false;
    // Starts at the opposite of the expected value, as statusShown does, so the checks fail if the
    // action never runs.
    bool markingShown = true;
    ModalWatcher driver(&dialog, [&] {
        for (int i = 0; i < dialog.ComboBox1()->count(); ++i)
            entries << dialog.ComboBox1()->itemText(i).toUpper();
        hidden = hiddenColumns(dialog);
        codes = shownColumn(dialog, 0);
        statusShown = dialog.pnlAtivo()->isVisible();
        markingShown = dialog.pnlMultiplasSelecao()->isVisible();
        QTest::keyClick(dialog.ComboBox2(), Qt::Key_Escape);
    });
    const std::optional<QStringList> result = dialog.Open();
    QVERIFY(statusShown);
    QVERIFY(!markingShown);
    QCOMPARE(entries, QStringList({"CODIGO", "NOME", "ATIVO"}));
    QCOMPARE(hidden, QList<bool>({false, false, false}));
    QCOMPARE(codes, QStringList({"1", "2", "4"}));
    // Cancel: nothing, and the parameters are back at their defaults.
    QVERIFY(!result.has_value());
    QVERIFY(isDefault(dialog.parametrosPesquisa));
}

// Reuses one dialog for statements of two, three and four columns, so hidden flags or widths of
// the grid left from an earlier call would show up in the next list.
void TestReportLookup::everyCallSetsColumnsAnew()
{
    TF_PesquisaGlobal5Report dialog;
    const QStringList statements{QStringLiteral("SELECT CODIGO, NOME FROM PRODUTO"),
                                 QStringLiteral("SELECT CODIGO, NOME, GRUPO FROM PRODUTO")};
    QList<QList<bool>> hidden;
    for (const QString &sql : statements) {
        dialog.parametrosPesquisa.Sql = sql;
        ModalWatcher driver(&dialog, [&] { hidden << hiddenColumns(dialog); });
        dialog.Open();
    }
    useMultiSelect(dialog);
    QVariant checkTitle;
    ModalWatcher driver(&dialog, [&] {
        hidden << hiddenColumns(dialog);
        checkTitle = dialog.model()->headerData(0, Qt::Horizontal);
    });
    dialog.Open();
    // Trimmed because the title of the selection column may be blanks and need not be an empty
    // string.
    QCOMPARE(checkTitle.toString().trimmed(), QString());
    QCOMPARE(hidden.value(0), QList<bool>({false, false}));
    QCOMPARE(hidden.value(1), QList<bool>({false, false, false}));
    // The selection column shows, the flag column does not.
    QCOMPARE(hidden.value(2), QList<bool>({false, false, false, true}));
}

void TestReportLookup::failuresAreAbsorbed_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("multi");
    QTest::newRow("invalid statement") << "SELECT X FROM NAO_EXISTE" << false;
    // Twelve columns in all: the selection flag, ten copies of the code under different names, and
    // ATIVO.
    QTest::newRow("more columns than the grid")
        << "SELECT 0 AS SEL, CODIGO A, CODIGO B, CODIGO C, CODIGO D, CODIGO E, CODIGO F, "
           "CODIGO G, CODIGO H, CODIGO I, CODIGO J, ATIVO FROM PRODUTO"
        << true;
}

// Both statements fail before the window shows, and nothing reaches the user: no error, no
// message, just an empty optional and default parameters.
void TestReportLookup::failuresAreAbsorbed()
{
    QFETCH(QString, sql);
    QFETCH(bool, multi);
    TF_PesquisaGlobal5Report dialog;
    dialog.parametrosPesquisa.Sql = sql;
    dialog.parametrosPesquisa.utilizaMultiplasSelecao = multi;
    ModalWatcher driver(&dialog, [] {});
    const std::optional<QStringList> result = dialog.Open();
    QVERIFY(!driver.acted());
    QVERIFY(!result.has_value());
    QVERIFY(isDefault(dialog.parametrosPesquisa));
    QCOMPARE(m_seen->errors, QStringList());
    QCOMPARE(m_seen->messages, QStringList());
}

void TestReportLookup::rowsAreDrawnByStatus()
{
    TF_PesquisaGlobal5Report dialog;
    useMultiSelect(dialog);
    QList<ReportGridDelegate::CellColors> colors;
    ModalWatcher driver(&dialog, [&] {
        // Adding the inactive rows puts code 3 at row 2, so the three rows read cover both
        // statuses.
        QTest::mouseClick(dialog.chkInativos(), Qt::LeftButton); // rows 1 to 5
        for (int row = 0; row < 3; ++row)
            colors << dialog.gridDelegate()->cellColors(row);
    });
    dialog.Open();
    // Checked before the indexing below; a failure here leaves the test before a missing element
    // is read.
    QCOMPARE(colors.size(), 3);
    // Code 1 is active like code 2, yet it is drawn white on dark blue, so status alone does not
    // decide the colours.
    QCOMPARE(colors[0].text, QColor(Qt::white));
    QCOMPARE(colors[0].background, QColor(10, 36, 106));
    QCOMPARE(colors[1].text, QColor(Qt::black)); // code 2, active
    QCOMPARE(colors[2].text, QColor(Qt::red));   // code 3, inactive
}

void TestReportLookup::flagLettersInsideAnotherWordFailTheSearch()
{
    // "INATIVOS" holds the letters ATIVO: the status line names a column
    // that does not exist, and the search on show fails in the open window.
    TF_PesquisaGlobal5Report dialog;
    dialog.parametrosPesquisa.Sql =
        QStringLiteral("SELECT CODIGO, NOME AS NOME_INATIVOS FROM PRODUTO");
    bool statusShown = false;
    // Starts true so that only a closed query seen inside the window can pass. Unlike the failures
    // in failuresAreAbsorbed, this one lets the window show and reports one error.
    bool open = true;
    ModalWatcher driver(&dialog, [&] {
        statusShown = dialog.pnlAtivo()->isVisible();
        open = dialog.Query().isOpen();
    });
    const std::optional<QStringList> result = dialog.Open();
    QVERIFY(driver.acted());
    QVERIFY(statusShown);
    QVERIFY(!open);
    QCOMPARE(m_seen->errors.size(), 1);
    QVERIFY(!result.has_value());
}

// Creates the QApplication before the test object, which the fixtures and the widgets both rely
// on.
QTEST_MAIN(TestReportLookup)
#include "ReportLookupTest.moc"
