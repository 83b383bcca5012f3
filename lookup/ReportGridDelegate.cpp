/*
 * Paints grid cells with its own row colours and draws one column as check boxes. paint asks
 * cellColors for the row's colours, fills the cell, and then either lets the standard delegate
 * draw the text or draws the indicator itself. Cell values are read as display text, where "1"
 * means set.
 */
#include "lookup/ReportGridDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QTableView>

namespace korva::lookup {

ReportGridDelegate::ReportGridDelegate(QTableView *grid) : QStyledItemDelegate(grid), m_grid(grid)
{}

ReportGridDelegate::CellColors ReportGridDelegate::cellColors(int row) const
{
    // The current row is tested first, so its white on dark blue hides the red of the flag rule.
    if (m_grid->currentIndex().isValid() && m_grid->currentIndex().row() == row)
        return {Qt::white, QColor(10, 36, 106)};
    const QColor background = m_grid->palette().color(QPalette::Base);
    // A negative m_flagColumn turns the rule off. Otherwise any text but "1", an empty one
    // included, makes the row's text red.
    if (m_flagColumn >= 0) {
        const QModelIndex flag = m_grid->model()->index(row, m_flagColumn);
        if (flag.data(Qt::DisplayRole).toString() != QLatin1String("1"))
            return {Qt::red, background};
    }
    return {Qt::black, background};
}

bool ReportGridDelegate::isChecked(const QModelIndex &index)
{
    return index.data(Qt::DisplayRole).toString() == QLatin1String("1");
}

void ReportGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    const CellColors colors = cellColors(index.row());
    painter->fillRect(option.rect, colors.background);
    QStyleOptionViewItem opt = option;
    // Without these states the style does not paint its own highlight or focus frame over the
    // colours chosen here.
    opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    opt.palette.setColor(QPalette::Text, colors.text);
    opt.palette.setColor(QPalette::WindowText, colors.text);
    if (index.column() != m_checkColumn) {
        QStyledItemDelegate::paint(painter, opt, index);
        return;
    }
    QStyleOptionViewItem box = opt;
    QStyle *style = m_grid->style() ? m_grid->style() : QApplication::style();
    const int size = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, m_grid);
    // Centres the box: in a cell 100 wide starting at 0, the centre is 49, so a 13 pixel box
    // starts at 43.
    box.rect =
        QRect(option.rect.center().x() - size / 2, option.rect.center().y() - size / 2, size, size);
    box.state |= isChecked(index) ? QStyle::State_On : QStyle::State_Off;
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, m_grid);
}

} // namespace korva::lookup

#include "moc_ReportGridDelegate.cpp"
