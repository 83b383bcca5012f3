/*
 * Runs the report lookup: a grid with an optional active/inactive filter and optional check marks
 * on several rows. The caller fills parametrosPesquisa and calls Open, which opens the base
 * statement, binds fields and layout, and shows the window; FormShow then runs the first search.
 * Each search rebuilds the statement from the parameters, so these must stay intact until the
 * result is read. Marks are written into the SEL field of the query's rows, and Open collects them
 * by walking the rows. The parameters are reset after every call, whichever way it ends.
 */
#include "lookup/TF_PesquisaGlobal5Report.h"

#include "app/Guard.h"

#include "app/StatementMarkers.h"
#include "db/Query.h"
#include "forms/MessageBox.h"
#include "lookup/ReportGridDelegate.h"
#include "lookup/WaitCursor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>

namespace korva::lookup {

namespace {

// Grid columns: the check box column, nine data columns, the flag column.
constexpr int GridColumns = 11;
// Grid columns count from 0, so 1 to 9 hold data and column 10, the flag's place, is never shown.
constexpr int LastDataColumn = 9;
constexpr int CheckColumnWidth = 41;        // px
constexpr int FirstDataColumnMinWidth = 50; // px

QToolButton *markButton(QWidget *parent, const QString &name, const QString &symbol,
                        const QString &hint)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(symbol);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setFixedSize(28, 26);
    return button;
}

} // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget *parent)
    : LocalizaSearchDialog(parent), m_delegate(new ReportGridDelegate(grid())),
      m_pnlAtivo(new QWidget(clientArea())),
      m_chkAtivos(new QCheckBox(QStringLiteral("Ativos"), m_pnlAtivo)),
      m_chkInativos(new QCheckBox(QStringLiteral("Inativos"), m_pnlAtivo)),
      m_pnlMultiplas(new QWidget(clientArea()))
{
    setObjectName(QStringLiteral("F_PesquisaGlobal5Report"));
    grid()->setObjectName(QStringLiteral("cxGrid1"));
    grid()->setItemDelegate(m_delegate);
    grid()->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);

    m_pnlAtivo->setObjectName(QStringLiteral("pnlAtivo"));
    m_chkAtivos->setObjectName(QStringLiteral("chkAtivos"));
    m_chkInativos->setObjectName(QStringLiteral("chkInativos"));
    auto *statusRow = new QHBoxLayout(m_pnlAtivo);
    statusRow->setContentsMargins(0, 0, 0, 0);
    statusRow->addWidget(m_chkAtivos);
    statusRow->addWidget(m_chkInativos);
    statusRow->addStretch(1);
    clientLayout()->insertWidget(1, m_pnlAtivo);
    // Uses clicked, which setChecked does not emit, so FormShow can preset both boxes without
    // starting extra searches.
    connect(m_chkAtivos, &QCheckBox::clicked, this,
            [this] { app::guard(this, [this] { chkAtivosClick(); }); });
    connect(m_chkInativos, &QCheckBox::clicked, this,
            [this] { app::guard(this, [this] { chkInativosClick(); }); });

    m_pnlMultiplas->setObjectName(QStringLiteral("pnlMultiplasSelecao"));
    m_selectAll = markButton(m_pnlMultiplas, QStringLiteral("b_SelecionarTodos"),
                             QStringLiteral("\u2611"), QStringLiteral("Selecionar Todos"));
    m_selectNone = markButton(m_pnlMultiplas, QStringLiteral("b_DesmarcarTodos"),
                              QStringLiteral("\u2610"), QStringLiteral("Desmarcar Todos"));
    m_invert = markButton(m_pnlMultiplas, QStringLiteral("b_InverterSelecao"),
                          QStringLiteral("\u21C4"), QStringLiteral("Inverter Seleção"));
    auto *markRow = new QHBoxLayout(m_pnlMultiplas);
    markRow->setContentsMargins(0, 0, 0, 0);
    markRow->addWidget(m_selectAll);
    markRow->addWidget(m_selectNone);
    markRow->addWidget(m_invert);
    markRow->addStretch(1);
    clientLayout()->addWidget(m_pnlMultiplas);
    connect(m_selectAll, &QToolButton::clicked, this,
            [this] { app::guard(this, [this] { b_SelecionarTodosClick(); }); });
    connect(m_selectNone, &QToolButton::clicked, this,
            [this] { app::guard(this, [this] { b_DesmarcarTodosClick(); }); });
    connect(m_invert, &QToolButton::clicked, this,
            [this] { app::guard(this, [this] { b_InverterSelecaoClick(); }); });

    // Only clicks in the check box column toggle a mark; clicks elsewhere just select. The row
    // number is copied because the guarded call needs nothing else of the index.
    connect(grid(), &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (m_multi && index.isValid() && index.column() == 0)
            app::guard(this, [this, row = index.row()] { toggleMark(row); });
    });
    ReiniciaParametros();
}

