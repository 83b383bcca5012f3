#pragma once

#include "db/oracle/OuterJoinPlanner.h"
#include "db/oracle/Rewriter.h"
#include "db/oracle/TokenList.h"

#include <vector>

namespace korva::db::oracle {

// Reads the (+) marks of one condition of an old-style outer join.
class OuterMarks
{
public:
    // The condition [b, e) of a WHERE over sources: the source it marks as
    // optional and the other sources it names (its sql is left empty). A mark
    // on an unqualified column between two sources marks the source the
    // condition does not name. Throws DbError (ORA-01719, ORA-01468) for a
    // mark combined with OR or IN, or marks on two sources.
    static OuterJoinPlanner::Condition
    condition(const TokenList &tokens, int b, int e,
              const std::vector<OuterJoinPlanner::Source> &sources, const Catalog &catalog);
};

} // namespace korva::db::oracle
