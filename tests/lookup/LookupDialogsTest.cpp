// The search windows TF_PesquisaGlobal, TF_PesquisaGlobal2 and
// TF_PesquisaGlobal5 driven as a user would, on a small fixture database.
#include "LookupTestCase.h"
#include "tests/support/ModalWatcher.h"

#include "db/DbError.h"
#include "db/Query.h"
#include "forms/QueryTableModel.h"
#include "lookup/SearchSql.h"
#include "lookup/TF_PesquisaGlobal.h"
#include "lookup/TF_PesquisaGlobal2.h"
#include "lookup/TF_PesquisaGlobal5.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace korva::lookup;

namespace {

// The numbers passed to Open after this text count its columns from 1: the first picks the column
// whose value Open returns, the second the field preselected for searching. With 1 and 2, a search
// runs on NOME and an accepted row gives its CODIGO.
const QString ProdutoSql = QStringLiteral("SELECT CODIGO, NOME, GRUPO FROM PRODUTO");

// Column values of the rows the grid holds, as shown.
QStringList sorted(QStringList list)
{
    // This is text order, not numeric ("10" would come before "2"), so expected lists must be
    // written in that order too. It makes a comparison independent of the order in which the
    // database returns rows.
    list.sort();
    return list;
}

// The mode travels as an int because the data tables declare it so. Upper leaves the switch and
// shares the final return with any value outside the enumeration.
QRadioButton *caseButton(FieldSearchDialog &dialog, int mode)
{
    switch (CaseMode(mode)) {
    case CaseMode::Lower:
        return dialog.RadioMinuscula();
    case CaseMode::Identical:
        return dialog.RadioIdentico();
    case CaseMode::Upper:
        break;
    }
    return dialog.RadioMaiuscula();
}

// Chooses operator, case mode and text, then presses Enter in the search field.
void search(FieldSearchDialog &dialog, const QString &operador, int mode, const QString &text)
{
    dialog.ComboBox2()->setCurrentText(operador);
    caseButton(dialog, mode)->setChecked(true);
    dialog.Word_Search()->setText(text);
    // The key is delivered synchronously, so the search has finished when this helper returns and
    // callers may read the grid at once. In TF_PesquisaGlobal5 a search with a single match has
    // also closed the window by then.
    QTest::keyClick(dialog.Word_Search(), Qt::Key_Return);
}

void clickTitle(QTableView *grid, int column)
{
    QHeaderView *header = grid->horizontalHeader();
    // The middle of the title keeps the click away from the section borders, where a drag would
    // resize the column. A section at 100 that is 80 wide is clicked at x = 140. The position is
    // relative to the viewport, so it stays right when the grid is scrolled sideways.
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    // The viewport is the widget of a header that receives mouse events, so the click goes there
    // and not to the header itself.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

} // namespace

// Open is modal and returns only when its window has closed, so each test creates its ModalWatcher
// first and hands it the steps to perform while the window shows. Those steps copy what they see
// into locals of the test, which are compared after Open returns. Errors and messages are
// collected in m_seen and compared in the same way.
class TestLookupDialogs : public LookupTestCase
{
    Q_OBJECT
private slots:
    void init();
    void searchMatchesBoundValue_data();
    void searchMatchesBoundValue();
    void dateColumnSearchMatchesWhatTheGridShows_data();
    void dateColumnSearchMatchesWhatTheGridShows();
    void caseModeConvertsOnlyPlainLetters();
    void singleMatchAccepts_data();
    void singleMatchAccepts();
    void rowIdIsHiddenButCounts();
    void titleClicksSort_data();
    void titleClicksSort();
    void failedTitleSortRestoresText();
    void cancelReturnsNullAndKeepsResults();
    void keysFollowTheWindowMenus();
    void badDefaultsAndInvalidSql();
    void columnsShowTheirWholeTexts();
};

void TestLookupDialogs::init()
{
    // Runs before each test function and also before each data row, so the messages of one row
    // cannot be counted in the next.
    m_seen->clear();
}

void TestLookupDialogs::searchMatchesBoundValue_data()
{
    QTest::addColumn<QString>("operador");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("codes");
    const int upper = int(CaseMode::Upper);
    const int identical = int(CaseMode::Identical);
    // Contendo puts a percent sign on both sides of the text, so empty text becomes "%%". A NULL
    // name does not match even that, which is why five of the table's six rows are expected.
    QTest::newRow("empty Contendo: every named row")
        << "Contendo" << upper << "" << QStringList{"1", "2", "3", "4", "5"};
    QTest::newRow("empty =: none") << "=" << upper << "" << QStringList{};
    // The apostrophe must arrive as part of the value; pasted into the SQL text it would end the
    // literal early.
    QTest::newRow("quote") << "Contendo" << identical << "d'Ouro" << QStringList{"4"};
    QTest::newRow("percent") << "Contendo" << identical << "50%" << QStringList{"5"};
    // The text becomes PIC before the comparison and finds Picanha. Without the trimming, the name
    // would have to begin with two blanks.
    QTest::newRow("Iniciado, trimmed") << "Iniciado" << upper << "  pic " << QStringList{"1"};
    QTest::newRow("Finalizado, lower")
        << "Finalizado" << int(CaseMode::Lower) << "BOVINO" << QStringList{"5"};
    // The row without a name is absent here too, since comparing NULL with <> is not true in SQL.
    QTest::newRow("<>") << "<>" << identical << "Picanha" << QStringList{"2", "3", "4", "5"};
    QTest::newRow("identical keeps case") << "Contendo" << identical << "picanha" << QStringList{};
}

void TestLookupDialogs::searchMatchesBoundValue()
{
    QFETCH(QString, operador);
    QFETCH(int, mode);
    QFETCH(QString, text);
    QFETCH(QStringList, codes);
    TF_PesquisaGlobal2 dialog;
    QStringList shown;
    bool focusOnGrid = false;
    // The steps run inside Open, while the query is open. The grid has to be read here because the
    // query is closed again once Open has returned.
    ModalWatcher driver(&dialog, [&] {
        search(dialog, operador, mode, text);
        shown = shownColumn(dialog, 0);
        // The window's own focus child: set even before the window is active.
        focusOnGrid =
            dialog.focusWidget() == dialog.findChild<QTableView *>(QStringLiteral("DBGrid1"));
    });
    // The operator and case mode preselected by these arguments do not matter: search() sets both
    // before it presses Enter.
    const QVariant result = dialog.Open(ProdutoSql, 1, 2, 1, pgStyle::pgWordSearch);
    QVERIFY(driver.acted());
    QCOMPARE(m_seen->errors, QStringList());
    // Comparing the errors first makes a failed query show its message instead of just a wrong
    // list of codes.
    QCOMPARE(sorted(shown), codes);
    QVERIFY(focusOnGrid);       // Enter in the search field searches, then focuses the grid
    QVERIFY(!result.isValid()); // cancelled by the driver
    QVERIFY(!dialog.Query().isOpen());
}

void TestLookupDialogs::dateColumnSearchMatchesWhatTheGridShows_data()
{
    QTest::addColumn<QString>("operador");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("loads");
    const int upper = int(CaseMode::Upper);
    const int identical = int(CaseMode::Identical);
    // The rows below fit loads 101 on 21/10, 102 on 05/11/2026 and 103 on 21/11/2026. "21/10"
    // therefore finds only 101, while "/11/2026" finds 102 and 103.
    QTest::newRow("Contendo day and month") << "Contendo" << upper << "21/10" << QStringList{"101"};
    QTest::newRow("Contendo month and year")
        << "Contendo" << upper << "/11/2026" << QStringList{"102", "103"};
    QTest::newRow("Iniciado") << "Iniciado" << identical << "05/" << QStringList{"102"};
    // This row and the next expect the same load by two routes: here the typed date is compared as
    // text, there it is read as a date.
    QTest::newRow("= the whole date as text") << "=" << upper << "21/11/2026" << QStringList{"103"};
    QTest::newRow("= the whole date, identical: read as a date")
        << "=" << identical << "21/11/2026" << QStringList{"103"};
}

void TestLookupDialogs::dateColumnSearchMatchesWhatTheGridShows()
{
    QFETCH(QString, operador);
    QFETCH(int, mode);
    QFETCH(QString, text);
    QFETCH(QStringList, loads);
    // The load-list search: the date column is TRUNC(ROM.DATA) "Data".
    const QString sql = QStringLiteral(
        "SELECT ROM.SEQUENCIAL_ROMANEIO \"Romaneio\", TRUNC(ROM.DATA) \"Data\" FROM ROMANEIO ROM");
    TF_PesquisaGlobal2 dialog;
    QStringList shownLoads;
    QStringList shownDates;
    ModalWatcher driver(&dialog, [&] {
        search(dialog, operador, mode, text);
        shownLoads = shownColumn(dialog, 0);
        shownDates = shownColumn(dialog, 1);
    });
    // Field 2 is the date column, an expression with an alias, so the search has to work on
    // TRUNC(ROM.DATA) and not on a plain column name.
    dialog.Open(sql, 1, 2, 1, pgStyle::pgWordSearch);
    QVERIFY(driver.acted());
    QCOMPARE(m_seen->errors, QStringList());
    QCOMPARE(sorted(shownLoads), loads);
    // The loop would pass on an empty list, but the comparison of the loads above has already
    // required the expected rows. as_const keeps the range-for from detaching the Qt list.
    for (const QString &date : std::as_const(shownDates))
        QVERIFY2(date.contains(text), qPrintable(date)); // what was typed is what shows
}

void TestLookupDialogs::caseModeConvertsOnlyPlainLetters()
{
    TF_PesquisaGlobal5 dialog;
    QStringList bound;
    ModalWatcher driver(&dialog, [&] {
        // Reads the parameter from the query after a search, so the test sees the exact value sent
        // to the database, percent signs included.
        const auto boundValue = [&] {
            return dialog.Query().param(SearchSql::ValueParam).value().toString();
        };
        // Only a to z change case: in "coração" the letters c, o, r, a and the last o are raised
        // while ç and ã stay, giving "%CORAçãO%". The lower mode mirrors this, and "CORAÇÃO" gives
        // "%coraÇÃo%".
        search(dialog, QStringLiteral("Contendo"), int(CaseMode::Upper), QStringLiteral("coração"));
        bound << boundValue();
        search(dialog, QStringLiteral("Contendo"), int(CaseMode::Lower), QStringLiteral("CORAÇÃO"));
        bound << boundValue();
        // The plain letters meet the database's upper-cased column.
        search(dialog, QStringLiteral("Contendo"), int(CaseMode::Upper), QStringLiteral("de fr"));
    });
    // The third search leaves one row, which TF_PesquisaGlobal5 accepts by itself. The returned
    // code 3 thus shows that "de fr" was raised to match the upper-cased column.
    const QVariant result = dialog.Open(ProdutoSql, 1, 2, 3, pgStyle::pgWordSearch);
    QCOMPARE(bound, QStringList({"%CORAçãO%", "%coraÇÃo%"}));
    QCOMPARE(result.toString(), QStringLiteral("3"));
    QCOMPARE(m_seen->errors, QStringList());
}

void TestLookupDialogs::singleMatchAccepts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QStringList>("shown");
    // The shown column is not compared for this row, because the window has closed and the test
    // returns before reaching it.
    QTest::newRow("one row: accepted") << "ALCA" << true << QStringList{};
    // "CA" is in Picanha and Alcatra, codes 1 and 2. "Linguiça" does not count, as ç is a
    // different letter from c.
    QTest::newRow("two rows: open on the first") << "CA" << false << QStringList{"1", "2"};
    QTest::newRow("no row: open and empty") << "xyz" << false << QStringList{};
}

