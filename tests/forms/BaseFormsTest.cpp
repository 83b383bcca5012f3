// The base forms as a user meets them: the Enter rule, Esc, the search
// button's exit validation and the ordering lines of a column-title click.
#include "app/Application.h"
#include "app/StatementMarkers.h"
#include "forms/ColumnOrdering.h"
#include "forms/EnterKeyRule.h"
#include "forms/TF_Consult_Form5.h"
#include "forms/TNumEdit.h"
#include "forms/ToolBarStrip.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

using namespace korva::forms;

namespace {

// A single-record form with one control of each kind, in tab order.
struct SingleForm
{
    // Declared first because the controls below call form.clientArea() in their initialisers, and
    // members are built in declaration order.
    TF_Single_Form5 form;
    QLineEdit *first = new QLineEdit(form.clientArea());
    QLineEdit *second = new QLineEdit(form.clientArea());
    QTableView *grid = new QTableView(form.clientArea());
    QPlainTextEdit *memo = new QPlainTextEdit(form.clientArea());
    QTableView *otherGrid = new QTableView(form.clientArea());
    QLineEdit *last = new QLineEdit(form.clientArea());
    // Two rows by three columns, shared by both grids. Being the last member it is destroyed
    // before the form and its views; a Qt view lets go of a model that is destroyed.
    QStandardItemModel model{2, 3};

    SingleForm()
    {
        auto *layout = new QVBoxLayout(form.clientArea());
        // The casts give the braced list one element type; without them the mixed pointer types
        // would not compile.
        for (QWidget *w : {static_cast<QWidget *>(first), static_cast<QWidget *>(second),
                           static_cast<QWidget *>(grid), static_cast<QWidget *>(memo),
                           static_cast<QWidget *>(otherGrid), static_cast<QWidget *>(last)})
            layout->addWidget(w);
        grid->setModel(&model);
        otherGrid->setModel(&model);
        // Only this grid is marked. otherGrid stays unmarked on the same model, so the two Enter
        // tests differ in nothing but the mark.
        EnterKeyRule::markDataGrid(grid);
        form.resize(400, 600);
        form.show();
        // Activation may complete later, so each test that uses this struct waits for the active
        // window before it sets focus or sends keys.
        form.activateWindow();
    }
};

// A consultation form whose search counts its runs.
class SearchForm : public TF_Consult_Form5
{
public:
    using TF_Consult_Form5::TF_Consult_Form5;
    // Shared log: the test's signal handlers append to the same list as the search, so its order
    // is the order in which things happened.
    QStringList events;

protected:
    bool B_LocalizaClick() override
    {
        // The inherited step decides whether the search may go on. On false nothing is logged,
        // which is how a refused value shows up as a list without "search".
        if (!TF_Consult_Form5::B_LocalizaClick())
            return false;
        events << QStringLiteral("search");
        return true;
    }
};

// A consultation form whose search and whose grid ordering fail, each
// noting whether the wait cursor was up while it ran.
class FailingForm : public TF_Consult_Form5
{
public:
    // Both a table model and a ColumnOrdering, because orderOnTitleClick is handed only the view
    // and the ordering has to be reached through the view's model.
    struct Model : QStandardItemModel, ColumnOrdering
    {
        Model() : QStandardItemModel(2, 2) {}
        bool cursorShown = false;
        void orderByColumn(int) override
        {
            // Sampled before the throw: by the time the exception handler runs, the wait cursor is
            // expected to be gone again.
            cursorShown = QApplication::overrideCursor() != nullptr;
            throw std::runtime_error("ORA-00904: invalid identifier");
        }
    };

