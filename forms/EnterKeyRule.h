#pragma once

#include <QObject>

class QAbstractItemView;
class QWidget;

namespace korva::forms {

// The Enter key of a form (key preview: the rule sees the key before the
// focused control). Enter in a data grid (a view marked with markDataGrid)
// selects the next column, wrapping from the last column to the first column
// of the same row, and is passed on to the grid; in a memo (QPlainTextEdit,
// QTextEdit) it is left alone; anywhere else it is swallowed and the focus
// moves to the next control in tab order. Owned by its form.
class EnterKeyRule : public QObject
{
    Q_OBJECT
public:
    explicit EnterKeyRule(QWidget *form);
    ~EnterKeyRule() override;

    // Marks a view as a data grid for the rule (a dynamic property).
    static void markDataGrid(QAbstractItemView *view, bool dataGrid = true);
    static bool isDataGrid(const QWidget *widget);

    // Steps a data grid's current cell one column on (see above).
    static void stepColumn(QAbstractItemView *view);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_form;
};

} // namespace korva::forms
