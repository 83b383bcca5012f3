/*
 * Builds and runs searches on one chosen column by rewriting the query's text. A descendant calls
 * openForSearch to run its base statement and fill the field list, then runAndRead to show the
 * window and collect the answer. While the window is up, runFieldSearch turns the panel's controls
 * into a new WHERE line, orderByTitle changes the ordering, and acceptSingleMatch decides whether
 * the result closes the window. They share the one Query inherited from LookupDialog, and opening
 * it also refreshes the grid.
 */
#include "lookup/FieldSearchDialog.h"

#include "app/Abort.h"
#include "app/StatementMarkers.h"
#include "db/Query.h"
#include "lookup/WaitCursor.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace korva::lookup {

FieldSearchDialog::FieldSearchDialog(const QStringList &operators, QWidget *parent)
    : LookupDialog(parent), m_panel(new QWidget(clientArea())),
      m_panelLayout(new QGridLayout(m_panel)), m_fields(new QComboBox(m_panel)),
      m_operators(new QComboBox(m_panel)), m_wordSearch(new QLineEdit(m_panel)),
      m_upper(new QRadioButton(QStringLiteral("&Maiúsculas"), m_panel)),
      m_lower(new QRadioButton(QStringLiteral("Mi&núsculas"), m_panel)),
      m_identical(new QRadioButton(QStringLiteral("&Idêntico"), m_panel))
{
    m_panel->setObjectName(QStringLiteral("Panel1"));
    m_fields->setObjectName(QStringLiteral("ComboBox1"));
    m_operators->setObjectName(QStringLiteral("ComboBox2"));
    m_wordSearch->setObjectName(QStringLiteral("Word_Search"));
    m_upper->setObjectName(QStringLiteral("RadioMaiuscula"));
    m_lower->setObjectName(QStringLiteral("RadioMinuscula"));
    m_identical->setObjectName(QStringLiteral("RadioIdentico"));
    m_operators->addItems(operators);
    m_fields->setMinimumWidth(140);
    m_upper->setChecked(true);
    auto *modes = new QButtonGroup(m_panel);
    modes->addButton(m_upper);
    modes->addButton(m_lower);
    modes->addButton(m_identical);

    m_panelLayout->setContentsMargins(0, 0, 0, 0);
    m_panelLayout->addWidget(m_fields, 0, 0);
    m_panelLayout->addWidget(m_operators, 0, 1);
    m_panelLayout->addWidget(m_wordSearch, 0, 2);
    m_panelLayout->setColumnStretch(2, 1);
    auto *modeRow = new QHBoxLayout;
    modeRow->addWidget(m_upper);
    modeRow->addWidget(m_lower);
    modeRow->addWidget(m_identical);
    modeRow->addStretch(1);
    m_panelLayout->addLayout(modeRow, 1, 0, 1, 3);
    // Index 0 puts the panel above the grid, which the base constructor has already added to this
    // layout.
    clientLayout()->insertWidget(0, m_panel);
}

CaseMode FieldSearchDialog::caseMode() const
{
    if (m_lower->isChecked())
        return CaseMode::Lower;
    if (m_identical->isChecked())
        return CaseMode::Identical;
    return CaseMode::Upper;
}

// The search text is left unused because it never enters the statement; runFieldSearch binds it as
// a parameter instead.
QString FieldSearchDialog::Predicado(const QString &operador, const QString &) const
{
    return SearchSql::comparison(operador);
}

void FieldSearchDialog::selectEntry(QComboBox *box, int oneBased)
{
    // With 5 entries, 3 selects index 2, while 0 or 6 gives -1, which leaves the box without a
    // selection.
    box->setCurrentIndex(oneBased >= 1 && oneBased <= box->count() ? oneBased - 1 : -1);
}

void FieldSearchDialog::fillFieldList(int defaultField)
{
    m_fields->clear();
    QStringList names;
    for (int i = 0; i < Query().fieldCount(); ++i)
        names.append(Query().field(i).name());
    m_fields->addItems(names);
    selectEntry(m_fields, defaultField);
}

bool FieldSearchDialog::openForSearch(const QStringList &lines, pgStyle style,
                                      QWidget *searchButton, int defaultField)
{
    Query().close();
    Query().setSql(lines);
    Query().open();
    const bool search = style == pgStyle::pgWordSearch;
    searchButton->setVisible(search);
    m_panel->setVisible(search);
    Pesquisar1()->setEnabled(search);
    // The field names come from the open query, so the list can be filled only after open().
    if (search)
        fillFieldList(defaultField);
    return search;
}

QVariant FieldSearchDialog::runAndRead(int resultField)
{
    QVariant result;
    // The value must be read before the close below, since currentValue returns an invalid
    // QVariant for a closed query. Field 1 is index 0.
    if (runModal())
        result = currentValue(resultField - 1);
    Query().close();
    return result;
}

void FieldSearchDialog::selectOperator(int defaultOperator)
{
    selectEntry(m_operators, defaultOperator);
}

void FieldSearchDialog::runFieldSearch()
{
    const WaitCursor wait;
    // The mode is read once and used for both the text and the column expression, so both sides of
    // the comparison get the same case treatment.
    const CaseMode mode = caseMode();
    const QString operador = m_operators->currentText();
    const QString value = SearchSql::convertCase(m_wordSearch->text(), mode);
    const QString searchLine = QStringLiteral("WHERE ") +
                               SearchSql::columnExpression(m_fields->currentText(), mode) +
                               QLatin1Char(' ') + Predicado(operador, value);
    Query().setSql(app::withSearchCondition(Query().sql(), searchLine));
    // An unknown operator gives an empty comparison without a parameter, hence the null check.
    if (db::Param *param = Query().findParam(SearchSql::ValueParam))
        param->setString(SearchSql::boundValue(operador, value));
    Query().open();
}

void FieldSearchDialog::orderByTitle(int column)
{
    if (!Query().isOpen() || column < 0 || column >= Query().fieldCount())
        return;
    const WaitCursor wait;
    const QString fieldName = Query().field(column).name();
    Query().setSql(app::withOrderByField(Query().sql(), fieldName));
    Query().open();
}

void FieldSearchDialog::acceptSingleMatch()
{
    if (Query().isEmpty())
        return;
    // Tells one row from several without counting: from the first row, next() reaches eof when
    // there is just one, and lands on the second otherwise. In that case silentAbort throws, so
    // the accept below is not reached.
    Query().first();
    Query().next();
    if (!Query().eof()) {
        Query().first();
        app::silentAbort();
    }
    // next() has moved past the single row; it must be current again for runAndRead to read it.
    Query().first();
    B_OKClick();
}

} // namespace korva::lookup

#include "moc_FieldSearchDialog.cpp"