    FailingForm()
    {
        grid->setModel(&model);
        (new QVBoxLayout(clientArea()))->addWidget(grid);
        orderOnTitleClick(grid);
    }
    // Safe to build here although the constructor body stands above: the base class and all
    // members are ready before that body runs, so clientArea() can be called and the grid exists
    // for setModel.
    QTableView *grid = new QTableView(clientArea());
    Model model;

protected:
    bool B_LocalizaClick() override
    {
        // The result is ignored on purpose of the test: the failure below is thrown whether or not
        // the inherited step agrees.
        TF_Consult_Form5::B_LocalizaClick();
        throw std::runtime_error("sem conexão");
    }
};

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data supplies the rows for
// the slot of the same name without that ending, which then runs once per row.
class TstBaseForms : public QObject
{
    Q_OBJECT
private slots:
    void enterMovesOnFromAnEdit();
    void enterLeavesAnUnmarkedGrid();
    void enterStepsThroughDataGridColumns();
    void enterStaysInAMemo();
    void escClosesSingleFormLikeTheButton();
    void escDoesNotCloseTheRootForm();
    void consultToolBar();
    void searchRunsExitValidationFirst_data();
    void searchRunsExitValidationFirst();
    void orderingLines_data();
    void orderingLines();
    void searchAndOrderingFailuresReachTheExceptionHandler();
};

void TstBaseForms::enterMovesOnFromAnEdit()
{
    SingleForm f;
    QVERIFY(QTest::qWaitForWindowActive(&f.form));
    f.first->setFocus();
    // Attached before the key is sent. A count of zero afterwards proves that Enter was taken
    // before the edit could handle it, not merely that focus moved.
    QSignalSpy returnPressed(f.first, &QLineEdit::returnPressed);
    QTest::keyClick(f.first, Qt::Key_Return);
    QVERIFY(f.second->hasFocus());
    QCOMPARE(returnPressed.count(), 0); // the edit never saw the key
    // Key_Enter is the numeric keypad's key and Key_Return the main one; the rule has to cover
    // both.
    QTest::keyClick(f.second, Qt::Key_Enter);
    QVERIFY(f.grid->hasFocus());
}

void TstBaseForms::enterLeavesAnUnmarkedGrid()
{
    SingleForm f;
    QVERIFY(QTest::qWaitForWindowActive(&f.form));
    f.otherGrid->setFocus();
    // A current cell is set so that a move inside the grid would be noticed: focus must go to the
    // next control while the cell stays at row 0, column 0.
    f.otherGrid->setCurrentIndex(f.model.index(0, 0));
    QTest::keyClick(f.otherGrid, Qt::Key_Return);
    QVERIFY(f.last->hasFocus());
    QCOMPARE(f.otherGrid->currentIndex(), f.model.index(0, 0));
}

void TstBaseForms::enterStepsThroughDataGridColumns()
{
    SingleForm f;
    QVERIFY(QTest::qWaitForWindowActive(&f.form));
    f.grid->setFocus();
    f.grid->setCurrentIndex(f.model.index(0, 0));
    // From the last column Enter wraps to the first column of the same row.
    const QList<QPair<int, int>> cells = {{0, 1}, {0, 2}, {0, 0}, {0, 1}, {0, 2}, {0, 0}};
    // Six steps make two full rounds of the three columns: 0 to 1, 1 to 2, then 2 back to 0. Row 1
    // exists but must not be entered.
    for (const auto &[row, column] : cells) {
        QTest::keyClick(f.grid, Qt::Key_Return);
        QVERIFY(f.grid->hasFocus());
        QCOMPARE(f.grid->currentIndex(), f.model.index(row, column));
    }
}

void TstBaseForms::enterStaysInAMemo()
{
    SingleForm f;
    QVERIFY(QTest::qWaitForWindowActive(&f.form));
    f.memo->setFocus();
    QTest::keyClicks(f.memo, QStringLiteral("ab"));
    // The memo must receive this key itself: "ab", a line break and "c" give "ab\nc". Had Enter
    // moved the focus, the check on hasFocus below would fail.
    QTest::keyClick(f.memo, Qt::Key_Return);
    QTest::keyClicks(f.memo, QStringLiteral("c"));
    QVERIFY(f.memo->hasFocus());
    QCOMPARE(f.memo->toPlainText(), QStringLiteral("ab\nc"));
}

void TstBaseForms::escClosesSingleFormLikeTheButton()
{
    SingleForm f;
    QVERIFY(QTest::qWaitForWindowActive(&f.form));
    f.first->setFocus();
    // Watching the button's own signal shows that Esc goes through the button's click, and exactly
    // once, not through a separate way of closing. The form lives on the stack, so it can still be
    // queried after it has closed.
    QSignalSpy clicked(f.form.B_Sair(), &QToolButton::clicked);
    QTest::keyClick(f.first, Qt::Key_Escape);
    QCOMPARE(clicked.count(), 1);
    QVERIFY(!f.form.isVisible());
    QCOMPARE(f.form.Sair1()->shortcut(), QKeySequence(Qt::Key_Escape));
}

void TstBaseForms::escDoesNotCloseTheRootForm()
{
    // The root form class is used directly here, whereas the Esc test above uses TF_Single_Form5.
    // The same key must leave this one open.
    TF_Global_Form5 form;
    auto *edit = new QLineEdit(form.clientArea());
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Escape);
    QVERIFY(form.isVisible());
    // The title was not set by the test, so this is the text that an untouched form shows.
    QCOMPARE(form.windowTitle(), QStringLiteral("<Inserir um Título>"));
}

