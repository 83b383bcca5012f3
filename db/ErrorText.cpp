/*
 * Puts an Oracle error number and text in front of a message from the engine. The message is
 * compared with a table of prefixes, where the first match wins, and then with two rules that look
 * at its end or its inside. The engine's own words stay in parentheses after the Oracle text. A
 * message that nothing matches comes back unchanged.
 */
#include "db/ErrorText.h"

#include <array>

namespace korva::db {

namespace {

struct Mapping
{
    const char *engineText; // start of the engine's message (case-insensitive)
    const char *oracleText;
};

// Rows are tried from top to bottom and the first match ends the search, so a prefix that begins a
// longer one must stand below it.
constexpr std::array kMappings{
    Mapping{"no such table", "ORA-00942: table or view does not exist"},
    Mapping{"no such view", "ORA-00942: table or view does not exist"},
    Mapping{"no such column", "ORA-00904: invalid identifier"},
    Mapping{"no such function", "ORA-00904: invalid identifier"},
    Mapping{"ambiguous column name", "ORA-00918: column ambiguously defined"},
    Mapping{"wrong number of arguments", "ORA-06553: wrong number or types of arguments in call"},
    Mapping{"UNIQUE constraint failed", "ORA-00001: unique constraint violated"},
    Mapping{"NOT NULL constraint failed", "ORA-01400: cannot insert NULL"},
    Mapping{"CHECK constraint failed", "ORA-02290: check constraint violated"},
    Mapping{"FOREIGN KEY constraint failed", "ORA-02291: integrity constraint violated"},
    Mapping{"database is locked", "ORA-00054: resource busy"},
    Mapping{"table",
            "ORA-00955: name is already used by an existing object"}, // "... already exists"
    Mapping{"incomplete input", "ORA-00933: SQL command not properly ended"},
    Mapping{"not authorized", "ORA-01031: insufficient privileges"},
    Mapping{"access to", "ORA-01031: insufficient privileges"}, // "... is prohibited"
    Mapping{"string or blob too big",
            "ORA-01706: user function result value was too large (a value holds at most 100 MB)"},
    Mapping{"attempt to write a readonly database",
            "ORA-16000: database open for read-only access"},
    Mapping{"cannot modify", // "... because it is a view"
            "ORA-01732: data manipulation operation not legal on this view"},
    Mapping{"vtable constructor failed", "ORA-00942: table or view does not exist"},
};

} // namespace

QString oracleErrorText(const QString &engineMessage)
{
    // Keeps a text that already has its number from getting a second one. The comparison is
    // case-sensitive, unlike the table's.
    if (engineMessage.startsWith(QLatin1String("ORA-")) ||
        engineMessage.startsWith(QLatin1String("PLS-")))
        return engineMessage;
    for (const Mapping &m : kMappings) {
        const QLatin1String prefix(m.engineText);
        if (!engineMessage.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        // "table" alone is too wide a prefix, so the ending must fit as well: "table T already
        // exists" gives ORA-00955, while "table T may not be modified" leaves the loop and reaches
        // the ORA-01031 rule.
        if (prefix == QLatin1String("table") &&
            !engineMessage.endsWith(QLatin1String("already exists")))
            continue;
        return QString::fromLatin1(m.oracleText) + QLatin1String(" (") + engineMessage +
               QLatin1Char(')');
    }
    if (engineMessage.endsWith(QLatin1String("may not be modified"))) // the engine's schema
        return QLatin1String("ORA-01031: insufficient privileges (") + engineMessage +
               QLatin1Char(')');
    // The engine names the offending token first, as in: near "FORM": syntax error. A prefix row
    // could not find that, so the whole message is searched.
    if (engineMessage.contains(QLatin1String("syntax error")) ||
        engineMessage.startsWith(QLatin1String("parser stack overflow")))
        return QLatin1String("ORA-00900: invalid SQL statement (") + engineMessage +
               QLatin1Char(')');
    return engineMessage;
}

} // namespace korva::db
