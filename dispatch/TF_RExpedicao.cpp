#include "dispatch/TF_RExpedicao.h"

#include "app/Abort.h"
#include "app/DbHelpers.h"
#include "app/Guard.h"
#include "db/Query.h"
#include "dispatch/DispatchDbHelpers.h"
#include "dispatch/DispatchFormRun.h"
#include "dispatch/TF_RExpedicaoLinhas.h"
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

using Campo = DispatchDescriptions::Campo;
using Pesquisa = DispatchLookups::Pesquisa;

namespace {

const QString kTituloAnalitico = QStringLiteral("Conferência de Expedição - Analítico");
const QString kTituloSintetico = QStringLiteral("Conferência de Expedição - Sintético");

// The background of a value control: the window colour while its row is on,
// the menu colour while it is off.
void pinta(QWidget *widget, bool habilitado)
{
    QPalette palette = widget->palette();
    const QColor cor =
        habilitado ? TCF_RExpedicao::corHabilitado() : TCF_RExpedicao::corDesabilitado();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, cor);
    widget->setPalette(palette);
}

// Enables a row's controls as its check box says; true when it is checked.
bool ajusta(QCheckBox *check, std::initializer_list<QWidget *> valores, QToolButton *botao,
            bool pintar = true)
{
    const bool ligado = check->isChecked();
    for (QWidget *valor : valores) {
        valor->setEnabled(ligado);
        if (pintar)
            pinta(valor, ligado);
    }
    if (botao)
        botao->setEnabled(ligado);
    return ligado;
}

} // namespace

struct TF_RExpedicao::Codigo
{
    Campo campo;
    Pesquisa pesquisa;
    forms::TNumEdit *edit;
    QLabel *label;
    QToolButton *botao;
};

TF_RExpedicao::TF_RExpedicao(QWidget *owner, lookup::TF_PesquisaGlobal5 *pesquisa)
    : TCF_RExpedicao(owner), m_pesquisa(pesquisa), m_qEmpresa(new db::Query(this)),
      m_qPermissao(new db::Query(this))
{
    setObjectName(QStringLiteral("F_RExpedicao"));
    m_qEmpresa->setObjectName(QStringLiteral("Q_Empresa"));
    m_qEmpresa->setDatabaseName(QStringLiteral("Data_Base"));
    m_qEmpresa->setSql(textoEmpresas());
    m_qPermissao->setObjectName(QStringLiteral("Q_Permissao"));
    m_qPermissao->setDatabaseName(QStringLiteral("Data_Base"));
    m_qPermissao->setSql({QStringLiteral("SELECT VISUALIZAR_REGIOES FROM KORVA_RH.FUNCIONARIO"),
                          QStringLiteral("WHERE USERNAME = USER")});

    m_codigos = {
        {Campo::Regiao, Pesquisa::Regiao, nEdit6(), Label10(), B_Regiao()},
        {Campo::Romaneio, Pesquisa::Romaneio, nEdit1(), Label1(), B_Romaneio()},
        {Campo::Pedido, Pesquisa::Pedido, nEdit2(), Label2(), B_Pedido()},
        {Campo::Agente, Pesquisa::Agente, nEdit5(), Label8(), B_Agente()},
        {Campo::Cliente, Pesquisa::Cliente, nEdit4(), Label6(), B_Cliente()},
        {Campo::Produto, Pesquisa::Produto, nEdit3(), Label3(), B_Produto()},
        {Campo::Op, Pesquisa::Op, nEdit7(), Label12(), b_Op()},
    };
    // One handler serves both run buttons.
    bindClick(B_Visualiza(), [this](QObject *sender) { B_ImprimeClick(sender); });
    ligaControles();
}

TF_RExpedicao::~TF_RExpedicao() = default;

