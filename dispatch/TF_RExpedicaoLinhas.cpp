/*
 * Lets the user mark product lines in a modal grid and writes their codes, joined by commas, into
 * a line edit of the caller. Each show reloads Q_Linhas; "&Ok" passes the grid's selection through
 * checkedLines() to m_destination and closes.
 */
#include "dispatch/TF_RExpedicaoLinhas.h"

#include "app/Guard.h"
#include "db/Query.h"
#include "dispatch/DispatchLookups.h"
#include "forms/QueryTableModel.h"

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QShowEvent>
#include <QTableView>
#include <QToolButton>
#include <algorithm>

namespace korva::dispatch {

TF_RExpedicaoLinhas::TF_RExpedicaoLinhas(QWidget *owner, QLineEdit *destination)
    : TCF_RExpedicaoLinhas(owner), m_destination(destination)
{
    connect(SpeedButton1(), &QToolButton::clicked, this,
            [this] { app::guard(this, [this] { SpeedButton1Click(); }); });
    connect(SpeedButton2(), &QToolButton::clicked, this,
            [this] { app::guard(this, [this] { SpeedButton2Click(); }); });
}

void TF_RExpedicaoLinhas::showEvent(QShowEvent *event)
{
    TCF_RExpedicaoLinhas::showEvent(event);
    // Spontaneous shows come from the window system, such as a restore after minimising; reloading
    // then could lose the marks.
    if (!event->spontaneous())
        app::guard(this, [this] { FormShow(); });
}

void TF_RExpedicaoLinhas::FormShow()
{
    Q_Linhas().close();
    Q_Linhas().open();
}

void TF_RExpedicaoLinhas::SpeedButton1Click()
{
    forms::QueryTableModel *model = DS_Linhas();
    // Fetches the remaining rows first, as rows not yet loaded could not be marked.
    while (model->canFetchMore({}))
        model->fetchMore({});
    if (model->rowCount() == 0)
        return;
    // Rows marked before stay marked.
    const QItemSelection all(model->index(0, 0),
                             model->index(model->rowCount() - 1, model->columnCount() - 1));
    DBGrid1()->selectionModel()->select(all,
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

QString TF_RExpedicaoLinhas::checkedLines()
{
    QList<int> productLines;
    for (const QModelIndex &index : DBGrid1()->selectionModel()->selectedRows())
        productLines << index.row();
    // selectedRows() promises no order: rows 4 and 1 become 1, 4.
    std::sort(productLines.begin(), productLines.end());
    QStringList codes;
    for (int line : productLines) {
        const QVariant code = DS_Linhas()->data(DS_Linhas()->index(line, 0), Qt::EditRole);
        codes << DispatchLookups::number(code.toDouble());
    }
    return codes.join(QLatin1Char(','));
}

void TF_RExpedicaoLinhas::SpeedButton2Click()
{
    const QString result = checkedLines();
    // Null once the edit has been destroyed.
    if (m_destination)
        m_destination->setText(result);
    accept();
}

} // namespace korva::dispatch

#include "moc_TF_RExpedicaoLinhas.cpp"
