/*
 * Runs a field search window that keeps a ROWID column out of sight while the caller can still
 * return it. Open removes its entry from the search list, and QueryAfterOpen hides its grid
 * column.
 */
#include "lookup/TF_PesquisaGlobal5.h"

#include "db/Query.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

namespace korva::lookup {

namespace {

bool isRowId(const QString &name)
{
    return name.toUpper() == QLatin1String("ROWID");
}

} // namespace

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget *parent) : LocalizaSearchDialog(parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal5"));
}

QVariant TF_PesquisaGlobal5::Open(const QString &sql, int resultField, int defaultField,
                                  int defaultOperator, pgStyle style, const QString &orderField)
{
    if (openForSearch(SearchSql::wrap(sql, orderField), style, B_Localiza(), defaultField)) {
        // The selection was made on the full list; the ROWID entry goes after.
        for (int i = ComboBox1()->count() - 1; i >= 0; --i) {
            // With fields ROWID, CODE, NAME, a defaultField of 2 has selected CODE; removing entry
            // 0 keeps CODE selected, now at index 0.
            if (isRowId(ComboBox1()->itemText(i))) {
                const bool selected = ComboBox1()->currentIndex() == i;
                ComboBox1()->removeItem(i);
                // The combo box would otherwise move on to a neighbouring entry the caller did not
                // ask for.
                if (selected)
                    ComboBox1()->setCurrentIndex(-1);
                break;
            }
        }
        selectOperator(defaultOperator);
        // Set before runAndRead, because FormShow reads it to choose the focus.
        m_tag = 1;
    } else {
        m_tag = 0;
    }
    return runAndRead(resultField);
}

void TF_PesquisaGlobal5::B_LocalizaClick()
{
    runFieldSearch();
    acceptSingleMatch();
}

void TF_PesquisaGlobal5::FormShow()
{
    if (m_tag == 1) {
        Word_Search()->setFocus();
        Word_Search()->selectAll();
    } else {
        grid()->setFocus();
    }
}

void TF_PesquisaGlobal5::DBGrid1TitleClick(int column)
{
    orderByTitle(column);
}

void TF_PesquisaGlobal5::QueryAfterOpen()
{
    // Sets every column, not just ROWID, so one hidden for an earlier statement is shown again.
    for (int i = 0; i < Query().fieldCount(); ++i)
        grid()->setColumnHidden(i, isRowId(Query().field(i).name()));
}

} // namespace korva::lookup

#include "moc_TF_PesquisaGlobal5.cpp"
