/*
 * Turns script text into single statements, binds their named parameters, runs them and prints the
 * results. Bindings are parsed once and kept for all statements, while each statement gets a fresh
 * query. A statement's first word decides whether it is opened for rows or executed for its row
 * count. Rows go to one stream and error messages to the other, and the first failure ends the
 * run.
 */
#include "hostdb/tools/SqlShell.h"

#include "db/DbError.h"
#include "db/Query.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace korva::hostdb {

namespace {

// Drops one closing ';' but keeps it after END, where it belongs to the block: "SELECT 1 FROM T;"
// loses it, "BEGIN P; END;" does not.
QString stripTerminator(QString statement)
{
    statement = statement.trimmed();
    static const QRegularExpression blockEnd(QStringLiteral("\\bEND\\s*;$"),
                                             QRegularExpression::CaseInsensitiveOption);
    if (statement.endsWith(QLatin1Char(';')) && !blockEnd.match(statement).hasMatch()) {
        statement.chop(1);
        statement = statement.trimmed();
    }
    return statement;
}

// True when the statement returns rows (its first word, after comments and
// opening parentheses, is SELECT or WITH).
bool returnsRows(const QString &statement)
{
    // The dot must match newlines here, or a block comment spanning lines would hide the first
    // word.
    static const QRegularExpression lead(
        QStringLiteral("^(?:\\s+|--[^\\n]*\\n|/\\*.*?\\*/|\\()*(\\w+)"),
        QRegularExpression::DotMatchesEverythingOption);
    const QString word = lead.match(statement).captured(1).toUpper();
    return word == QLatin1String("SELECT") || word == QLatin1String("WITH");
}

// Tries number, then date, then text, so "007" binds the number 7 and not the three characters.
QVariant parseValue(const QString &text)
{
    bool isNumber = false;
    const double number = QLocale::c().toDouble(text, &isNumber);
    if (isNumber)
        return number;
    // A date without a time binds midnight of that day.
    for (const char *format : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "dd/MM/yyyy"}) {
        const QDateTime value = QDateTime::fromString(text, QLatin1String(format));
        if (value.isValid())
            return value;
    }
    return text;
}

QString numberText(double value)
{
    // Below 1e15 a whole double converts to qint64 exactly, so 42.0 prints as "42".
    if (std::floor(value) == value && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    QString text = QString::number(value, 'f', 10);
    // 2.5 becomes "2.5000000000" and then "2.5". For a large whole value the loop stops at the
    // point, so zeros before it survive.
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

// Quotes a cell only if it holds a comma, quote or line break, or has blanks at either end. Inner
// quotes are doubled: 5" pipe becomes "5"" pipe".
QString csvQuoted(const QString &text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')) &&
        text.trimmed() == text)
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

SqlShell::SqlShell(QTextStream &out, QTextStream &err) : m_out(out), m_err(err) {}

bool SqlShell::setBindings(const QStringList &pairs)
{
    for (const QString &pair : pairs) {
        // Only the first '=' separates, so the value may contain more of them.
        const qsizetype equals = pair.indexOf(QLatin1Char('='));
        QString name = pair.left(equals).trimmed();
        if (name.startsWith(QLatin1Char(':')))
            name.remove(0, 1);
        // Catches a missing '=' (index -1), an empty name and a lone colon. Pairs before the bad
        // one stay bound.
        if (equals <= 0 || name.isEmpty()) {
            m_err << "korva-sql: --bind expects NAME=VALUE, got \"" << pair << "\"\n";
            return false;
        }
        // Upper case is the key form bindParameters() looks up; a repeated name keeps its last
        // value.
        m_bindings.insert(name.toUpper(), parseValue(pair.mid(equals + 1)));
    }
    return true;
}

QStringList SqlShell::splitStatements(const QString &script)
{
    QStringList statements;
    QStringList current;
    // Blank pieces are skipped, so two "/" lines in a row or a "/" at the very end add no empty
    // statement.
    const auto flush = [&] {
        const QString statement = stripTerminator(current.join(QLatin1Char('\n')));
        if (!statement.isEmpty())
            statements << statement;
        current.clear();
    };
    const QStringList lines = script.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        // Trimming also accepts a "/" line that is indented or ends in a carriage return.
        if (line.trimmed() == QLatin1String("/"))
            flush();
        else
            current << line;
    }
    flush();
    return statements;
}

bool SqlShell::run(const QStringList &statements)
{
    for (const QString &statement : statements) {
        if (!runOne(statement))
            return false;
    }
    return true;
}

// Handles one statement from text to output. A database error is reported and turned into false,
// which makes run() stop; other exceptions pass through to the caller.
bool SqlShell::runOne(const QString &statement)
{
    try {
        db::Query query;
        query.setSqlText(statement);
        // The parameter names come from the query, so its text has to be set first, and values
        // must be in place before it runs.
        if (!bindParameters(query))
            return false;
        if (returnsRows(statement)) {
            query.open();
            printRows(query);
        } else {
            query.execSql();
            // CSV output stays silent here, so only header and data lines reach a program reading
            // it.
            if (m_format == Format::Aligned)
                m_out << query.rowsAffected() << " row(s) affected.\n\n";
        }
        m_out.flush();
        return true;
    } catch (const db::DbError &error) {
        // Flushing the output first keeps earlier results ahead of the error message when both
        // streams go to one terminal.
        m_out.flush();
        m_err << "korva-sql: " << error.message() << '\n';
        return false;
    }
}

bool SqlShell::bindParameters(db::Query &query)
{
    for (const QString &name : query.paramNames()) {
        const auto found = m_bindings.constFind(name.toUpper());
        // A missing value is an error rather than NULL, so a mistyped name cannot silently change
        // the result.
        if (found == m_bindings.constEnd()) {
            m_err << "korva-sql: no value for :" << name << " (use --bind " << name << "=VALUE)\n";
            return false;
        }
        query.param(name).setValue(found.value());
    }
    return true;
}

// Renders the current row's field as text. NULL becomes an empty string in both formats, which
// makes it look the same as empty text.
QString SqlShell::cellText(db::Query &query, int column) const
{
    db::Field &field = query.field(column);
    if (field.isNull())
        return QString();
    switch (field.dataType()) {
    case db::FieldType::Float:
        return numberText(field.asFloat());
    case db::FieldType::Integer:
        return QString::number(field.asInteger());
    case db::FieldType::DateTime:
        return m_format == Format::Csv
                   ? field.asDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))
                   : field.asString();
    case db::FieldType::Blob:
        // Only the size is shown, since raw bytes could break the lines of either format.
        return QStringLiteral("<BLOB %1 bytes>").arg(field.asBytes().size());
    case db::FieldType::String:
        break;
    }
    return field.asString();
}

