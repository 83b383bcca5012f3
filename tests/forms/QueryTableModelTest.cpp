// The grid model over a query and the column-title ordering, on a real
// database file.
#include "app/Application.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Session.h"
#include "forms/QueryTableModel.h"
#include "forms/TF_Consult_Form5.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace korva;
using korva::forms::QueryTableModel;

namespace {

// Two full batches of 256 and a last one of 88, so the tests see both a full and a partial fetch.
constexpr int Rows = 600;

} // namespace

// The session and the database are set up once and shared by all tests, while the query is made
// anew for each. The data is only read after initTestCase, so the tests do not depend on each
// other's order.
class TstQueryModel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void columnsAndTitles();
    void rowsArriveInBatches();
    void followsCloseAndReopen();
    void titleClickOrdersTheQuery();
    void aFailingFetchIsReportedAndTheGridStaysUsable();

private:
    QStringList columnB(int rows);

    QTemporaryDir m_dir;
    std::unique_ptr<db::Session> m_session;
    std::unique_ptr<db::Database> m_database;
    std::unique_ptr<db::Query> m_query;
};

void TstQueryModel::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_session = db::Session::createAsOwner(m_dir.filePath(QStringLiteral("grid.db")));
    m_session->execute(QStringLiteral("CREATE TABLE T (A NUMBER, B VARCHAR2(20))"));
    // B counts down while A counts up: row 1 gets r599 and row 600 gets r000. Ordering by B
    // therefore reverses the rows, and zero padding keeps text order equal to number order.
    for (int i = 1; i <= Rows; ++i) {
        // Row 256 (the last of the first batch) has a NULL in the first column.
        QVariantMap params{
            {QStringLiteral("A"), i == 256 ? QVariant() : QVariant(double(i))},
            {QStringLiteral("B"), QStringLiteral("r%1").arg(Rows - i, 3, 10, QLatin1Char('0'))}};
        m_session->execute(QStringLiteral("INSERT INTO T (A, B) VALUES (:A, :B)"), params);
    }
    m_session->commit();
    m_database = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
    // The database works on the session's own connection handle, which ties their lifetimes
    // together; cleanupTestCase undoes this in reverse.
    m_database->adoptHandle(m_session->handle());
}

void TstQueryModel::cleanupTestCase()
{
    // The order matters: the query goes first, then the database gives up the handle, and the
    // session it came from goes last.
    m_query.reset();
    m_database->adoptHandle(nullptr);
    m_database.reset();
    m_session.reset();
}

void TstQueryModel::init()
{
    m_query = std::make_unique<db::Query>();
    m_query->setSql({QStringLiteral("SELECT A, B"), QStringLiteral("FROM T")});
    m_query->open();
}

void TstQueryModel::cleanup()
{
    m_query.reset();
}

// Reads by row number through the query itself, so the result shows the query's order
// independently of what the grid model has fetched.
QStringList TstQueryModel::columnB(int rows)
{
    QStringList values;
    for (int row = 0; row < rows; ++row)
        values << m_query->value(row, 1).toString();
    return values;
}

void TstQueryModel::columnsAndTitles()
{
    m_query->field(1).setDisplayName(QStringLiteral("Nome"));
    QueryTableModel model(m_query.get());
    QCOMPARE(model.columnCount(), 2);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), m_query->field(0).displayName());
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nome"));
}

void TstQueryModel::rowsArriveInBatches()
{
    QueryTableModel model(m_query.get());
    // Remembered because filling the grid must not move the query's current record, which other
    // users of the query may rely on.
    const int current = m_query->recNo();
    QCOMPARE(model.rowCount(), 0);
    QList<int> counts;
    while (model.canFetchMore({})) {
        model.fetchMore({});
        counts << model.rowCount();
    }
    // Running totals, not batch sizes: 256, then 512, then 600 with the last 88 rows.
    QCOMPARE(counts, (QList<int>{256, 512, Rows}));
    QCOMPARE(m_query->recNo(), current); // the cursor did not move
    QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("1"));
    // Index 255 is the record with the NULL in A. It shows as empty text, and the following
    // batches prove that a null first column is not mistaken for the end of the data.
    QCOMPARE(model.data(model.index(255, 0)).toString(), QString());
    QCOMPARE(model.data(model.index(Rows - 1, 1)).toString(), QStringLiteral("r000"));
}