void TF_RExpedicao::ligaControles()
{
    const auto liga = [this](auto *sender, auto signal, void (TF_RExpedicao::*handler)()) {
        connect(sender, signal, this,
                [this, handler] { app::guard(this, [&] { (this->*handler)(); }); });
    };
    for (QCheckBox *check :
         {cbRomaneio(), cbPedido(), cbProduto(), cbProducao(), cbCaixa(), cbMovimento(),
          cbCliente(), cbLinhas(), cbFaturamento(), cbUnidadeFabril(), CbEtiqueta()})
        liga(check, &QCheckBox::clicked, &TF_RExpedicao::cbRomaneioClick);
    liga(cbAgente(), &QCheckBox::clicked, &TF_RExpedicao::cbAgenteClick);
    liga(cbRegiao(), &QCheckBox::clicked, &TF_RExpedicao::cbRegiaoClick);
    liga(cbOp(), &QCheckBox::clicked, &TF_RExpedicao::cbOpClick);
    liga(DBLookupComboBox1(), &QComboBox::activated, &TF_RExpedicao::DBLookupComboBox1CloseUp);

    liga(B_Regiao(), &QToolButton::clicked, &TF_RExpedicao::B_RegiaoClick);
    liga(B_Romaneio(), &QToolButton::clicked, &TF_RExpedicao::B_RomaneioClick);
    liga(B_Pedido(), &QToolButton::clicked, &TF_RExpedicao::B_PedidoClick);
    liga(B_Agente(), &QToolButton::clicked, &TF_RExpedicao::B_AgenteClick);
    liga(B_Cliente(), &QToolButton::clicked, &TF_RExpedicao::B_ClienteClick);
    liga(B_Produto(), &QToolButton::clicked, &TF_RExpedicao::B_ProdutoClick);
    liga(b_Op(), &QToolButton::clicked, &TF_RExpedicao::b_OpClick);
    liga(B_Linhas(), &QToolButton::clicked, &TF_RExpedicao::B_LinhasClick);

    liga(nEdit6(), &forms::TNumEdit::exited, &TF_RExpedicao::nEdit6Exit);
    liga(nEdit1(), &forms::TNumEdit::exited, &TF_RExpedicao::nEdit1Exit);
    liga(nEdit2(), &forms::TNumEdit::exited, &TF_RExpedicao::nEdit2Exit);
    liga(nEdit5(), &forms::TNumEdit::exited, &TF_RExpedicao::nEdit5Exit);
    liga(nEdit4(), &forms::TNumEdit::exited, &TF_RExpedicao::nEdit4Exit);
    liga(nEdit3(), &forms::TNumEdit::exited, &TF_RExpedicao::nEdit3Exit);
    liga(nEdit7(), &forms::TNumEdit::exited, &TF_RExpedicao::nEdit7Exit);

    liga(rgTipoImpressaoNovo(), &forms::RadioGroup::clicked,
         &TF_RExpedicao::rgTipoImpressaoNovoClick);
    liga(rdgQuebra(), &forms::RadioGroup::clicked, &TF_RExpedicao::rgTipoImpressaoNovoClick);
    liga(rgTipoImpressaoNovo(), &forms::RadioGroup::itemIndexChanged,
         &TF_RExpedicao::cxRadioGroup1PropertiesChange);
    liga(cxColuna(), &forms::RadioGroup::itemIndexChanged,
         &TF_RExpedicao::cxColunaPropertiesChange);

    // F3 in the code edits and the line list runs the row's search.
    for (const Codigo &c : m_codigos)
        c.edit->installEventFilter(this);
    sEdit1()->installEventFilter(this);
}

const TF_RExpedicao::Codigo &TF_RExpedicao::codigo(Campo campo) const
{
    for (const Codigo &c : m_codigos) {
        if (c.campo == campo)
            return c;
    }
    throw std::logic_error("unknown code field");
}

DispatchFilters TF_RExpedicao::filtros() const
{
    DispatchFilters f;
    QComboBox *company = DBLookupComboBox1();
    f.company = company->currentIndex() >= 0 ? company->currentData().toDouble() : 0;
    f.orderEntryFilter = m_filtroDigitacaoPedido;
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
    f.movementFrom = VorelDateTimeEdit3()->dateTime();
    f.movementTo = VorelDateTimeEdit4()->dateTime();
    f.billing = cbFaturamento()->isChecked();
    f.billingFrom = VorelDateTimeEdit5()->date();
    f.billingTo = VorelDateTimeEdit6()->date();
    f.plantUnit = cbUnidadeFabril()->isChecked();
    f.plantUnitText = sEdit2()->text();

    f.remarks = CheckBox1()->isChecked();
    f.traceability = cbCodRastreabilidade()->isChecked();
    f.type = rgTipoImpressaoNovo()->itemIndex() == 1 ? DispatchFilters::ReportType::Synthetic
                                                     : DispatchFilters::ReportType::Analytic;
    f.breakBy = rdgQuebra()->itemIndex() == 1 ? DispatchFilters::Break::Order
                                              : DispatchFilters::Break::Line;
    f.dateCaption = m_coluna;
    f.title = EdtNomeRelatorio()->text();
    return f;
}

