/*
 * Builds the dispatch report's window in code: a grid of filter rows, the print options and report
 * choices below it, and a framed panel at the bottom. The constructor creates the three areas from
 * top to bottom, and each create method stores its controls in the members that the accessors hand
 * out. Small factory helpers give the controls their object names and common sizes, and row()
 * packs the value controls of a filter into one grid cell. orderTabs() runs after the areas are
 * complete, because it links controls from all of them. The controls belong to their Qt parents,
 * so the members are plain pointers that are not deleted here.
 */
#include "dispatch/TCF_RExpedicao.h"

#include "forms/Glyphs.h"
#include "forms/RadioGroup.h"
#include "forms/TNumEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva::dispatch {

namespace {

constexpr int kCodeWidth = 100;     // px: code edits, line list and date edits
constexpr int kDateTimeWidth = 172; // px: the two movement edits
constexpr int kButtonSize = 22;     // px: search buttons
constexpr int kRowHeight = 22;      // px: height of every value control
constexpr int kChoiceWidth = 230;   // px: the report-type and break groups

// Hands the widget back with its own type, so a control can be created, named and assigned to its
// member in one expression.
template <typename Widget> Widget *named(Widget *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

QCheckBox *checkBox(QWidget *parent, const QString &name, const QString &caption)
{
    return named(new QCheckBox(caption, parent), name);
}

forms::TNumEdit *codeEdit(QWidget *parent, const QString &name)
{
    auto *edit = named(new forms::TNumEdit(parent), name);
    // A code is an identifier, not an amount: 12345 is shown without decimals or a thousands
    // separator. The edit starts at 0.
    edit->setDecimals(0);
    edit->setShowSeparator(false);
    edit->setValue(0);
    edit->setFixedSize(kCodeWidth, kRowHeight);
    return edit;
}

QLineEdit *textEdit(QWidget *parent, const QString &name, int width)
{
    auto *edit = named(new QLineEdit(parent), name);
    edit->setFixedSize(width, kRowHeight);
    return edit;
}

// A search button: magnifier, no focus of its own (the tab order runs over
// check boxes and values), hint as tool tip unless tooltip is false.
QToolButton *searchButton(QWidget *parent, const QString &name, const QString &hint,
                          bool tooltip = true)
{
    auto *button = named(new QToolButton(parent), name);
    button->setIcon(forms::Glyphs::icon(forms::Glyph::Search));
    button->setFixedSize(kButtonSize, kButtonSize);
    button->setFocusPolicy(Qt::NoFocus);
    // The hint stays readable as a property even where no tool tip is set, as with B_Linhas.
    button->setProperty("hint", hint);
    if (tooltip)
        button->setToolTip(hint);
    return button;
}

// Navy, bold, empty at start; never widens the window.
QLabel *descriptionLabel(QWidget *parent, const QString &name)
{
    auto *label = named(new QLabel(parent), name);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 128));
    label->setPalette(palette);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    // Ignored takes the text's width out of the layout calculation, so a long name is cut off
    // instead of pushing the row wider. The label gets its space from the stretch factor in row().
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    label->setMinimumWidth(0);
    return label;
}

// Serves QDateEdit and QDateTimeEdit alike; the caller picks the type, and the format decides
// which parts are shown and can be edited.
template <typename Edit>
Edit *dateEdit(QWidget *parent, const QString &name, const QString &format, int width)
{
    auto *edit = named(new Edit(parent), name);
    edit->setDisplayFormat(format);
    edit->setCalendarPopup(true);
    edit->setFixedSize(width, kRowHeight);
    return edit;
}

QLabel *smallA(QWidget *parent)
{
    auto *label = new QLabel(QStringLiteral("a"), parent);
    label->setAlignment(Qt::AlignCenter);
    // Has the width of a search button, a measure the box number edit in createFilters() counts on
    // to line up with the date ranges.
    label->setFixedWidth(kButtonSize);
    return label;
}