void TestLookupDialogs::singleMatchAccepts()
{
    QFETCH(QString, text);
    QFETCH(bool, closed);
    QFETCH(QStringList, shown);
    TF_PesquisaGlobal5 dialog;
    bool visibleAfter = false;
    QStringList rows;
    // A model index gives -1 when there is no current row, so -2 marks a value that was never read
    // and cannot pass for an empty grid.
    int currentRow = -2;
    ModalWatcher driver(&dialog, [&] {
        search(dialog, QStringLiteral("Contendo"), int(CaseMode::Upper), text);
        // The steps go on after the search even if it closed the window. The dialog is a local of
        // the test and still exists, so asking for its visibility is valid, but the grid is read
        // only while it is open.
        visibleAfter = dialog.isVisible();
        if (visibleAfter) {
            rows = shownColumn(dialog, 0);
            currentRow = dialog.findChild<QTableView *>()->currentIndex().row();
        }
    });
    const QVariant result = dialog.Open(ProdutoSql, 1, 2, 3, pgStyle::pgWordSearch);
    QCOMPARE(m_seen->errors, QStringList());
    QCOMPARE(!visibleAfter, closed);
    // An accepted row returns column 1 of Alcatra, its code 2. No rows were collected in this
    // case, so the checks below do not apply.
    if (closed) {
        QCOMPARE(result.toString(), QStringLiteral("2"));
        return;
    }
    QCOMPARE(rows, shown);
    // With several matches the first row becomes current, so that Enter would accept it; with none
    // there is no current row.
    QCOMPARE(currentRow, shown.isEmpty() ? -1 : 0);
    QVERIFY(!result.isValid());
}

