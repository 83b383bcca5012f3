/*
 * Assembles the slaughter summary's SQL as a list of lines together with its bind values, without
 * running it. compose() puts the pieces in the order SQL demands: base text, conditions, then
 * grouping and ordering.
 */
#include "dispatch/ResumoAbate.h"

namespace korva::dispatch {

// Ending in "WHERE 1 = 1" lets each condition that follows start with AND, even when no filter is
// set.
QStringList ResumoAbate::baseText()
{
    return {
        QStringLiteral("SELECT v.data_impressa data_producao,"),
        QStringLiteral("       v.data_abate_lote_entrada data_abate,"),
        QStringLiteral("       v.numero_lote,"),
        QStringLiteral("       v.origem,"),
        QStringLiteral("       MIN(v.data_validade) OVER () menor_data_validade,"),
        QStringLiteral("       MAX(v.data_validade) OVER () maior_data_validade"),
        QStringLiteral("  FROM korva_ven.v_lote_abate_romaneio v"),
        QStringLiteral("WHERE 1 = 1"),
    };
}

// data_validade is grouped although it is not selected on its own, because the MIN and MAX OVER ()
// are evaluated after grouping and need it. A lot with two expiry dates therefore yields two rows.
QStringList ResumoAbate::closingLines()
{
    return {
        QStringLiteral("  GROUP BY v.data_impressa,"),
        QStringLiteral("v.data_abate_lote_entrada,"),
        QStringLiteral("v.numero_lote,"),
        QStringLiteral("v.origem,"),
        QStringLiteral("v.data_validade"),
        QStringLiteral("  ORDER BY v.numero_lote"),
    };
}

QString ResumoAbate::companyLine()
{
    return QStringLiteral("  AND V.CODIGO_EMPRESA = :EMPRESA");
}

ResumoAbate::Composition ResumoAbate::compose(const DispatchFilters &filters)
{
    Composition c;
    c.lines = baseText();
    // Only the lots of the run's company, as the report's own statement.
    c.lines << companyLine();
    // The bind name must match :EMPRESA in companyLine().
    c.binds.append({QStringLiteral("EMPRESA"), filters.company});
    c.lines +=
        DispatchComposer::filterLines(filters, DispatchComposer::Target::ResumoAbate, c.binds);
    c.lines += closingLines();
    return c;
}

} // namespace korva::dispatch
