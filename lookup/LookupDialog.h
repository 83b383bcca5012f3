#pragma once

#include "forms/TF_Global_Form5.h"

#include <QVariant>
#include <functional>

class QAction;
class QEventLoop;
class QMenu;
class QTableView;
class QToolButton;
class QVBoxLayout;

namespace korva::db {
class Query;
}
namespace korva::forms {
class QueryTableModel;
}

namespace korva::lookup {

class KeyMenus;

// The common frame of the lookup windows: caption "Pesquisa ", the tool bar
// buttons "&OK" (B_OK) and "&Cancela" (B_Cancela), the query Query on
// "Data_Base" shown read-only in a grid (rows fetched as the grid scrolls,
// the grid's current row being the query's current row), the shortcut menu
// PopupMenu1 of the grid (Pesquisar1 F3, OK1 Enter, Cancela1 Esc) and the
// modal run. Every handler runs under the module's exception handling: the
// silent abort ends it quietly, anything else reaches the exception dialog.
// Descendants add their search panel and their Open.
class LookupDialog : public forms::TF_Global_Form5
{
    Q_OBJECT
public:
    explicit LookupDialog(QWidget *parent = nullptr);
    ~LookupDialog() override;

    db::Query &Query() const { return *m_query; }
    QToolButton *B_OK() const { return m_ok; }
    QToolButton *B_Cancela() const { return m_cancela; }
    QMenu *PopupMenu1() const { return m_popupMenu1; }
    QAction *Pesquisar1() const { return m_pesquisar1; }
    QAction *OK1() const { return m_ok1; }
    QAction *Cancela1() const { return m_cancela1; }
    forms::QueryTableModel *model() const { return m_model; }

    // Closes the window with OK / Cancel (the modal result).
    void B_OKClick();
    void B_CancelaClick();

    void done(int result) override;

protected:
    // The result grid (DBGrid1 or cxGrid1 by the descendant's naming).
    QTableView *grid() const { return m_grid; }
    // The client area's column: descendants put panels above or below the grid.
    QVBoxLayout *clientLayout() const { return m_clientLayout; }
    KeyMenus *keyMenus() const { return m_keyMenus; }

    // Shows the window modally and returns once it is closed; FormShow runs
    // after the window appears and may close it at once. True on OK.
    bool runModal();

    // Work when the window appears (focus, first search). Runs guarded.
    virtual void FormShow() {}
    // The search of the window (F3, the search buttons). Runs guarded.
    virtual void Pesquisar1Click() {}
    // A double click on a row (accepts by default). Runs guarded.
    virtual void DBGrid1DblClick();
    // A click on a column title (nothing by default). Runs guarded.
    virtual void DBGrid1TitleClick(int column);
    // After every open of Query, once the grid holds the first rows.
    virtual void QueryAfterOpen() {}

    // Value of field index (0-based) of the current row; invalid when the
    // query is closed or empty or no such field exists.
    QVariant currentValue(int index) const;

    // Moves the grid's current cell to the query's current row.
    void showCurrentRow();

private:
    void queryOpened();
    void fitColumns();
    void gridRowChanged(int row);

    db::Query *m_query;
    forms::QueryTableModel *m_model;
    QTableView *m_grid;
    QVBoxLayout *m_clientLayout;
    QToolButton *m_ok;
    QToolButton *m_cancela;
    QMenu *m_popupMenu1;
    QAction *m_pesquisar1;
    QAction *m_ok1;
    QAction *m_cancela1;
    KeyMenus *m_keyMenus;
    QEventLoop *m_loop = nullptr;
    bool m_finished = false;
    bool m_syncing = false;
};

} // namespace korva::lookup
