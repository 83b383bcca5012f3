// The product-line picker of the dispatch report form on the offscreen
// platform, on the fixture database of tests/dispatch.
#include "DispatchFixture.h"
#include "FormScenario.h"
#include "FormTestCase.h"
#include "tests/support/ModalWatcher.h"

#include "db/Query.h"
#include "dispatch/TF_RExpedicao.h"
#include "dispatch/TF_RExpedicaoLinhas.h"

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace korva;
using namespace korva::dispatch;
using namespace korva::dispatch::test;

// Opens the picker through the form's button and acts in it from a ModalWatcher callback, then
// checks what the form's text field holds once the window is closed.
class TestRExpedicaoLinhas : public FormTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();

    void pickerWritesTheMarkedCodes_data();
    void pickerWritesTheMarkedCodes();
    void pickerClosedWithoutOkKeepsTheText_data();
    void pickerClosedWithoutOkKeepsTheText();

private:
    // Created once and kept for all tests, since the session set in initTestCase refers to its
    // company.
    std::unique_ptr<FormScenario> m_cenario;
};

void TestRExpedicaoLinhas::initTestCase()
{
    // A line whose code sorts after the others but whose name sorts first.
    FixtureDatabase::instance().exec("INSERT INTO KORVA_VEN.LINHA (SEQUENCIAL_LINHA, CODIGO_LINHA, "
                                     "DESCRICAO, SIGLA) VALUES (9, 2, 'Bovinos Diversos', 'BD')");
    m_cenario = std::make_unique<FormScenario>(QStringLiteral("R"));
    m_harness->useSession(kUserAll, m_cenario->company());
}

void TestRExpedicaoLinhas::pickerWritesTheMarkedCodes_data()
{
    QTest::addColumn<QList<int>>("codes"); // codes marked; -1 = select all
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing marked") << QList<int>{} << "";
    // As text the codes would sort 12,2,5,7, so this also rules out a plain string order.
    QTest::newRow("select all: description order") << QList<int>{-1} << "2,5,7,12";
    // Marked as 7 then 2 but written as "2,7": the order of marking must not count.
    QTest::newRow("7 and 2, 2 first by name") << QList<int>{7, 2} << "2,7";
}

void TestRExpedicaoLinhas::pickerWritesTheMarkedCodes()
{
    QFETCH(QList<int>, codes);
    QFETCH(QString, text);
    auto form = openForm();
    TF_RExpedicao &f = *form;
    f.cbLinhas()->click();
    // An old value that every case must overwrite; with nothing marked, OK has to leave the field
    // empty rather than keep 99.
    f.sEdit1()->setText(QStringLiteral("99"));
    // Turns null by itself when the dialog is deleted, which the last check waits for.
    QPointer<TF_RExpedicaoLinhas> picker;
    QStringList titles;
    QString linesSql;
    ModalWatcher watcher([&](QWidget *modal) {
        auto *dialog = qobject_cast<TF_RExpedicaoLinhas *>(modal);
        picker = dialog;
        // If some other modal window came up, the cast gives null. The callback then stops, and
        // the checks below fail on the window name instead of crashing here.
        if (!dialog)
            return;
        linesSql = dialog->Q_Linhas().sql().join(' ');
        QAbstractItemModel *model = dialog->DBGrid1()->model();
        // An SQL model may load its rows in blocks, and rowCount counts only those loaded. Without
        // this loop the search by code could miss a row.
        while (model->canFetchMore({}))
            model->fetchMore({});
        for (int c = 0; c < model->columnCount(); ++c)
            titles << model->headerData(c, Qt::Horizontal).toString();
        for (int code : codes) {
            if (code < 0) {
                dialog->SpeedButton1()->click();
                continue;
            }
            for (int row = 0; row < model->rowCount(); ++row) {
                // Select adds to what is already marked, so codes marked earlier in the loop stay
                // marked.
                if (model->index(row, 0).data(Qt::EditRole).toInt() == code)
                    dialog->DBGrid1()->selectionModel()->select(model->index(row, 0),
                                                                QItemSelectionModel::Select |
                                                                    QItemSelectionModel::Rows);
            }
        }
        // Confirms the picker; only this button makes the codes reach the form.
        dialog->SpeedButton2()->click();
    });
    f.B_Linhas()->click();
    QCOMPARE(watcher.seen(), QStringList{"F_RExpedicaoLinhas"});
    QCOMPARE(titles, QStringList({"Código", "Descrição", "Sigla"}));
    QCOMPARE(linesSql,
             QStringLiteral("SELECT L.CODIGO_LINHA , L.DESCRICAO , L.SIGLA FROM KORVA_VEN.LINHA L "
                            "ORDER BY L.DESCRICAO"));
    QCOMPARE(f.sEdit1()->text(), text);
    QCOMPARE(m_seen->errors, QStringList());
    // Deletion may wait for the event loop, so the check retries while events are processed
    // instead of testing once.
    QTRY_VERIFY(picker.isNull()); // released after the modal call
}

void TestRExpedicaoLinhas::pickerClosedWithoutOkKeepsTheText_data()
{
    QTest::addColumn<bool>("esc");
    QTest::newRow("Esc") << true;
    QTest::newRow("close box") << false;
}

// Everything is marked before the window is left. Had the picker written its codes, the field
// would read "2,5,7,12", so an unchanged "5,7" shows that nothing was taken over.
void TestRExpedicaoLinhas::pickerClosedWithoutOkKeepsTheText()
{
    QFETCH(bool, esc);
    auto form = openForm();
    form->cbLinhas()->click();
    form->sEdit1()->setText(QStringLiteral("5,7"));
    ModalWatcher watcher([&](QWidget *modal) {
        auto *picker = qobject_cast<TF_RExpedicaoLinhas *>(modal);
        if (!picker)
            return;
        picker->SpeedButton1()->click(); // marked, but never confirmed
        // Without Esc the callback returns with the picker still open and unconfirmed.
        if (esc)
            QTest::keyClick(picker, Qt::Key_Escape);
    });
    form->B_Linhas()->click();
    QCOMPARE(watcher.seen(), QStringList{"F_RExpedicaoLinhas"});
    QCOMPARE(form->sEdit1()->text(), QStringLiteral("5,7"));
}

// As Q_OBJECT is used in a .cpp, the moc include must follow in this file.
QTEST_MAIN(TestRExpedicaoLinhas)
#include "TF_RExpedicaoLinhasTest.moc"
