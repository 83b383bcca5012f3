#pragma once

#include "forms/TF_Global_Form5.h"

class QAction;
class QMenu;

namespace korva::forms {

class EnterKeyRule;

// The single-record form: the "&Sair" button (B_Sair, hint "Fechar a
// tela"), Esc bound to it through the context menu PopupMenu3 (item Sair1),
// and the Enter rule (see EnterKeyRule). Sizeable, with minimise.
class TF_Single_Form5 : public TF_Global_Form5
{
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget *parent = nullptr);

    QToolButton *B_Sair() const { return m_sair; }
    QMenu *PopupMenu3() const { return m_popupMenu; }
    QAction *Sair1() const { return m_sair1; }

public slots:
    // Closes the form.
    virtual void B_SairClick();
    // Clicks B_Sair, so Esc does exactly what the button does.
    void Sair1Click();

private:
    QToolButton *m_sair;
    QMenu *m_popupMenu;
    QAction *m_sair1;
    EnterKeyRule *m_enterRule;
};

} // namespace korva::forms
