// The print form's two spreadsheet exports as a user and a report form meet
// them: every written file is read back (cells, kinds, sheets, widths), and
// the questions and messages around the writing are answered by the test.
#include "MemoryTable.h"
#include "XlsxReader.h"

#include "forms/MessageBox.h"
#include "forms/SpreadsheetExport.h"
#include "forms/TF_Print_Form5.h"
#include "tests/support/FileSizeLimit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <stdexcept>

using namespace korva;
using namespace korva::forms;
using korva::forms::test::MemoryTable;
using report::FieldKind;

// Lets a FieldKind travel in a QVariant, as addColumn and QFETCH require. The macro has to stand
// outside any namespace, hence the full name.
Q_DECLARE_METATYPE(korva::report::FieldKind)

namespace {

// The three texts are compared in full with the boxes shown. This one belongs to exportar_excel2,
// which reports a failed write in a box.
const QString ExportError = QStringLiteral("Erro ao Gerar Arquivo! Por favor verifique se esta "
                                           "instalado o programa: Office ou OpenOffice.");
// Asked by exportar_excel2 after a successful export; exportar_excel shows the plain success
// message below instead.
const QString ViewQuestion =
    QStringLiteral("Exportação concluída! \nDeseja visualizar a planilha?");
const QString Success = QStringLiteral("Relatório exportado com sucesso");

// Excel's day number of a date-time (day 0 = 30/12/1899).
double serial(const QDateTime &value)
{
    // Whole days plus the fraction of a day, which has 86.4 million milliseconds. For 25/12/2026
    // 10:30 this is 46381 + 37,800,000 / 86,400,000 = 46381.4375.
    return double(QDate(1899, 12, 30).daysTo(value.date())) +
           value.time().msecsSinceStartOfDay() / 86.4e6;
}

// Every message box shown, answered from a list (then No, or OK).
struct Messages
{
    Messages()
    {
        // The hook captures this object, so the object must outlive each box shown through it.
        // There is one hook at a time: a second Messages takes over from the first.
        MessageBox::setShowHook([this](QMessageBox &box) {
            shown << box.windowTitle() + QStringLiteral(" | ") + box.text();
            // Prepared answers are used up in the order the boxes appear, whatever each box asks.
            if (!answers.isEmpty())
                return std::optional<MessageBox::Button>(answers.takeFirst());
            // The overwrite box is recognised by its text as well, so that it too gets No by
            // default and not OK.
            const bool question = box.icon() == QMessageBox::Question ||
                                  box.text().contains(QStringLiteral("sobrescrever"));
            return std::optional<MessageBox::Button>(question ? MessageBox::Button::No
                                                              : MessageBox::Button::Ok);
        });
    }
    // Must be cleared, or the next box would call into a destroyed object.
    ~Messages() { MessageBox::setShowHook({}); }
    QStringList texts() const
    {
        QStringList result;
        // Cuts off the title: section() returns everything after the first separator, even when
        // the message contains another one.
        for (const QString &s : shown)
            result << s.section(QStringLiteral(" | "), 1);
        return result;
    }

    QStringList shown;
    QList<MessageBox::Button> answers;
};

// Records the files the desktop was asked to open.
struct Opener
{
    explicit Opener(bool succeeds = true)
    {
        // The flag is captured by value because the parameter is gone once the constructor
        // returns. The URL is recorded before the answer is given, so a failed opening is listed
        // too.
        SpreadsheetExport::setOpener([this, succeeds](const QUrl &url) {
            opened << url;
            return succeeds;
        });
    }
    // Cleared for the same reason as the message hook: the function stored there points to this
    // object.
    ~Opener() { SpreadsheetExport::setOpener({}); }
    QList<QUrl> opened;
};

} // namespace

class TstSpreadsheet : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cellTypes_data();
    void cellTypes();
    void emptyQuery_data();
    void emptyQuery();
    void pathWithoutExtensionIsUsedUnchanged();
    void everyExportAddsAnEmptySheet();
    void columnWidthsOnlyGrow();
    void columnCount_data();
    void columnCount();
    void automationAsksBeforeOverwriting_data();
    void automationAsksBeforeOverwriting();
    void writeFailure();
    void aWriteThatCannotFinishKeepsTheOldFile();
    void viewQuestion_data();
    void viewQuestion();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TstSpreadsheet::init()
{
    // Replacing the pointer destroys the previous QTemporaryDir, which removes its folder with the
    // files in it. The folder checks further down rely on starting empty.
    m_dir = std::make_unique<QTemporaryDir>(); // a clean folder per test
    QVERIFY(m_dir->isValid());
}

