/*
 * Makes Enter step through one form by way of an event filter on the whole application. A key
 * press is checked against the focused widget and the form's window, then either left to the
 * widget, used to step a marked grid's current cell, or consumed once FormFocus has looked for the
 * next control. The grid mark is a dynamic property on the view itself, so the rule keeps no list
 * of grids.
 */
#include "forms/EnterKeyRule.h"

#include "forms/FormFocus.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace korva::forms {

namespace {

const char *const DataGridProperty = "korvaDataGrid";

// The widget itself or its nearest ancestor of type T, within the window.
template <typename T> T *enclosing(QWidget *widget)
{
    // The window is still tested before the walk ends, so the parent window of a dialog is not
    // searched.
    for (QWidget *w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (auto *found = qobject_cast<T *>(w))
            return found;
    }
    return nullptr;
}

} // namespace

EnterKeyRule::EnterKeyRule(QWidget *form) : QObject(form), m_form(form)
{
    // A filter on the form alone would not see keys delivered to its child widgets.
    qApp->installEventFilter(this);
}

EnterKeyRule::~EnterKeyRule()
{
    qApp->removeEventFilter(this);
}

void EnterKeyRule::markDataGrid(QAbstractItemView *view, bool dataGrid)
{
    view->setProperty(DataGridProperty, dataGrid);
}

bool EnterKeyRule::isDataGrid(const QWidget *widget)
{
    return widget && widget->property(DataGridProperty).toBool();
}

void EnterKeyRule::stepColumn(QAbstractItemView *view)
{
    QAbstractItemModel *model = view->model();
    if (!model || model->columnCount() == 0)
        return;
    QModelIndex current = view->currentIndex();
    int row = current.isValid() ? current.row() : 0;
    // With three columns, column 2 steps to 3 and wraps to 0; without a current cell the step
    // lands on row 0, column 0.
    int column = current.isValid() ? current.column() + 1 : 0;
    if (column >= model->columnCount())
        column = 0; // wraps within the row: the row never changes
    const QModelIndex next = model->index(row, column, view->rootIndex());
    if (next.isValid())
        view->setCurrentIndex(next);
}

bool EnterKeyRule::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    QWidget *focus = QApplication::focusWidget();
    // A key press that the focused widget ignores is offered to its parents and passes this filter
    // again; taking only the delivery to the focused widget makes one press count once.
    if (!focus || watched != focus || focus->window() != m_form->window())
        return false;

    if (enclosing<QPlainTextEdit>(focus) || enclosing<QTextEdit>(focus))
        return false;
    // A view without the mark falls through to the focus move below.
    if (auto *view = enclosing<QAbstractItemView>(focus); view && isDataGrid(view)) {
        if (view == focus) {
            stepColumn(view);
            return false;
        }
        // An open cell editor: the key goes on to it.
        return false;
    }
    FormFocus::moveToNext(focus);
    return true;
}

} // namespace korva::forms

#include "moc_EnterKeyRule.cpp"
