/*
 * Adds a search button, an Enter key item and nine operators to the field search window. Open
 * wraps the caller's statement, opens it, and only then runs the window and reads the accepted
 * row. The button, Enter in the panel and F3 all end in B_PesquisaClick, which leaves the work to
 * the base class.
 */
#include "lookup/TF_PesquisaGlobal2.h"

#include "app/Guard.h"

#include "db/Query.h"
#include "lookup/KeyMenus.h"

#include <QAction>
#include <QGridLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

namespace korva::lookup {

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget *parent)
    : FieldSearchDialog({QStringLiteral("Contendo"), QStringLiteral("Iniciado"),
                         QStringLiteral("Finalizado"), QStringLiteral("="), QStringLiteral("<"),
                         QStringLiteral("<="), QStringLiteral(">"), QStringLiteral(">="),
                         QStringLiteral("<>")},
                        parent),
      m_pesquisa(new QPushButton(QStringLiteral("&Pesquisar"), Panel1())),
      m_popupMenu2(new QMenu(this))
{
    setObjectName(QStringLiteral("F_PesquisaGlobal2"));
    m_pesquisa->setObjectName(QStringLiteral("B_Pesquisa"));
    m_pesquisa->setAutoDefault(false);
    panelLayout()->addWidget(m_pesquisa, 0, 3);
    connect(m_pesquisa, &QPushButton::clicked, this,
            [this] { app::guard(this, [this] { B_PesquisaClick(); }); });

    m_popupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    m_localizar1 = KeyMenus::addItem(m_popupMenu2, QStringLiteral("Localizar1"),
                                     QStringLiteral("&Localizar"), Qt::Key_Return);
    // The focus moves only after a search that did not throw, so a failed one leaves the user at
    // the search text.
    connect(m_localizar1, &QAction::triggered, this, [this] {
        app::guard(this, [this] {
            B_PesquisaClick();
            grid()->setFocus();
        });
    });
    keyMenus()->attach(Panel1(), m_popupMenu2);
    // Attached to the whole window, not only the grid, so that its keys work from the panel too.
    keyMenus()->attach(this, PopupMenu1());
}

QVariant TF_PesquisaGlobal2::Open(const QString &sql, int resultField, int defaultField,
                                  int defaultOperator, pgStyle style)
{
    // The default operator is selected only when openForSearch reports a search; otherwise
    // defaultOperator has no effect.
    if (openForSearch(SearchSql::wrap(sql), style, m_pesquisa, defaultField))
        selectOperator(defaultOperator);
    return runAndRead(resultField);
}

void TF_PesquisaGlobal2::B_PesquisaClick()
{
    runFieldSearch();
}

void TF_PesquisaGlobal2::FormShow()
{
    // The search box can be hidden or disabled by the chosen style; the focus is then left where
    // it is.
    if (Word_Search()->isVisible() && Word_Search()->isEnabled())
        Word_Search()->setFocus();
}

void TF_PesquisaGlobal2::Pesquisar1Click()
{
    B_PesquisaClick();
}

void TF_PesquisaGlobal2::DBGrid1TitleClick(int column)
{
    orderByTitle(column);
}

} // namespace korva::lookup

#include "moc_TF_PesquisaGlobal2.cpp"