DispatchFilters TF_RExpedicao::filtrosPesquisa() const
{
    DispatchFilters f = filtros();
    f.company = empresaPesquisa();
    return f;
}

double TF_RExpedicao::empresaPesquisa() const
{
    if (!m_qEmpresa->isOpen() || m_qEmpresa->isEmpty())
        return 0;
    return m_qEmpresa->fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat();
}

int TF_RExpedicao::visibleRegions() const
{
    if (!m_qPermissao->isOpen() || m_qPermissao->isEmpty())
        return -1;
    const db::Field &field = m_qPermissao->fieldByName(QStringLiteral("VISUALIZAR_REGIOES"));
    return field.isNull() ? -1 : int(field.asInteger());
}

void TF_RExpedicao::FormShow()
{
    TCF_RExpedicao::FormShow();
    // 2: the companies the user may see, and the region permission.
    m_qEmpresa->close();
    m_qEmpresa->open();
    QComboBox *combo = DBLookupComboBox1();
    {
        const QSignalBlocker block(combo);
        combo->clear();
        for (m_qEmpresa->first(); !m_qEmpresa->eof(); m_qEmpresa->next()) {
            combo->addItem(m_qEmpresa->fieldByName(QStringLiteral("RAZAO_SOCIAL")).asString(),
                           m_qEmpresa->fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat());
        }
        m_qEmpresa->first();
    }
    m_qPermissao->close();
    m_qPermissao->open();
    // 3-4: the session's company: its mode, and the list standing on it.
    CarregaFiltroDigitacao(app::ObtemEmpresaAtual().toDouble());
    mostraEmpresa(app::ObtemEmpresaAtual().toDouble());
    // 5: today, with the time part zero.
    const QDate hoje = QDate::currentDate();
    VorelDateTimeEdit1()->setDate(hoje);
    VorelDateTimeEdit2()->setDate(hoje);
    VorelDateTimeEdit3()->setDateTime(QDateTime(hoje, QTime(0, 0)));
    VorelDateTimeEdit4()->setDateTime(QDateTime(hoje, QTime(0, 0)));
    VorelDateTimeEdit5()->setDate(hoje);
    VorelDateTimeEdit6()->setDate(hoje);
    cxDateEtiquetaInicial()->setDate(hoje);
    cxDateEtiquetaFinal()->setDate(hoje);
    // 6-8.
    AtualizaFiltros();
    EdtNomeRelatorio()->setText(kTituloAnalitico);
    rdgQuebra()->hide();
    pnlBottom()->setFixedHeight(rdgQuebra()->height() + 35);
    setFixedHeight(Altura);
    DBLookupComboBox1()->setFocus();
}

void TF_RExpedicao::mostraEmpresa(double company)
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

