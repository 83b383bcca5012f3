/*
 * Sorts a grid by rewriting the ORDER BY of its query's text and opening the query again.
 * sqlOrderedByColumn is a pure text function that cuts the statement into head, filter and old
 * ordering and joins them with the new ordering. OrdenaGridPorColuna feeds it the current text,
 * carries the parameter values across and falls back to the previous text on failure. The sort
 * direction is kept nowhere but in the text itself.
 */
#include "lookup/OrdenaGridPorColuna.h"

#include "app/Abort.h"
#include "db/Query.h"
#include "db/SqlText.h"
#include "forms/MessageBox.h"
#include "forms/QueryTableModel.h"
#include "lookup/SearchSql.h"
#include "lookup/WaitCursor.h"

#include <QTableView>
#include <QVariantMap>

namespace korva::lookup {

namespace {

// Text from 0-based position start, less its last two characters (the
// closing line break).
QString tailWithoutBreak(const QString &text, qsizetype start)
{
    // The text must end in CR LF; without it the last two real characters would be cut.
    QString tail = text.mid(start);
    tail.chop(2);
    return tail;
}

} // namespace

QString sqlOrderedByColumn(const QString &sqlText, const QString &fieldName)
{
    // Used only to find the keywords; the pieces are cut from sqlText, so the filter keeps its
    // case.
    const QString lower = sqlText.toLower();
    // 1-based positions, 0 when absent.
    const qsizetype w = lower.indexOf(QLatin1String("where")) + 1;
    const qsizetype o = lower.indexOf(QLatin1String("order by")) + 1;
    QString head = sqlText;
    QString filter;
    QString oldOrder;
    if (w > 0 && o == 0) {
        filter = tailWithoutBreak(sqlText, w + 5);
        head = sqlText.left(w - 1);
    } else if (w == 0 && o > 0) {
        oldOrder = tailWithoutBreak(sqlText, o + 8);
        head = sqlText.left(o - 1);
    } else if (w > 0 && o > 0) {
        // In "select * from T where A = 1 order by B", w is 17 and o is 29: the filter starts at
        // index 22, just past "where ", and takes 6 characters, "A = 1 ", trimmed later. The lower
        // bound of 0 matters because mid() reads a negative length as the whole rest.
        filter = sqlText.mid(w + 5, qMax<qsizetype>(0, o - w - 6));
        oldOrder = tailWithoutBreak(sqlText, o + 8);
        head = sqlText.left(w - 1);
    }
    QString result = head;
    if (!filter.isEmpty())
        result += QStringLiteral(" where ") + filter.trimmed();
    const QString quoted = db::quoteName(fieldName);
    const QString ascending = QStringLiteral(" ASC /* ORDER ASC */");
    // The first click writes ASC, the second finds that text and writes DESC, the third no longer
    // finds it and writes ASC again.
    const QString direction = sqlText.contains(QStringLiteral(" order by ") + quoted + ascending)
                                  ? QStringLiteral(" DESC /* ORDER DESC */")
                                  : ascending;
    if (oldOrder != quoted)
        result += QStringLiteral(" order by ") + quoted + direction;
    return result;
}

void OrdenaGridPorColuna(QTableView *grid, int column)
{
    const WaitCursor wait;
    auto *model = grid ? qobject_cast<forms::QueryTableModel *>(grid->model()) : nullptr;
    db::Query *query = model ? model->query() : nullptr;
    if (!query || column < 0 || !query->isOpen() || column >= query->fieldCount())
        return;
    const QString fieldName = query->field(column).name();
    const QStringList previousLines = query->sql();
    QString previous = previousLines.join(QStringLiteral("\r\n"));
    // Supplies the closing line break that tailWithoutBreak removes.
    if (query->lineCount() > 0)
        previous += QStringLiteral("\r\n");
    QVariantMap values;
    for (const QString &name : query->paramNames())
        values.insert(name, query->param(name).value());

    // Writes the values back by name, skipping names the current text does not have. It is needed
    // after each setSql, for the new text and for the restored one.
    const auto restoreValues = [&] {
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            if (db::Param *param = query->findParam(it.key()))
                param->setValue(it.value());
        }
    };
    query->setSql({sqlOrderedByColumn(previous, fieldName)});
    restoreValues();
    try {
        query->close();
        query->open();
    } catch (const std::exception &) {
        forms::MessageBox::error(grid->window(), QStringLiteral("Erro no filtro!"));
        query->setSql(previousLines);
        restoreValues();
        query->close();
        query->open();
        // Throws out of the handler, so the caller's code after this call does not run although
        // the old rows are back.
        app::silentAbort();
    }
}

} // namespace korva::lookup
