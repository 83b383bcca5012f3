#include "dispatch/DispatchRun.h"

#include "app/DbHelpers.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/ErrorText.h"
#include "db/Query.h"
#include "db/ReadSnapshot.h"
#include "dispatch/DispatchComposer.h"
#include "dispatch/DispatchDbHelpers.h"
#include "dispatch/DispatchDescriptions.h"
#include "dispatch/DispatchLayouts.h"
#include "dispatch/DispatchValidation.h"
#include "dispatch/ObservacoesRomaneio.h"
#include "dispatch/ResumoAbate.h"

#include <stdexcept>

namespace korva::dispatch {

namespace {

// The description label beside a checked code, as the form shows it.
QString descricao(DispatchDescriptions::Campo campo, const DispatchFilters &f, bool marcado,
                  double codigo)
{
    if (!marcado)
        return QString();
    if (codigo == 0)
        return DispatchDescriptions::textoZero(campo);
    const DispatchDescriptions::Busca busca = DispatchDescriptions::busca(campo, f);
    return app::BuscaDescricao(busca.tabela, busca.resultado, busca.chave, busca.condicao,
                               QString::number(qlonglong(codigo)))
        .toString();
}

} // namespace

RunStop::RunStop(const QString &message, const QString &focus, Kind kind)
    : std::runtime_error(message.toStdString()), m_message(message), m_focus(focus), m_kind(kind)
{}

DispatchRun::DispatchRun(const DispatchFilters &filtros) : m_filtros(filtros) {}

DispatchRun::~DispatchRun() = default;
DispatchRun::DispatchRun(DispatchRun &&) noexcept = default;
DispatchRun &DispatchRun::operator=(DispatchRun &&) noexcept = default;

void DispatchRun::beginSnapshot(const db::Query &query)
{
    if (m_snapshot)
        return;
    db::Database *database = db::Database::find(query.databaseName());
    if (!database)
        throw db::DbError(
            db::ErrorNotFound,
            QStringLiteral("Database '%1' is not registered").arg(query.databaseName()));
    m_snapshot = std::make_unique<db::ReadSnapshot>(database->session());
}

void DispatchRun::endSnapshot()
{
    m_snapshot.reset();
}

QString DispatchRun::noDataMessage()
{
    return QStringLiteral("Não há nada para Imprimir ou Usuário sem permissões!") +
           QLatin1Char('\r') +
           QStringLiteral("Por favor verifique se seu usuário pode visualizar todas as regiões "
                          "de venda ou se tem permissão em pelo menos uma!");
}

QString DispatchRun::companyNotAllowedMessage(double company)
{
    return QStringLiteral("A empresa %1 não está entre as empresas que o usuário pode ver!")
        .arg(qlonglong(company));
}

void DispatchRun::check() const
{
    if (empresaListada(m_filtros.company).isEmpty())
        throw RunStop(companyNotAllowedMessage(m_filtros.company),
                      QStringLiteral("DBLookupComboBox1"));
    if (const auto parada = DispatchValidation::verifica(m_filtros))
        throw RunStop(parada->mensagem, parada->foco);
    if (DispatchValidation::verificaItensExpedidos(m_filtros) &&
        !temItensExpedidos(m_filtros.orderNumber, m_filtros.loadListNumber))
        throw RunStop(mensagemSemItensExpedidos(), QString(), RunStop::Kind::Error);
}

void DispatchRun::compose()
{
    m_filtros = DispatchComposer::efetivo(m_filtros);
    try {
        m_composicao = DispatchComposer::compose(m_filtros);
    } catch (const InvalidDispatchFilter &invalido) {
        throw RunStop(invalido.mensagem(), invalido.controle());
    }
    if (m_composicao.layout.observacoesRomaneioVisivel)
        m_composicao.layout.observacoesRomaneio =
            ObservacoesRomaneio(m_composicao.layout.romaneioObservacoes);
    m_composed = true;
}

void DispatchRun::open(db::Query &expedicao)
{
    if (!m_composed)
        throw std::logic_error("the run was not composed");
    DispatchComposer::apply(expedicao, m_composicao);
    beginSnapshot(expedicao);
    expedicao.open();
    if (expedicao.isEmpty())
        throw RunStop(noDataMessage(), QString());
}

void DispatchRun::openSlaughterSummary(db::Query &resumoAbate)
{
    const ResumoAbate::Composicao resumo = ResumoAbate::compose(m_filtros);
    DispatchComposer::apply(resumoAbate, resumo.lines, resumo.binds);
    beginSnapshot(resumoAbate);
    resumoAbate.open();
}

void DispatchRun::execute(db::Query &expedicao, db::Query *resumoAbate,
                          const std::function<void()> &beforeCompose)
{
    check();
    if (beforeCompose)
        beforeCompose();
    compose();
    open(expedicao);
    if (resumoAbate)
        openSlaughterSummary(*resumoAbate);
    endSnapshot();
}

report::ReportTemplate &DispatchRun::prepareLayout(DispatchLayouts &layouts,
                                                   const DispatchHeader &cabecalho,
                                                   report::DataCursor &expedicao,
                                                   report::DataCursor *resumoAbate) const
{
    if (!m_composed)
        throw std::logic_error("the run was not composed");
    return layouts.prepara(m_filtros, cabecalho, m_composicao.layout, expedicao, resumoAbate);
}

void DispatchRun::loadCompanyMode(DispatchFilters &filtros)
{
    filtros.orderEntryFilter = carregaFiltroDigitacao(filtros.company);
    db::Query query;
    query.setSql({QStringLiteral("SELECT VISUALIZAR_REGIOES FROM KORVA_RH.FUNCIONARIO"),
                  QStringLiteral("WHERE USERNAME = USER")});
    query.open();
    const QVariant value =
        query.eof() ? QVariant() : query.fieldByName(QStringLiteral("VISUALIZAR_REGIOES")).value();
    filtros.visibleRegions = value.isNull() ? -1 : value.toInt();
}

DispatchHeader DispatchRun::headerFromDatabase(const DispatchFilters &f)
{
    using Campo = DispatchDescriptions::Campo;
    DispatchHeader c;
    c.company = empresaListada(f.company);
    c.regionName = descricao(Campo::Regiao, f, f.region, f.regionCode);
    c.loadListName = descricao(Campo::Romaneio, f, f.loadList, f.loadListNumber);
    c.orderName = descricao(Campo::Pedido, f, f.order, f.orderNumber);
    c.agentName = descricao(Campo::Agente, f, f.agent, f.agentCode);
    c.customerName = descricao(Campo::Cliente, f, f.customer, f.customerCode);
    c.productName = descricao(Campo::Produto, f, f.product, f.productCode);
    c.productionOrderName = descricao(Campo::Op, f, f.productionOrder, f.productionOrderNumber);
    return c;
}

} // namespace korva::dispatch
