#pragma once

#include <QColor>
#include <QStyledItemDelegate>

class QTableView;

namespace korva::lookup {

// Paints the cells of the report lookup's grid: the current row in white on
// dark blue (red 10, green 36, blue 106); any other row in red when a flag
// column is set and the row's flag does not read "1", else in black; the
// cell is filled with its background first. The check column, when set,
// shows a check box, checked when the cell's value reads "1". Owned by the grid.
class ReportGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    struct CellColors
    {
        QColor text;
        QColor background;
    };

    explicit ReportGridDelegate(QTableView *grid);

    // Model column of the active flag, -1 for none (no red rows).
    void setFlagColumn(int column) { m_flagColumn = column; }
    int flagColumn() const { return m_flagColumn; }
    // Model column drawn as check boxes, -1 for none.
    void setCheckColumn(int column) { m_checkColumn = column; }
    int checkColumn() const { return m_checkColumn; }

    // The colours a cell of row is drawn with.
    CellColors cellColors(int row) const;
    // Whether a check box cell is checked.
    static bool isChecked(const QModelIndex &index);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    QTableView *m_grid;
    int m_flagColumn = -1;
    int m_checkColumn = -1;
};

} // namespace korva::lookup
