#pragma once

#include "lookup/FieldSearchDialog.h"
#include "lookup/pgStyle.h"

class QPushButton;

namespace korva::lookup {

// Lookup window over a caller's statement, searched by a chosen column.
// Operators in this order: "Contendo", "Iniciado", "Finalizado", "=", "<",
// "<=", ">", ">=", "<>". The search button B_Pesquisa "&Pesquisar" sits in
// Panel1; Enter anywhere in the panel searches and then focuses the grid
// (PopupMenu2, item Localizar1), F3 searches and Esc cancels anywhere, Enter
// in the grid accepts, a title click sorts ascending. One instance serves
// every call; the search text and case mode survive between calls.
class TF_PesquisaGlobal2 : public FieldSearchDialog
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget *parent = nullptr);

    // Shows the rows of sql (a select statement without terminating
    // semicolon, wrapped as a sub-query) modally and returns the value of the
    // 1-based field resultField of the row accepted, or an invalid QVariant
    // (Null) on Cancel. defaultField / defaultOperator: 1-based entries
    // preselected in ComboBox1 / ComboBox2. Throws db::DbError, before the
    // window is shown, when sql cannot be opened.
    QVariant Open(const QString &sql, int resultField, int defaultField, int defaultOperator,
                  pgStyle style);

    QPushButton *B_Pesquisa() const { return m_pesquisa; }
    QMenu *PopupMenu2() const { return m_popupMenu2; }
    QAction *Localizar1() const { return m_localizar1; }

    // The search (the button, F3).
    void B_PesquisaClick();

protected:
    void FormShow() override;
    void Pesquisar1Click() override;
    void DBGrid1TitleClick(int column) override;

private:
    QPushButton *m_pesquisa;
    QMenu *m_popupMenu2;
    QAction *m_localizar1;
};

} // namespace korva::lookup
