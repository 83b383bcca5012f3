#pragma once

#include <QSortFilterProxyModel>
#include <QString>
#include <vector>

class QTableView;

namespace korva::forms {
class QueryTableModel;
}

namespace korva::errors {

// One column of the inconsistency grid: its name, caption, the query field it
// shows and its width in px (0: the rest of the grid's width).
struct GridColumn
{
    QString name;
    QString caption;
    QString field;
    int width;
};

// The grid's view of the inconsistency query: only the listed fields, in the
// query's order, under their captions, headers centred. The source model is
// not owned.
class InconsistencyColumns : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    InconsistencyColumns(forms::QueryTableModel *source, QObject *parent = nullptr);

    // The six columns, in order: Empresa, Data, Chave, Espécie, Documento, Descrição.
    static const std::vector<GridColumn> &columns();
    // Index into columns() of a column of this model; -1 when none.
    int columnIndex(int column) const;

    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Gives the view the columns' widths (the last one stretches); again on
    // every reset of the model.
    void applyWidths(QTableView *view);

protected:
    bool filterAcceptsColumn(int sourceColumn, const QModelIndex &sourceParent) const override;

private:
    int indexOfField(int sourceColumn) const;

    forms::QueryTableModel *m_source;
};

} // namespace korva::errors
