// The export dialog as a user meets it, over a query on a real database
// file: its design, the empty-path message, the spreadsheet written to the
// path as typed, the PDF to the path with ".pdf" appended, the folder
// button's save dialog, and the dialog's life inside exportar_relatorio.
#include "ListReport.h"
#include "XlsxReader.h"
#include "tests/support/ModalWatcher.h"

#include "db/Database.h"
#include "db/Query.h"
#include "db/Session.h"
#include "forms/MessageBox.h"
#include "forms/TF_Print_Form5.h"
#include "forms/TF_RelatorioExportar.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace korva;
using namespace korva::forms;
using korva::forms::test::ListReport;

namespace {

// Every message box shown; questions answered No, the rest OK.
struct Messages
{
    // The hook captures this object, so every box text lands in texts for as long as the hook is
    // installed. A test creates its Messages before it clicks anything that may raise a box.
    Messages()
    {
        MessageBox::setShowHook([this](QMessageBox &box) {
            texts << box.text();
            return std::optional<MessageBox::Button>(box.icon() == QMessageBox::Question
                                                         ? MessageBox::Button::No
                                                         : MessageBox::Button::Ok);
        });
    }
    // The destructor body runs before texts is destroyed, so the hook is taken out while the list
    // it writes to still exists.
    ~Messages() { MessageBox::setShowHook({}); }
    QStringList texts;
};

} // namespace

// The database and the open query are built once and shared by the tests, while each test function
// and data row gets its own output directory. Tests therefore leave the query open and its rows
// unchanged.
class TstExportDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void design();
    void emptyPathKeepsTheFocusOnThePath();
    void save_data();
    void save();
    void folderButtonPicksTheFile();
    void exportarRelatorioShowsAndReleasesTheDialog();

private:
    // Builds a name inside the current output directory without creating the file. It needs init()
    // to have run.
    QString path(const QString &name) const { return m_dir->filePath(name); }

    // Kept apart from m_dir, so that export.db does not show up when a test lists or checks the
    // output directory.
    QTemporaryDir m_dbDir;
    // Replaced by init(); dropping the old QTemporaryDir also deletes what the previous row wrote.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The session owns the connection whose handle the database borrows, so it is declared first
    // and destroyed last.
    std::unique_ptr<db::Session> m_session;
    std::unique_ptr<db::Database> m_database;
    std::unique_ptr<db::Query> m_query;
};

void TstExportDialog::initTestCase()
{
    QVERIFY(m_dbDir.isValid());
    m_session = db::Session::createAsOwner(m_dbDir.filePath(QStringLiteral("export.db")));
    m_session->execute(QStringLiteral(
        "CREATE TABLE PRODUTO (CODIGO INTEGER, PESO NUMBER, DATA DATE, NOME VARCHAR2(30))"));
    // The two rows differ where the export could go wrong: row 1 has a real date, row 2 a null
    // date and a name that merely looks like one. save() checks both.
    m_session->execute(QStringLiteral("INSERT INTO PRODUTO VALUES "
                                      "(1, 2.5, TO_DATE('25/12/2026', 'DD/MM/YYYY'), 'Picanha')"));
    m_session->execute(
        QStringLiteral("INSERT INTO PRODUTO VALUES (2, 1234.5, NULL, '25/12/2026')"));
    m_session->commit();
    m_database = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
    // The database works on the session's handle. cleanupTestCase() takes it back before either
    // object goes away.
    m_database->adoptHandle(m_session->handle());
    m_query = std::make_unique<db::Query>();
    m_query->setSql({QStringLiteral("SELECT CODIGO, PESO, DATA, NOME FROM PRODUTO"),
                     QStringLiteral("ORDER BY CODIGO")});
    m_query->open();
    // Fields count from 0, so this is NOME. A display name unlike the column name lets save() tell
    // which of the two reaches the header.
    m_query->field(3).setDisplayName(QStringLiteral("Produto"));
}

// Teardown runs from user to owner: the query first, then the borrowed handle is withdrawn, then
// the database, and the session last.
void TstExportDialog::cleanupTestCase()
{
    m_query.reset();
    m_database->adoptHandle(nullptr);
    m_database.reset();
    m_session.reset();
}