void TF_RExpedicao::AtualizaFiltros()
{
    if (!ajusta(cbRegiao(), {nEdit6()}, B_Regiao())) {
        nEdit6()->setValue(0);
        Label10()->clear();
    }
    for (const Codigo &c : m_codigos) {
        if (c.campo == Campo::Regiao || c.campo == Campo::Op)
            continue;
        QCheckBox *check = c.campo == Campo::Romaneio  ? cbRomaneio()
                           : c.campo == Campo::Pedido  ? cbPedido()
                           : c.campo == Campo::Agente  ? cbAgente()
                           : c.campo == Campo::Cliente ? cbCliente()
                                                       : cbProduto();
        if (!ajusta(check, {c.edit}, c.botao)) {
            c.edit->setValue(0);
            c.label->clear();
        }
    }
    if (!ajusta(cbLinhas(), {sEdit1()}, B_Linhas()))
        sEdit1()->clear();
    if (!ajusta(cbCaixa(), {sEdit4()}, nullptr))
        sEdit4()->clear();
    ajusta(cbProducao(), {VorelDateTimeEdit1(), VorelDateTimeEdit2()}, nullptr, false);
    ajusta(CbEtiqueta(), {cxDateEtiquetaInicial(), cxDateEtiquetaFinal()}, nullptr, false);
    ajusta(cbMovimento(), {VorelDateTimeEdit3(), VorelDateTimeEdit4()}, nullptr, false);
    ajusta(cbFaturamento(), {VorelDateTimeEdit5(), VorelDateTimeEdit6()}, nullptr, false);
    if (!ajusta(cbUnidadeFabril(), {sEdit2()}, nullptr))
        sEdit2()->clear();
    if (!ajusta(cbOp(), {nEdit7()}, b_Op())) {
        nEdit7()->setValue(0);
        Label12()->clear();
    }
}

void TF_RExpedicao::CarregaFiltroDigitacao(double company)
{
    m_filtroDigitacaoPedido = carregaFiltroDigitacao(company);
    cbRegiao()->setText(m_filtroDigitacaoPedido == QLatin1String("R") ? QStringLiteral("Região")
                                                                      : QStringLiteral("Equipe"));
}

void TF_RExpedicao::VerificaItensExpedidos(double order, double loadList)
{
    if (temItensExpedidos(order, loadList))
        return;
    forms::MessageBox::error(this, mensagemSemItensExpedidos());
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
    if (index >= 0 && m_qEmpresa->isOpen())
        m_qEmpresa->setRecNo(index);
    CarregaFiltroDigitacao(empresaPesquisa());
}

void TF_RExpedicao::pesquisa(Pesquisa qual)
{
    const Codigo *alvo = nullptr;
    for (const Codigo &c : m_codigos) {
        if (c.pesquisa == qual)
            alvo = &c;
    }
    if (qual == Pesquisa::Regiao || qual == Pesquisa::Op)
        alvo->edit->setFocus(Qt::OtherFocusReason);
    if (!m_pesquisa)
        throw std::runtime_error("A janela de pesquisa não está disponível.");
    const QVariant escolhido = m_pesquisa->Open(
        DispatchLookups::sql(qual, filtrosPesquisa()), 1, DispatchLookups::colunaPadrao(qual),
        DispatchLookups::operadorPadrao(qual), lookup::pgStyle::pgWordSearch, QString());
    if (!escolhido.isValid() || escolhido.isNull())
        return;
    alvo->edit->setValue(escolhido.toDouble());
    validaCodigo(alvo->campo);
}

void TF_RExpedicao::B_RegiaoClick()
{
    pesquisa(Pesquisa::Regiao);
}

void TF_RExpedicao::B_RomaneioClick()
{
    pesquisa(Pesquisa::Romaneio);
}

void TF_RExpedicao::B_PedidoClick()
{
    pesquisa(Pesquisa::Pedido);
}

void TF_RExpedicao::B_AgenteClick()
{
    pesquisa(Pesquisa::Agente);
}

void TF_RExpedicao::B_ClienteClick()
{
    pesquisa(Pesquisa::Cliente);
}

void TF_RExpedicao::B_ProdutoClick()
{
    pesquisa(Pesquisa::Produto);
}

void TF_RExpedicao::b_OpClick()
{
    pesquisa(Pesquisa::Op);
}

void TF_RExpedicao::B_LinhasClick()
{
    // Released once the pending events are handled, whatever the modal call did.
    std::unique_ptr<TF_RExpedicaoLinhas, void (*)(TF_RExpedicaoLinhas *)> picker(
        new TF_RExpedicaoLinhas(this, sEdit1()), [](TF_RExpedicaoLinhas *p) { p->deleteLater(); });
    picker->exec();
}

