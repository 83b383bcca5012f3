// The accounting inconsistency listing: grid, footer count, fields and report.
#include "ErrorsTestDatabase.h"

#include "db/Query.h"
#include "db/Session.h"
#include "errors/InconsistencyColumns.h"
#include "errors/TF_ProcessarContabilizacaoInconsistencia.h"
#include "report/Report.h"
#include "report/ReportDocument.h"
#include "report/ReportPainter.h"
#include "report/widgets/PrintReport.h"

#include <QDate>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace korva;
using korva::errors::TF_ProcessarContabilizacaoInconsistencia;

namespace {

// An error text of numbered words, longer than the grid shows.
QString longError(int words)
{
    // Numbers are zero-padded to three digits, so each word has 8 characters and is unique: 2
    // words give "conta001 conta002". With 60 words the length is 60 * 8 + 59 spaces = 539, well
    // past the grid's 250.
    QStringList list;
    for (int i = 1; i <= words; ++i)
        list << QStringLiteral("conta%1").arg(i, 3, 10, QLatin1Char('0'));
    return list.join(QLatin1Char(' '));
}

// One text item of the dump. Only x is kept of the geometry, because it is what tells the report's
// columns apart.
struct Dumped
{
    double x;
    QString text;
};

// Texts of every page of the report, from the page dump.
std::vector<Dumped> dumpedTexts(const report::ReportDocument &document)
{
    // Dump lines that are not text items fail the match and are skipped. The last group is greedy
    // up to the quote that ends the line, so quotes inside a text stay part of it.
    static const QRegularExpression pattern(
        QStringLiteral("^text x=(\\S+) y=\\S+ w=\\S+ h=\\S+ align=\\S+ font=\\S+ \"(.*)\"$"));
    std::vector<Dumped> texts;
    // Pages are numbered from 1, so the last page is pageCount() itself.
    for (int page = 1; page <= document.pageCount(); ++page) {
        for (const QString &line : report::dumpPage(*document.page(page))) {
            const QRegularExpressionMatch match = pattern.match(line);
            if (match.hasMatch())
                texts.push_back({match.captured(1).toDouble(), match.captured(2)});
        }
    }
    return texts;
}

// The grid's model with every row fetched, as the grid fetches them while scrolling.
QAbstractItemModel *gridModel(TF_ProcessarContabilizacaoInconsistencia &listing)
{
    // The model loads rows in batches, so rowCount() covers only what has been fetched so far.
    // Tests that count or index rows go through here first.
    QAbstractItemModel *model = listing.cxGrid1DBTableView1()->model();
    while (model->canFetchMore({}))
        model->fetchMore({});
    return model;
}

} // namespace

class TestInconsistencias : public QObject
{
    Q_OBJECT

private slots:
    void gridShowsSixCentredColumns();
    void footerCountsTheRows_data();
    void footerCountsTheRows();
    void companyAndPeriodFromTheDatabase();
    void longErrorIsCutInGridAndWholeInReport();
    void enterLeavesTheGrid();
};

void TestInconsistencias::gridShowsSixCentredColumns()
{
    // The path all the listing tests with rows share: a pending row is committed by connect(),
    // grava_inconsistencia records it in the user's session, and the listing built afterwards
    // shows it. The procedure has to run before the listing is constructed.
    ErrorsTestDatabase db;
    db.addPending(1, QStringLiteral("Romaneio"), QStringLiteral("ROM 77"),
                  QStringLiteral("Sem contrapartida."), 2001);
    db.connect();
    db.user().execute(
        QStringLiteral("BEGIN KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia; END;"));
    TF_ProcessarContabilizacaoInconsistencia listing;
    listing.show();

    QAbstractItemModel *model = gridModel(listing);
    QCOMPARE(model->columnCount(), 6);
    const QStringList captions{"Empresa", "Data", "Chave", "Espécie", "Documento", "Descrição"};
    // Five widths for six columns: the last one, "Descrição", has no expected width, and the size
    // check in the loop keeps c = 5 from reading past the list.
    const QList<int> widths{76, 74, 69, 126, 146};
    for (int c = 0; c < 6; ++c) {
        QCOMPARE(model->headerData(c, Qt::Horizontal).toString(), captions[c]);
        QCOMPARE(model->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(),
                 Qt::Alignment(Qt::AlignCenter));
        if (c < widths.size())
            QCOMPARE(listing.cxGrid1DBTableView1()->horizontalHeader()->sectionSize(c), widths[c]);
    }
    // The date is the fixed one written by addPending(), shown as day/month/year without its
    // midnight time. The key 2001 is shown without a thousands separator, unlike the footer's
    // count.
    const QStringList row{"1", "21/10/2026", "2001", "Romaneio", "ROM 77", "Sem contrapartida."};
    for (int c = 0; c < 6; ++c)
        QCOMPARE(model->index(0, c).data().toString(), row[c]);
    QCOMPARE(listing.windowTitle(), QStringLiteral("Inconsistências Contábeis"));
    QCOMPARE(listing.B_Imprime()->text(), QStringLiteral("&Imprime"));
    QCOMPARE(listing.B_Imprime()->toolTip(), QStringLiteral("Imprimir o relatório"));
}

