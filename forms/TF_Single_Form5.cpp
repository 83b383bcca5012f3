/*
 * Sets up a dialog window that can be left by button, Esc or context menu, all ending in the
 * virtual B_SairClick(). The menu action triggers Sair1Click(), which clicks the button instead of
 * closing the form itself, so a subclass has one method to override.
 */
#include "forms/TF_Single_Form5.h"

#include "forms/EnterKeyRule.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace korva::forms {

TF_Single_Form5::TF_Single_Form5(QWidget *parent)
    : TF_Global_Form5(parent), m_popupMenu(new QMenu(this)), m_enterRule(new EnterKeyRule(this))
{
    setObjectName(QStringLiteral("F_Single_Form5"));
    // This replaces all window flags; with CustomizeWindowHint only the listed title bar parts are
    // requested, and maximise is not among them.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);

    m_sair = addToolButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), Glyph::Exit,
                           QStringLiteral("Fechar a tela"), [this] { B_SairClick(); });

    m_popupMenu->setObjectName(QStringLiteral("PopupMenu3"));
    m_sair1 = m_popupMenu->addAction(QStringLiteral("&Sair"));
    m_sair1->setObjectName(QStringLiteral("Sair1"));
    m_sair1->setShortcut(QKeySequence(Qt::Key_Escape));
    m_sair1->setShortcutContext(Qt::WindowShortcut);
    addAction(m_sair1); // the form's shortcut, also while the menu is not shown
    connect(m_sair1, &QAction::triggered, this, &TF_Single_Form5::Sair1Click);

    setContextMenuPolicy(Qt::CustomContextMenu);
    // The signal gives a position relative to the form, whereas popup() expects screen
    // coordinates.
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_popupMenu->popup(mapToGlobal(at)); });
}

void TF_Single_Form5::B_SairClick()
{
    close();
}

void TF_Single_Form5::Sair1Click()
{
    // click() does nothing on a disabled button, so disabling B_Sair also disables Esc and the
    // menu item.
    m_sair->click();
}

} // namespace korva::forms

#include "moc_TF_Single_Form5.cpp"