// Qt Test calls this before each test function and each data row, so a file found in the directory
// comes from the current row alone.
void TstExportDialog::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TstExportDialog::design()
{
    TF_RelatorioExportar dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Exportar"));
    QCOMPARE(dialog.size(), QSize(489, 168));
    QCOMPARE(dialog.B_Localiza()->text(), QStringLiteral("&Salvar"));
    QCOMPARE(dialog.B_Localiza()->toolTip(), QStringLiteral("Salvar"));
    QVERIFY(dialog.b_detalhe()->isHidden());
    QVERIFY(dialog.b_imprime()->isHidden());
    QCOMPARE(dialog.Label1()->text(), QStringLiteral("Formato"));
    QCOMPARE(dialog.Label11()->text(), QStringLiteral("Caminho"));
    // The bit test accepts any vertical alignment alongside the right one.
    QVERIFY(dialog.Label1()->alignment() & Qt::AlignRight);
    QCOMPARE(dialog.cxComboFormaExportar()->count(), 2);
    QCOMPARE(dialog.cxComboFormaExportar()->itemText(0), QStringLiteral("Excel"));
    QCOMPARE(dialog.cxComboFormaExportar()->itemText(1), QStringLiteral("PDF"));
    QCOMPARE(dialog.caminho()->width(), 331);
    QCOMPARE(dialog.b_arquivo()->size(), QSize(20, 22));
    QCOMPARE(dialog.SaveDialog1()->defaultSuffix(), QStringLiteral("xlsx"));

    // PDF is chosen before the dialog shows, and showing it puts the choice back to Excel. That is
    // why the other tests pick the format after show().
    dialog.cxComboFormaExportar()->setCurrentIndex(1);
    dialog.show();
    QCOMPARE(dialog.cxComboFormaExportar()->currentText(), QStringLiteral("Excel"));
    QVERIFY(dialog.F_Print_Form5() && dialog.F_Print_Form5()->isHidden());
}

void TstExportDialog::emptyPathKeepsTheFocusOnThePath()
{
    Messages messages;
    TF_RelatorioExportar dialog;
    dialog.setQ_Registro(m_query.get());
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // The focus starts on another control, and click() does not move it by itself, so focus on the
    // path afterwards must come from the button's handling.
    dialog.cxComboFormaExportar()->setFocus();
    dialog.B_Localiza()->click();

    QCOMPARE(
        messages.texts,
        QStringList{"Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"});
    QVERIFY(dialog.caminho()->hasFocus());
    QVERIFY(QDir(m_dir->path()).isEmpty());
}

// The format is the combo index, 0 for Excel and 1 for PDF. The last row shows that ".pdf" is
// added to a typed extension and does not replace it.
void TstExportDialog::save_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("Excel, no extension: exactly that path") << 0 << "rel"
                                                            << "rel";
    QTest::newRow("PDF, rel: rel.pdf") << 1 << "rel"
                                       << "rel.pdf";
    QTest::newRow("PDF, rel.xlsx: rel.xlsx.pdf") << 1 << "rel.xlsx"
                                                 << "rel.xlsx.pdf";
}

void TstExportDialog::save()
{
    QFETCH(int, format);
    QFETCH(QString, typed);
    QFETCH(QString, written);

    Messages messages;
    ListReport list(3);
    TF_RelatorioExportar dialog;
    dialog.setQ_Registro(m_query.get());
    dialog.setPpRelatorio(&list.report);
    dialog.show();
    dialog.cxComboFormaExportar()->setCurrentIndex(format);
    dialog.caminho()->setText(path(typed));
    dialog.B_Localiza()->click();

    // Comparing the whole listing checks the file's name and also that no second file was left
    // beside it.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{written});
    QVERIFY(dialog.isVisible()); // the dialog stays open
    if (format != 0)
        return;
    // The query's fields typed by their data type; the header shows the
    // display names.
    const QMap<QString, XlsxReader::Cell> cells = XlsxReader(path(written)).cells(0);
    // Cells are keyed by address. Row 1 is the header and columns A to D follow the SELECT, so B3
    // is the PESO of the second product.
    QCOMPARE(cells.value(QStringLiteral("D1")).value, QStringLiteral("Produto"));
    QCOMPARE(cells.value(QStringLiteral("A2")).kind, QStringLiteral("number")); // integer
    QCOMPARE(cells.value(QStringLiteral("B3")).number(), 1234.5);               // float
    QCOMPARE(cells.value(QStringLiteral("C2")).kind, QStringLiteral("date"));
    // Asks for the key itself, since value() would hand back a default cell for an absent one.
    QVERIFY(!cells.contains(QStringLiteral("C3"))); // null date: empty
    QCOMPARE(cells.value(QStringLiteral("D3")).kind, QStringLiteral("text"));
    QCOMPARE(cells.value(QStringLiteral("D3")).value, QStringLiteral("25/12/2026"));
}

