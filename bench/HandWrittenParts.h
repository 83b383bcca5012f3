#pragma once

#include <QString>
#include <QStringList>

// Pieces of the hand-written dispatch statements that read the same on
// SQLite and on PostgreSQL.
namespace korva::bench {

// The printed traceability code of the SQL expression code: groups of four
// characters joined by '-'.
QString groupsOfFour(const QString &code);

// The product's column (e.g. "CODIGO_PRODUTO") as the report shows it: the
// dispatched product's when the company's parameters say so, else the
// ordered one's (aliases PRM, PRD_EXP, PRD_PED).
QString shownProduct(const char *column);

// The synthetic statement's remarks: the first 100 characters of the order's
// remarks without leading blanks, null when none.
QString syntheticRemarks();
// The synthetic statement's GROUP BY list, given the engine's texts of the
// production day and of the shown line's code and description.
QStringList syntheticGroups(const QString &productionDay, const QString &lineCode,
                            const QString &lineDescription);

} // namespace korva::bench