// Assigns a fresh object in place, so references to parametrosPesquisa stay valid but nothing of
// the previous call survives. A caller has to fill the parameters again before each Open.
void TF_PesquisaGlobal5Report::ReiniciaParametros()
{
    parametrosPesquisa = TParametrosPesquisa();
}

// Replaces the whole statement, which drops every condition added by an earlier search. Opening it
// also triggers QueryAfterOpen, which does nothing while m_layoutReady is false.
void TF_PesquisaGlobal5Report::MontaConsultaBase()
{
    Query().close();
    Query().setSql({QStringLiteral("SELECT T.*  FROM ("), parametrosPesquisa.Sql,
                    QStringLiteral(") T "), app::whereMarker(), app::orderByMarker()});
    Query().open();
}

// Returns nullopt on Cancel and on a failure before acceptance, so the caller cannot tell these
// two apart. An empty list is different: the window was accepted with several rows present and
// none marked.
std::optional<QStringList> TF_PesquisaGlobal5Report::Open()
{
    std::optional<QStringList> result;
    try {
        TParametrosPesquisa &params = parametrosPesquisa;
        // Copied into a member because the window needs the mode even after done has reset the
        // parameters.
        m_multi = params.utilizaMultiplasSelecao;
        // Holds back the layout while the query opens, since m_entries and m_selField still
        // describe the previous call.
        m_layoutReady = false;
        m_pnlMultiplas->setVisible(m_multi);
        // Without a given name, the statement's text decides: if it contains ATIVO in any letter
        // case, that becomes the flag column and the status panel appears.
        if (params.nomeCampoAtivo.isEmpty() &&
            params.Sql.toUpper().contains(QLatin1String("ATIVO")))
            params.nomeCampoAtivo = QStringLiteral("ATIVO");
        m_pnlAtivo->setVisible(!params.nomeCampoAtivo.isEmpty());
        MontaConsultaBase();
        B_Localiza()->setVisible(true);
        Panel1()->setVisible(true);
        Pesquisar1()->setEnabled(true);
        bindFields();
        m_layoutReady = true;
        // Called directly because the open above ran while the layout was held back.
        applyColumnLayout();
        // DefaultField counts the entries left after bindFields has taken out the flag and SEL,
        // not the fields of the statement.
        selectEntry(ComboBox1(), params.DefaultField.toInt());
        selectOperator(params.DefaultOperator.toInt());
        if (runModal()) {
            result = QStringList();
            const int resultField = params.ResultField.toInt();
            if (!m_multi) {
                // ResultField counts from 1 here, so 1 reads field 0.
                result->append(Query().field(resultField - 1).asString());
            } else {
                // The window is closed: no need for the grid to follow the walk.
                const QSignalBlocker blocker(&Query());
                Query().first();
                // A single row is returned whether marked or not, since a search that finds one
                // row can accept it without a mark. In this mode field 0 is the check box column,
                // so ResultField 1 reads field 1, the first data field.
                if (Query().recordCount() == 1) {
                    Query().first();
                    result->append(Query().field(resultField).asString());
                } else {
                    for (Query().first(); !Query().eof(); Query().next()) {
                        if (Query().field(m_selField).asInteger() == 1)
                            result->append(Query().field(resultField).asString());
                    }
                }
            }
            // Comes after ResultField has been used; on Cancel, done has already reset the
            // parameters.
            ReiniciaParametros();
        }
        Query().close();
    } catch (...) {
        ReiniciaParametros();
        // A second failure while closing must not escape from the handler.
        try {
            Query().close();
        } catch (...) {
        }
    }
    m_layoutReady = false;
    return result;
}

