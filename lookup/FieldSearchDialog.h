#pragma once

#include "lookup/LookupDialog.h"
#include "lookup/SearchSql.h"
#include "lookup/pgStyle.h"

class QComboBox;
class QGridLayout;
class QLineEdit;
class QRadioButton;

namespace korva::lookup {

// A lookup window that searches one chosen column: the search panel Panel1
// with the field list ComboBox1, the operator list ComboBox2 (order given
// by the descendant), the search text Word_Search and the case modes
// RadioMaiuscula "&Maiúsculas" (checked at creation), RadioMinuscula
// "Mi&núsculas" and RadioIdentico "&Idêntico". A search rewrites only the
// lines from the WHERE marker of Query's text on; the search value always
// travels as a bound parameter. Text, case mode and lists survive between
// calls (the instance is reused).
class FieldSearchDialog : public LookupDialog
{
    Q_OBJECT
public:
    QWidget *Panel1() const { return m_panel; }
    QComboBox *ComboBox1() const { return m_fields; }
    QComboBox *ComboBox2() const { return m_operators; }
    QLineEdit *Word_Search() const { return m_wordSearch; }
    QRadioButton *RadioMaiuscula() const { return m_upper; }
    QRadioButton *RadioMinuscula() const { return m_lower; }
    QRadioButton *RadioIdentico() const { return m_identical; }

    // The checked case mode.
    CaseMode caseMode() const;

    // The comparison of the search line for an operator entry: "LIKE" for
    // "Contendo", "Iniciado" and "Finalizado", the operator itself for "=",
    // "<", "<=", ">", ">=", "<>", followed by the search parameter; the value
    // bound to it is SearchSql::boundValue(operador, valor). Empty for an
    // unknown entry.
    QString Predicado(const QString &operador, const QString &valor) const;

protected:
    FieldSearchDialog(const QStringList &operators, QWidget *parent);

    QGridLayout *panelLayout() const { return m_panelLayout; }

    // The first part of an Open: closes Query, gives it lines and opens it
    // (throws db::DbError before anything is shown); with pgWordSearch shows
    // searchButton and Panel1, enables Pesquisar1 and fills ComboBox1
    // (fillFieldList); otherwise hides both and disables Pesquisar1.
    // Returns whether the search panel is on.
    bool openForSearch(const QStringList &lines, pgStyle style, QWidget *searchButton,
                       int defaultField);
    // The last part: runs the window modally and returns field resultField
    // (1-based) of the accepted row, or an invalid QVariant (Null) on
    // Cancel; Query is closed on return.
    QVariant runAndRead(int resultField);

    // Fills ComboBox1 with Query's field names and selects the 1-based entry
    // defaultField (none when outside the list); selects the 1-based entry
    // defaultOperator of ComboBox2 likewise.
    void fillFieldList(int defaultField);
    void selectOperator(int defaultOperator);
    static void selectEntry(QComboBox *box, int oneBased);

    // The search proper: with the wait cursor shown, replaces the search
    // line behind the WHERE marker by one built from the chosen field,
    // operator, case mode and text, binds the value and opens Query.
    // Throws db::DbError when the query cannot be opened (it stays closed).
    void runFieldSearch();

    // Orders Query by the clicked column's field, ascending, keeping the
    // search line, and reopens it (wait cursor meanwhile). Throws db::DbError.
    void orderByTitle(int column);

    // After a search: two or more rows make the first row current and end
    // the handler with the silent abort; exactly one row is accepted as with
    // B_OK; none leaves the window open.
    void acceptSingleMatch();

private:
    QWidget *m_panel;
    QGridLayout *m_panelLayout;
    QComboBox *m_fields;
    QComboBox *m_operators;
    QLineEdit *m_wordSearch;
    QRadioButton *m_upper;
    QRadioButton *m_lower;
    QRadioButton *m_identical;
};

} // namespace korva::lookup
