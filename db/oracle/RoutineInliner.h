#pragma once

#include "db/oracle/Rewriter.h"
#include "db/oracle/TokenList.h"

#include <QString>

namespace korva::db::oracle {

class QueryTranslator;

// Writes a call of a server-side function whose body is one expression in
// place of the call, so that SQLite evaluates it without running a statement
// per call.
class RoutineInliner
{
public:
    // The translator writes the arguments; both outlive this object.
    RoutineInliner(const TokenList &tokens, const Catalog &catalog, QueryTranslator &translator);

    // The body of the function dotted with the arguments [argsB, argsE) in
    // place of its parameters, when the catalog knows such a body and every
    // argument is a plain operand (which the body may read several times).
    // Empty when the call stays a call.
    QString call(const QString &dotted, int argsB, int argsE);

private:
    // A column, a parameter or a literal: cheap to evaluate more than once.
    bool isPlainOperand(int b, int e) const;

    const TokenList &m_t;
    const Catalog &m_catalog;
    QueryTranslator &m_translator;
};

} // namespace korva::db::oracle