void TestLookupDialogs::rowIdIsHiddenButCounts()
{
    TF_PesquisaGlobal5 dialog;
    QStringList entries;
    QString selected;
    bool hidden = false;
    ModalWatcher driver(&dialog, [&] {
        // The field list must leave out the column named rowid, although the query still delivers
        // it.
        for (int i = 0; i < dialog.ComboBox1()->count(); ++i)
            entries << dialog.ComboBox1()->itemText(i);
        selected = dialog.ComboBox1()->currentText();
        hidden = dialog.findChild<QTableView *>()->isColumnHidden(0);
        search(dialog, QStringLiteral("Contendo"), int(CaseMode::Upper), QStringLiteral("ALCA"));
    });
    // Positions count the hidden column. Field 2 is NOME, even though it is the first entry in the
    // list, and result column 1 is the hidden rowid, whose value 2 is returned for Alcatra.
    const QVariant result =
        dialog.Open(QStringLiteral("SELECT CODIGO AS \"rowid\", NOME, GRUPO FROM PRODUTO"), 1, 2, 3,
                    pgStyle::pgWordSearch);
    QCOMPARE(entries, QStringList({"NOME", "GRUPO"}));
    QCOMPARE(selected, QStringLiteral("NOME"));
    QVERIFY(hidden);
    QCOMPARE(result.toString(), QStringLiteral("2"));
}

