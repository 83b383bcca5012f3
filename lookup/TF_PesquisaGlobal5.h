#pragma once

#include "lookup/LocalizaSearchDialog.h"
#include "lookup/pgStyle.h"

namespace korva::lookup {

// The lookup window of the report form's search buttons (see
// LocalizaSearchDialog for the panel and keys). A search that finds one row
// accepts it at once; two or more leave the first row current and end
// quietly (silent abort); none leaves the window open and empty. A field
// named ROWID (any case) is neither offered for search nor shown, but
// counts for resultField and defaultField. A title click sorts ascending.
// One instance serves every call; the search text, case mode and
// B_Localiza's state survive between calls.
class TF_PesquisaGlobal5 : public LocalizaSearchDialog
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget *parent = nullptr);

    // Shows the rows of sql (a select statement without terminating
    // semicolon, wrapped as a sub-query) modally; orderField, when not
    // blank, orders them first by that column (trimmed, in double quotes).
    // defaultField / defaultOperator: 1-based entries preselected in
    // ComboBox1 / ComboBox2 (none when outside the list). Returns the value
    // of the 1-based field resultField of the accepted row, or an invalid
    // QVariant (Null) on Cancel. Throws db::DbError, before the window is
    // shown, when sql cannot be opened.
    QVariant Open(const QString &sql, int resultField, int defaultField, int defaultOperator,
                  pgStyle style, const QString &orderField = {});

    // 1 after an open in pgWordSearch style, 0 after one in pgSingle style.
    int tag() const { return m_tag; }

    // The search, then the single-match rule.
    void B_LocalizaClick() override;

protected:
    void FormShow() override;
    void DBGrid1TitleClick(int column) override;
    void QueryAfterOpen() override;

private:
    int m_tag = 0;
};

} // namespace korva::lookup