// Fills the search list from the open query and finds the flag and SEL fields. The flag name is
// compared with the upper-cased field name, so it has to be given in upper case to be found here.
void TF_PesquisaGlobal5Report::bindFields()
{
    const int fields = Query().fieldCount();
    // Without multiple selection the check box column has no field, which leaves room for 10
    // fields instead of 11.
    if (fields > (m_multi ? GridColumns : GridColumns - 1))
        throw std::runtime_error("More fields than grid columns");
    const QString flagName = parametrosPesquisa.nomeCampoAtivo;
    int flagField = -1;
    m_selField = -1;
    ComboBox1()->clear();
    for (int i = 0; i < fields; ++i) {
        const QString name = Query().field(i).name();
        ComboBox1()->addItem(name);
        if (!flagName.isEmpty() && name.toUpper() == flagName)
            flagField = i;
        if (m_multi && name.toUpper() == QLatin1String("SEL"))
            m_selField = i;
    }
    // Removing the flag entry moves later entries up by one. With ATIVO at 0 and SEL at 1, SEL is
    // at 0 once the flag is gone, and the second removal has to use that position.
    int selEntry = m_selField;
    if (flagField >= 0) {
        ComboBox1()->removeItem(flagField);
        if (selEntry > flagField)
            --selEntry;
    }
    // Counted after the flag is removed but before SEL is, so SEL, CODE, NAME, ATIVO give 3.
    // applyColumnLayout depends on this count.
    m_entries = ComboBox1()->count();
    if (m_multi && selEntry >= 0)
        ComboBox1()->removeItem(selEntry);
}

void TF_PesquisaGlobal5Report::applyColumnLayout()
{
    if (!m_layoutReady || !Query().isOpen())
        return;
    QTableView *view = grid();
    QHeaderView *header = view->horizontalHeader();
    const int fields = Query().fieldCount();
    // With SEL, CODE, NAME, ATIVO the limit is 3, so grid columns 1 and 2 show and ATIVO at 3 is
    // hidden. Without SEL, m_entries is 2 and the limit is again 3. This expects the flag to be
    // the last field.
    const int shownBelow = m_multi ? m_entries : m_entries + 1;
    const bool fit = m_entries > 3;
    header->setStretchLastSection(false);
    for (int column = 0; column < fields; ++column) {
        // Without a check box column the model starts at grid column 1, so model column 0 is
        // treated as the first data column.
        const int gridColumn = m_multi ? column : column + 1;
        bool shown = false;
        if (gridColumn == 0)
            shown = true;
        else if (gridColumn <= LastDataColumn)
            shown = gridColumn < shownBelow;
        view->setColumnHidden(column, !shown);
        if (gridColumn == 0) {
            header->setSectionResizeMode(column, QHeaderView::Fixed);
            view->setColumnWidth(column, CheckColumnWidth);
        } else {
            // Up to three entries share the grid's width; with more, each column gets the width of
            // its contents and the user can resize it.
            header->setSectionResizeMode(column,
                                         fit ? QHeaderView::Interactive : QHeaderView::Stretch);
        }
    }
    if (fit) {
        // Starts after the check box column, which keeps its fixed width. Only the first data
        // column has a minimum.
        for (int column = m_multi ? 1 : 0; column < fields; ++column) {
            view->resizeColumnToContents(column);
            if (column == (m_multi ? 1 : 0) && view->columnWidth(column) < FirstDataColumnMinWidth)
                view->setColumnWidth(column, FirstDataColumnMinWidth);
        }
    }
    // The check box column has no title (an empty display name would mean
    // the field's own name, so a blank stands for it).
    if (m_multi && fields > 0)
        Query().field(0).setDisplayName(QStringLiteral(" "));
    m_delegate->setCheckColumn(m_multi ? 0 : -1);
    // Asks isHidden, not isVisible: this also runs before the window is shown, when isVisible is
    // false for every child.
    if (m_pnlAtivo->isHidden()) {
        m_delegate->setFlagColumn(-1);
    } else {
        // A flag column that does not exist reads as inactive on every row.
        const db::Field *flag = Query().findField(parametrosPesquisa.nomeCampoAtivo);
        m_delegate->setFlagColumn(flag ? flag->index() : fields);
    }
}

void TF_PesquisaGlobal5Report::QueryAfterOpen()
{
    // Every search reopens the query, so the layout is applied again each time.
    applyColumnLayout();
}

void TF_PesquisaGlobal5Report::FormShow()
{
    Word_Search()->setFocus();
    Word_Search()->selectAll();
    // Every call starts with active rows only, whatever was checked last time. The boxes must be
    // set before the search below reads them.
    m_chkInativos->setChecked(false);
    m_chkAtivos->setChecked(true);
    B_LocalizaClick();
}