void TestLookupDialogs::titleClicksSort_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<QStringList>("firstNames");
    // Three clicks on the NOME title sort upwards, downwards and upwards again, so the first row
    // goes Alcatra, Picanha, Alcatra. The other two windows sort upwards on every click.
    QTest::newRow("TF_PesquisaGlobal toggles") << 1 << QStringList{"Alcatra", "Picanha", "Alcatra"};
    QTest::newRow("TF_PesquisaGlobal2 ascending")
        << 2 << QStringList{"Alcatra", "Alcatra", "Alcatra"};
    QTest::newRow("TF_PesquisaGlobal5 ascending")
        << 5 << QStringList{"Alcatra", "Alcatra", "Alcatra"};
}

void TestLookupDialogs::titleClicksSort()
{
    QFETCH(int, variant);
    QFETCH(QStringList, firstNames);
    TF_PesquisaGlobal global;
    TF_PesquisaGlobal2 global2;
    TF_PesquisaGlobal5 global5;
    // The casts give the conditional expression one common type, since pointers to sibling classes
    // do not convert to each other. All three windows are built for every row, but only the chosen
    // one is opened.
    LookupDialog *dialog = variant == 1   ? static_cast<LookupDialog *>(&global)
                           : variant == 2 ? static_cast<LookupDialog *>(&global2)
                                          : static_cast<LookupDialog *>(&global5);
    QStringList seen;
    ModalWatcher driver(dialog, [&] {
        // Rows with a name only, in table order (Picanha first).
        if (variant == 2)
            search(global2, QStringLiteral("Contendo"), int(CaseMode::Upper), QString());
        if (variant == 5)
            QTest::keyClick(global5.Word_Search(), Qt::Key_F3);
        // Picanha on top before any click proves that Alcatra comes from the sorting. A failure
        // here leaves only the lambda, and seen then stays empty. value(0) gives an empty string
        // for an empty grid instead of reading past its end.
        QCOMPARE(shownColumn(*dialog, 1).value(0), QStringLiteral("Picanha"));
        for (int click = 0; click < 3; ++click) {
            clickTitle(dialog->findChild<QTableView *>(), 1);
            seen << shownColumn(*dialog, 1).value(0);
        }
    });
    // TF_PesquisaGlobal takes its SQL as lines set on the query beforehand, with the search text
    // bound to :WordSearch, and its Open has no arguments. The other two receive everything
    // through Open.
    if (variant == 1) {
        global.Query().setSql({QStringLiteral("SELECT CODIGO, NOME FROM PRODUTO"),
                               QStringLiteral("WHERE UPPER(NOME) LIKE :WordSearch")});
        global.setWordSearch(true);
        global.Open();
    } else if (variant == 2) {
        global2.Open(ProdutoSql, 1, 2, 1, pgStyle::pgWordSearch);
    } else {
        global5.Open(ProdutoSql, 1, 2, 3, pgStyle::pgWordSearch);
    }
    QCOMPARE(m_seen->errors, QStringList());
    QCOMPARE(seen, firstNames);
}