void TstBaseForms::consultToolBar()
{
    TF_Consult_Form5 form;
    struct Expected
    {
        QString name, caption, hint;
        bool visible;
    };
    const QList<Expected> buttons = {
        {"B_Sair", "&Sair", "Fechar a janela", true},
        {"B_Localiza", "&Localizar", "Localiza um registro", true},
        {"b_detalhe", "&Detalhes", "Exibir detalhes do item selecionado", true},
        {"b_imprime", "&Imprime", "Imprimir os dados da consulta", true},
        {"b_grafico", QStringLiteral("&Gráfico"), QStringLiteral("Exibir o gráfico da consulta"),
         false},
    };
    // isVisible() is true only once the window is shown, and the sizes and positions compared
    // below need the layout that showing brings about.
    form.show();
    // Starts below zero so that a first button placed at x = 0 still passes the strict comparison.
    int left = -1;
    for (const Expected &e : buttons) {
        auto *button = form.findChild<QToolButton *>(e.name);
        QVERIFY2(button, qPrintable(e.name));
        QCOMPARE(button->text(), e.caption);
        QCOMPARE(button->toolTip(), e.hint);
        QCOMPARE(button->isVisible(), e.visible);
        // 65 x 26 px at least, and room for the whole caption under its glyph.
        if (e.visible) {
            QVERIFY(button->width() >= 65 && button->height() >= 26);
            QVERIFY2(button->width() >= button->sizeHint().width() &&
                         button->height() >= button->sizeHint().height(),
                     qPrintable(e.name));
        }
        // The hidden b_grafico is checked for its caption and hint, but its geometry is skipped
        // and it does not take part in the left-to-right order.
        if (e.visible) {
            QVERIFY(button->x() > left); // left to right in this order
            left = button->x();
        }
    }
    QVERIFY(form.Panel_ToolBar()->height() >= ToolBarStrip::StripHeight);
    QCOMPARE(form.findChild<QWidget *>("ToolButton1")->width(), 8);
}

void TstBaseForms::searchRunsExitValidationFirst_data()
{
    // The edit accepts 1 to 999. With 5 it is left normally and the search follows; with 0 it
    // refuses, and neither "exit" nor "search" may be logged.
    QTest::addColumn<double>("value");
    QTest::addColumn<QStringList>("events");
    QTest::newRow("valid value: exit, then search")
        << 5.0 << QStringList{QStringLiteral("exit"), QStringLiteral("search")};
    QTest::newRow("out of range: no search") << 0.0 << QStringList{QStringLiteral("refused")};
}

