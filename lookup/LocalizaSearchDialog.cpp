/*
 * Adds a search button and an Enter shortcut in the text field to the field search. Button, menu
 * items and F3 all lead to B_LocalizaClick, which a descendant implements. The key bindings rely
 * on KeyMenus asking the focused control's menus before those of the window.
 */
#include "lookup/LocalizaSearchDialog.h"

#include "app/Guard.h"

#include "lookup/KeyMenus.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QToolButton>

namespace korva::lookup {

// selectOperator picks entries by 1-based position, so the order matters: 1 is "Iniciado", 4 is
// "=".
LocalizaSearchDialog::LocalizaSearchDialog(QWidget *parent)
    : FieldSearchDialog({QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
                         QStringLiteral("Contendo"), QStringLiteral("="), QStringLiteral("<"),
                         QStringLiteral("<="), QStringLiteral(">"), QStringLiteral(">="),
                         QStringLiteral("<>")},
                        parent),
      m_popupMenu2(new QMenu(this))
{
    m_localiza = addToolButton(QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                               forms::Glyph::Search, QStringLiteral("Localiza um registro"),
                               [this] { app::guard(this, [this] { B_LocalizaClick(); }); });
    // textChanged fires only on a change, so the state for the initially empty field is set by
    // hand.
    m_localiza->setEnabled(false);
    connect(Word_Search(), &QLineEdit::textChanged, this,
            [this](const QString &text) { m_localiza->setEnabled(!text.isEmpty()); });
    // Replacing within the text keeps the tab and key name that addItem appended.
    Pesquisar1()->setText(
        Pesquisar1()->text().replace(QStringLiteral("&Pesquisar"), QStringLiteral("&Localizar")));

    m_popupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    m_localizar1 = KeyMenus::addItem(m_popupMenu2, QStringLiteral("Localizar1"),
                                     QStringLiteral("Localizar"), Qt::Key_Return);
    connect(m_localizar1, &QAction::triggered, this, [this] {
        app::guard(this, [this] {
            B_LocalizaClick();
            grid()->setFocus();
        });
    });
    // Enter in the text field meets Localizar1 before the climb reaches OK1, so it searches
    // instead of accepting. Esc and F3 have no item here and go on to PopupMenu1.
    keyMenus()->attach(Word_Search(), m_popupMenu2);
    keyMenus()->attach(this, PopupMenu1());
}

void LocalizaSearchDialog::Pesquisar1Click()
{
    B_LocalizaClick();
}

} // namespace korva::lookup

#include "moc_LocalizaSearchDialog.cpp"