void TestLookupDialogs::failedTitleSortRestoresText()
{
    // "order by" inside a literal makes the rewritten text invalid.
    const QStringList sql{QStringLiteral("SELECT CODIGO, NOME FROM PRODUTO"),
                          QStringLiteral("WHERE UPPER(NOME) LIKE :WordSearch"),
                          QStringLiteral("AND GRUPO <> 'order by'")};
    TF_PesquisaGlobal dialog;
    QStringList after;
    bool open = false;
    // Both values are read while the window is still up, straight after the failed sort, because
    // they must show the state the user is left in.
    ModalWatcher driver(&dialog, [&] {
        clickTitle(dialog.findChild<QTableView *>(), 1);
        after = dialog.Query().sql();
        open = dialog.Query().isOpen();
    });
    dialog.Query().setSql(sql);
    dialog.setWordSearch(true);
    dialog.Open();
    // The failed sort is reported once as a message and adds nothing to the errors. The query has
    // its former lines back and is open, so the grid keeps working.
    QCOMPARE(m_seen->messages, QStringList{QStringLiteral("Erro no filtro!")});
    QCOMPARE(m_seen->errors, QStringList());
    QCOMPARE(after, sql);
    QVERIFY(open);
}

void TestLookupDialogs::cancelReturnsNullAndKeepsResults()
{
    TF_PesquisaGlobal dialog;
    dialog.Query().setSql({QStringLiteral("SELECT CODIGO, NOME FROM PRODUTO"),
                           QStringLiteral("WHERE UPPER(NOME) LIKE :WordSearch")});
    dialog.setWordSearch(true);
    // Result fields count from 1, so Open returns NOME here instead of the code.
    dialog.setResultField(2);
    {
        // The inner block ends this watcher before the next one is created for the same dialog.
        ModalWatcher driver(&dialog, [&] {
            auto *grid = dialog.findChild<QTableView *>();
            // Model rows count from 0: row 1 is the second product, Alcatra, below Picanha. Enter
            // in the grid accepts the current row.
            grid->setCurrentIndex(grid->model()->index(1, 0));
            QTest::keyClick(grid, Qt::Key_Return);
        });
        QCOMPARE(dialog.Open().toString(), QStringLiteral("Alcatra"));
    }
    // A value the window would not show by itself tells an empty search field apart from steps
    // that never ran.
    QString searchTextOnShow = QStringLiteral("unset");
    {
        ModalWatcher driver(&dialog, [&] {
            searchTextOnShow = dialog.Word_Search()->text();
            QTest::keyClick(dialog.findChild<QTableView *>(), Qt::Key_Escape);
        });
        QVERIFY(!dialog.Open().isValid());
    }
    QCOMPARE(searchTextOnShow, QString());
    // The second Open was cancelled, yet the row accepted by the first is still there: column 1 is
    // code 2 and column 2 is Alcatra. Column 3 lies beyond the two selected columns and gives an
    // invalid value.
    QCOMPARE(dialog.GetResults(1).toString(), QStringLiteral("2"));
    QCOMPARE(dialog.GetResults(2).toString(), QStringLiteral("Alcatra"));
    QVERIFY(!dialog.GetResults(3).isValid());

    TF_PesquisaGlobal2 global2;
    TF_PesquisaGlobal5 global5;
    // The casts let the braced list have a single element type, which the range-for needs.
    for (FieldSearchDialog *other :
         {static_cast<FieldSearchDialog *>(&global2), static_cast<FieldSearchDialog *>(&global5)}) {
        ModalWatcher driver(other, [&] { QTest::keyClick(other->ComboBox1(), Qt::Key_Escape); });
        const QVariant result = other == &global2
                                    ? global2.Open(ProdutoSql, 1, 2, 1, pgStyle::pgWordSearch)
                                    : global5.Open(ProdutoSql, 1, 2, 3, pgStyle::pgWordSearch);
        QVERIFY(driver.acted());
        QVERIFY(!result.isValid());
    }
}