void TstSpreadsheet::cellTypes_data()
{
    QTest::addColumn<bool>("automation");
    QTest::addColumn<FieldKind>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("cellKind"); // empty: no cell
    QTest::addColumn<QVariant>("cellValue");

    // Midnight and 10:30 on the same day tell a plain date from a date with a time.
    const QDateTime christmas(QDate(2026, 12, 25), QTime(0, 0));
    const QDateTime morning(QDate(2026, 12, 25), QTime(10, 30));
    QTest::newRow("float, native: number")
        << false << FieldKind::Float << QVariant(1234.5) << "number" << QVariant(1234.5);
    QTest::newRow("float, automation: number")
        << true << FieldKind::Float << QVariant(1234.5) << "number" << QVariant(1234.5);
    QTest::newRow("32-bit integer, native: number")
        << false << FieldKind::Integer32 << QVariant(qint64(42)) << "number" << QVariant(42.0);
    // FieldKind::Other separates the two exports: the native one writes the display text, the
    // automation one looks at the value and finds a number.
    QTest::newRow("small integer, native: text")
        << false << FieldKind::Other << QVariant(qint64(42)) << "text" << QVariant("42");
    QTest::newRow("small integer, automation: number")
        << true << FieldKind::Other << QVariant(qint64(42)) << "number" << QVariant(42.0);
    // The expected "1500,25" is the display text that MemoryTable derives from 1500.25, with a
    // decimal comma.
    QTest::newRow("BCD, native: text")
        << false << FieldKind::Other << QVariant(1500.25) << "text" << QVariant("1500,25");
    QTest::newRow("BCD, automation: number")
        << true << FieldKind::Other << QVariant(1500.25) << "number" << QVariant(1500.25);
    QTest::newRow("date in a text, native: text")
        << false << FieldKind::Other << QVariant("25/12/2026") << "text" << QVariant("25/12/2026");
    // The automation export recognises a date inside a text; the same input stays text in the row
    // above.
    QTest::newRow("date in a text, automation: date")
        << true << FieldKind::Other << QVariant("25/12/2026") << "date"
        << QVariant(serial(christmas));
    // Outer spaces, a sign, a decimal comma and an exponent are all accepted: -12,5e1 is -12.5
    // times 10, that is -125.
    QTest::newRow("number in a text, automation: number")
        << true << FieldKind::Other << QVariant(" -12,5e1 ") << "number" << QVariant(-125.0);
    // A point used as thousands separator is not accepted, so the text stays as it is and does not
    // turn into some other number.
    QTest::newRow("grouped number in a text, automation: text")
        << true << FieldKind::Other << QVariant("1.234,5") << "text" << QVariant("1.234,5");
    QTest::newRow("date, native: date")
        << false << FieldKind::Date << QVariant(christmas) << "date" << QVariant(serial(christmas));
    QTest::newRow("date-time, native: date with time")
        << false << FieldKind::DateTime << QVariant(morning) << "date" << QVariant(serial(morning));
    // With a time of midnight the cell must get the date format without hours, although the field
    // kind is DateTime.
    QTest::newRow("date-time at midnight, automation: date")
        << true << FieldKind::DateTime << QVariant(christmas) << "date"
        << QVariant(serial(christmas));
    QTest::newRow("text, automation: text")
        << true << FieldKind::Other << QVariant("Picanha") << "text" << QVariant("Picanha");
    // A null must leave no cell at all, since a zero or an empty text would be a value to the
    // reader of the sheet.
    QTest::newRow("null float, native: empty cell")
        << false << FieldKind::Float << QVariant() << QString() << QVariant();
    QTest::newRow("null date, native: empty cell")
        << false << FieldKind::DateTime << QVariant() << QString() << QVariant();
}

