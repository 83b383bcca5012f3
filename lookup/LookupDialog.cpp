/*
 * Runs a modal window that shows a query in a grid and keeps the current rows of the two in step.
 * runModal shows the window, calls FormShow and then waits in a local event loop that done() ends.
 * Each opening of the query passes through queryOpened, which loads the first rows, sizes the
 * columns, calls the descendant's hook and places the cursor. showCurrentRow and gridRowChanged
 * carry the current row in opposite directions, with m_syncing stopping one from setting off the
 * other.
 */
#include "lookup/LookupDialog.h"

#include "app/Guard.h"
#include "db/Query.h"
#include "forms/QueryTableModel.h"
#include "lookup/KeyMenus.h"

#include <QAction>
#include <QEventLoop>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva::lookup {

LookupDialog::LookupDialog(QWidget *parent)
    : forms::TF_Global_Form5(parent), m_query(new db::Query(this)),
      m_model(new forms::QueryTableModel(m_query, this)), m_grid(new QTableView(clientArea())),
      m_clientLayout(new QVBoxLayout(clientArea())), m_keyMenus(new KeyMenus(this))
{
    setWindowTitle(QStringLiteral("Pesquisa "));
    setSizeGripEnabled(true);
    resize(560, 380);
    m_query->setObjectName(QStringLiteral("Query"));
    m_query->setDatabaseName(QStringLiteral("Data_Base"));

    // Handlers are wrapped in app::guard because Qt does not support exceptions that leave a slot
    // and pass through its event loop.
    m_ok = addToolButton(QStringLiteral("B_OK"), QStringLiteral("&OK"), forms::Glyph::None,
                         QString(), [this] { app::guard(this, [this] { B_OKClick(); }); });
    m_cancela =
        addToolButton(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), forms::Glyph::Exit,
                      QString(), [this] { app::guard(this, [this] { B_CancelaClick(); }); });

    m_clientLayout->setContentsMargins(4, 4, 4, 4);
    m_clientLayout->setSpacing(4);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid must not sort by itself: a title click goes to DBGrid1TitleClick, where a
    // descendant can reorder the query instead.
    m_grid->setSortingEnabled(false);
    // Tab leaves the grid for the next control instead of walking through the cells.
    m_grid->setTabKeyNavigation(false);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QFont titleFont = m_grid->horizontalHeader()->font();
    titleFont.setBold(true);
    m_grid->horizontalHeader()->setFont(titleFont);
    // sectionClicked is emitted only for clickable sections.
    m_grid->horizontalHeader()->setSectionsClickable(true);
    m_clientLayout->addWidget(m_grid, 1);

    m_popupMenu1 = new QMenu(this);
    m_popupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    m_pesquisar1 = KeyMenus::addItem(m_popupMenu1, QStringLiteral("Pesquisar1"),
                                     QStringLiteral("&Pesquisar"), Qt::Key_F3);
    m_ok1 = KeyMenus::addItem(m_popupMenu1, QStringLiteral("OK1"), QStringLiteral("OK"),
                              Qt::Key_Return);
    m_cancela1 = KeyMenus::addItem(m_popupMenu1, QStringLiteral("Cancela1"),
                                   QStringLiteral("Cancela"), Qt::Key_Escape);
    connect(m_pesquisar1, &QAction::triggered, this,
            [this] { app::guard(this, [this] { Pesquisar1Click(); }); });
    connect(m_ok1, &QAction::triggered, this,
            [this] { app::guard(this, [this] { B_OKClick(); }); });
    connect(m_cancela1, &QAction::triggered, this,
            [this] { app::guard(this, [this] { B_CancelaClick(); }); });
    m_keyMenus->attach(m_grid, m_popupMenu1);

    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            app::guard(this, [this] { DBGrid1DblClick(); });
    });
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        app::guard(this, [this, column] { DBGrid1TitleClick(column); });
    });
    // setModel creates the selection model, so this connection has to come after it; another
    // setModel call would put a new selection model in its place and lose the connection.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { gridRowChanged(current.row()); });
    // After the model's own reset (connected in its constructor).
    connect(m_query, &db::Query::opened, this, &LookupDialog::queryOpened);
    connect(m_query, &db::Query::currentRowChanged, this, [this] { showCurrentRow(); });
}

