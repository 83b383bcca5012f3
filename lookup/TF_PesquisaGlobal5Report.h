#pragma once

#include "lookup/LocalizaSearchDialog.h"
#include "lookup/TParametrosPesquisa.h"

#include <QStringList>
#include <optional>

class QCheckBox;

namespace korva::lookup {

class ReportGridDelegate;

// The lookup window for report filters: searches like TF_PesquisaGlobal5
// (see LocalizaSearchDialog) over the caller's statement of
// parametrosPesquisa, and adds the marking of several rows (multi-select
// mode: the check box column of the "SEL" field, the buttons of
// pnlMultiplasSelecao), the active/inactive filter on a flag column
// (pnlAtivo with chkAtivos "Ativos" and chkInativos "Inativos") and red
// drawing of inactive rows. Marks are edits of the query's client-side
// cache: never written to the database, dropped by every search. The window
// opens already searched (active rows only when the flag is in use); a
// single qualifying row closes it at once with that row.
class TF_PesquisaGlobal5Report : public LocalizaSearchDialog
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5Report(QWidget *parent = nullptr);

    // Fill completely before every call of Open.
    TParametrosPesquisa parametrosPesquisa;

    // Shows the window for parametrosPesquisa. Returns, as texts, the value
    // of the ResultField-th data column: single mode, of the accepted row;
    // multi-select mode, of the only row when the result has one row (marked
    // or not), else of every marked row in row order (an empty list when
    // none is marked). Returns nothing on Cancel. Never throws: any failure
    // (invalid SQL, more columns than the grid has, a read error) resets the
    // parameters and returns what was built so far (nothing, mostly),
    // without a message.
    std::optional<QStringList> Open();

    // Puts parametrosPesquisa back to its defaults.
    void ReiniciaParametros();
    // Closes Query, wraps Sql as "SELECT T.*  FROM (", Sql, ") T ", the WHERE
    // and ORDER BY marker lines, and opens it. Throws db::DbError.
    void MontaConsultaBase();

    QTableView *cxGrid1() const { return grid(); }
    ReportGridDelegate *gridDelegate() const { return m_delegate; }
    QWidget *pnlAtivo() const { return m_pnlAtivo; }
    QCheckBox *chkAtivos() const { return m_chkAtivos; }
    QCheckBox *chkInativos() const { return m_chkInativos; }
    QWidget *pnlMultiplasSelecao() const { return m_pnlMultiplas; }
    QToolButton *b_SelecionarTodos() const { return m_selectAll; }
    QToolButton *b_DesmarcarTodos() const { return m_selectNone; }
    QToolButton *b_InverterSelecao() const { return m_invert; }

    // The search: the status check (a message when neither status box is
    // checked), the base query (every mark is lost), the search line, the
    // status line, then the single-match rule of TF_PesquisaGlobal5.
    void B_LocalizaClick() override;
    void chkAtivosClick();
    void chkInativosClick();
    // Mark every row, none, or invert the marks (multi-select mode; the
    // current row is kept).
    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();
    // Toggles the mark of row (a click in its check box cell).
    void toggleMark(int row);

    void done(int result) override;

protected:
    void FormShow() override;
    void DBGrid1DblClick() override;
    void QueryAfterOpen() override;

private:
    enum class Marking
    {
        All,
        None,
        Invert
    };
    void markRows(Marking marking);
    void setMark(int value);
    void bindFields();
    void applyColumnLayout();
    QStringList readResult();

    ReportGridDelegate *m_delegate;
    QWidget *m_pnlAtivo;
    QCheckBox *m_chkAtivos;
    QCheckBox *m_chkInativos;
    QWidget *m_pnlMultiplas;
    QToolButton *m_selectAll;
    QToolButton *m_selectNone;
    QToolButton *m_invert;
    bool m_multi = false;
    bool m_layoutReady = false;
    int m_entries = 0;   // n: field list entries before "SEL" leaves it
    int m_selField = -1; // index of the "SEL" field (multi-select mode)
};

} // namespace korva::lookup
