/*
 * Runs a modal search window over a statement the caller has put into Query. Open shows the
 * window, FormShow prepares the panel and opens the query, and each later search binds the
 * parameter again and reopens the query. Searching changes the parameter, not the statement's
 * text. The accepted row is copied into m_results because Query is closed before Open returns.
 */
#include "lookup/TF_PesquisaGlobal.h"

#include "app/Guard.h"

#include "db/Query.h"
#include "lookup/KeyMenus.h"
#include "lookup/SearchSql.h"
#include "lookup/WaitCursor.h"

#include <QAction>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace korva::lookup {

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget *parent)
    : LookupDialog(parent), m_panel(new QWidget(clientArea())),
      m_text(new QLineEdit(QStringLiteral("%"), m_panel)),
      m_contains(new QRadioButton(QStringLiteral("Conteúdo"), m_panel)),
      m_starts(new QRadioButton(QStringLiteral("Iniciado por"), m_panel)),
      m_ends(new QRadioButton(QStringLiteral("Finalizado por"), m_panel)),
      m_pesquisa(new QPushButton(QStringLiteral("&Pesquisar"), m_panel)),
      m_popupMenu2(new QMenu(this))
{
    setObjectName(QStringLiteral("F_PesquisaGlobal"));
    m_panel->setObjectName(QStringLiteral("Panel1"));
    m_text->setObjectName(QStringLiteral("Word_Search"));
    m_contains->setObjectName(QStringLiteral("RadioButton1"));
    m_starts->setObjectName(QStringLiteral("RadioButton2"));
    m_ends->setObjectName(QStringLiteral("RadioButton3"));
    m_pesquisa->setObjectName(QStringLiteral("B_Pesquisa"));
    // A push button in a dialog is auto-default otherwise, and Enter could press it besides
    // triggering Pesquisar2.
    m_pesquisa->setAutoDefault(false);
    m_contains->setToolTip(
        QStringLiteral("Considera o conteúdo do campo para executar a pesquisa"));
    m_starts->setToolTip(QStringLiteral("Considera o início do campo para executar a pesquisa"));
    m_ends->setToolTip(QStringLiteral("Considera o final do campo para executar a pesquisa"));
    m_contains->setChecked(true);
    auto *modes = new QButtonGroup(m_panel);
    modes->addButton(m_contains);
    modes->addButton(m_starts);
    modes->addButton(m_ends);

    auto *row = new QHBoxLayout(m_panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("Modo de Pesquisa:"), m_panel));
    row->addWidget(m_contains);
    row->addWidget(m_starts);
    row->addWidget(m_ends);
    row->addWidget(m_text, 1);
    row->addWidget(m_pesquisa);
    clientLayout()->insertWidget(0, m_panel);
    connect(m_pesquisa, &QPushButton::clicked, this,
            [this] { app::guard(this, [this] { B_PesquisaClick(); }); });

    m_popupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    m_pesquisar2 = KeyMenus::addItem(m_popupMenu2, QStringLiteral("Pesquisar2"),
                                     QStringLiteral("&Localizar"), Qt::Key_Return);
    // Runs the button's search, then moves the focus so that the next Enter accepts a row. If the
    // search throws, the focus stays in the panel.
    connect(m_pesquisar2, &QAction::triggered, this, [this] {
        app::guard(this, [this] {
            B_PesquisaClick();
            grid()->setFocus();
        });
    });
    keyMenus()->attach(m_panel, m_popupMenu2);
}

QVariant TF_PesquisaGlobal::Open()
{
    QVariant result;
    // OK can arrive with the query closed, because the window stays open after a failed search;
    // there is no row to read then.
    if (runModal() && Query().isOpen()) {
        const int count = Query().fieldCount();
        m_results.resize(count);
        for (int i = 0; i < count; ++i)
            m_results[i] = currentValue(i);
        // Public field numbers start at 1 and currentValue's at 0, so ResultField 1 reads
        // currentValue(0).
        result = currentValue(m_resultField - 1);
    }
    Query().close();
    return result;
}

QVariant TF_PesquisaGlobal::GetResults(int index) const
{
    // Before the first accepted row m_results is empty, so this turns away every index.
    if (index < 1 || index > m_results.size())
        return {};
    return m_results.at(index - 1);
}

void TF_PesquisaGlobal::B_PesquisaClick()
{
    // The parameter is bound before the query is reopened, so the new rows follow the new pattern.
    bindSearchText(m_text->text());
    const WaitCursor wait;
    Query().close();
    Query().open();
}

void TF_PesquisaGlobal::FormShow()
{
    Pesquisar1()->setEnabled(m_wordSearch);
    m_text->clear();
    if (m_wordSearch) {
        m_panel->setVisible(true);
        m_text->setFocus();
        // Empty text gives "%%" or "%", which under LIKE matches every value that is not null, so
        // the window starts with an unfiltered list.
        bindSearchText(QString());
    } else {
        // WordSearch is left alone here: without the panel, the caller's statement need not have
        // that parameter.
        m_panel->setVisible(false);
        grid()->setFocus();
    }
    Query().close();
    Query().open();
}

void TF_PesquisaGlobal::Pesquisar1Click()
{
    B_PesquisaClick();
}

void TF_PesquisaGlobal::DBGrid1TitleClick(int column)
{
    OrdenaGridPorColuna(grid(), column);
}

void TF_PesquisaGlobal::bindSearchText(const QString &text)
{
    // Typed " ana " becomes "ANA", then "%ANA%", "ANA%" or "%ANA" by the checked button. A "%"
    // typed by the user stays in the pattern.
    const QString value = SearchSql::convertCase(text, CaseMode::Upper).trimmed();
    const QString percent = QStringLiteral("%");
    QString pattern = percent + value + percent;
    if (m_starts->isChecked())
        pattern = value + percent;
    else if (m_ends->isChecked())
        pattern = percent + value;
    Query().param(QStringLiteral("WordSearch")).setString(pattern);
}

} // namespace korva::lookup

#include "moc_TF_PesquisaGlobal.cpp"