void TF_PesquisaGlobal5Report::B_LocalizaClick()
{
    const bool statusInUse = !m_pnlAtivo->isHidden();
    const bool active = m_chkAtivos->isChecked();
    const bool inactive = m_chkInativos->isChecked();
    // Returns before the query is touched, so the rows already listed stay.
    if (statusInUse && !active && !inactive) {
        forms::MessageBox::information(
            this, QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        return;
    }
    // The status line is appended to the statement below; without this rebuild, lines from earlier
    // searches would pile up.
    MontaConsultaBase();
    {
        const WaitCursor wait;
        runFieldSearch();
        if (statusInUse) {
            const QString flag = parametrosPesquisa.nomeCampoAtivo;
            QString line;
            // The line starts with AND, so it relies on the condition already in the statement.
            // With only "Ativos" checked and the flag ATIVO it reads " AND ATIVO = 1 "; with both
            // boxes checked it stays empty and no status is filtered out.
            if (active && !inactive)
                line = QStringLiteral(" AND ") + flag + QStringLiteral(" = 1 ");
            else if (inactive && !active)
                line = QStringLiteral(" AND ") + flag + QStringLiteral(" = 0 ");
            Query().addLine(line);
            Query().close();
            Query().open();
        }
    }
    // Has to come after the status filter, because the row count decides whether the window
    // accepts. It also stands outside the block, so the wait cursor has ended by then.
    acceptSingleMatch();
}

void TF_PesquisaGlobal5Report::chkAtivosClick()
{
    B_LocalizaClick();
}

void TF_PesquisaGlobal5Report::chkInativosClick()
{
    B_LocalizaClick();
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick()
{
    markRows(Marking::All);
}

void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick()
{
    markRows(Marking::None);
}

void TF_PesquisaGlobal5Report::b_InverterSelecaoClick()
{
    markRows(Marking::Invert);
}

// Writes the mark into the current row and posts it at once, so the walk in Open finds it. Callers
// have to make sure that m_selField is not -1 and that there is a current row.
void TF_PesquisaGlobal5Report::setMark(int value)
{
    Query().edit();
    Query().field(m_selField).setValue(value);
    Query().post();
}

void TF_PesquisaGlobal5Report::toggleMark(int row)
{
    if (!m_multi || m_selField < 0 || !Query().isOpen())
        return;
    Query().setRecNo(row);
    // Any value other than "1" counts as unmarked and becomes 1.
    setMark(Query().field(m_selField).asString() == QLatin1String("1") ? 0 : 1);
}

void TF_PesquisaGlobal5Report::markRows(Marking marking)
{
    if (!m_multi || m_selField < 0)
        return;
    if (!Query().isOpen())
        Query().open();
    if (Query().isEmpty())
        return;
    // The walk below moves the current row, so its number is kept to put the user back where they
    // were.
    const int current = Query().recNo();
    {
        // One repaint at the end instead of one per row.
        const QSignalBlocker blocker(&Query());
        for (Query().first(); !Query().eof(); Query().next()) {
            if (!Query().isOpen())
                Query().open();
            int value = marking == Marking::All ? 1 : 0;
            // Invert reads each row's own value: nonzero becomes 0 and zero becomes 1. The other
            // two write the same value everywhere.
            if (marking == Marking::Invert)
                value = Query().field(m_selField).asInteger() != 0 ? 0 : 1;
            setMark(value);
        }
        Query().setRecNo(current);
    }
    // The grid heard nothing of the changes while the signals were blocked, so it has to be
    // repainted by hand.
    grid()->viewport()->update();
}

void TF_PesquisaGlobal5Report::DBGrid1DblClick()
{
    if (!m_multi) {
        B_OKClick();
        return;
    }
    if (!Query().isOpen() || Query().isEmpty())
        return;
    // Sets the mark instead of toggling it, because the first click on the check box column has
    // already toggled it. Rows marked earlier keep their marks and are returned along with this
    // one.
    if (m_selField >= 0)
        setMark(1);
    B_OKClick();
}

void TF_PesquisaGlobal5Report::done(int result)
{
    // Covers every way of closing without acceptance. After OK the parameters have to survive,
    // because Open still reads ResultField from them.
    if (result != QDialog::Accepted)
        ReiniciaParametros();
    LocalizaSearchDialog::done(result);
}

} // namespace korva::lookup

#include "moc_TF_PesquisaGlobal5Report.cpp"
