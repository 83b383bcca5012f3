#pragma once

#include "lookup/LookupDialog.h"
#include "lookup/OrdenaGridPorColuna.h"

#include <QVector>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace korva::lookup {

// Lookup window over a statement the caller writes into Query itself. With
// WordSearch on, the search panel Panel1 ("Modo de Pesquisa:", RadioButton1
// "Conteúdo" (checked at creation), RadioButton2 "Iniciado por",
// RadioButton3 "Finalizado por", Word_Search, B_Pesquisa "&Pesquisar")
// binds the parameter "WordSearch" of the caller's statement, which should
// compare an upper-cased column with it. Keys: Enter in the panel searches
// then focuses the grid (PopupMenu2, item Pesquisar2); in the grid Enter
// accepts, Esc cancels, F3 searches; a title click sorts, alternating
// ascending and descending (OrdenaGridPorColuna). The search text is
// cleared at every show; the match mode survives between calls.
class TF_PesquisaGlobal : public LookupDialog
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget *parent = nullptr);

    // 1-based field whose value Open returns.
    int ResultField() const { return m_resultField; }
    void setResultField(int field) { m_resultField = field; }
    // Whether the search panel is shown and "WordSearch" is bound.
    bool WordSearch() const { return m_wordSearch; }
    void setWordSearch(bool on) { m_wordSearch = on; }

    // Shows Query's rows modally (the caller has written its SQL and bound
    // its own parameters). On OK returns field ResultField of the current
    // row and keeps every field of that row for GetResults; on Cancel returns
    // an invalid QVariant (Null) and keeps the previous row. The query is
    // closed when Open returns. A failure to open the query or to bind
    // "WordSearch" is shown by the exception dialog with the window open.
    QVariant Open();

    // Field index (1-based) of the last accepted row; invalid outside 1 to
    // the number of fields.
    QVariant GetResults(int index) const;

    QWidget *Panel1() const { return m_panel; }
    QLineEdit *Word_Search() const { return m_text; }
    QRadioButton *RadioButton1() const { return m_contains; }
    QRadioButton *RadioButton2() const { return m_starts; }
    QRadioButton *RadioButton3() const { return m_ends; }
    QPushButton *B_Pesquisa() const { return m_pesquisa; }
    QMenu *PopupMenu2() const { return m_popupMenu2; }
    QAction *Pesquisar2() const { return m_pesquisar2; }

    // The search: binds "WordSearch" to the text (upper case a to z,
    // trimmed, framed by "%" by match mode) and reopens Query. Throws db::DbError.
    void B_PesquisaClick();

protected:
    void FormShow() override;
    void Pesquisar1Click() override;
    void DBGrid1TitleClick(int column) override;

private:
    void bindSearchText(const QString &text);

    int m_resultField = 1;
    bool m_wordSearch = false;
    QVector<QVariant> m_results;
    QWidget *m_panel;
    QLineEdit *m_text;
    QRadioButton *m_contains;
    QRadioButton *m_starts;
    QRadioButton *m_ends;
    QPushButton *m_pesquisa;
    QMenu *m_popupMenu2;
    QAction *m_pesquisar2;
};

} // namespace korva::lookup