void TestInconsistencias::footerCountsTheRows_data()
{
    // Zero checks that an empty listing still shows a total; 1234 checks the thousands separator,
    // a point, giving "Total:1.234".
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("footer");
    QTest::newRow("none") << 0 << QStringLiteral("Total:0");
    QTest::newRow("three") << 3 << QStringLiteral("Total:3");
    QTest::newRow("thousands") << 1234 << QStringLiteral("Total:1.234");
}

void TestInconsistencias::footerCountsTheRows()
{
    QFETCH(int, rows);
    QFETCH(QString, footer);
    ErrorsTestDatabase db;
    // Keys and document numbers run from 1 to rows, so no two pending rows are alike. With rows =
    // 0 nothing is inserted and the procedure has nothing to record.
    for (int i = 1; i <= rows; ++i)
        db.addPending(1, QStringLiteral("Nota"), QStringLiteral("NF %1").arg(i),
                      QStringLiteral("Erro %1").arg(i), i);
    db.connect();
    db.user().execute(
        QStringLiteral("BEGIN KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia; END;"));
    TF_ProcessarContabilizacaoInconsistencia listing;
    // The footer is read before gridModel() fetches the remaining rows, so the total must be right
    // even when the grid has loaded only its first batch.
    QCOMPARE(listing.footerTotal()->text(), footer);

    QCOMPARE(gridModel(listing)->rowCount(), rows);
}

void TestInconsistencias::companyAndPeriodFromTheDatabase()
{
    ErrorsTestDatabase db;
    // Company 2 instead of the default shows that the name follows the session's company. It was
    // inserted as "Korva Alimentos" and is expected in capitals. No inconsistency is recorded
    // here, and the period is expected to have today at both ends.
    db.connect(2);
    TF_ProcessarContabilizacaoInconsistencia listing;
    QCOMPARE(listing.sEmpresaContabil(), QStringLiteral("KORVA ALIMENTOS"));
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    QCOMPARE(listing.sPeriodoContabil(), today + QStringLiteral(" a ") + today);
}