// The value controls of one row, left to right, then the stretch.
QWidget *row(QWidget *parent, std::initializer_list<QWidget *> widgets,
             QLabel *description = nullptr)
{
    auto *holder = new QWidget(parent);
    auto *line = new QHBoxLayout(holder);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    for (QWidget *widget : widgets) {
        // The controls were created as children of the whole area; from here on the holder owns
        // them and their positions are relative to it.
        widget->setParent(holder);
        line->addWidget(widget);
    }
    if (description) {
        description->setParent(holder);
        line->addSpacing(4);
        // The description takes the rest of the row. Without one, the stretch in the other branch
        // takes it, which keeps the fixed-size controls packed to the left.
        line->addWidget(description, 1);
    } else {
        line->addStretch(1);
    }
    // 24 px, the height add() gives the check box in the same grid row, so both cells line up.
    holder->setFixedHeight(kRowHeight + 2);
    return holder;
}

} // namespace

TCF_RExpedicao::TCF_RExpedicao(QWidget *parent) : forms::TF_Print_Form5(parent)
{
    setObjectName(QStringLiteral("CF_RExpedicao"));
    setWindowTitle(QStringLiteral("Relatório de Expedição"));

    QWidget *area = clientArea();
    auto *column = new QVBoxLayout(area);
    column->setContentsMargins(0, 6, 0, 0);
    column->setSpacing(0);

    auto *filters = new QWidget(area);
    filters->setObjectName(QStringLiteral("pnlFiltros"));
    createFilters(filters);
    column->addWidget(filters);

    auto *options = new QWidget(area);
    options->setObjectName(QStringLiteral("pnlOpcoes"));
    createOptions(options);
    column->addWidget(options);
    // Spare height collects here, which keeps the panel below at the lower edge of the window.
    column->addStretch(1);

    // Has to be a QFrame, because createFooter() casts its argument back to that type.
    m_pnlBottom = named(new QFrame(area), QStringLiteral("pnlBottom"));
    createFooter(m_pnlBottom);
    column->addWidget(m_pnlBottom);

    // Must follow the three create methods: it reads the members they assign.
    orderTabs();
    setFixedSize(Width, Height);
}

QColor TCF_RExpedicao::enabledColor()
{
    // Reads the Active group explicitly, so the colour does not change when the window loses the
    // focus.
    return QApplication::palette().color(QPalette::Active, QPalette::Base);
}

QColor TCF_RExpedicao::disabledColor()
{
    return QApplication::palette().color(QPalette::Active, QPalette::Window);
}