void TstSpreadsheet::cellTypes()
{
    QFETCH(bool, automation);
    QFETCH(FieldKind, kind);
    QFETCH(QVariant, value);
    QFETCH(QString, cellKind);
    QFETCH(QVariant, cellValue);

    Messages messages;
    // Stands in for the desktop, so that no program is started whatever the export does.
    Opener opener;
    TF_Print_Form5 form;
    MemoryTable table({{QStringLiteral("VALOR"), kind}});
    table.addRow({value});
    const QString file = path(QStringLiteral("tipos.xlsx"));
    // exportar_excel is the automation export and exportar_excel2 the native one. The 0 asks for
    // every field.
    if (automation)
        form.XLS()->exportar_excel(table, file, 0);
    else
        form.XLS()->exportar_excel2(table, file);

    const XlsxReader xlsx(file);
    QVERIFY(xlsx.isValid());
    const QMap<QString, XlsxReader::Cell> cells = xlsx.cells(0);
    QCOMPARE(cells.value(QStringLiteral("A1")).value, QStringLiteral("VALOR"));
    // For a missing key QMap::value returns a default Cell, and an empty kind is how the rows
    // above describe a cell that was not written.
    QCOMPARE(cells.value(QStringLiteral("A2")).kind, cellKind);
    if (cellKind == QLatin1String("text"))
        QCOMPARE(cells.value(QStringLiteral("A2")).value, cellValue.toString());
    else if (!cellKind.isEmpty())
        QCOMPARE(cells.value(QStringLiteral("A2")).number(), cellValue.toDouble());
    if (cellKind == QLatin1String("date")) {
        // A date recognised in a text is no QDateTime here, so it counts as having no time and
        // must carry the plain date format.
        const bool withTime =
            value.typeId() == QMetaType::QDateTime && value.toDateTime().time() != QTime(0, 0);
        QCOMPARE(cells.value(QStringLiteral("A2")).format,
                 withTime ? QStringLiteral("dd/mm/yyyy hh:mm:ss") : QStringLiteral("dd/mm/yyyy"));
    }
    // Exactly one box per export. The native question gets the default answer No, so the file is
    // left unopened.
    QCOMPARE(messages.texts(), QStringList{automation ? Success : ViewQuestion});
}

void TstSpreadsheet::emptyQuery_data()
{
    QTest::addColumn<bool>("automation");
    QTest::addColumn<QStringList>("cells");
    // The exports differ when there is no record: the native one still writes the field names, the
    // automation one leaves the sheet blank.
    QTest::newRow("native: the header row") << false << QStringList{"A1=CODIGO", "B1=NOME"};
    QTest::newRow("automation: an empty sheet") << true << QStringList{};
}

void TstSpreadsheet::emptyQuery()
{
    QFETCH(bool, automation);
    QFETCH(QStringList, cells);

    Messages messages;
    TF_Print_Form5 form;
    MemoryTable table(
        {{QStringLiteral("CODIGO"), FieldKind::Float}, {QStringLiteral("NOME"), FieldKind::Other}});
    const QString file = path(QStringLiteral("vazia.xlsx"));
    if (automation)
        form.XLS()->exportar_excel(table, file, 0);
    else
        form.XLS()->exportar_excel2(table, file);

    const XlsxReader xlsx(file);
    QVERIFY(xlsx.isValid());
    QStringList written;
    const QMap<QString, XlsxReader::Cell> read = xlsx.cells(0);
    // QMap iterates in key order, so A1 comes before B1 whatever order the file holds them in.
    for (auto it = read.begin(); it != read.end(); ++it)
        written << it.key() + QLatin1Char('=') + it->value;
    QCOMPARE(written, cells);
}

void TstSpreadsheet::pathWithoutExtensionIsUsedUnchanged()
{
    Messages messages;
    TF_Print_Form5 form;
    MemoryTable table({{QStringLiteral("CODIGO"), FieldKind::Integer32}});
    table.addRow({qint64(7)});
    form.XLS()->exportar_excel2(table, path(QStringLiteral("planilha")));

    // The folder listing proves both that no extension was added and that no second file was left
    // beside it.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"planilha"});
    const XlsxReader xlsx(path(QStringLiteral("planilha")));
    QVERIFY(xlsx.isValid()); // still the .xlsx format
    QCOMPARE(xlsx.cells(0).value(QStringLiteral("A2")).number(), 7.0);
}