void TestLookupDialogs::keysFollowTheWindowMenus()
{
    // TF_PesquisaGlobal5: Enter in the field list accepts the current row,
    // and the search text survives to the next call.
    TF_PesquisaGlobal5 global5;
    {
        ModalWatcher driver(&global5, [&] {
            // The text is typed but never searched for, so the grid still holds the rows found on
            // opening, and Enter accepts the first of them, code 1.
            global5.Word_Search()->setText(QStringLiteral("zz"));
            QTest::keyClick(global5.ComboBox1(), Qt::Key_Return);
        });
        QCOMPARE(global5.Open(ProdutoSql, 1, 2, 3, pgStyle::pgWordSearch).toString(),
                 QStringLiteral("1"));
    }
    QString kept;
    bool searchEnabled = false;
    {
        ModalWatcher driver(&global5, [&] {
            kept = global5.Word_Search()->text();
            searchEnabled = global5.B_Localiza()->isEnabled();
        });
        global5.Open(ProdutoSql, 1, 2, 3, pgStyle::pgWordSearch);
    }
    QCOMPARE(kept, QStringLiteral("zz"));
    QVERIFY(searchEnabled);

    // TF_PesquisaGlobal: Esc outside the grid does nothing; F3 there neither.
    TF_PesquisaGlobal global;
    global.Query().setSql({QStringLiteral("SELECT CODIGO, NOME FROM PRODUTO"),
                           QStringLiteral("WHERE UPPER(NOME) LIKE :WordSearch")});
    global.setWordSearch(true);
    bool stillOpen = false;
    QStringList names;
    ModalWatcher driver(&global, [&] {
        // Escape is sent to the search field because in the grid it cancels this window, as the
        // test above relies on.
        QTest::keyClick(global.Word_Search(), Qt::Key_Escape);
        stillOpen = global.isVisible();
        global.RadioButton2()->setChecked(true);
        global.Word_Search()->setText(QStringLiteral("lin"));
        // The key goes to the radio button, not the search field, to show that Enter starts the
        // search from there as well.
        QTest::keyClick(global.RadioButton2(), Qt::Key_Return); // the panel's menu
        names = shownColumn(global, 1);
    });
    global.Open();
    QVERIFY(stillOpen);
    QCOMPARE(names, QStringList{QStringLiteral("Linguiça d'Ouro")});
}