// Fills a grid of two columns, check boxes on the left and value controls on the right. The
// company takes row 0, a 4 px spacer row 1, and the fourteen filters rows 2 to 15.
void TCF_RExpedicao::createFilters(QWidget *area)
{
    auto *grid = new QGridLayout(area);
    grid->setContentsMargins(12, 0, 12, 4);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(3);
    grid->setColumnMinimumWidth(0, 136);
    grid->setColumnStretch(1, 1);

    m_label9 = named(new QLabel(QStringLiteral("Empresa"), area), QStringLiteral("Label9"));
    m_company = named(new QComboBox(area), QStringLiteral("DBLookupComboBox1"));
    m_company->setFixedHeight(kRowHeight + 2);
    // The width follows a minimum of 20 characters instead of the longest entry, so a long company
    // name cannot force the column wider.
    m_company->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_company->setMinimumContentsLength(20);
    m_company->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    grid->addWidget(m_label9, 0, 0);
    grid->addWidget(m_company, 0, 1);
    auto *gap = new QWidget(area);
    gap->setFixedHeight(4);
    grid->addWidget(gap, 1, 0, 1, 2);

    int r = 2;
    // Places one filter and moves on to the next grid row. r is captured by reference, so the
    // order of the calls is the order on the screen.
    const auto add = [&](QCheckBox *check, QWidget *values) {
        check->setFixedHeight(kRowHeight + 2);
        grid->addWidget(check, r, 0);
        grid->addWidget(values, r, 1);
        ++r;
    };

    // The code rows: check box, code edit, search button (hint as tool tip
    // where it has one) and the description label beside them.
    struct CodeRow
    {
        const char *check;
        const char *caption;
        const char *edit;
        const char *button;
        const char *hint; // nullptr: no tool tip
        const char *label;
        // Pointers to members tell addCodeRow which fields of the form to set. For the "cbRegiao"
        // entry, editMember is &T::m_nEdit6, so the new edit ends up in m_nEdit6.
        QCheckBox *TCF_RExpedicao::*checkMember;
        forms::TNumEdit *TCF_RExpedicao::*editMember;
        QToolButton *TCF_RExpedicao::*buttonMember;
        QLabel *TCF_RExpedicao::*labelMember;
    };
    using T = TCF_RExpedicao;
    static const CodeRow kCodeRows[] = {
        {"cbRegiao", "Região", "nEdit6", "B_Regiao", nullptr, "Label10", &T::m_cbRegiao,
         &T::m_nEdit6, &T::m_bRegiao, &T::m_label10},
        {"cbRomaneio", "Romaneio", "nEdit1", "B_Romaneio", "Pesquisa Romaneios", "Label1",
         &T::m_cbRomaneio, &T::m_nEdit1, &T::m_bRomaneio, &T::m_label1},
        {"cbPedido", "Pedido", "nEdit2", "B_Pedido", "Pesquisa Pedidos", "Label2", &T::m_cbPedido,
         &T::m_nEdit2, &T::m_bPedido, &T::m_label2},
        {"cbAgente", "Agente", "nEdit5", "B_Agente", "Pesquisa Pedidos", "Label8", &T::m_cbAgente,
         &T::m_nEdit5, &T::m_bAgente, &T::m_label8},
        {"cbCliente", "Cliente", "nEdit4", "B_Cliente", "Pesquisa Clientes", "Label6",
         &T::m_cbCliente, &T::m_nEdit4, &T::m_bCliente, &T::m_label6},
        {"cbProduto", "Produto", "nEdit3", "B_Produto", "Pesquisa Produtos", "Label3",
         &T::m_cbProduto, &T::m_nEdit3, &T::m_bProduto, &T::m_label3},
        {"cbOp", "Ordem de Produção", "nEdit7", "b_Op", "Pesquisa Produtos", "Label12", &T::m_cbOp,
         &T::m_nEdit7, &T::m_bOp, &T::m_label12},
    };
    // Creates the four controls of a table entry, stores each in its member and in a local, and
    // adds the row. Until this has run for an entry, its members are not set.
    const auto addCodeRow = [&](const CodeRow &c) {
        QCheckBox *check = this->*c.checkMember = checkBox(area, QString::fromUtf8(c.check),
                                                           QString::fromUtf8(c.caption));
        forms::TNumEdit *edit = this->*c.editMember = codeEdit(area, QString::fromUtf8(c.edit));
        QToolButton *button =
            this->*c.buttonMember =
                searchButton(area, QString::fromUtf8(c.button),
                             c.hint ? QString::fromUtf8(c.hint) : QString(), c.hint != nullptr);
        QLabel *label = this->*c.labelMember = descriptionLabel(area, QString::fromUtf8(c.label));
        add(check, row(area, {edit, button}, label));
    };
    // Only the first six entries: the production order, entry 6, comes below the line and box rows
    // and is added separately. A new entry in the table means checking this limit and that index.
    for (int i = 0; i < 6; ++i)
        addCodeRow(kCodeRows[i]);
    // The only filter that is on at the start. It has to wait for the loop above, which creates
    // the check box.
    m_cbRomaneio->setChecked(true);

    m_cbLinhas = checkBox(area, QStringLiteral("cbLinhas"), QStringLiteral("Linhas"));
    m_sEdit1 = textEdit(area, QStringLiteral("sEdit1"), kCodeWidth);
    m_bLinhas =
        searchButton(area, QStringLiteral("B_Linhas"), QStringLiteral("Busca Linhas"), false);
    add(m_cbLinhas, row(area, {m_sEdit1, m_bLinhas}));

    m_cbCaixa = checkBox(area, QStringLiteral("cbCaixa"), QStringLiteral("No. Caixa"));
    // 2 * 100 + 22 + 8 = 230 px, the width of a date range: two edits of 100, the "a" of 22 and
    // two gaps of 4. The right edges therefore match.
    m_sEdit4 = textEdit(area, QStringLiteral("sEdit4"), 2 * kCodeWidth + kButtonSize + 8);
    add(m_cbCaixa, row(area, {m_sEdit4}));

    addCodeRow(kCodeRows[6]);

    const QString date = QStringLiteral("dd/MM/yyyy");
    // Upper-case MM is the month and lower-case mm the minutes; HH gives the 24-hour clock.
    // SummaryFilters prints its dates in the same two formats.
    const QString dateTime = QStringLiteral("dd/MM/yyyy HH:mm:ss");

    m_cbProducao = checkBox(area, QStringLiteral("cbProducao"), QStringLiteral("Produção"));
    m_productionFrom =
        dateEdit<QDateEdit>(area, QStringLiteral("VorelDateTimeEdit1"), date, kCodeWidth);
    m_productionTo =
        dateEdit<QDateEdit>(area, QStringLiteral("VorelDateTimeEdit2"), date, kCodeWidth);
    add(m_cbProducao, row(area, {m_productionFrom, smallA(area), m_productionTo}));

    m_cbEtiqueta = checkBox(area, QStringLiteral("CbEtiqueta"), QStringLiteral("Embalagem"));
    m_packingFrom =
        dateEdit<QDateEdit>(area, QStringLiteral("cxDateEtiquetaInicial"), date, kCodeWidth);
    m_packingTo =
        dateEdit<QDateEdit>(area, QStringLiteral("cxDateEtiquetaFinal"), date, kCodeWidth);
    add(m_cbEtiqueta, row(area, {m_packingFrom, smallA(area), m_packingTo}));

    m_cbMovimento = checkBox(area, QStringLiteral("cbMovimento"), QStringLiteral("Movimento"));
    m_movementFrom = dateEdit<QDateTimeEdit>(area, QStringLiteral("VorelDateTimeEdit3"), dateTime,
                                             kDateTimeWidth);
    m_movementTo = dateEdit<QDateTimeEdit>(area, QStringLiteral("VorelDateTimeEdit4"), dateTime,
                                           kDateTimeWidth);
    add(m_cbMovimento, row(area, {m_movementFrom, smallA(area), m_movementTo}));

    m_cbFaturamento =
        checkBox(area, QStringLiteral("cbFaturamento"), QStringLiteral("Faturamento"));
    m_billingFrom =
        dateEdit<QDateEdit>(area, QStringLiteral("VorelDateTimeEdit5"), date, kCodeWidth);
    m_billingTo = dateEdit<QDateEdit>(area, QStringLiteral("VorelDateTimeEdit6"), date, kCodeWidth);
    add(m_cbFaturamento, row(area, {m_billingFrom, smallA(area), m_billingTo}));

    m_cbUnidadeFabril =
        checkBox(area, QStringLiteral("cbUnidadeFabril"), QStringLiteral("Unid. Fabril"));
    m_sEdit2 = textEdit(area, QStringLiteral("sEdit2"), 50);
    // Limits what the user can type to three characters.
    m_sEdit2->setMaxLength(3);
    add(m_cbUnidadeFabril, row(area, {m_sEdit2}));
}