void TstQueryModel::followsCloseAndReopen()
{
    QueryTableModel model(m_query.get());
    model.fetchMore({});
    // Attached after the first fetch, so the count of 2 below covers just the close and the
    // reopening.
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    m_query->close();
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.columnCount(), 0);
    QVERIFY(!model.canFetchMore({}));
    m_query->open();
    QCOMPARE(model.columnCount(), 2);
    QVERIFY(model.canFetchMore({}));
    QCOMPARE(reset.count(), 2);
}

void TstQueryModel::titleClickOrdersTheQuery()
{
    forms::TF_Consult_Form5 form;
    auto *grid = new QTableView(form.clientArea());
    QueryTableModel model(m_query.get());
    grid->setModel(&model);
    form.orderOnTitleClick(grid);
    const QStringList base = {QStringLiteral("SELECT A, B"), QStringLiteral("FROM T")};

    const QStringList markers = {QStringLiteral("/* Clausula WHERE */"),
                                 QStringLiteral("/* Clausula ORDER BY */")};

    // The signal is emitted directly, so the form need not be shown and no pixel position is
    // involved.
    emit grid->horizontalHeader()->sectionClicked(1);
    QStringList expected = base + markers + QStringList{QStringLiteral("ORDER BY \"B\"")};
    QCOMPARE(m_query->sql(), expected);
    QVERIFY(m_query->isOpen());
    // r000 belongs to the record inserted last, so its arrival in front proves that the query was
    // run again with the new ordering.
    QCOMPARE(columnB(3), (QStringList{"r000", "r001", "r002"}));
    QVERIFY(model.canFetchMore({})); // the grid starts over on the new rows

    // The second ordering must replace the ORDER BY line and leave a single pair of markers.
    emit grid->horizontalHeader()->sectionClicked(0);
    expected = base + markers + QStringList{QStringLiteral("ORDER BY \"A\"")};
    QCOMPARE(m_query->sql(), expected);
    QVERIFY(m_query->isOpen());
    double previous = 0;
    // The values of A are distinct and start at 1, so each must exceed the one before it,
    // beginning from 0. The NULL record is passed over wherever the ordering puts it.
    for (int row = 0; row < 300; ++row) {
        const QVariant a = m_query->value(row, 0);
        if (!a.isValid())
            continue;
        QVERIFY(a.toDouble() > previous);
        previous = a.toDouble();
    }
}

void TstQueryModel::aFailingFetchIsReportedAndTheGridStaysUsable()
{
    korva::app::Application app;
    QStringList errors;
    app.setExceptionHandler(
        [&errors](QObject *, const std::exception &error) { errors << error.what(); });
    // Row 400 cannot be read: the second batch fails part way.
    m_query->close();
    // The CASE yields 'x' for A = 400 alone and '1' otherwise, so the conversion fails on that one
    // row and the first batch of 256 loads normally.
    m_query->setSql({QStringLiteral("SELECT A, TO_NUMBER(CASE WHEN A = 400 THEN 'x' ELSE '1' "
                                    "END) N"),
                     QStringLiteral("FROM T")});
    m_query->open();
    QueryTableModel model(m_query.get());
    QTableView grid;
    grid.setModel(&model);
    grid.resize(300, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));

    // The user scrolls down until the grid has no more rows to fetch.
    for (int i = 0; i < 10 && model.canFetchMore({}); ++i) {
        grid.scrollToBottom();
        QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();

    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().contains(QStringLiteral("ORA-01722")), qPrintable(errors.first()));
    QVERIFY(!model.canFetchMore({}));
    // The first batch of 256 plus rows 257 to 399 of the second, which makes 143 more.
    QCOMPARE(model.rowCount(), 399); // the rows read before the failure stay
    QCOMPARE(model.data(model.index(398, 0)).toString(), QStringLiteral("399"));
    // Still usable: scrolling and painting read no further and report nothing new.
    grid.scrollToTop();
    grid.scrollToBottom();
    grid.repaint();
    QCoreApplication::processEvents();
    // Still one error: after a failure the model must stop offering rows, or each scroll or
    // repaint would report it again.
    QCOMPARE(errors.size(), 1);
    QCOMPARE(grid.model()->rowCount(), 399);
}

QTEST_MAIN(TstQueryModel)
#include "QueryTableModelTest.moc"