void TF_RExpedicao::validaCodigo(Campo campo)
{
    const Codigo &c = codigo(campo);
    const double valor = c.edit->value();
    if (valor == 0) {
        c.label->setText(DispatchDescriptions::textoZero(campo));
        return;
    }
    if (campo == Campo::Romaneio)
        VerificaItensExpedidos(0, valor);
    else if (campo == Campo::Pedido)
        VerificaItensExpedidos(valor, 0);
    const DispatchDescriptions::Busca busca = DispatchDescriptions::busca(campo, filtros());
    const QVariant descricao = app::BuscaDescricao(busca.tabela, busca.resultado, busca.chave,
                                                   busca.condicao, DispatchLookups::numero(valor));
    c.label->setText(descricao.isNull() ? QString() : descricao.toString());
}

void TF_RExpedicao::nEdit6Exit()
{
    validaCodigo(Campo::Regiao);
}

void TF_RExpedicao::nEdit1Exit()
{
    validaCodigo(Campo::Romaneio);
}

void TF_RExpedicao::nEdit2Exit()
{
    validaCodigo(Campo::Pedido);
}

void TF_RExpedicao::nEdit5Exit()
{
    validaCodigo(Campo::Agente);
}

void TF_RExpedicao::nEdit4Exit()
{
    validaCodigo(Campo::Cliente);
}

void TF_RExpedicao::nEdit3Exit()
{
    validaCodigo(Campo::Produto);
}

void TF_RExpedicao::nEdit7Exit()
{
    validaCodigo(Campo::Op);
}

void TF_RExpedicao::rgTipoImpressaoNovoClick()
{
    const int type = rgTipoImpressaoNovo()->itemIndex();
    const bool region = m_filtroDigitacaoPedido == QLatin1String("R");
    if (type == 0) {
        m_componente = DispatchStatements::choose(false, region, false);
        m_textoSQL = DispatchStatements::text(m_componente);
    } else if (type == 1) {
        // The synthetic report has no box filter.
        if (cbCaixa()->isChecked()) {
            cbCaixa()->setChecked(false);
            sEdit4()->clear();
        }
        m_componente =
            DispatchStatements::choose(true, region, cbCodRastreabilidade()->isChecked());
        m_textoSQL = DispatchStatements::text(m_componente);
    }
    AtualizaFiltros();
}

void TF_RExpedicao::cxRadioGroup1PropertiesChange()
{
    const int type = rgTipoImpressaoNovo()->itemIndex();
    rdgQuebra()->setVisible(type == 1);
    setFixedHeight(rdgQuebra()->isVisibleTo(this) ? AlturaComQuebra : Altura);
    EdtNomeRelatorio()->setText(type != 0 ? kTituloSintetico : kTituloAnalitico);
}

void TF_RExpedicao::cxColunaPropertiesChange()
{
    m_coluna = cxColuna()->itemIndex() != 0 ? DispatchFilters::DateCaption::ProductionDate
                                            : DispatchFilters::DateCaption::BoningPacking;
}

void TF_RExpedicao::B_ImprimeClick(QObject *sender)
{
    TCF_RExpedicao::B_ImprimeClick(sender);
    executaRelatorio(sender == B_Imprime());
}

void TF_RExpedicao::executaRelatorio(bool imprimir)
{
    auto *run = findChild<DispatchFormRun *>(QString(), Qt::FindDirectChildrenOnly);
    if (!run)
        run = new DispatchFormRun(*this);
    run->executa(imprimir);
}

void TF_RExpedicao::FormClose()
{
    // The working query's rows are released with the form's closing.
    if (auto *run = findChild<DispatchFormRun *>(QString(), Qt::FindDirectChildrenOnly))
        run->libera();
}

void TF_RExpedicao::closeEvent(QCloseEvent *event)
{
    app::guard(this, [this] { FormClose(); });
    TCF_RExpedicao::closeEvent(event);
}

bool TF_RExpedicao::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F3) {
        QToolButton *botao = watched == sEdit1() ? B_Linhas() : nullptr;
        for (const Codigo &c : m_codigos) {
            if (watched == c.edit)
                botao = c.botao;
        }
        if (botao) {
            botao->click();
            return true;
        }
    }
    return TCF_RExpedicao::eventFilter(watched, event);
}

} // namespace korva::dispatch

#include "moc_TF_RExpedicao.cpp"