// Three grid rows: the two check boxes share the height of the report type, which spans rows 0 and
// 1, and the status line sits beside the break group in row 2.
void TCF_RExpedicao::createOptions(QWidget *area)
{
    auto *grid = new QGridLayout(area);
    grid->setContentsMargins(12, 6, 12, 4);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(2);

    m_checkBox1 = checkBox(area, QStringLiteral("CheckBox1"),
                           QStringLiteral("Imprimir Observação nos Pedidos"));
    m_cbCodRastreabilidade = checkBox(area, QStringLiteral("cbCodRastreabilidade"),
                                      QStringLiteral("Imprimir Código de Rastreabilidade"));
    m_reportType = named(
        new forms::RadioGroup(QStringLiteral("Tipo de Impressão"),
                              {QStringLiteral("Analítico"), QStringLiteral("Sintético")}, 2, area),
        QStringLiteral("rgTipoImpressaoNovo"));
    // Index 0 is "Analítico", so the form starts with the analytic report.
    m_reportType->setItemIndex(0);
    m_reportType->setFixedSize(kChoiceWidth, 44);
    m_breakBy =
        named(new forms::RadioGroup(QStringLiteral("Quebra por"),
                                    {QStringLiteral("Linha"), QStringLiteral("Pedido")}, 2, area),
              QStringLiteral("rdgQuebra"));
    m_breakBy->setItemIndex(0);
    m_breakBy->setFixedSize(kChoiceWidth, 44);

    grid->addWidget(m_checkBox1, 0, 0, Qt::AlignBottom);
    grid->addWidget(m_cbCodRastreabilidade, 1, 0, Qt::AlignTop);
    grid->addWidget(m_reportType, 0, 1, 2, 1, Qt::AlignRight);
    grid->addWidget(m_breakBy, 2, 1, Qt::AlignRight);
    m_runStatus = named(new QLabel(area), QStringLiteral("runStatus"));
    // A long status text wraps within its column instead of asking for more width.
    m_runStatus->setWordWrap(true);
    grid->addWidget(m_runStatus, 2, 0, Qt::AlignVCenter);
    grid->setColumnStretch(0, 1);
}

