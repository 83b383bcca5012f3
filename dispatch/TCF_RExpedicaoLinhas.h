#pragma once

#include "forms/TF_Single_Form5.h"

class QTableView;

namespace korva::db {
class Query;
}
namespace korva::forms {
class QueryTableModel;
}

namespace korva::dispatch {

// The designed product-line picker "Linhas de Produtos" (324 px high): the
// tool bar buttons "Selecionar &Tudo" (SpeedButton1) and "&Ok"
// (SpeedButton2) after "&Sair", and the grid DBGrid1 over Q_Linhas (every
// product line by description; columns "Código", "Descrição", "Sigla"),
// where several rows can be marked. No behaviour of its own.
class TCF_RExpedicaoLinhas : public forms::TF_Single_Form5
{
    Q_OBJECT
public:
    explicit TCF_RExpedicaoLinhas(QWidget *parent = nullptr);
    ~TCF_RExpedicaoLinhas() override;

    QToolButton *SpeedButton1() const { return m_selectAll; }
    QToolButton *SpeedButton2() const { return m_ok; }
    QTableView *DBGrid1() const { return m_grid; }
    db::Query &Q_Linhas() const { return *m_qLinhas; }
    forms::QueryTableModel *DS_Linhas() const { return m_dsLinhas; }

private:
    void titleColumns();

    QToolButton *m_selectAll;
    QToolButton *m_ok;
    db::Query *m_qLinhas;
    forms::QueryTableModel *m_dsLinhas;
    QTableView *m_grid;
};

} // namespace korva::dispatch
