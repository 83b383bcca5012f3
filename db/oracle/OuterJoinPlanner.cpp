#include "db/oracle/OuterJoinPlanner.h"

#include "db/oracle/SyntaxError.h"

#include <QSet>
#include <algorithm>

namespace korva::db::oracle {

OuterJoinPlanner::Result OuterJoinPlanner::plan(const std::vector<Source> &sources,
                                                const std::vector<Condition> &conditions,
                                                bool nested)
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
    // source as soon as everything its conditions name is already placed:
    // after the whole comma list, or, nested, inside the item of the comma
    // list that holds the source it depends on, so that its ON clause names
    // only sources of its own item, as the server's scoping requires.
    std::vector<QString> items(count);
    std::vector<int> itemOf(count, -1);
    int firstItem = -1;
    for (int i = 0; i < count; ++i) {
        if (optional[i])
            continue;
        items[i] = sources[i].sql;
        itemOf[i] = i;
        if (firstItem < 0)
            firstItem = i;
    }
    std::vector<bool> placed(optional.size());
    for (int i = 0; i < count; ++i)
        placed[i] = !optional[i];
    QString joins; // the LEFT JOINs after the comma list, when not nested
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
        if (firstItem < 0) {
            // Every source is optional: nothing to join to, so keep the first
            // one as the base (Oracle treats a lone outer-joined table alike).
            items[next] = sources[next].sql;
            itemOf[next] = next;
            firstItem = next;
            where << onClause[next];
        } else {
            const QString join = QStringLiteral(" LEFT JOIN ") + sources[next].sql +
                                 QStringLiteral(" ON ") +
                                 onClause[next].join(QStringLiteral(" AND "));
            if (nested) {
                const int item =
                    dependsOn[next].isEmpty() ? firstItem : itemOf[*dependsOn[next].cbegin()];
                itemOf[next] = item;
                items[item] += join;
            } else {
                joins += join;
            }
        }
        placed[next] = true;
        --remaining;
    }
    QStringList list;
    for (int i = 0; i < count; ++i) {
        if (itemOf[i] == i)
            list << items[i];
    }
    const QString from = list.join(QStringLiteral(", ")) + joins;
    return Result{from, where.join(QStringLiteral(" AND "))};
}

} // namespace korva::db::oracle