void TstSpreadsheet::everyExportAddsAnEmptySheet()
{
    Messages messages;
    TF_Print_Form5 form;
    MemoryTable table({{QStringLiteral("CODIGO"), FieldKind::Integer32}});
    table.addRow({qint64(1)});
    // Both exports go through the same form, which carries its sheets over from one export to the
    // next. That is why the second file differs although the table is the same.
    form.XLS()->exportar_excel2(table, path(QStringLiteral("primeira.xlsx")));
    form.XLS()->exportar_excel2(table, path(QStringLiteral("segunda.xlsx")));

    QCOMPARE(XlsxReader(path(QStringLiteral("primeira.xlsx"))).sheetNames(),
             (QStringList{"Relatório", "Sheet2"}));
    const XlsxReader second(path(QStringLiteral("segunda.xlsx")));
    // The added sheets pile up behind the report: two sheets after the first export, three after
    // the second. The data stays on the first sheet.
    QCOMPARE(second.sheetNames(), (QStringList{"Relatório", "Sheet2", "Sheet3"}));
    QCOMPARE(second.cells(0).value(QStringLiteral("A2")).number(), 1.0);
    QVERIFY(second.cells(1).isEmpty());
    QVERIFY(second.cells(2).isEmpty());
    // A new print form starts again with one empty sheet.
    TF_Print_Form5 other;
    other.XLS()->exportar_excel2(table, path(QStringLiteral("terceira.xlsx")));
    QCOMPARE(XlsxReader(path(QStringLiteral("terceira.xlsx"))).sheetNames().size(), 2);
}

void TstSpreadsheet::columnWidthsOnlyGrow()
{
    Messages messages;
    TF_Print_Form5 form;
    MemoryTable table({{QStringLiteral("CODIGO"), FieldKind::Other},
                       {QStringLiteral("DESCRICAO_DO_PRODUTO"), FieldKind::Other},
                       {QStringLiteral("OBS"), FieldKind::Other},
                       {QStringLiteral("NULO"), FieldKind::Other}});
    // CODIGO: header 6 and values 5 fit the default width: left alone.
    // DESCRICAO_DO_PRODUTO: header 20 -> 23; a value of 22 fits.
    // OBS: a value of 13 -> 23; one of 20 fits; one of 30 -> 40.
    // NULO: a null value whose text is long does not count.
    table.addRow(
        {"12345", QString(22, QLatin1Char('x')), QString(13, QLatin1Char('o')), QVariant()},
        {"12345", QString(22, QLatin1Char('x')), QString(13, QLatin1Char('o')),
         QString(40, QLatin1Char('n'))});
    // OBS goes on from the 23 units reached by its value of 13: a text of 20 fits and changes
    // nothing, one of 30 does not and gives 30 + 10 = 40. A header adds 3 instead, as in 20 + 3 =
    // 23.
    table.addRow({"1", "curto", QString(20, QLatin1Char('o')), QVariant()});
    table.addRow({"2", "curto", QString(30, QLatin1Char('o')), QVariant()});
    form.XLS()->exportar_excel(table, path(QStringLiteral("larguras.xlsx")), 0);

    QMap<int, int> widths; // whole character units; the file adds the cell padding
    const QMap<int, double> stored = XlsxReader(path(QStringLiteral("larguras.xlsx"))).widths(0);
    // The conversion to int cuts off the fraction that the padding adds, leaving the whole units
    // to compare.
    for (auto it = stored.begin(); it != stored.end(); ++it)
        widths.insert(it.key(), int(it.value()));
    // Keys are column numbers from 0, so 1 is DESCRICAO_DO_PRODUTO and 2 is OBS. CODIGO and NULO
    // must have no stored width at all, which means the default.
    QCOMPARE(widths, (QMap<int, int>{{1, 23}, {2, 40}}));
}

