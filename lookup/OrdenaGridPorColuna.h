#pragma once

#include <QString>

class QTableView;

namespace korva::lookup {

// The new SQL text of a query whose text is sqlText (lines joined and ended
// by CR LF) when the title of the column of field fieldName is clicked: the
// text before the first "where" (any case), the filter between it and the
// first "order by" (written back as " where <filter>"), then
// " order by "<field>" ASC /* ORDER ASC */", or DESC when that exact
// ascending ordering is already in the text. When the old ordering is
// exactly the quoted field name, no ordering is written.
QString sqlOrderedByColumn(const QString &sqlText, const QString &fieldName);

// Re-sorts the query behind grid (its model must be a forms::QueryTableModel;
// otherwise nothing happens) by the field of column, toggling ascending and
// descending on successive clicks of one title, keeping the query's
// parameter values; wait cursor meanwhile. When the query cannot be reopened:
// the message "Erro no filtro!" (error icon), the previous text put back and
// reopened, then the silent abort (app::Abort is thrown).
void OrdenaGridPorColuna(QTableView *grid, int column);

} // namespace korva::lookup
