#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QVariant>

namespace korva::db {
class Query;
}

namespace korva::hostdb {

// Runs Oracle statements on the registered database component "Data_Base"
// and prints their rows like a database client: aligned columns under a
// header, or CSV (header line, one line per row, dates as
// DD/MM/YYYY HH24:MI:SS). Named parameters take the values given by
// setBindings(); a parameter without a value is an error.
class SqlShell
{
public:
    enum class Format
    {
        Aligned,
        Csv
    };

    SqlShell(QTextStream &out, QTextStream &err);

    void setFormat(Format format) { m_format = format; }
    // NAME=VALUE pairs; names without the colon, any case. A value that reads
    // as a number binds a number, dd/mm/yyyy [hh:mm:ss] a date, else text.
    // Returns false (and reports on err) on a malformed pair.
    bool setBindings(const QStringList &pairs);

    // The statements of a script: a line holding only "/" ends each one;
    // text after the last "/" is a statement too. A single ';' ending a
    // statement is dropped unless the statement is a block ending in END;.
    static QStringList splitStatements(const QString &script);

    // Runs the statements in order and stops at the first failure, which it
    // reports on err. Returns true when all ran.
    bool run(const QStringList &statements);

private:
    bool runOne(const QString &statement);
    bool bindParameters(db::Query &query);
    void printRows(db::Query &query);
    QString cellText(db::Query &query, int column) const;

    QTextStream &m_out;
    QTextStream &m_err;
    Format m_format = Format::Aligned;
    QMap<QString, QVariant> m_bindings; // upper-case name -> value
};

} // namespace korva::hostdb
