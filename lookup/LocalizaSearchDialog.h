#pragma once

#include "lookup/FieldSearchDialog.h"

namespace korva::lookup {

// The lookup windows whose search button is B_Localiza "&Localizar" on the
// tool bar (hint "Localiza um registro"), enabled exactly while Word_Search
// is not empty. Operators in this order: "Iniciado", "Finalizado",
// "Contendo", "=", "<", "<=", ">", ">=", "<>". Keys: Enter in Word_Search
// searches then focuses the grid (PopupMenu2, item Localizar1; a silent
// abort of the search leaves the focus where it was); anywhere else Enter
// accepts, Esc cancels and F3 searches (PopupMenu1 serves the window too).
class LocalizaSearchDialog : public FieldSearchDialog
{
    Q_OBJECT
public:
    QToolButton *B_Localiza() const { return m_localiza; }
    QMenu *PopupMenu2() const { return m_popupMenu2; }
    QAction *Localizar1() const { return m_localizar1; }

    // The window's search (B_Localiza, F3, Enter in the search field).
    virtual void B_LocalizaClick() = 0;

protected:
    explicit LocalizaSearchDialog(QWidget *parent);

    void Pesquisar1Click() override;

private:
    QToolButton *m_localiza;
    QMenu *m_popupMenu2;
    QAction *m_localizar1;
};

} // namespace korva::lookup