// Collects every row before printing, because the aligned format needs the widest cell of each
// column first. Memory use therefore grows with the result, in CSV too.
void SqlShell::printRows(db::Query &query)
{
    const int columns = query.fieldCount();
    QStringList header;
    for (int c = 0; c < columns; ++c)
        header << query.field(c).name();
    QList<QStringList> rows;
    // A column stays right-aligned only while each row reports a numeric type for it. With no rows
    // the flags stay true, but the header ignores them.
    QList<bool> rightAligned(columns, true);
    for (query.first(); !query.eof(); query.next()) {
        QStringList row;
        for (int c = 0; c < columns; ++c) {
            row << cellText(query, c);
            const db::FieldType type = query.field(c).dataType();
            if (type != db::FieldType::Float && type != db::FieldType::Integer)
                rightAligned[c] = false;
        }
        rows << row;
    }

    if (m_format == Format::Csv) {
        QStringList quoted;
        for (const QString &name : header)
            quoted << csvQuoted(name);
        m_out << quoted.join(QLatin1Char(',')) << '\n';
        for (const QStringList &row : rows) {
            quoted.clear();
            for (const QString &cell : row)
                quoted << csvQuoted(cell);
            m_out << quoted.join(QLatin1Char(',')) << '\n';
        }
        return;
    }

    QList<qsizetype> widths;
    for (int c = 0; c < columns; ++c) {
        // The header counts too, so a column is at least as wide as its name.
        qsizetype width = header.at(c).size();
        for (const QStringList &row : rows)
            width = qMax(width, row.at(c).size());
        widths << width;
    }
    const auto line = [&](const QStringList &cells, bool isHeader) {
        QStringList padded;
        for (int c = 0; c < columns; ++c) {
            // A newline is replaced by one blank, which keeps the row on one line and leaves the
            // measured width valid.
            const QString cell = QString(cells.at(c)).replace(QLatin1Char('\n'), QLatin1Char(' '));
            padded << (rightAligned.at(c) && !isHeader ? cell.rightJustified(widths.at(c))
                                                       : cell.leftJustified(widths.at(c)));
        }
        QString text = padded.join(QLatin1Char(' '));
        // Padding of the last cells is cut off, so lines carry no trailing blanks.
        while (text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        m_out << text << '\n';
    };
    line(header, true);
    QStringList rules;
    for (qsizetype width : widths)
        rules << QString(width, QLatin1Char('-'));
    m_out << rules.join(QLatin1Char(' ')) << '\n';
    for (const QStringList &row : rows)
        line(row, false);
    m_out << '\n' << rows.size() << (rows.size() == 1 ? " row selected.\n" : " rows selected.\n");
}

} // namespace korva::hostdb
