/*
 * Turns Oracle names and functions into the text a PostgreSQL session expects. The two name
 * functions share serverParts() for splitting and case folding and differ in how they join the
 * parts. The function helpers work on upper-case Oracle names: isServerConditional() tells which
 * functions have to go through serverConditional(), and serverFunctionName() supplies a plain name
 * for a call.
 */
#include "db/oracle/ServerText.h"

#include "db/oracle/SyntaxError.h"

#include <QSet>

namespace korva::db::oracle {

namespace {

// The parts of a dotted name: unquoted ones lower-cased, quoted ones as written.
QStringList serverParts(const QString &qualifiedName)
{
    QStringList parts = qualifiedName.split(QLatin1Char('.'));
    for (QString &part : parts) {
        part = part.trimmed();
        // The size test keeps a lone quote character, which both starts and ends with a quote,
        // from counting as a quoted part.
        if (!(part.size() >= 2 && part.startsWith(u'"') && part.endsWith(u'"')))
            part = part.toLower();
    }
    return parts;
}

} // namespace

QString serverObjectName(const QString &qualifiedName)
{
    return serverParts(qualifiedName).join(QLatin1Char('.'));
}

QString serverRoutineName(const QString &qualifiedName)
{
    QStringList parts = serverParts(qualifiedName);
    // Everything before the routine's own name is folded into one schema name. Its quotes are
    // removed because after joining they would stand in the middle of the name; the routine's name
    // keeps its own.
    if (parts.size() >= 3) {
        const QString name = parts.takeLast();
        QString schema = parts.join(QLatin1Char('_'));
        schema.remove(u'"');
        return schema + QLatin1Char('.') + name;
    }
    return parts.join(QLatin1Char('.'));
}

QString serverFunctionName(const QString &oracleFunction)
{
    static const QSet<QString> helpers = {"TO_CHAR",
                                          "TO_DATE",
                                          "TO_NUMBER",
                                          "TRUNC",
                                          "ROUND",
                                          "ADD_MONTHS",
                                          "LAST_DAY",
                                          "SUBSTR",
                                          "INSTR",
                                          "LENGTH",
                                          "LTRIM",
                                          "RTRIM",
                                          "TRIM",
                                          "LPAD",
                                          "RPAD",
                                          "REPLACE",
                                          "UPPER",
                                          "LOWER",
                                          "INITCAP",
                                          "MOD",
                                          "CONCAT",
                                          "SESSION_VALUE",
                                          "SET_SESSION_VALUE"};
    // The lookup is case-sensitive. TRUNC becomes korva_ora.trunc, while a name outside the set,
    // such as ABS, comes back unchanged.
    if (helpers.contains(oracleFunction))
        return QLatin1String(kServerHelperSchema) + QLatin1Char('.') + oracleFunction.toLower();
    return oracleFunction;
}

bool isServerConditional(const QString &oracleFunction)
{
    static const QSet<QString> conditionals = {"DECODE", "NVL", "NVL2", "GREATEST", "LEAST"};
    return conditionals.contains(oracleFunction);
}

// Any name that is not NVL, NVL2, GREATEST or LEAST is handled as DECODE, so callers have to ask
// isServerConditional() first.
QString serverConditional(const QString &function, const QStringList &args)
{
    const bool nvl = function == u"NVL";
    const bool nvl2 = function == u"NVL2";
    const bool extreme = function == u"GREATEST" || function == u"LEAST";
    // It throws, so the code behind each count check can index args freely.
    const auto wrongArguments = [] {
        throw DbError(SyntaxErrorCode, QStringLiteral("ORA-00909: invalid number of arguments"));
    };
    if (nvl) {
        if (args.size() != 2)
            wrongArguments();
        // One arg() call fills all the places together, so a %2 inside an argument's own text is
        // not taken for a placeholder.
        return QStringLiteral("COALESCE(%1, %2)").arg(args[0], args[1]);
    }
    if (nvl2) {
        if (args.size() != 3)
            wrongArguments();
        return QStringLiteral("CASE WHEN %1 IS NOT NULL THEN %2 ELSE %3 END")
            .arg(args[0], args[1], args[2]);
    }
    if (extreme) {
        if (args.isEmpty())
            wrongArguments();
        // GREATEST(a, b) becomes CASE WHEN a IS NULL OR b IS NULL THEN NULL ELSE GREATEST(a, b)
        // END, so each argument is written twice.
        QStringList nulls;
        for (const QString &a : args)
            nulls << a + QStringLiteral(" IS NULL");
        return QStringLiteral("CASE WHEN %1 THEN NULL ELSE %2(%3) END")
            .arg(nulls.join(QStringLiteral(" OR ")), function, args.join(QStringLiteral(", ")));
    }
    if (args.size() < 3)
        wrongArguments();
    // args[0] is compared with the pairs that start at index 1. DECODE(x, 1, 'a', 2, 'b', 'c') has
    // six arguments: pairs at k = 1 and 3, then k = 5 is left over and becomes the ELSE. With five
    // arguments nothing is left, and the CASE without ELSE yields NULL.
    QString out = QStringLiteral("CASE");
    int k = 1;
    for (; k + 1 < args.size(); k += 2)
        out += QStringLiteral(" WHEN %1 IS NOT DISTINCT FROM %2 THEN %3")
                   .arg(args[0], args[k], args[k + 1]);
    if (k < args.size())
        out += QStringLiteral(" ELSE ") + args[k];
    return out + QStringLiteral(" END");
}

} // namespace korva::db::oracle
