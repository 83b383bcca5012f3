// The SQL text work of the lookup windows, without a database.
#include "lookup/SearchSql.h"
#include "app/StatementMarkers.h"
#include "lookup/OrdenaGridPorColuna.h"

#include <QTest>

using korva::lookup::CaseMode;
using korva::lookup::SearchSql;
using korva::lookup::sqlOrderedByColumn;

class TestSearchSql : public QObject
{
    Q_OBJECT
private slots:
    void caseConversionTouchesOnlyPlainLetters_data();
    void caseConversionTouchesOnlyPlainLetters();
    void operatorEntries_data();
    void operatorEntries();
    void searchLineReplacesOnlyTheSearchPart();
    void titleClicksAlternateDirection();
    void titleClickKeepsTheFilter();
};

void TestSearchSql::caseConversionTouchesOnlyPlainLetters_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Only a to z change: in "coração" the letters ç and ã stay lower case between converted
    // neighbours, giving "CORAçãO".
    QTest::newRow("upper") << int(CaseMode::Upper) << QStringLiteral("coração açaí")
                           << QStringLiteral("CORAçãO AçAí");
    QTest::newRow("lower") << int(CaseMode::Lower) << QStringLiteral("CORAÇÃO Ão")
                           << QStringLiteral("coraÇÃo Ão");
    QTest::newRow("identical") << int(CaseMode::Identical) << QStringLiteral("Coração")
                               << QStringLiteral("Coração");
    QTest::newRow("symbols kept") << int(CaseMode::Upper) << QStringLiteral("d'ouro 50%_x")
                                  << QStringLiteral("D'OURO 50%_X");
}

void TestSearchSql::caseConversionTouchesOnlyPlainLetters()
{
    QFETCH(int, mode);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // The mode travels through the data table as an int and is cast back to the enum here.
    QCOMPARE(SearchSql::convertCase(text, CaseMode(mode)), expected);
}

// The bound column is what "  a b " becomes under each entry. The three word entries share LIKE
// and differ only in where the percent signs go; the symbols compare the plain text. The blank
// inside the value is kept.
void TestSearchSql::operatorEntries_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("comparison");
    QTest::addColumn<QString>("bound");
    QTest::newRow("Contendo") << "Contendo"
                              << "LIKE :VALOR_PESQUISA"
                              << "%a b%";
    QTest::newRow("Iniciado") << "Iniciado"
                              << "LIKE :VALOR_PESQUISA"
                              << "a b%";
    QTest::newRow("Finalizado") << "Finalizado"
                                << "LIKE :VALOR_PESQUISA"
                                << "%a b";
    QTest::newRow("=") << "="
                       << "= :VALOR_PESQUISA"
                       << "a b";
    QTest::newRow("<>") << "<>"
                        << "<> :VALOR_PESQUISA"
                        << "a b";
    QTest::newRow(">=") << ">="
                        << ">= :VALOR_PESQUISA"
                        << "a b";
    // An empty entry matches no operator: the comparison is empty, but the value is still trimmed.
    QTest::newRow("unknown") << ""
                             << ""
                             << "a b";
}

void TestSearchSql::operatorEntries()
{
    QFETCH(QString, entry);
    QFETCH(QString, comparison);
    QFETCH(QString, bound);
    QCOMPARE(SearchSql::comparison(entry), comparison);
    // The value is trimmed before it is framed.
    QCOMPARE(SearchSql::boundValue(entry, QStringLiteral("  a b ")), bound);
}

void TestSearchSql::searchLineReplacesOnlyTheSearchPart()
{
    // The statement becomes a subselect followed by two marker comments, with the order field
    // trimmed and quoted, so " X " ends as "X".
    QStringList lines = SearchSql::wrap(QStringLiteral("SELECT X FROM T"), QStringLiteral(" X "));
    QCOMPARE(lines, QStringList({"SELECT * FROM (", "SELECT X FROM T", ")", "/* Clausula WHERE */",
                                 "/* Clausula ORDER BY */", "ORDER BY \"X\""}));
    lines = korva::app::withSearchCondition(lines, QStringLiteral("WHERE A"));
    // The second condition takes the place of the first between the two markers. Were it added
    // instead, the list would hold eight lines, not seven.
    lines = korva::app::withSearchCondition(lines, QStringLiteral("WHERE B"));
    QCOMPARE(lines, QStringList({"SELECT * FROM (", "SELECT X FROM T", ")", "/* Clausula WHERE */",
                                 "WHERE B", "/* Clausula ORDER BY */", "ORDER BY \"X\""}));
}

// Each click is fed the text the previous one produced, and nothing else is passed along, so the
// direction has to be found in that text.
void TestSearchSql::titleClicksAlternateDirection()
{
    // The query holds the new text as one line; its text ends with CR LF.
    const auto click = [](const QString &text, const QString &field) {
        // Without this line end the input would differ from what a query hands over, and the
        // expected texts keep the break before the ordering.
        return sqlOrderedByColumn(text + QStringLiteral("\r\n"), field);
    };
    const QString first = click(QStringLiteral("SELECT A, B FROM T"), QStringLiteral("A"));
    QCOMPARE(first, QStringLiteral("SELECT A, B FROM T\r\n order by \"A\" ASC /* ORDER ASC */"));
    // The old ordering is replaced, not extended, but each round leaves one more blank before
    // "order by": one, then two, then three.
    const QString second = click(first, QStringLiteral("A"));
    QCOMPARE(second,
             QStringLiteral("SELECT A, B FROM T\r\n  order by \"A\" DESC /* ORDER DESC */"));
    const QString third = click(second, QStringLiteral("A"));
    QCOMPARE(third, QStringLiteral("SELECT A, B FROM T\r\n   order by \"A\" ASC /* ORDER ASC */"));
    // Another title starts ascending; a quote in a name is doubled.
    QVERIFY(click(second, QStringLiteral("B\"x"))
                .endsWith(QStringLiteral(" order by \"B\"\"x\" ASC /* ORDER ASC */")));
    // The old ordering being exactly the quoted name: no ordering is written.
    QCOMPARE(click(QStringLiteral("SELECT A FROM T ORDER BY \"A\""), QStringLiteral("A")),
             QStringLiteral("SELECT A FROM T "));
}

// The condition and its parameter :WordSearch survive the reordering, so a value bound to it still
// has its place. The keyword comes back as lower-case "where" after a blank, the final line end is
// dropped, and the ordering goes behind the condition, where SQL requires it.
void TestSearchSql::titleClickKeepsTheFilter()
{
    const QString sql = QStringLiteral("SELECT A FROM T\r\nWHERE UPPER(A) LIKE :WordSearch\r\n");
    QCOMPARE(sqlOrderedByColumn(sql, QStringLiteral("A")),
             QStringLiteral("SELECT A FROM T\r\n where UPPER(A) LIKE :WordSearch order by \"A\" "
                            "ASC /* ORDER ASC */"));
}

// Only text is handled here, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestSearchSql)
#include "SearchSqlTest.moc"
