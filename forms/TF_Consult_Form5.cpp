/*
 * Builds the consultation toolbar on top of the base form and adds printing and column ordering. A
 * click on a grid title passes through the guard to CliqueTitulo(), which asks the grid's model to
 * reorder itself if it can. The search button goes through the guard to the virtual
 * B_LocalizaClick(), so a descendant's override is the one that runs.
 */
#include "forms/TF_Consult_Form5.h"

#include "app/Guard.h"
#include "forms/ColumnOrdering.h"
#include "forms/FormFocus.h"
#include "forms/ToolBarStrip.h"

#include <QApplication>
#include <QHeaderView>
#include <QPrintDialog>
#include <QPrinter>
#include <QTableView>
#include <QToolButton>

namespace korva::forms {

namespace {

// The wait cursor for the life of a scope.
class WaitCursor
{
public:
    // Qt stacks override cursors, so each set needs exactly one restore and nested scopes work.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time.
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace

TF_Consult_Form5::TF_Consult_Form5(QWidget *parent) : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_Consult_Form5"));
    setWindowTitle(QStringLiteral("F_Consult_Form5"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    B_Sair()->setToolTip(QStringLiteral("Fechar a janela"));

    Panel_ToolBar()->addDivider(QStringLiteral("ToolButton1"), 8);
    // The handler reads m_localiza through this at click time, after the assignment has been made.
    m_localiza = addToolButton(QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                               Glyph::Search, QStringLiteral("Localiza um registro"),
                               [this] { app::guard(m_localiza, [this] { B_LocalizaClick(); }); });
    m_detalhe =
        addToolButton(QStringLiteral("b_detalhe"), QStringLiteral("&Detalhes"), Glyph::Details,
                      QStringLiteral("Exibir detalhes do item selecionado"));
    m_imprime = addToolButton(QStringLiteral("b_imprime"), QStringLiteral("&Imprime"), Glyph::Print,
                              QStringLiteral("Imprimir os dados da consulta"));
    m_grafico = addToolButton(QStringLiteral("b_grafico"), QStringLiteral("&Gráfico"), Glyph::Chart,
                              QStringLiteral("Exibir o gráfico da consulta"));
    m_grafico->hide();
}

TF_Consult_Form5::~TF_Consult_Form5()
{
    // Members are destroyed before QObject deletes the form's children, so the printer would
    // otherwise go first.
    delete m_printDialog; // before the printer it points at
}

QPrintDialog *TF_Consult_Form5::PrintDialog1()
{
    if (!m_printDialog) {
        m_printer = std::make_unique<QPrinter>();
        m_printDialog = new QPrintDialog(m_printer.get(), this);
        m_printDialog->setObjectName(QStringLiteral("PrintDialog1"));
    }
    return m_printDialog;
}

bool TF_Consult_Form5::B_LocalizaClick()
{
    return FormFocus::leaveActiveControl(this);
}

void TF_Consult_Form5::CliqueTitulo(QTableView *grid, int column)
{
    // Being a local object, it restores the cursor during unwinding too, before the guard in
    // orderOnTitleClick() handles the error.
    WaitCursor wait;
    // The cast goes across from the Qt model to the separate ColumnOrdering interface; a null grid
    // or model gives null.
    if (auto *model = dynamic_cast<ColumnOrdering *>(grid ? grid->model() : nullptr))
        model->orderByColumn(column);
}

void TF_Consult_Form5::orderOnTitleClick(QTableView *grid)
{
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this, grid](int column) {
        app::guard(grid, [this, grid, column] { CliqueTitulo(grid, column); });
    });
}

} // namespace korva::forms

#include "moc_TF_Consult_Form5.cpp"