// Follows one long text through three outputs: cut in the grid, whole in the page dump and, where
// the tool is available, whole in the PDF.
void TestInconsistencias::longErrorIsCutInGridAndWholeInReport()
{
    const QString erro = longError(60); // 60 words of 7 letters: 479 characters
    ErrorsTestDatabase db;
    db.addPending(1, QStringLiteral("Nota Fiscal de Saída"), QStringLiteral("NF 10231/1"), erro,
                  1001);
    db.addPending(1, QStringLiteral("Romaneio"), QStringLiteral("ROM 77"),
                  QStringLiteral("Centro de custo inativo."), 1002);
    db.connect();
    db.user().execute(
        QStringLiteral("BEGIN KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia; END;"));
    TF_ProcessarContabilizacaoInconsistencia listing;

    // Grid: ordered by date, then kind; the text cut at 250 characters.
    QAbstractItemModel *model = gridModel(listing);
    // Both rows carry the same date, so the kind decides: "Nota Fiscal de Saída" sorts before
    // "Romaneio".
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(model->index(0, 3).data().toString(), QStringLiteral("Nota Fiscal de Saída"));
    // A word and its space take 9 characters, so 250 = 27 * 9 + 7: the cut falls inside the 28th
    // word, leaving "conta02". It is a plain cut by length, without regard to words and without an
    // ellipsis.
    QCOMPARE(model->index(0, 5).data().toString(), erro.left(250));

    // Page dump: the memo column holds the whole text, wrapped over lines.
    const auto document = listing.Relatorio().generate();
    const std::vector<Dumped> texts = dumpedTexts(*document);
    QStringList memoLines;
    QStringList all;
    for (const Dumped &text : texts) {
        all << text.text;
        // The column starts at 6.35 + 107.95 = 114.3, and the tolerance accepts 113.8 to 114.8.
        // The prefix leaves out the other texts that may stand at the same x, such as the second
        // row's "Centro de custo inativo.".
        if (qAbs(text.x - (6.35 + 107.95)) < 0.5 && text.text.startsWith(QLatin1String("conta")))
            memoLines << text.text;
    }
    // More than one line proves the text was wrapped. Joining the lines with spaces must then give
    // back the exact input, so a word lost, repeated or split at a line end fails the comparison.
    QVERIFY(memoLines.size() > 1);
    QCOMPARE(memoLines.join(QLatin1Char(' ')).simplified(), erro);
    // Each string must equal a whole text item, not just occur inside one. The lower-case í in
    // "FRIGORíFICO" is deliberate: the expected capitals cover only the unaccented letters, so the
    // accented one stays as it was inserted.
    for (const QString &expected :
         {QStringLiteral("Relação Inconsistências Contabilização"), QStringLiteral("Empresa:"),
          QStringLiteral("FRIGORíFICO KORVA LTDA"), QStringLiteral("Período:"),
          listing.sPeriodoContabil(), QStringLiteral("Emissão:"), QStringLiteral("Pag.:"),
          QStringLiteral("1"), QStringLiteral("Korva ERP"), QStringLiteral("Descrição"),
          QStringLiteral("Centro de custo inativo.")})
        QVERIFY2(all.contains(expected), qPrintable(expected));

#ifdef PDFTOTEXT
    // The PDF device writes the same: every word of the text is in the file.
    QTemporaryDir dir;
    // The file lives in the temporary directory, which is removed when dir goes out of scope, so
    // it has to be read before the block ends.
    const QString pdf = dir.filePath(QStringLiteral("inconsistencias.pdf"));
    listing.Relatorio().setDeviceType(report::ReportDevice::PDFFile);
    listing.Relatorio().setOutputFileName(pdf);
    QVERIFY(report::printReport(listing.Relatorio()));
    QProcess process;
    // The "-" argument sends the extracted text to standard output, which is read once the process
    // has ended. A run longer than 20 seconds fails the test.
    process.start(QStringLiteral(PDFTOTEXT), {pdf, QStringLiteral("-")});
    QVERIFY(process.waitForFinished(20000));
    const QString text = QString::fromUtf8(process.readAllStandardOutput()).simplified();
    // Words are looked up one by one, since the extracted text may order or break the lines of
    // neighbouring columns differently from the page.
    for (const QString &word : erro.split(QLatin1Char(' ')))
        QVERIFY2(text.contains(word), qPrintable(word));
    QVERIFY(text.contains(QStringLiteral("Relação Inconsistências Contabilização")));
#endif
}

void TestInconsistencias::enterLeavesTheGrid()
{
    // The listing's grid is not a data grid of the kind whose columns Enter
    // steps through: Enter moves the focus on and the current cell stays.
    ErrorsTestDatabase db;
    db.addPending(1, QStringLiteral("Romaneio"), QStringLiteral("ROM 77"),
                  QStringLiteral("Sem contrapartida."), 2001);
    db.connect();
    db.user().execute(
        QStringLiteral("BEGIN KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia; END;"));
    TF_ProcessarContabilizacaoInconsistencia listing;
    auto *after = new QLineEdit(listing.clientArea()); // the next control in tab order
    listing.show();
    listing.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&listing));
    QTableView *grid = listing.cxGrid1DBTableView1();
    // The rows are fetched before the index is taken, so cell (0, 0) exists and can be made
    // current.
    const QModelIndex first = gridModel(listing)->index(0, 0);
    // Focus can only be checked in an active window, hence the wait above. The grid needs both the
    // focus and a current cell, or the two checks at the end would prove nothing.
    grid->setFocus();
    grid->setCurrentIndex(first);

    QTest::keyClick(grid, Qt::Key_Return);

    // An unchanged cell alone could mean that the key was ignored; the focus on the next control
    // shows that Enter was handled.
    QCOMPARE(grid->currentIndex(), first);
    QVERIFY(after->hasFocus());
}

// Supplies main() with a QApplication, which the widgets need. The moc file is included because
// the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestInconsistencias)
#include "InconsistencyReportTest.moc"
