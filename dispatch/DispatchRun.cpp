/*
 * Takes a dispatch report from the filter state to opened queries and a prepared layout. check()
 * works on the state as given; compose() then replaces it by the effective one, which the queries
 * and the page header use from there on. The queries share m_snapshot, begun by whichever opens
 * first. Stops for the user leave as RunStop, while calling open() or prepareLayout() before
 * compose() is a std::logic_error.
 */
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
QString description(DispatchDescriptions::CodeField field, const DispatchFilters &f, bool checked,
                    double code)
{
    // An unchecked filter gives no text even if its code is filled in, and code 0 gives a fixed
    // text without a lookup. Only a checked, nonzero code is looked up.
    if (!checked)
        return QString();
    if (code == 0)
        return DispatchDescriptions::zeroText(field);
    const DispatchDescriptions::Lookup lookup = DispatchDescriptions::lookup(field, f);
    return app::BuscaDescricao(lookup.table, lookup.result, lookup.key, lookup.condition,
                               QString::number(qlonglong(code)))
        .toString();
}

} // namespace

RunStop::RunStop(const QString &message, const QString &focus, Kind kind)
    : std::runtime_error(message.toStdString()), m_message(message), m_focus(focus), m_kind(kind)
{}

DispatchRun::DispatchRun(const DispatchFilters &filters) : m_filters(filters) {}

// Defined here because the header only declares ReadSnapshot, and the unique_ptr needs the
// complete type to delete it.
DispatchRun::~DispatchRun() = default;
DispatchRun::DispatchRun(DispatchRun &&) noexcept = default;
DispatchRun &DispatchRun::operator=(DispatchRun &&) noexcept = default;

void DispatchRun::beginSnapshot(const db::Query &query)
{
    // Only the first caller begins it. A later query joins the same view, and a second snapshot
    // here would break the match between rows and summary.
    if (!m_snapshot)
        m_snapshot = beginReadSnapshot(query);
}

RunProgress &DispatchRun::progress() const
{
    // One fallback object serves all runs that have no observer.
    static RunProgress here;
    return m_progress ? *m_progress : here;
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

// The filter rules come before the dispatched-items check, so a refused filter state never reaches
// that last test. An empty text from listedCompany() means the company is not open to the user.
void DispatchRun::check() const
{
    if (listedCompany(m_filters.company).isEmpty())
        throw RunStop(companyNotAllowedMessage(m_filters.company),
                      QStringLiteral("DBLookupComboBox1"));
    if (const auto stop = DispatchValidation::check(m_filters))
        throw RunStop(stop->message, stop->focus);
    if (DispatchValidation::mustCheckDispatchedItems(m_filters) &&
        !hasDispatchedItems(m_filters.orderNumber, m_filters.loadListNumber))
        throw RunStop(noDispatchedItemsMessage(), QString(), RunStop::Kind::Error);
}

void DispatchRun::compose()
{
    m_filters = DispatchComposer::effective(m_filters);
    try {
        m_composition = DispatchComposer::compose(m_filters);
    } catch (const InvalidDispatchFilter &invalid) {
        // Turned into a RunStop so that callers handle one kind of stop, with message and focus
        // kept.
        throw RunStop(invalid.message(), invalid.control());
    }
    // The remarks are fetched only when their region prints, and travel to the layout inside
    // m_composition.
    if (m_composition.layout.loadListRemarksVisible)
        m_composition.layout.loadListRemarks =
            ObservacoesRomaneio(m_composition.layout.remarksLoadList);
    // Set last, so a first compose() that throws leaves the run refused by open() and
    // prepareLayout().
    m_composed = true;
}

void DispatchRun::open(db::Query &dispatchRows)
{
    if (!m_composed)
        throw std::logic_error("the run was not composed");
    DispatchComposer::apply(dispatchRows, m_composition);
    // The snapshot must begin before the query opens. The observer has to finish the step before
    // returning, since the emptiness test below needs the opened query.
    progress().run(RunProgress::Step::Consulting, [&] {
        beginSnapshot(dispatchRows);
        dispatchRows.open();
    });
    if (dispatchRows.isEmpty())
        throw RunStop(noDataMessage(), QString());
}

// Filters by m_filters, so compose() must come first for the summary to match the rows. An empty
// summary does not stop the run.
void DispatchRun::openSlaughterSummary(db::Query &slaughterSummary)
{
    const ResumoAbate::Composition summary = ResumoAbate::compose(m_filters);
    DispatchComposer::apply(slaughterSummary, summary.lines, summary.binds);
    progress().run(RunProgress::Step::Summarising, [&] {
        beginSnapshot(slaughterSummary);
        slaughterSummary.open();
    });
}

void DispatchRun::execute(db::Query &dispatchRows, db::Query *slaughterSummary,
                          const std::function<void()> &beforeCompose)
{
    // beforeCompose runs only once the checks have passed.
    check();
    if (beforeCompose)
        beforeCompose();
    compose();
    open(dispatchRows);
    if (slaughterSummary)
        openSlaughterSummary(*slaughterSummary);
    // Skipped when a step throws; the snapshot then lasts until endSnapshot() is called or the run
    // is destroyed.
    endSnapshot();
}

report::ReportTemplate &DispatchRun::prepareLayout(DispatchLayouts &layouts,
                                                   const DispatchHeader &header,
                                                   report::DataCursor &dispatchRows,
                                                   report::DataCursor *slaughterSummary) const
{
    if (!m_composed)
        throw std::logic_error("the run was not composed");
    return layouts.prepare(m_filters, header, m_composition.layout, dispatchRows, slaughterSummary);
}

// filters.company must already be set, as the order-entry mode is loaded for it.
void DispatchRun::loadCompanyMode(DispatchFilters &filters)
{
    filters.orderEntryFilter = loadOrderEntryFilter(filters.company);
    db::Query query;
    query.setSql({QStringLiteral("SELECT VISUALIZAR_REGIOES FROM KORVA_RH.FUNCIONARIO"),
                  QStringLiteral("WHERE USERNAME = USER")});
    query.open();
    const QVariant value =
        query.eof() ? QVariant() : query.fieldByName(QStringLiteral("VISUALIZAR_REGIOES")).value();
    // -1 stands for no employee row or a null flag, keeping both apart from a stored 0.
    filters.visibleRegions = value.isNull() ? -1 : value.toInt();
}

// Each text needs its filter's check mark and code together, so an unchecked filter leaves its
// header text empty.
DispatchHeader DispatchRun::headerFromDatabase(const DispatchFilters &f)
{
    using CodeField = DispatchDescriptions::CodeField;
    DispatchHeader c;
    c.company = listedCompany(f.company);
    c.regionName = description(CodeField::Region, f, f.region, f.regionCode);
    c.loadListName = description(CodeField::LoadList, f, f.loadList, f.loadListNumber);
    c.orderName = description(CodeField::Order, f, f.order, f.orderNumber);
    c.agentName = description(CodeField::Agent, f, f.agent, f.agentCode);
    c.customerName = description(CodeField::Customer, f, f.customer, f.customerCode);
    c.productName = description(CodeField::Product, f, f.product, f.productCode);
    c.productionOrderName =
        description(CodeField::ProductionOrder, f, f.productionOrder, f.productionOrderNumber);
    return c;
}

} // namespace korva::dispatch
