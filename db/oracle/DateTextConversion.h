#pragma once

#include "db/oracle/Rewriter.h"
#include "db/oracle/TokenList.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace korva::db::oracle {

class QueryTranslator;

// Oracle's implicit conversions between dates and text, as the translator
// writes them. A date used as text reads in the session's date format,
// DD/MM/YYYY: an operand of LIKE or ||, the text argument of UPPER, LOWER,
// SUBSTR, INSTR, LENGTH, TRIM, LPAD, REPLACE and the like, TO_CHAR without a
// format, the text TO_DATE reads. A text literal or parameter compared with a
// date (=, <>, <, <=, >, >=, BETWEEN) reads as a date in that format; a date
// compared with a date stays a date comparison. Which operands are dates is
// asked of the catalog with the sources of the SELECT they belong to.
class DateTextConversion
{
public:
    // The translator writes the operands and the FROM clauses; both outlive this object.
    DateTextConversion(const TokenList &tokens, const Catalog &catalog,
                       QueryTranslator &translator);

    // What replaces the tokens [b, e) of an expression.
    struct Replacement
    {
        int b = 0;
        int e = 0;
        QString sql;
    };
    // The operands of the expression [b, e) (outside its parentheses and
    // CASE expressions) that are converted, in order and not overlapping.
    std::vector<Replacement> replacements(int b, int e);
    // The operand [b, e) as text: a date in the session's format.
    QString asText(int b, int e);
    // function(arguments), the parentheses at open and close; the arguments
    // the function reads as text are converted from dates.
    QString call(const QString &function, int open, int close);
    // Whether the operand [b, e) yields a date.
    bool isDate(int b, int e);

    // While alive, the names of operands belong to the SELECT whose FROM
    // clause is [fromB, fromE) (fromB -1: a SELECT without FROM).
    class Scope
    {
    public:
        Scope(DateTextConversion &conversion, int fromB, int fromE);
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        DateTextConversion &m_conversion;
    };

private:
    struct Select
    {
        int fromB = -1;
        int fromE = -1;
        bool known = false;
        QString sources; // SQLite "FROM ..." text, without join conditions
        QStringList names;
    };
    void know(int index);
    QString sourcesOf(int b, int e);
    bool isTextOperand(int b, int e) const;

    const TokenList &m_t;
    const Catalog &m_catalog;
    QueryTranslator &m_translator;
    std::vector<Select> m_selects; // innermost last
};

} // namespace korva::db::oracle