void TstSpreadsheet::columnCount_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("rows");
    QTest::addColumn<QStringList>("header"); // empty with rows: the export failed
    QTest::newRow("0: every field") << 0 << true << QStringList{"A", "B", "C"};
    QTest::newRow("2: the first two") << 2 << true << QStringList{"A", "B"};
    // Asking for four of three fields fails only when there is a record. Without one the same
    // count gives an empty sheet and the usual success message.
    QTest::newRow("4 of 3: index error") << 4 << true << QStringList{};
    QTest::newRow("4 of 3, no record: empty sheet") << 4 << false << QStringList{};
}

void TstSpreadsheet::columnCount()
{
    QFETCH(int, count);
    QFETCH(bool, rows);
    QFETCH(QStringList, header);

    Messages messages;
    TF_Print_Form5 form;
    MemoryTable table({{QStringLiteral("A"), FieldKind::Other},
                       {QStringLiteral("B"), FieldKind::Other},
                       {QStringLiteral("C"), FieldKind::Other}});
    if (rows)
        table.addRow({"a", "b", "c"});
    const QString file = path(QStringLiteral("colunas.xlsx"));
    // An empty header has two meanings in the data; only together with a record does it stand for
    // a failure.
    const bool fails = rows && header.isEmpty();
    if (fails) {
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, form.XLS()->exportar_excel(table, file, count));
        // The error must come before the file is created, so a wrong count leaves no partial
        // workbook behind.
        QVERIFY(!QFile::exists(file)); // nothing written
        QVERIFY(messages.shown.isEmpty());
    } else {
        form.XLS()->exportar_excel(table, file, count);
        QStringList written;
        const QMap<QString, XlsxReader::Cell> cells = XlsxReader(file).cells(0);
        for (auto it = cells.begin(); it != cells.end(); ++it) {
            // With one record at most the keys run from A1 to C2, so an ending of 1 picks out the
            // header row.
            if (it.key().endsWith(QLatin1Char('1')))
                written << it->value;
        }
        QCOMPARE(written, header);
        QCOMPARE(messages.texts(), QStringList{Success});
    }
    // Checked after both branches, because the wait cursor has to be taken down when the export
    // throws as well.
    QVERIFY(QApplication::overrideCursor() == nullptr); // wait cursor restored
}

void TstSpreadsheet::automationAsksBeforeOverwriting_data()
{
    QTest::addColumn<bool>("automation");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<QStringList>("messages");
    const QString question = QStringLiteral(
        "O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?");
    QTest::newRow("automation, No: untouched, silent")
        << true << int(MessageBox::Button::No) << false << QStringList{question};
    // Two boxes appear but only the first has a prepared answer; the success message gets the
    // default OK.
    QTest::newRow("automation, Yes: replaced")
        << true << int(MessageBox::Button::Yes) << true << QStringList{question, Success};
    // The prepared No goes to the view question here, as no overwrite question comes first.
    QTest::newRow("native: replaced without asking")
        << false << int(MessageBox::Button::No) << true << QStringList{ViewQuestion};
}