void TestLookupDialogs::badDefaultsAndInvalidSql()
{
    // Defaults outside the lists leave them without a selection.
    TF_PesquisaGlobal2 dialog;
    // 0 is a valid list index, so the -1 expected below can only have been read from the window.
    int field = 0;
    int operador = 0;
    {
        ModalWatcher driver(&dialog, [&] {
            field = dialog.ComboBox1()->currentIndex();
            operador = dialog.ComboBox2()->currentIndex();
        });
        // The query has three columns, so field 7 is past the end, and operator 0 lies before the
        // first position, as positions count from 1.
        dialog.Open(ProdutoSql, 1, 7, 0, pgStyle::pgWordSearch);
    }
    QCOMPARE(field, -1);
    QCOMPARE(operador, -1);

    // Invalid SQL leaves Open before the window shows.
    TF_PesquisaGlobal5 global5;
    // The steps are empty because this watcher only has to report, through acted(), that no window
    // appeared.
    ModalWatcher driver(&global5, [] {});
    // The database error must leave Open as an exception for the caller to handle.
    QVERIFY_THROWS_EXCEPTION(
        korva::db::DbError,
        global5.Open(QStringLiteral("SELECT X FROM NAO_EXISTE"), 1, 2, 3, pgStyle::pgWordSearch));
    QVERIFY(!driver.acted());
    QVERIFY(!global5.isVisible());
}

// Rows that differ only at the end of a long text (clients of one chain,
// production orders of one year) can be told apart: no cell and no title
// of the grid is cut, and the last column reaches the grid's right edge.
void TestLookupDialogs::columnsShowTheirWholeTexts()
{
    TF_PesquisaGlobal5 dialog;
    QStringList cut;
    int rows = 0;
    int rightEdge = 0;
    int viewportWidth = 0;
    ModalWatcher driver(&dialog, [&] {
        // The rows of the first search, which runs as the window opens.
        auto *grid = dialog.findChild<QTableView *>();
        auto *model = grid->model();
        rows = model->rowCount();
        // Item views keep the focus frame margin plus one pixel free on each side of a cell's
        // text. With a margin of 2 that is 2 * (2 + 1) = 6 pixels that the text cannot use.
        const int margin = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
        const QFontMetrics titleMetrics(grid->horizontalHeader()->font());
        QHeaderView *header = grid->horizontalHeader();
        for (int column = 0; column < model->columnCount(); ++column) {
            if (grid->isColumnHidden(column))
                continue;
            const QString title = model->headerData(column, Qt::Horizontal).toString();
            // Titles are drawn by the header with its own margin on both sides, so their room is
            // worked out separately from that of the cells.
            const int titleRoom =
                header->sectionSize(column) -
                2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
            // elidedText returns the text unchanged when it fits, so any difference means that the
            // title would be shown cut.
            if (titleMetrics.elidedText(title, Qt::ElideRight, titleRoom) != title)
                cut << title;
            for (int row = 0; row < rows; ++row) {
                const QModelIndex index = model->index(row, column);
                const QString text = index.data().toString();
                const int room = grid->visualRect(index).width() - margin;
                if (grid->fontMetrics().elidedText(text, Qt::ElideRight, room) != text)
                    cut << text;
            }
            // The largest right edge is kept, so the result does not depend on which visible
            // column stands last. A section at 300 that is 340 wide ends at 640.
            rightEdge = qMax(rightEdge,
                             header->sectionViewportPosition(column) + header->sectionSize(column));
        }
        viewportWidth = grid->viewport()->width();
    });
    // Both long columns differ only in the code at their very end, so cutting even the last
    // character would make the rows look alike.
    dialog.Open(QStringLiteral("SELECT CODIGO, 'Distribuidora de Carnes e Derivados do Sul ' || "
                               "CODIGO AS CLIENTE, 'OP 2026/000' || CODIGO AS ORDEM FROM PRODUTO"),
                1, 2, 3, pgStyle::pgWordSearch);
    QVERIFY(driver.acted());
    // Without this count an empty grid would pass, as the loop over the rows would have found
    // nothing cut.
    QCOMPARE(rows, 6);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('|'))));
    // Equality rules out both an empty strip to the right of the last column and a last column
    // running out of view.
    QCOMPARE(rightEdge, viewportWidth);
}

// Creates the QApplication that widgets need and runs the private slots of the class as tests.
QTEST_MAIN(TestLookupDialogs)
#include "LookupDialogsTest.moc"
