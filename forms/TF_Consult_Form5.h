#pragma once

#include "forms/TF_Single_Form5.h"

#include <memory>

class QPrintDialog;
class QPrinter;
class QTableView;

namespace korva::forms {

// The consultation form: after B_Sair (hint "Fechar a janela") a divider
// (ToolButton1), "&Localizar" (B_Localiza), "&Detalhes" (b_detalhe),
// "&Imprime" (b_imprime) and the hidden "&Gráfico" (b_grafico). Descendants
// connect b_detalhe, b_imprime and b_grafico, hide what they do not use and
// may relabel B_Localiza. Minimise and maximise.
class TF_Consult_Form5 : public TF_Single_Form5
{
    Q_OBJECT
public:
    explicit TF_Consult_Form5(QWidget *parent = nullptr);
    ~TF_Consult_Form5() override;

    QToolButton *B_Localiza() const { return m_localiza; }
    QToolButton *b_detalhe() const { return m_detalhe; }
    QToolButton *b_imprime() const { return m_imprime; }
    QToolButton *b_grafico() const { return m_grafico; }
    // The print dialog (default options), created on first use; owned by the form.
    QPrintDialog *PrintDialog1();

    // Orders the rows behind grid by the clicked column, with the wait cursor
    // shown meanwhile. For a QueryTableModel: rewrites the query's ordering
    // lines (see app::withOrderByField()) and reopens it; the query keeps the new
    // lines when reopening fails, and korva::db::DbError propagates. Other
    // models are left alone unless they implement ColumnOrdering.
    void CliqueTitulo(QTableView *grid, int column);
    // Connects grid's column titles to CliqueTitulo, run under the module's
    // exception handling (a failure reaches the exception dialog with the
    // cursor restored).
    void orderOnTitleClick(QTableView *grid);

protected:
    // Clears the active control so its exit handling runs first; returns
    // false when that handling kept the focus (the search must not go on).
    // Descendants call it first and then search. The button runs it under
    // the module's exception handling.
    virtual bool B_LocalizaClick();

private:
    QToolButton *m_localiza;
    QToolButton *m_detalhe;
    QToolButton *m_imprime;
    QToolButton *m_grafico;
    std::unique_ptr<QPrinter> m_printer;
    QPrintDialog *m_printDialog = nullptr;
};

} // namespace korva::forms
