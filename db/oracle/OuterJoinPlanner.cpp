#include "db/oracle/OuterJoinPlanner.h"

#include "db/oracle/SyntaxError.h"

#include <QSet>
#include <algorithm>

namespace korva::db::oracle {

OuterJoinPlanner::Result OuterJoinPlanner::plan(const std::vector<Source> &sources,
                                                const std::vector<Condition> &conditions,
                                                const QString &separator)
{
    const int count = int(sources.size());
    auto indexOf = [&](const QString &name) {
        for (int i = 0; i < count; ++i) {
            if (sources[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    };

    std::vector<QStringList> onClause(count);
    std::vector<QSet<int>> dependsOn(count);
    std::vector<bool> optional(count, false);
    QStringList where;
    for (const Condition &c : conditions) {
        const int target = c.optional.isEmpty() ? -1 : indexOf(c.optional);
        if (target < 0) {
            where << c.sql;
            continue;
        }
        optional[target] = true;
        onClause[target] << c.sql;
        for (const QString &ref : c.refers) {
            const int other = indexOf(ref);
            if (other >= 0 && other != target)
                dependsOn[target].insert(other);
        }
    }

    for (int i = 0; i < count; ++i) {
        if (dependsOn[i].size() > 1)
            throwSyntaxError(QStringLiteral(
                "ORA-01417: a table may be outer joined to at most one other table"));
    }

    // Required sources first, in their written order; then each optional
    // source as soon as everything its conditions name is already placed.
    QString from;
    std::vector<bool> placed(count, false);
    for (int i = 0; i < count; ++i) {
        if (optional[i])
            continue;
        if (!from.isEmpty())
            from += separator;
        from += sources[i].sql;
        placed[i] = true;
    }
    int remaining = int(std::count(optional.begin(), optional.end(), true));
    while (remaining > 0) {
        int next = -1;
        for (int i = 0; i < count && next < 0; ++i) {
            if (!optional[i] || placed[i])
                continue;
            bool ready = true;
            for (int dep : dependsOn[i])
                ready = ready && placed[dep];
            if (ready)
                next = i;
        }
        if (next < 0)
            throwSyntaxError(
                QStringLiteral("ORA-01416: two tables cannot be outer-joined to each other"));
        if (from.isEmpty()) {
            // Every source is optional: nothing to join to, so keep the first
            // one as the base (Oracle treats a lone outer-joined table alike).
            from = sources[next].sql;
            where << onClause[next];
        } else {
            from += QStringLiteral(" LEFT JOIN ") + sources[next].sql + QStringLiteral(" ON ") +
                    onClause[next].join(QStringLiteral(" AND "));
        }
        placed[next] = true;
        --remaining;
    }
    return Result{from, where.join(QStringLiteral(" AND "))};
}

} // namespace korva::db::oracle