void TCF_RExpedicao::createFooter(QWidget *area)
{
    // Valid only because the constructor passes a QFrame; with another kind of widget the cast
    // would be undefined behaviour.
    auto *frame = static_cast<QFrame *>(area);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    auto *grid = new QGridLayout(area);
    grid->setContentsMargins(12, 5, 12, 5);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(3);

    m_label13 =
        named(new QLabel(QStringLiteral("Nome Relatório"), area), QStringLiteral("Label13"));
    m_title = named(new QLineEdit(area), QStringLiteral("EdtNomeRelatorio"));
    m_title->setFixedHeight(kRowHeight);
    m_label14 = named(new QLabel(QStringLiteral("Nomenclatura coluna Desossa/Embalagem"), area),
                      QStringLiteral("Label14"));
    m_dateCaption =
        named(new forms::RadioGroup(
                  QString(), {QStringLiteral("Desossa/Embalagem"), QStringLiteral("Data Produção")},
                  2, area),
              QStringLiteral("cxColuna"));
    // Starts with "Desossa/Embalagem", the first of the two captions.
    m_dateCaption->setItemIndex(0);
    m_dateCaption->setFixedHeight(32);

    grid->addWidget(m_label13, 0, 0);
    grid->addWidget(m_title, 0, 1);
    grid->addWidget(m_label14, 1, 0);
    grid->addWidget(m_dateCaption, 1, 1);
    grid->setColumnStretch(1, 1);
}

// Sets the keyboard order explicitly, because it departs from the order in which the controls are
// created: the break group comes last, after the bottom panel. Search buttons are left out, as
// they take no focus.
void TCF_RExpedicao::orderTabs()
{
    QList<QWidget *> order{
        m_company,        m_cbRegiao,        m_nEdit6,     m_cbRomaneio,    m_nEdit1,
        m_cbPedido,       m_nEdit2,          m_cbAgente,   m_nEdit5,        m_cbCliente,
        m_nEdit4,         m_cbProduto,       m_nEdit3,     m_cbLinhas,      m_sEdit1,
        m_cbCaixa,        m_sEdit4,          m_cbOp,       m_nEdit7,        m_cbProducao,
        m_productionFrom, m_productionTo,    m_cbEtiqueta, m_packingFrom,   m_packingTo,
        m_cbMovimento,    m_movementFrom,    m_movementTo, m_cbFaturamento, m_billingFrom,
        m_billingTo,      m_cbUnidadeFabril, m_sEdit2,     m_checkBox1,     m_cbCodRastreabilidade};
    // Radio buttons join the chain one by one, in the order of their captions.
    for (int i = 0; i < m_reportType->count(); ++i)
        order << m_reportType->button(i);
    order << B_Visualiza() << B_Imprime() << B_Sair() << m_title;
    for (int i = 0; i < m_dateCaption->count(); ++i)
        order << m_dateCaption->button(i);
    for (int i = 0; i < m_breakBy->count(); ++i)
        order << m_breakBy->button(i);
    // Each call puts the second widget behind the first, so the pairs have to run from front to
    // back: company to cbRegiao, cbRegiao to nEdit6, and so on. The loop starts at 1 because the
    // first widget has no predecessor.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
}

} // namespace korva::dispatch

#include "moc_TCF_RExpedicao.cpp"
