#pragma once

#include <QString>
#include <QStringList>

namespace korva::lookup {

// How a search compares letter case.
enum class CaseMode
{
    Upper,    // both sides upper-cased ("&Maiúsculas")
    Lower,    // both sides lower-cased ("Mi&núsculas")
    Identical // as typed ("&Idêntico")
};

// The SQL text work shared by the lookup windows: the wrapper around a
// caller's statement, the search line behind the WHERE marker and the
// search value. Pure functions; nothing here touches a database.
class SearchSql
{
public:
    static const QString WhereMarker;   // "/* Clausula WHERE */"
    static const QString OrderByMarker; // "/* Clausula ORDER BY */"
    // Name of the parameter that carries the search value.
    static const QString ValueParam;

    // Converts only the unaccented letters a to z (A to Z); every other
    // character, accented letters included, is kept.
    static QString convertCase(const QString &text, CaseMode mode);

    // A name in double quotation marks, inner marks doubled.
    static QString quoteName(const QString &name);

    // The searched column as the search line writes it: UPPER("F"), LOWER("F") or "F".
    static QString columnExpression(const QString &fieldName, CaseMode mode);

    // The comparison for an operator entry ("Contendo", "Iniciado",
    // "Finalizado", "=", "<", "<=", ">", ">=", "<>"): the operator and the
    // bound parameter, e.g. "LIKE :VALOR_PESQUISA"; empty for an unknown entry.
    static QString comparison(const QString &operador);
    // The value bound for an operator entry: the value without leading and
    // trailing blanks, framed by "%" for the LIKE entries.
    static QString boundValue(const QString &operador, const QString &valor);

    // The wrapper lines around a caller's statement: "SELECT * FROM (", sql,
    // ")", the WHERE marker, the ORDER BY marker and, when orderField is not
    // blank, ORDER BY "<trimmed orderField>".
    static QStringList wrap(const QString &sql, const QString &orderField = {});

    // Replaces the search part of lines: the lines from the last WHERE
    // marker up to (not including) the last ORDER BY marker give way to the
    // WHERE marker and searchLine. Lines before the WHERE marker are kept.
    // Without a WHERE marker both lines are appended.
    static QStringList replaceSearchLine(const QStringList &lines, const QString &searchLine);
};

} // namespace korva::lookup
