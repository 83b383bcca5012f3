/*
 * Turns the widgets of the report form into a DispatchFilters value and back, and passes that
 * value to the searches, the description lookups, the filter memory and the report run. FormShow()
 * opens the queries, sets the defaults, snapshots them and then lays the kept filters over them.
 * The row check boxes funnel into AtualizaFiltros(), and the code rows share one table,
 * m_codeEdits, which search() and validateCode() read. The current row of Q_Empresa has to move
 * with the company combo, since the searches and the memory take the company from that row while
 * filters() takes it from the combo.
 */
#include "dispatch/TF_RExpedicao.h"

#include "app/Abort.h"
#include "app/DbHelpers.h"
#include "app/Guard.h"
#include "db/Query.h"
#include "dispatch/DispatchDbHelpers.h"
#include "dispatch/DispatchFilterMemory.h"
#include "dispatch/DispatchFormRun.h"
#include "dispatch/FilterPanelWriter.h"
#include "dispatch/TF_RExpedicaoLinhas.h"
#include "forms/LangComponent.h"
#include "forms/MessageBox.h"
#include "forms/RadioGroup.h"
#include "forms/TNumEdit.h"
#include "lookup/TF_PesquisaGlobal5.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <stdexcept>

namespace korva::dispatch {

using CodeField = DispatchDescriptions::CodeField;
using Search = DispatchLookups::Search;

namespace {

const QString kAnalyticTitle = QStringLiteral("Conferência de Expedição - Analítico");
const QString kSyntheticTitle = QStringLiteral("Conferência de Expedição - Sintético");

// The background of a value control: the window colour while its row is on,
// the menu colour while it is off.
void paintEnabled(QWidget *widget, bool enabled)
{
    QPalette palette = widget->palette();
    const QColor color = enabled ? TCF_RExpedicao::enabledColor() : TCF_RExpedicao::disabledColor();
    // A disabled widget draws from the Disabled group and one in an unfocused window from
    // Inactive, so setting Active alone would leave the "off" colour unseen.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, color);
    widget->setPalette(palette);
}

// Enables a row's controls as its check box says; true when it is checked.
bool applyCheck(QCheckBox *check, std::initializer_list<QWidget *> values, QToolButton *button,
                bool paint = true)
{
    const bool on = check->isChecked();
    for (QWidget *value : values) {
        value->setEnabled(on);
        // The date rows pass false here: they are switched on and off but keep their own colours.
        if (paint)
            paintEnabled(value, on);
    }
    if (button)
        button->setEnabled(on);
    return on;
}

} // namespace

// One code row of the panel. The field value leads validateCode() to the row and the search value
// leads search() to it; the widgets belong to the designed form and are not owned here.
struct TF_RExpedicao::CodeEdit
{
    CodeField field;
    Search search;
    forms::TNumEdit *edit;
    QLabel *label;
    QToolButton *button;
};

// The queries get their text here but stay closed until FormShow(). Both are children of the form
// and are freed with it.
TF_RExpedicao::TF_RExpedicao(QWidget *owner, lookup::TF_PesquisaGlobal5 *search)
    : TCF_RExpedicao(owner), m_search(search), m_qEmpresa(new db::Query(this)),
      m_qPermissao(new db::Query(this))
{
    setObjectName(QStringLiteral("F_RExpedicao"));
    m_qEmpresa->setObjectName(QStringLiteral("Q_Empresa"));
    m_qEmpresa->setDatabaseName(QStringLiteral("Data_Base"));
    m_qEmpresa->setSql(companiesText());
    m_qPermissao->setObjectName(QStringLiteral("Q_Permissao"));
    m_qPermissao->setDatabaseName(QStringLiteral("Data_Base"));
    m_qPermissao->setSql({QStringLiteral("SELECT VISUALIZAR_REGIOES FROM KORVA_RH.FUNCIONARIO"),
                          QStringLiteral("WHERE USERNAME = USER")});

    // Each Search value handed to search() needs a row here, because search() uses the match
    // without testing for a missing one. The order of the rows does not matter.
    m_codeEdits = {
        {CodeField::Region, Search::Region, nEdit6(), Label10(), B_Regiao()},
        {CodeField::LoadList, Search::LoadList, nEdit1(), Label1(), B_Romaneio()},
        {CodeField::Order, Search::Order, nEdit2(), Label2(), B_Pedido()},
        {CodeField::Agent, Search::Agent, nEdit5(), Label8(), B_Agente()},
        {CodeField::Customer, Search::Customer, nEdit4(), Label6(), B_Cliente()},
        {CodeField::Product, Search::Product, nEdit3(), Label3(), B_Produto()},
        {CodeField::ProductionOrder, Search::ProductionOrder, nEdit7(), Label12(), b_Op()},
    };
    // One handler serves both run buttons.
    bindClick(B_Visualiza(), [this](QObject *sender) { B_ImprimeClick(sender); });
    m_clearFilters = addToolButton(QStringLiteral("clearFilters"), QStringLiteral("Limpar"),
                                   forms::Glyph::None, QStringLiteral("Volta aos filtros iniciais"),
                                   [this] { app::guard(this, [this] { clearFiltersClick(); }); });
    siLang_F_Print_Form5()->addEntries(
        {{QStringLiteral("clearFilters"),
          "text",
          {QStringLiteral("Limpar"), QStringLiteral("Limpiar"), QStringLiteral("Clear")}},
         {QStringLiteral("clearFilters"),
          "toolTip",
          {QStringLiteral("Volta aos filtros iniciais"),
           QStringLiteral("Vuelve a los filtros iniciales"),
           QStringLiteral("Back to the starting filters")}}});
    // Comes after m_codeEdits is filled, since the F3 event filters are installed by walking that
    // table.
    connectControls();
}

TF_RExpedicao::~TF_RExpedicao() = default;

void TF_RExpedicao::connectControls()
{
    // Wraps a handler in app::guard, because the handlers throw and an exception must not travel
    // through Qt's event loop. Arguments of the signal are dropped.
    const auto connectTo = [this](auto *sender, auto signal, void (TF_RExpedicao::*handler)()) {
        connect(sender, signal, this,
                [this, handler] { app::guard(this, [&] { (this->*handler)(); }); });
    };
    // These rows share a handler because AtualizaFiltros() re-reads each row's check box anyway.
    // The signal is clicked, which setChecked() does not emit, so code that changes a check box
    // has to call AtualizaFiltros() itself.
    for (QCheckBox *check :
         {cbRomaneio(), cbPedido(), cbProduto(), cbProducao(), cbCaixa(), cbMovimento(),
          cbCliente(), cbLinhas(), cbFaturamento(), cbUnidadeFabril(), CbEtiqueta()})
        connectTo(check, &QCheckBox::clicked, &TF_RExpedicao::cbRomaneioClick);
    connectTo(cbAgente(), &QCheckBox::clicked, &TF_RExpedicao::cbAgenteClick);
    connectTo(cbRegiao(), &QCheckBox::clicked, &TF_RExpedicao::cbRegiaoClick);
    connectTo(cbOp(), &QCheckBox::clicked, &TF_RExpedicao::cbOpClick);
    // activated is emitted for a choice made by the user, not for setCurrentIndex(), so
    // showCompany() does not come back through this handler.
    connectTo(DBLookupComboBox1(), &QComboBox::activated, &TF_RExpedicao::DBLookupComboBox1CloseUp);

    connectTo(B_Regiao(), &QToolButton::clicked, &TF_RExpedicao::B_RegiaoClick);
    connectTo(B_Romaneio(), &QToolButton::clicked, &TF_RExpedicao::B_RomaneioClick);
    connectTo(B_Pedido(), &QToolButton::clicked, &TF_RExpedicao::B_PedidoClick);
    connectTo(B_Agente(), &QToolButton::clicked, &TF_RExpedicao::B_AgenteClick);
    connectTo(B_Cliente(), &QToolButton::clicked, &TF_RExpedicao::B_ClienteClick);
    connectTo(B_Produto(), &QToolButton::clicked, &TF_RExpedicao::B_ProdutoClick);
    connectTo(b_Op(), &QToolButton::clicked, &TF_RExpedicao::b_OpClick);
    connectTo(B_Linhas(), &QToolButton::clicked, &TF_RExpedicao::B_LinhasClick);

    connectTo(nEdit6(), &forms::TNumEdit::exited, &TF_RExpedicao::nEdit6Exit);
    connectTo(nEdit1(), &forms::TNumEdit::exited, &TF_RExpedicao::nEdit1Exit);
    connectTo(nEdit2(), &forms::TNumEdit::exited, &TF_RExpedicao::nEdit2Exit);
    connectTo(nEdit5(), &forms::TNumEdit::exited, &TF_RExpedicao::nEdit5Exit);
    connectTo(nEdit4(), &forms::TNumEdit::exited, &TF_RExpedicao::nEdit4Exit);
    connectTo(nEdit3(), &forms::TNumEdit::exited, &TF_RExpedicao::nEdit3Exit);
    connectTo(nEdit7(), &forms::TNumEdit::exited, &TF_RExpedicao::nEdit7Exit);

    connectTo(rgTipoImpressaoNovo(), &forms::RadioGroup::clicked,
              &TF_RExpedicao::rgTipoImpressaoNovoClick);
    connectTo(rdgQuebra(), &forms::RadioGroup::clicked, &TF_RExpedicao::rgTipoImpressaoNovoClick);
    // The type group is bound twice: clicked picks the base statement, itemIndexChanged adapts the
    // title and the window height.
    connectTo(rgTipoImpressaoNovo(), &forms::RadioGroup::itemIndexChanged,
              &TF_RExpedicao::cxRadioGroup1PropertiesChange);
    connectTo(cxColuna(), &forms::RadioGroup::itemIndexChanged,
              &TF_RExpedicao::cxColunaPropertiesChange);

    // F3 in the code edits and the line list runs the row's search.
    for (const CodeEdit &c : m_codeEdits)
        c.edit->installEventFilter(this);
    // Not in m_codeEdits, as it holds a list of codes rather than one number; eventFilter() pairs
    // it with B_Linhas.
    sEdit1()->installEventFilter(this);
}

// The reference stays valid for the form's life, because m_codeEdits is not changed after the
// constructor.
const TF_RExpedicao::CodeEdit &TF_RExpedicao::codeEdit(CodeField field) const
{
    for (const CodeEdit &c : m_codeEdits) {
        if (c.field == field)
            return c;
    }
    throw std::logic_error("unknown code field");
}

// Values are copied whether their row is on or off; the flag set beside each one tells whether it
// counts.
DispatchFilters TF_RExpedicao::filters() const
{
    DispatchFilters f;
    QComboBox *company = DBLookupComboBox1();
    // A combo showing no company, as showCompany() leaves it for one outside the list, has index
    // -1 and gives 0.
    f.company = company->currentIndex() >= 0 ? company->currentData().toDouble() : 0;
    f.orderEntryFilter = m_orderEntryFilter;
    f.visibleRegions = visibleRegions();

    f.region = cbRegiao()->isChecked();
    f.regionCode = nEdit6()->value();
    f.loadList = cbRomaneio()->isChecked();
    f.loadListNumber = nEdit1()->value();
    f.order = cbPedido()->isChecked();
    f.orderNumber = nEdit2()->value();
    f.agent = cbAgente()->isChecked();
    f.agentCode = nEdit5()->value();
    f.customer = cbCliente()->isChecked();
    f.customerCode = nEdit4()->value();
    f.product = cbProduto()->isChecked();
    f.productCode = nEdit3()->value();
    f.productLines = cbLinhas()->isChecked();
    f.lineCodesText = sEdit1()->text();
    f.box = cbCaixa()->isChecked();
    f.boxNumberText = sEdit4()->text();
    f.productionOrder = cbOp()->isChecked();
    f.productionOrderNumber = nEdit7()->value();
    f.productionOrderText = nEdit7()->text();
    f.production = cbProducao()->isChecked();
    f.productionFrom = VorelDateTimeEdit1()->date();
    f.productionTo = VorelDateTimeEdit2()->date();
    f.packing = CbEtiqueta()->isChecked();
    f.packingFrom = cxDateEtiquetaInicial()->date();
    f.packingTo = cxDateEtiquetaFinal()->date();
    f.movement = cbMovimento()->isChecked();
    // Movement is the one range taken with its time of day; production, packing and billing are
    // taken as plain dates.
    f.movementFrom = VorelDateTimeEdit3()->dateTime();
    f.movementTo = VorelDateTimeEdit4()->dateTime();
    f.billing = cbFaturamento()->isChecked();
    f.billingFrom = VorelDateTimeEdit5()->date();
    f.billingTo = VorelDateTimeEdit6()->date();
    f.plantUnit = cbUnidadeFabril()->isChecked();
    f.plantUnitText = sEdit2()->text();

    f.remarks = CheckBox1()->isChecked();
    f.traceability = cbCodRastreabilidade()->isChecked();
    // Any index other than 1 counts as analytic, and below, any index other than 1 counts as a
    // break by line.
    f.type = rgTipoImpressaoNovo()->itemIndex() == 1 ? DispatchFilters::ReportType::Synthetic
                                                     : DispatchFilters::ReportType::Analytic;
    f.breakBy = rdgQuebra()->itemIndex() == 1 ? DispatchFilters::Break::Order
                                              : DispatchFilters::Break::Line;
    f.dateCaption = m_dateCaption;
    f.title = EdtNomeRelatorio()->text();
    return f;
}

// Differs from filters() in the company alone. With the session's company missing from the list,
// filters() gives company 0 while this gives the company of the first row of Q_Empresa.
DispatchFilters TF_RExpedicao::searchFilters() const
{
    DispatchFilters f = filters();
    f.company = searchCompany();
    return f;
}

// Gives 0 while Q_Empresa is closed or has no rows, so it can be called before the first show.
double TF_RExpedicao::searchCompany() const
{
    if (!m_qEmpresa->isOpen() || m_qEmpresa->isEmpty())
        return 0;
    return m_qEmpresa->fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat();
}

// -1 stands for "no permission value": query closed, no row for the user, or a null column. A
// stored 0 is passed on as 0 and stays distinct from it.
int TF_RExpedicao::visibleRegions() const
{
    if (!m_qPermissao->isOpen() || m_qPermissao->isEmpty())
        return -1;
    const db::Field &field = m_qPermissao->fieldByName(QStringLiteral("VISUALIZAR_REGIOES"));
    return field.isNull() ? -1 : int(field.asInteger());
}

// The order matters: the company rows must be loaded before showCompany() can stand on one, and
// the defaults must be complete before the snapshot and the restore.
void TF_RExpedicao::FormShow()
{
    TCF_RExpedicao::FormShow();
    // 2: the companies the user may see, and the region permission.
    m_qEmpresa->close();
    m_qEmpresa->open();
    QComboBox *combo = DBLookupComboBox1();
    {
        // Keeps the combo silent while it is emptied and refilled.
        const QSignalBlocker block(combo);
        combo->clear();
        for (m_qEmpresa->first(); !m_qEmpresa->eof(); m_qEmpresa->next()) {
            // The item data is the code as a double, which is what showCompany() searches for with
            // findData(). Items are added in query order, so combo index and row number stay
            // equal.
            combo->addItem(m_qEmpresa->fieldByName(QStringLiteral("RAZAO_SOCIAL")).asString(),
                           m_qEmpresa->fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat());
        }
        // The loop ends past the last row; going back to the first gives searchCompany() a row to
        // read.
        m_qEmpresa->first();
    }
    m_qPermissao->close();
    m_qPermissao->open();
    // 3-4: the session's company: its mode, and the list standing on it.
    CarregaFiltroDigitacao(app::ObtemEmpresaAtual().toDouble());
    showCompany(app::ObtemEmpresaAtual().toDouble());
    // 5: today, with the time part zero.
    const QDate today = QDate::currentDate();
    VorelDateTimeEdit1()->setDate(today);
    VorelDateTimeEdit2()->setDate(today);
    VorelDateTimeEdit3()->setDateTime(QDateTime(today, QTime(0, 0)));
    VorelDateTimeEdit4()->setDateTime(QDateTime(today, QTime(0, 0)));
    VorelDateTimeEdit5()->setDate(today);
    VorelDateTimeEdit6()->setDate(today);
    cxDateEtiquetaInicial()->setDate(today);
    cxDateEtiquetaFinal()->setDate(today);
    // 6-8.
    AtualizaFiltros();
    EdtNomeRelatorio()->setText(kAnalyticTitle);
    rdgQuebra()->hide();
    pnlBottom()->setFixedHeight(rdgQuebra()->height() + 35);
    setFixedHeight(Height);
    // Taken after the defaults and before restoreFilters(), so that "Limpar" returns to the
    // defaults and not to the user's kept filters.
    m_startingFilters = filters();
    // The user's last filters for this company, when kept.
    restoreFilters();
    DBLookupComboBox1()->setFocus();
}

// Mixes the snapshot with the present company, mode and permission, which may have moved on since
// the form was shown. Opened on company 1 and switched to company 2, the form gets the dates and
// empty rows of the opening but company 2 and its mode.
DispatchFilters TF_RExpedicao::startingFilters() const
{
    DispatchFilters f = m_startingFilters;
    const DispatchFilters now = filters();
    f.company = searchCompany();
    f.orderEntryFilter = now.orderEntryFilter;
    f.visibleRegions = now.visibleRegions;
    return f;
}

void TF_RExpedicao::restoreFilters()
{
    const double company = searchCompany();
    // With nothing kept for this user and company the panel stays on the defaults already set.
    if (const auto kept =
            DispatchFilterMemory::recall(app::ObtemUsuarioBanco(), company, startingFilters()))
        setFilters(*kept);
}

// Uses searchFilters(), so the state is stored under the same company that restoreFilters() and
// clearFiltersClick() ask for through searchCompany().
void TF_RExpedicao::rememberFilters() const
{
    DispatchFilterMemory::remember(app::ObtemUsuarioBanco(), searchFilters());
}

void TF_RExpedicao::clearFiltersClick()
{
    // Forgotten first: setFilters() reads descriptions from the database and may throw, and the
    // kept state is gone even then.
    DispatchFilterMemory::forget(app::ObtemUsuarioBanco(), searchCompany());
    setFilters(startingFilters());
}

void TF_RExpedicao::setFilters(const DispatchFilters &filters)
{
    FilterPanelWriter::write(*this, filters);
}

// Puts the combo and Q_Empresa on the same company. A match at index 2 moves the query to record
// 2; without a match the combo shows nothing and the query stands on its first row.
void TF_RExpedicao::showCompany(double company)
{
    QComboBox *combo = DBLookupComboBox1();
    const int index = combo->findData(company);
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(index);
    if (index >= 0)
        m_qEmpresa->setRecNo(index);
    else if (m_qEmpresa->isOpen())
        m_qEmpresa->first();
}

// Brings each row in line with its check box. Rows that are on keep their values, so it can be
// called again at any moment without losing input.
void TF_RExpedicao::AtualizaFiltros()
{
    if (!applyCheck(cbRegiao(), {nEdit6()}, B_Regiao())) {
        nEdit6()->setValue(0);
        Label10()->clear();
    }
    for (const CodeEdit &c : m_codeEdits) {
        if (c.field == CodeField::Region || c.field == CodeField::ProductionOrder)
            continue;
        // The last arm is the product row, so a new code field needs an arm of its own here or it
        // would follow cbProduto.
        QCheckBox *check = c.field == CodeField::LoadList   ? cbRomaneio()
                           : c.field == CodeField::Order    ? cbPedido()
                           : c.field == CodeField::Agent    ? cbAgente()
                           : c.field == CodeField::Customer ? cbCliente()
                                                            : cbProduto();
        if (!applyCheck(check, {c.edit}, c.button)) {
            c.edit->setValue(0);
            c.label->clear();
        }
    }
    if (!applyCheck(cbLinhas(), {sEdit1()}, B_Linhas()))
        sEdit1()->clear();
    if (!applyCheck(cbCaixa(), {sEdit4()}, nullptr))
        sEdit4()->clear();
    // Clearing a date row leaves its dates as they are; ticking it again brings back the same
    // range.
    applyCheck(cbProducao(), {VorelDateTimeEdit1(), VorelDateTimeEdit2()}, nullptr, false);
    applyCheck(CbEtiqueta(), {cxDateEtiquetaInicial(), cxDateEtiquetaFinal()}, nullptr, false);
    applyCheck(cbMovimento(), {VorelDateTimeEdit3(), VorelDateTimeEdit4()}, nullptr, false);
    applyCheck(cbFaturamento(), {VorelDateTimeEdit5(), VorelDateTimeEdit6()}, nullptr, false);
    if (!applyCheck(cbUnidadeFabril(), {sEdit2()}, nullptr))
        sEdit2()->clear();
    if (!applyCheck(cbOp(), {nEdit7()}, b_Op())) {
        nEdit7()->setValue(0);
        Label12()->clear();
    }
}

// Stores the mode that filters() and the choice of the base statement both depend on. "R" captions
// the region row "Região"; any other value, an empty one included, captions it "Equipe".
void TF_RExpedicao::CarregaFiltroDigitacao(double company)
{
    m_orderEntryFilter = loadOrderEntryFilter(company);
    cbRegiao()->setText(m_orderEntryFilter == QLatin1String("R") ? QStringLiteral("Região")
                                                                 : QStringLiteral("Equipe"));
}

// A 0 stands for the number that is not being checked: validateCode() passes (0, load list) or
// (order, 0).
void TF_RExpedicao::VerificaItensExpedidos(double order, double loadList)
{
    if (hasDispatchedItems(order, loadList))
        return;
    forms::MessageBox::error(this, noDispatchedItemsMessage());
    // Leaves by an exception, so the caller's remaining steps, such as reading the description, do
    // not run.
    app::silentAbort();
}

void TF_RExpedicao::cbRomaneioClick()
{
    AtualizaFiltros();
}

void TF_RExpedicao::cbAgenteClick()
{
    AtualizaFiltros();
}

void TF_RExpedicao::cbRegiaoClick()
{
    AtualizaFiltros();
}

void TF_RExpedicao::cbOpClick()
{
    AtualizaFiltros();
    // A production order goes with the analytic type only, so the type is set to 0 and locked.
    // Clearing the box unlocks the group but does not bring back an earlier choice.
    if (cbOp()->isChecked()) {
        rgTipoImpressaoNovo()->setItemIndex(0);
        rgTipoImpressaoNovo()->setEnabled(false);
    } else {
        rgTipoImpressaoNovo()->setEnabled(true);
    }
}

void TF_RExpedicao::DBLookupComboBox1CloseUp()
{
    const int index = DBLookupComboBox1()->currentIndex();
    // The query has to move first, as searchCompany() below reads the mode's company from its
    // current row.
    if (index >= 0 && m_qEmpresa->isOpen())
        m_qEmpresa->setRecNo(index);
    CarregaFiltroDigitacao(searchCompany());
}

void TF_RExpedicao::search(Search which)
{
    const CodeEdit *target = nullptr;
    for (const CodeEdit &c : m_codeEdits) {
        if (c.search == which)
            target = &c;
    }
    if (which == Search::Region || which == Search::ProductionOrder)
        target->edit->setFocus(Qt::OtherFocusReason);
    // m_search is a QPointer and turns null when the shared window is destroyed, so it is tested
    // at each search.
    if (!m_search)
        throw std::runtime_error("A janela de pesquisa não está disponível.");
    // The statement is built from the panel's current state, so what the user can pick depends on
    // the other filters and on the company row of Q_Empresa.
    const QVariant chosen = m_search->Open(
        DispatchLookups::sql(which, searchFilters()), 1, DispatchLookups::defaultColumn(which),
        DispatchLookups::defaultOperator(which), lookup::pgStyle::pgWordSearch, QString());
    // Nothing was chosen: the edit and its description stay as they were.
    if (!chosen.isValid() || chosen.isNull())
        return;
    target->edit->setValue(chosen.toDouble());
    // Gives a picked code the same checks and description as a typed one; for a load list or an
    // order that includes the test for dispatched items.
    validateCode(target->field);
}

void TF_RExpedicao::B_RegiaoClick()
{
    search(Search::Region);
}

void TF_RExpedicao::B_RomaneioClick()
{
    search(Search::LoadList);
}

void TF_RExpedicao::B_PedidoClick()
{
    search(Search::Order);
}

void TF_RExpedicao::B_AgenteClick()
{
    search(Search::Agent);
}

void TF_RExpedicao::B_ClienteClick()
{
    search(Search::Customer);
}

void TF_RExpedicao::B_ProdutoClick()
{
    search(Search::Product);
}

void TF_RExpedicao::b_OpClick()
{
    search(Search::ProductionOrder);
}

void TF_RExpedicao::B_LinhasClick()
{
    // Released once the pending events are handled, whatever the modal call did.
    std::unique_ptr<TF_RExpedicaoLinhas, void (*)(TF_RExpedicaoLinhas *)> picker(
        new TF_RExpedicaoLinhas(this, sEdit1()), [](TF_RExpedicaoLinhas *p) { p->deleteLater(); });
    // The result is not needed: "&Ok" writes the codes straight into sEdit1, and any other way of
    // closing leaves it alone.
    picker->exec();
}

void TF_RExpedicao::validateCode(CodeField field)
{
    const CodeEdit &c = codeEdit(field);
    const double value = c.edit->value();
    // 0 means no code was entered, so a fixed text is shown and the database is not asked.
    if (value == 0) {
        c.label->setText(DispatchDescriptions::zeroText(field));
        return;
    }
    // Runs before the description is read; for a number without dispatched items it shows the
    // message and throws, and the label keeps its old text.
    if (field == CodeField::LoadList)
        VerificaItensExpedidos(0, value);
    else if (field == CodeField::Order)
        VerificaItensExpedidos(value, 0);
    const DispatchDescriptions::Lookup lookup = DispatchDescriptions::lookup(field, filters());
    const QVariant description = app::BuscaDescricao(
        lookup.table, lookup.result, lookup.key, lookup.condition, DispatchLookups::number(value));
    // An unknown code empties the label, so the description of the previous code does not stay
    // beside it.
    c.label->setText(description.isNull() ? QString() : description.toString());
}

void TF_RExpedicao::nEdit6Exit()
{
    validateCode(CodeField::Region);
}

void TF_RExpedicao::nEdit1Exit()
{
    validateCode(CodeField::LoadList);
}

void TF_RExpedicao::nEdit2Exit()
{
    validateCode(CodeField::Order);
}

void TF_RExpedicao::nEdit5Exit()
{
    validateCode(CodeField::Agent);
}

void TF_RExpedicao::nEdit4Exit()
{
    validateCode(CodeField::Customer);
}

void TF_RExpedicao::nEdit3Exit()
{
    validateCode(CodeField::Product);
}

void TF_RExpedicao::nEdit7Exit()
{
    validateCode(CodeField::ProductionOrder);
}

// Picks the base statement from the type, the region mode and, for the synthetic type, the
// traceability box. Type 1 with mode "R" and the box ticked calls choose(true, true, true); type 0
// passes false for traceability whatever the box says. Another index leaves the statement as it
// was.
void TF_RExpedicao::rgTipoImpressaoNovoClick()
{
    const int type = rgTipoImpressaoNovo()->itemIndex();
    const bool region = m_orderEntryFilter == QLatin1String("R");
    if (type == 0) {
        m_component = DispatchStatements::choose(false, region, false);
        m_textoSQL = DispatchStatements::text(m_component);
    } else if (type == 1) {
        // The synthetic report has no box filter.
        if (cbCaixa()->isChecked()) {
            // setChecked() does not emit clicked, so the row is disabled by the AtualizaFiltros()
            // call at the end.
            cbCaixa()->setChecked(false);
            sEdit4()->clear();
        }
        m_component = DispatchStatements::choose(true, region, cbCodRastreabilidade()->isChecked());
        m_textoSQL = DispatchStatements::text(m_component);
    }
    AtualizaFiltros();
}

void TF_RExpedicao::cxRadioGroup1PropertiesChange()
{
    const int type = rgTipoImpressaoNovo()->itemIndex();
    rdgQuebra()->setVisible(type == 1);
    // isVisibleTo() tells whether the group would show once the form does. isVisible() would be
    // false while the form is hidden and give the smaller height.
    setFixedHeight(rdgQuebra()->isVisibleTo(this) ? HeightWithBreak : Height);
    // Replaces whatever title stands in the edit, one typed by the user included.
    EdtNomeRelatorio()->setText(type != 0 ? kSyntheticTitle : kAnalyticTitle);
}

// The choice is kept in a member and reaches the run through filters().
void TF_RExpedicao::cxColunaPropertiesChange()
{
    m_dateCaption = cxColuna()->itemIndex() != 0 ? DispatchFilters::DateCaption::ProductionDate
                                                 : DispatchFilters::DateCaption::BoningPacking;
}

void TF_RExpedicao::B_ImprimeClick(QObject *sender)
{
    TCF_RExpedicao::B_ImprimeClick(sender);
    // Stored before the run, so the filters are kept even when the report fails.
    rememberFilters();
    runReport(sender == B_Imprime());
}

void TF_RExpedicao::runReport(bool print)
{
    // One run object serves all runs of the form. It is looked up among the direct children, here
    // and in FormClose(), so it has to be parented to the form to be found again.
    auto *run = findChild<DispatchFormRun *>(QString(), Qt::FindDirectChildrenOnly);
    if (!run)
        run = new DispatchFormRun(*this);
    run->execute(print);
}

void TF_RExpedicao::FormClose()
{
    // The working query's rows are released with the form's closing.
    if (auto *run = findChild<DispatchFormRun *>(QString(), Qt::FindDirectChildrenOnly))
        run->release();
}

void TF_RExpedicao::closeEvent(QCloseEvent *event)
{
    // Releases the run's rows before the base class handles the event; a form that never ran a
    // report has nothing to release.
    app::guard(this, [this] { FormClose(); });
    TCF_RExpedicao::closeEvent(event);
}

bool TF_RExpedicao::eventFilter(QObject *watched, QEvent *event)
{
    // The type is tested first, since the cast is valid for key events alone.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F3) {
        QToolButton *button = watched == sEdit1() ? B_Linhas() : nullptr;
        for (const CodeEdit &c : m_codeEdits) {
            if (watched == c.edit)
                button = c.button;
        }
        if (button) {
            // click() does nothing on a disabled button, so F3 respects a row that is off. The key
            // counts as handled either way and does not reach the edit.
            button->click();
            return true;
        }
    }
    return TCF_RExpedicao::eventFilter(watched, event);
}

} // namespace korva::dispatch

#include "moc_TF_RExpedicao.cpp"
