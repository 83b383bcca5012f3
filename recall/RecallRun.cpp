/*
 * Validates the filters of a trace, picks the statements for its direction and opens them under
 * one shared read snapshot. The main statement has to be opened before the detail one, since the
 * first statement opened decides whether the trace has a result. The snapshot lasts until
 * endSnapshot() or the end of the object.
 */
#include "recall/RecallRun.h"

#include "db/Query.h"
#include "db/ReadSnapshot.h"
#include "dispatch/DispatchComposer.h"
#include "dispatch/DispatchDbHelpers.h"
#include "dispatch/DispatchRun.h"

#include <stdexcept>

namespace korva::recall {

using dispatch::RunStop;
using Statement = RecallStatements::Statement;

namespace {

// Both ends belong to the range, so the same day twice is valid.
void checkRange(const QDate &from, const QDate &to, const QString &message, const QString &focus)
{
    if (!from.isValid() || !to.isValid() || from > to)
        throw RunStop(message, focus);
}

} // namespace

// The filters are copied, so loadCompanyMode() must have filled the caller's object before this.
RecallRun::RecallRun(const RecallFilters &filters) : m_filters(filters) {}
// Defined here, where ReadSnapshot is a complete type, which the unique_ptr needs to destroy it.
RecallRun::~RecallRun() = default;
RecallRun::RecallRun(RecallRun &&) noexcept = default;
RecallRun &RecallRun::operator=(RecallRun &&) noexcept = default;

QString RecallRun::noDataMessage()
{
    return QStringLiteral("O rastreio não alcançou nenhuma caixa expedida, ou o usuário não tem "
                          "permissão para vê-las!");
}

QString RecallRun::noStartMessage()
{
    return QStringLiteral("É Necessário escolher um ponto de partida do rastreio!!!");
}

// Stops at the first failure. Only the starts of the run's direction are examined, so values left
// over from the other direction do not matter.
void RecallRun::check() const
{
    const RecallFilters &f = m_filters;
    if (dispatch::listedCompany(f.company).isEmpty())
        throw RunStop(dispatch::DispatchRun::companyNotAllowedMessage(f.company),
                      QStringLiteral("cbEmpresa"));
    if (!RecallStatements::hasStart(f))
        throw RunStop(noStartMessage(), QString());
    if (f.forward()) {
        if (f.slaughterLot && !f.slaughterDate.isValid())
            throw RunStop(QStringLiteral("Data de Abate Inválida!!!"), QStringLiteral("deAbate"));
        if (f.traceabilityCode && f.traceabilityText.trimmed().isEmpty())
            throw RunStop(QStringLiteral("Informe o código de rastreabilidade!"),
                          QStringLiteral("eRastreabilidade"));
        if (f.product)
            checkRange(f.productionFrom, f.productionTo,
                       QStringLiteral("Data de Produção Inválida!!!"),
                       QStringLiteral("deProducaoInicial"));
    } else if (f.client) {
        checkRange(f.dispatchFrom, f.dispatchTo, QStringLiteral("Data de Expedição Inválida!!!"),
                   QStringLiteral("deExpedicaoInicial"));
    }
    if (f.box && f.boxNumber.trimmed().isEmpty())
        throw RunStop(QStringLiteral("Informe o número da caixa!"), QStringLiteral("eCaixa"));
}

Statement RecallRun::mainStatement() const
{
    return m_filters.forward() ? Statement::Boxes : Statement::Lots;
}

Statement RecallRun::detailStatement() const
{
    return m_filters.forward() ? Statement::Consignments : Statement::Carcasses;
}

void RecallRun::open(db::Query &query, Statement statement)
{
    const RecallComposition c = RecallStatements::compose(statement, m_filters);
    dispatch::DispatchComposer::apply(query, c.lines, c.binds);
    // Noted before m_snapshot is filled, because the emptiness test further down needs it too.
    const bool firstOfRun = !m_snapshot;
    if (firstOfRun)
        m_snapshot = dispatch::beginReadSnapshot(query);
    query.open();
    if (firstOfRun && query.isEmpty())
        throw RunStop(noDataMessage(), QString());
}

void RecallRun::endSnapshot()
{
    // A later open() counts as the first again: it begins a new snapshot and stops when empty.
    m_snapshot.reset();
}

void RecallRun::loadCompanyMode(RecallFilters &filters)
{
    filters.orderEntryFilter = dispatch::loadOrderEntryFilter(filters.company);
}

} // namespace korva::recall
