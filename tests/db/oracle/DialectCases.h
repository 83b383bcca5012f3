#pragma once

// The dialect's table of cases: Oracle statements over the dialect fixture
// with the rows Oracle gives for them, and statements Oracle refuses with
// the error it raises. Rows are text: "NULL" for a null cell, numbers as
// QString::number(value, 'g', 15), dates as their day numbers the same way.
// Parameters are bound by position of first use; dates bind as QDateTime.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <ostream>
#include <vector>

namespace korva::db::oracle::test {

struct DialectCase
{
    const char *name;
    const char *sql;
    QVariantList params;
    QList<QStringList> expected;
};

struct DialectError
{
    const char *name;
    QString sql;
    const char *error; // the start of the message
};

inline void PrintTo(const DialectCase &c, std::ostream *os)
{
    *os << c.name;
}

inline void PrintTo(const DialectError &c, std::ostream *os)
{
    *os << c.name;
}

const std::vector<DialectCase> &dialectCases();
const std::vector<DialectError> &dialectErrors();

// The Oracle statements that make the fixture's tables and rows (orders,
// clients, load lists, drivers).
QStringList dialectFixtureStatements();

} // namespace korva::db::oracle::test
