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
// caller's statement, the search line and the search value. The marker
// lines are app/StatementMarkers.h's, the quoting of names db/SqlText.h's. Pure functions;
// nothing here touches a database.
class SearchSql
{
public:
    // Name of the parameter that carries the search value.
    static const QString ValueParam;

    // Converts only the unaccented letters a to z (A to Z); every other
    // character, accented letters included, is kept.
    static QString convertCase(const QString &text, CaseMode mode);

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
};

} // namespace korva::lookup