void TstExportDialog::folderButtonPicksTheFile()
{
    TF_RelatorioExportar dialog;
    dialog.show();
    dialog.cxComboFormaExportar()->setCurrentIndex(1); // PDF: the default suffix stays xlsx
    QFileDialog *save = dialog.SaveDialog1();
    // Qt's own dialog is a widget in this process, which the watcher can accept or reject.
    save->setOption(QFileDialog::DontUseNativeDialog);
    const QString chosen = path(QStringLiteral("saida"));
    // Chosen before the dialog shows: a visible dialog keeps the text of a
    // focused name box.
    save->selectFile(chosen);
    ModalWatcher driver(save, [save] {
        // QFileDialog makes accept() protected, but it is public in QDialog. The call is virtual,
        // so the cast still reaches the file dialog's version.
        static_cast<QDialog *>(save)->accept(); // the file dialog's own accept
    });
    dialog.b_arquivo()->click();
    QVERIFY(driver.acted());
    QCOMPARE(dialog.caminho()->text(), chosen + QStringLiteral(".xlsx"));

    // Cancelling leaves the path alone.
    ModalWatcher cancel(save, [save] { save->reject(); });
    dialog.b_arquivo()->click();
    QVERIFY(cancel.acted());
    QCOMPARE(dialog.caminho()->text(), chosen + QStringLiteral(".xlsx"));
}

void TstExportDialog::exportarRelatorioShowsAndReleasesTheDialog()
{
    Messages messages;
    ListReport list(3);
    TF_Print_Form5 form;
    QPointer<TF_RelatorioExportar> shown;
    QPointer<TF_Print_Form5> auxiliary;
    bool modal = false;
    bool fields = false;
    // The zero timer fires once an event loop runs, which happens inside exportar_relatorio while
    // the dialog is up. Results go into variables because a failing QVERIFY here would return from
    // the lambda only, with the dialog still open.
    QTimer::singleShot(0, &form, [&] {
        TF_RelatorioExportar *dialog = TF_RelatorioExportar::current();
        shown = dialog;
        if (!dialog)
            return;
        modal = dialog->isModal() && dialog->isVisible();
        fields = dialog->Q_Registro() == m_query.get() && dialog->ppRelatorio() == &list.report &&
                 dialog->NumeroTotalColunas() == 3;
        auxiliary = dialog->F_Print_Form5();
        // Two spreadsheet exports from the same dialog.
        dialog->caminho()->setText(path(QStringLiteral("duas.xlsx")));
        dialog->B_Localiza()->click();
        dialog->B_Localiza()->click();
        // Closing the dialog lets exportar_relatorio return to the checks below.
        dialog->B_Sair()->click();
    });
    form.exportar_relatorio(m_query.get(), &list.report, 3);

    // Checked before the null pointers: they would also be null had no dialog ever appeared.
    QVERIFY(modal);
    QVERIFY(fields);
    QVERIFY(shown.isNull()); // released when closed, with its auxiliary form
    QVERIFY(auxiliary.isNull());
    QVERIFY(TF_RelatorioExportar::current() == nullptr);
    // After two exports to one path the workbook has a single set of three sheets.
    QCOMPARE(XlsxReader(path(QStringLiteral("duas.xlsx"))).sheetNames(),
             (QStringList{"Relatório", "Sheet2", "Sheet3"}));
}

QTEST_MAIN(TstExportDialog)
#include "TF_RelatorioExportarTest.moc"