LookupDialog::~LookupDialog() = default;

void LookupDialog::B_OKClick()
{
    done(QDialog::Accepted);
}

void LookupDialog::B_CancelaClick()
{
    done(QDialog::Rejected);
}

// Both buttons end here, as do QDialog's own accept and reject, so this is the one place that
// releases runModal. m_loop is null while FormShow is still running; m_finished then records that
// the window has already been closed.
void LookupDialog::done(int result)
{
    QDialog::done(result);
    m_finished = true;
    if (m_loop)
        m_loop->exit();
}

bool LookupDialog::runModal()
{
    // The window is reused, so the flag and the result of the previous run are cleared; otherwise
    // an old Accepted could be returned.
    m_finished = false;
    setResult(QDialog::Rejected);
    setWindowModality(Qt::ApplicationModal);
    show();
    activateWindow();
    app::guard(this, [this] { FormShow(); });
    // FormShow may already have closed the window, for example when its first search finds a
    // single row. Entering the loop then would wait for a done() that has already happened.
    if (!m_finished) {
        QEventLoop loop;
        m_loop = &loop;
        loop.exec(QEventLoop::DialogExec);
        // The loop lives on this stack frame, so the pointer must not outlast it.
        m_loop = nullptr;
    }
    return result() == QDialog::Accepted;
}

// The first press of the double click has already made the row current in the query through
// gridRowChanged, so the row accepted is the one clicked.
void LookupDialog::DBGrid1DblClick()
{
    B_OKClick();
}

void LookupDialog::DBGrid1TitleClick(int) {}

QVariant LookupDialog::currentValue(int index) const
{
    if (!m_query->isOpen() || m_query->isEmpty() || index < 0 || index >= m_query->fieldCount())
        return {};
    return m_query->field(index).value();
}

void LookupDialog::showCurrentRow()
{
    if (m_syncing || !m_query->isOpen())
        return;
    const int row = m_query->recNo();
    if (row < 0)
        return;
    // The model loads rows in portions, so more are fetched until the wanted row exists or none
    // are left. With 100 rows loaded, row 250 needs further fetches before it can be selected.
    while (row >= m_model->rowCount() && m_model->canFetchMore({}))
        m_model->fetchMore({});
    if (row >= m_model->rowCount())
        return;
    // setCurrentIndex makes the grid report a row change; the flag keeps gridRowChanged from
    // writing the same row back to the query.
    m_syncing = true;
    // Keeps the column the user was in; without a current cell column() is -1, which becomes 0.
    const int column = qMax(0, m_grid->currentIndex().column());
    m_grid->setCurrentIndex(m_model->index(row, column));
    m_syncing = false;
}

void LookupDialog::fitColumns()
{
    // Each column as wide as its title and the rows fetched so far, so that
    // rows that differ only at the end can be told apart; none wider than
    // most of the window, so that the others stay in sight; the last one
    // takes the room left. The window's width counts, not the grid's: the
    // first search runs before the grid is laid out.
    QHeaderView *header = m_grid->horizontalHeader();
    header->setStretchLastSection(true);
    m_grid->resizeColumnsToContents();
    // At the initial width of 560 the limit is 420; at 150 the share would be 112, so 120 applies.
    const int widest = qMax(120, width() * 3 / 4);
    for (int column = 0; column < header->count(); ++column) {
        if (header->sectionSize(column) > widest)
            header->resizeSection(column, widest);
    }
}

// The order matters: column widths are measured on fetched rows, and the hook runs before the
// cursor is placed.
void LookupDialog::queryOpened()
{
    if (m_model->canFetchMore({}))
        m_model->fetchMore({});
    fitColumns();
    QueryAfterOpen();
    showCurrentRow();
}

void LookupDialog::gridRowChanged(int row)
{
    // A negative row means that the grid has no current cell, as after a model reset; the query's
    // position is then left alone.
    if (m_syncing || row < 0 || !m_query->isOpen())
        return;
    m_syncing = true;
    m_query->setRecNo(row);
    m_syncing = false;
}

} // namespace korva::lookup

#include "moc_LookupDialog.cpp"