void TstSpreadsheet::automationAsksBeforeOverwriting()
{
    QFETCH(bool, automation);
    QFETCH(int, answer);
    QFETCH(bool, replaced);
    QFETCH(QStringList, messages);

    const QString file = path(QStringLiteral("existente.xlsx"));
    QFile old(file);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // Plain text is no workbook, so isValid() on the file afterwards tells whether it was
    // replaced.
    old.write("antigo");
    // Closing flushes the text to disk and releases the file before the export looks at it.
    old.close();

    Messages shown;
    shown.answers << MessageBox::Button(answer);
    TF_Print_Form5 form;
    MemoryTable table({{QStringLiteral("A"), FieldKind::Other}});
    table.addRow({"a"});
    if (automation)
        form.XLS()->exportar_excel(table, file, 0);
    else
        form.XLS()->exportar_excel2(table, file);

    // The full list is compared, so declining must also end the export without any further
    // message.
    QCOMPARE(shown.texts(), messages);
    QCOMPARE(XlsxReader(file).isValid(), replaced);
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

void TstSpreadsheet::writeFailure()
{
    // A directory where the file should go: the file cannot be written.
    const QString blocked = path(QStringLiteral("ocupado.xlsx"));
    // The directory carries the very name the export is to write to, so the path exists but cannot
    // be opened as a file.
    QVERIFY(QDir().mkpath(blocked));
    MemoryTable table({{QStringLiteral("A"), FieldKind::Other}});
    table.addRow({"a"});
    TF_Print_Form5 form;

    Messages native;
    form.XLS()->exportar_excel2(table, blocked); // returns normally
    // Must be checked before the second Messages below takes over the hook.
    QCOMPARE(native.texts(), QStringList{ExportError});
    QVERIFY(QApplication::overrideCursor() == nullptr);

    Messages automation;
    automation.answers << MessageBox::Button::Yes; // replace what is there
    // Unlike the native export, this one passes the failure on to its caller as an exception and
    // shows no error box.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, form.XLS()->exportar_excel(table, blocked, 0));
    QCOMPARE(automation.texts().size(), 1); // the overwrite question, no success message
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

void TstSpreadsheet::aWriteThatCannotFinishKeepsTheOldFile()
{
    // A file-size limit fails the writes as a full disk would.
    const QString file = path(QStringLiteral("antiga.xlsx"));
    {
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("antiga");
    }
    MemoryTable table({{QStringLiteral("A"), FieldKind::Other}});
    // Two hundred different texts make a workbook larger than the 1024-byte limit set below, so
    // the write starts and then fails.
    for (int row = 0; row < 200; ++row)
        table.addRow({QStringLiteral("linha %1 de um relatório grande").arg(row)});
    TF_Print_Form5 form;
    {
        // Held only for this block. It has to be gone before the old file is checked, and both
        // exports run under it.
        const report::test::FileSizeLimit full(1024);
        Messages native;
        form.XLS()->exportar_excel2(table, file); // returns normally
        QCOMPARE(native.texts(), QStringList{ExportError});
        Messages automation;
        automation.answers << MessageBox::Button::Yes; // replace what is there
        // The second attempt on the same file: even after the user agrees to replace it, a write
        // that cannot finish must not touch the old contents.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, form.XLS()->exportar_excel(table, file, 0));
        QCOMPARE(automation.texts().size(), 1); // the overwrite question, no success message
    }
    QFile old(file);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("antiga"));
    // Hidden files are listed too, so a temporary file left over from either failed attempt would
    // show up here.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("antiga.xlsx")});
}

void TstSpreadsheet::viewQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("openerSucceeds");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QStringList>("messages");
    // Title and text together, because this test compares the titles as well.
    const QString question = QStringLiteral(".:: Processo Concluído ::. | ") + ViewQuestion;
    QTest::newRow("No: nothing opened")
        << int(MessageBox::Button::No) << true << false << QStringList{question};
    QTest::newRow("Yes: opened by the desktop")
        << int(MessageBox::Button::Yes) << true << true << QStringList{question};
    // The opened column is true although the opening fails: it says that the desktop was asked,
    // not that it succeeded.
    QTest::newRow("Yes, nothing can open it: warning")
        << int(MessageBox::Button::Yes) << false << true
        << QStringList{question,
                       QStringLiteral(".:: Advertência ::. | Não foi possível iniciar o Microsoft "
                                      "Excel ou o OpenOffice.\nVerifique se algum destes "
                                      "softwares estão instalado!")};
}

void TstSpreadsheet::viewQuestion()
{
    QFETCH(int, answer);
    QFETCH(bool, openerSucceeds);
    QFETCH(bool, opened);
    QFETCH(QStringList, messages);

    Messages shown;
    shown.answers << MessageBox::Button(answer);
    Opener opener(openerSucceeds);
    TF_Print_Form5 form;
    MemoryTable table({{QStringLiteral("A"), FieldKind::Other}});
    table.addRow({"a"});
    const QString file = path(QStringLiteral("ver.xlsx"));
    form.XLS()->exportar_excel2(table, file);

    // Compares shown and not texts(), so the order, the titles and the wording all have to match.
    QCOMPARE(shown.shown, messages);
    QVERIFY(XlsxReader(file).isValid()); // the file stays
    // The request must be a local-file URL of the exported path, made once, or not at all after
    // No.
    QCOMPARE(opener.opened, opened ? QList<QUrl>{QUrl::fromLocalFile(file)} : QList<QUrl>{});
}

QTEST_MAIN(TstSpreadsheet)
#include "SpreadsheetExportTest.moc"
