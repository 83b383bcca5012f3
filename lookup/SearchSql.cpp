/*
 * Builds the pieces of SQL text and the bound value that a field search needs. The functions share
 * no state beyond the parameter name: wrap frames the statement, columnExpression and comparison
 * give the two halves of a search line, and boundValue gives what goes into its parameter. An
 * operator entry has to go through both comparison and boundValue, so that a LIKE gets its "%"
 * signs.
 */
#include "lookup/SearchSql.h"

#include "app/StatementMarkers.h"
#include "db/SqlText.h"

namespace korva::lookup {

const QString SearchSql::ValueParam = QStringLiteral("VALOR_PESQUISA");

// Shifts by the fixed distance of 32 between the ASCII cases, so 'a' (97) becomes 'A' (65).
// Identical meets neither test and returns the text as it came.
QString SearchSql::convertCase(const QString &text, CaseMode mode)
{
    QString result = text;
    for (QChar &c : result) {
        const ushort u = c.unicode();
        if (mode == CaseMode::Upper && u >= 'a' && u <= 'z')
            c = QChar(u - ('a' - 'A'));
        else if (mode == CaseMode::Lower && u >= 'A' && u <= 'Z')
            c = QChar(u + ('a' - 'A'));
    }
    return result;
}

QString SearchSql::columnExpression(const QString &fieldName, CaseMode mode)
{
    const QString quoted = db::quoteName(fieldName);
    switch (mode) {
    case CaseMode::Upper:
        return QStringLiteral("UPPER(%1)").arg(quoted);
    case CaseMode::Lower:
        return QStringLiteral("LOWER(%1)").arg(quoted);
    case CaseMode::Identical:
        break;
    }
    return quoted;
}

namespace {

bool isLikeEntry(const QString &operador)
{
    return operador == QLatin1String("Contendo") || operador == QLatin1String("Iniciado") ||
           operador == QLatin1String("Finalizado");
}

bool isPlainOperator(const QString &operador)
{
    static const QStringList operators{QStringLiteral("="),  QStringLiteral("<"),
                                       QStringLiteral("<="), QStringLiteral(">"),
                                       QStringLiteral(">="), QStringLiteral("<>")};
    // The match is exact: an entry with a stray blank counts as unknown, and comparison then
    // returns an empty string.
    return operators.contains(operador);
}

} // namespace

QString SearchSql::comparison(const QString &operador)
{
    const QString param = QLatin1Char(':') + ValueParam;
    if (isLikeEntry(operador))
        return QStringLiteral("LIKE ") + param;
    if (isPlainOperator(operador))
        return operador + QLatin1Char(' ') + param;
    return {};
}

QString SearchSql::boundValue(const QString &operador, const QString &valor)
{
    // Trimmed before framing, so " ana " with "Iniciado" gives "ana%" and not " ana %".
    const QString value = valor.trimmed();
    const QString percent = QStringLiteral("%");
    if (operador == QLatin1String("Contendo"))
        return percent + value + percent;
    if (operador == QLatin1String("Iniciado"))
        return value + percent;
    if (operador == QLatin1String("Finalizado"))
        return percent + value;
    return value;
}

QStringList SearchSql::wrap(const QString &sql, const QString &orderField)
{
    // As a sub-query, the caller's statement can be filtered and sorted from outside without
    // parsing it. The WHERE marker has to stand before the ORDER BY marker.
    QStringList lines{QStringLiteral("SELECT * FROM ("), sql, QStringLiteral(")"),
                      app::whereMarker(), app::orderByMarker()};
    if (!orderField.trimmed().isEmpty())
        lines.append(QStringLiteral("ORDER BY ") + db::quoteName(orderField.trimmed()));
    return lines;
}

} // namespace korva::lookup
