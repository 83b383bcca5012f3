// The one scanner of quoted runs in SQL text, and the script splitter that
// stands on it.

#include "db/SqlQuotes.h"
#include "db/SqlText.h"

#include <gtest/gtest.h>

namespace korva::db::test {
namespace {

using quotes::Style;

// A run is looked for at index at. The index end is just past its closer, or the length of the
// text if it is never closed; end equal to at, with closed false, means that no run starts there.
struct RunCase
{
    const char *text;
    qsizetype at;
    Style style;
    qsizetype end;
    bool closed;
};

TEST(SqlQuotes, RunsEndAtTheirCloserAndDoubledClosersStayInside)
{
    // In the first case the quote at 3 is followed by another at 4, so both stay inside; the one
    // at 6 stands alone and the run ends at 7. A dollar run ends only at its own tag: the $$
    // within $body$ is content, and the end is 16.
    const RunCase cases[] = {
        {"'it''s' x", 0, Style::Oracle, 7, true},
        {"'abc", 0, Style::Oracle, 4, false},
        {"\"a\"\"b\" c", 0, Style::Oracle, 6, true},
        {"`x` y", 0, Style::Oracle, 0, false}, // not a quote in Oracle's text
        {"`x` y", 0, Style::Sqlite, 3, true},
        {"[a]] y", 0, Style::Sqlite, 3, true}, // no escapes inside brackets
        {"$$a;b$$;", 0, Style::PostgreSql, 7, true},
        {"$body$ $$ $body$ x", 0, Style::PostgreSql, 16, true},
        {"$body$ never closed", 0, Style::PostgreSql, 19, false},
        {"$1 + $2", 0, Style::PostgreSql, 0, false}, // a marker, not a tag
        {"V$SESSION", 1, Style::PostgreSql, 1, false},
        {"$$x$$", 0, Style::Oracle, 0, false},
        {"x 'y'", 0, Style::Oracle, 0, false},
        {"x 'y'", 2, Style::Oracle, 5, true},
    };
    for (const RunCase &c : cases) {
        const quotes::Run run = quotes::runAt(QString::fromUtf8(c.text), c.at, c.style);
        EXPECT_EQ(run.end, c.end) << c.text;
        EXPECT_EQ(run.closed, c.closed) << c.text;
    }
}

TEST(SqlQuotes, InsideOfARunAndQuotedNames)
{
    const std::pair<const char *, const char *> cases[] = {
        {"'it''s'", "it's"}, {"\"a\"\"b\"", "a\"b"}, {"[x]", "x"}, {"$t$body$t$", "body"},
        {"``", ""},
    };
    // inside() is given no style, so it has to tell the kind of run from the text itself.
    for (const auto &[run, inside] : cases)
        EXPECT_EQ(quotes::inside(QString::fromUtf8(run)), QString::fromUtf8(inside)) << run;
    EXPECT_EQ(quoteName(QStringLiteral("A\"B")), QStringLiteral("\"A\"\"B\""));
    // Quoting and taking the inside undo each other: A"B becomes "A""B" and comes back as A"B.
    EXPECT_EQ(quotes::inside(quoteName(QStringLiteral("A\"B"))), QStringLiteral("A\"B"));
}

TEST(SqlScriptSplit, QuotedRunsKeepTheirSemicolonsCommentsAndApostrophes)
{
    // The apostrophe in the quoted name must not open a literal, or the semicolon that ends the
    // first statement would be swallowed.
    const QString script = QStringLiteral("CREATE VIEW \"it's\" AS SELECT 1 X FROM DUAL;\n"
                                          "INSERT INTO T VALUES ('first line;\n"
                                          "-- not a comment here\n"
                                          "last line');\n"
                                          "-- a comment\n"
                                          "\n"
                                          "SELECT 2 FROM DUAL;\n");
    const QStringList statements = splitSqlScript(script);
    // ASSERT ends the test here on a wrong count, since at() below needs indexes within the list.
    ASSERT_EQ(statements.size(), 3) << statements.join(QStringLiteral("\n----\n")).toStdString();
    EXPECT_EQ(statements.at(0), QStringLiteral("CREATE VIEW \"it's\" AS SELECT 1 X FROM DUAL"));
    EXPECT_EQ(statements.at(1), QStringLiteral("INSERT INTO T VALUES ('first line;\n"
                                               "-- not a comment here\n"
                                               "last line')"));
    EXPECT_EQ(statements.at(2), QStringLiteral("SELECT 2 FROM DUAL"));
}

} // namespace
} // namespace korva::db::test
