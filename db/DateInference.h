#pragma once

// Internal to the data-access layer: which SQLite expressions yield dates.

#include "db/SessionPrivate.h"

#include <QString>
#include <QStringList>

namespace korva::db {

// Decides whether an expression (SQLite text) yields a date when selected
// from the given sources ("FROM ..." text, empty when there is none). A
// column is a date when its declared type says so, also through views and
// derived tables; an expression when it yields a date (SYSDATE, TO_DATE,
// TRUNC, MAX/MIN/NVL/DECODE/CASE over dates, date arithmetic). Never throws:
// an expression it cannot read is not a date.
class DateInference
{
public:
    DateInference(SessionPrivate &session, const QString &sources)
        : m_session(session), m_sources(sources)
    {}

    bool isDate(const QString &expression, int depth = 0) const;

private:
    bool probe(const QString &expression) const;
    bool anyDate(const QStringList &expressions, int depth) const;
    // A column of a derived table or view whose declared type is unknown:
    // the expression that defines it decides.
    bool definedAsDate(const QString &qualifier, const QString &column, int depth) const;
    QString viewSql(const QString &name) const;

    SessionPrivate &m_session;
    QString m_sources;
};

} // namespace korva::db