void TstBaseForms::searchRunsExitValidationFirst()
{
    QFETCH(double, value);
    QFETCH(QStringList, events);

    SearchForm form;
    auto *edit = new TNumEdit(form.clientArea());
    edit->setMinValue(1);
    edit->setMaxValue(999);
    connect(edit, &TNumEdit::exited, &form, [&form] { form.events << QStringLiteral("exit"); });
    connect(edit, &TNumEdit::refused, &form, [&form] { form.events << QStringLiteral("refused"); });
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // The edit must hold the focus before the click, since it is the exit from this control that
    // the search button has to validate.
    edit->setFocus();
    edit->setValue(value);

    QTest::mouseClick(form.B_Localiza(), Qt::LeftButton);

    QCOMPARE(form.events, events);
    // A refused value keeps the focus in the edit, an accepted one gives it up. For 5 the list
    // holds no "refused", so hasFocus() must be false; for 0 it must be true.
    QCOMPARE(edit->hasFocus(), events.contains(QStringLiteral("refused")));
}

void TstBaseForms::orderingLines_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("expected");

    const QStringList base = {"SELECT A, B", "FROM T"};
    QTest::newRow("no markers: three lines appended")
        << base << "A"
        << (base +
            QStringList{"/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY \"A\""});
    // The input is the result of the previous row, so a repeated ordering must swap "A" for "B"
    // without piling up a second set of markers.
    QTest::newRow("second click replaces the last two")
        << (base + QStringList{"/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY \"A\""})
        << "B"
        << (base +
            QStringList{"/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY \"B\""});
    // Inside a quoted SQL identifier a quote is written twice: QT"D becomes "QT""D".
    QTest::newRow("quote in the field name doubled")
        << base << "QT\"D"
        << (base +
            QStringList{"/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY \"QT\"\"D\""});
    // The whole line that holds the marker gives way to the bare marker, including the text in
    // front of it, so the two input lines become two new ones.
    QTest::newRow("marker on the first line, text after it dropped")
        << QStringList{"SELECT 1 FROM DUAL /* Clausula ORDER BY */", "ORDER BY 1"} << "X"
        << QStringList{"/* Clausula ORDER BY */", "ORDER BY \"X\""};
    // The cut is made at the marker in the third line. The first marker and SELECT 1 stand before
    // it and are kept.
    QTest::newRow("the last of two markers counts")
        << QStringList{"/* Clausula ORDER BY */", "SELECT 1", "/* Clausula ORDER BY */",
                       "ORDER BY 1"}
        << "Y"
        << QStringList{"/* Clausula ORDER BY */", "SELECT 1", "/* Clausula ORDER BY */",
                       "ORDER BY \"Y\""};
}

void TstBaseForms::orderingLines()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, field);
    QFETCH(QStringList, expected);
    QCOMPARE(korva::app::withOrderByField(lines, field), expected);
}

void TstBaseForms::searchAndOrderingFailuresReachTheExceptionHandler()
{
    korva::app::Application app;
    QStringList errors;
    // Combined with && in the handler, so a single failure that arrives with the wait cursor still
    // up leaves this false for good.
    bool cursorRestored = true;
    app.setExceptionHandler([&](QObject *, const std::exception &error) {
        errors << QString::fromUtf8(error.what());
        cursorRestored = cursorRestored && QApplication::overrideCursor() == nullptr;
    });
    FailingForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QTest::mouseClick(form.B_Localiza(), Qt::LeftButton);
    QHeaderView *titles = form.grid->horizontalHeader();
    // A header view takes its mouse events on its viewport. The point lies 5 pixels inside the
    // left edge of column 1 and halfway down, clear of the section's border.
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                      QPoint(titles->sectionViewportPosition(1) + 5, titles->height() / 2));

    // One entry for each click, in click order: the search fails first, the ordering second.
    QCOMPARE(errors, (QStringList{"sem conexão", "ORA-00904: invalid identifier"}));
    // Together with cursorRestored this brackets the ordering: cursor up while it ran, gone by the
    // time the error was handled.
    QVERIFY(form.model.cursorShown);
    QVERIFY(cursorRestored);
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QVERIFY(form.isVisible());
}

QTEST_MAIN(TstBaseForms)
#include "BaseFormsTest.moc"
