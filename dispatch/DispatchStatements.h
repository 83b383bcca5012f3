#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace korva::dispatch {

// The six base statements of the dispatch report, as Oracle SQL line lists.
// Every text uses the parameter :EMPRESA (company code, several times); the
// synthetic ones also :QUEBRA (0 breaks by product line, 1 by order).
//
// The analytic texts end inside their open inner select ("FROM(" ... WHERE),
// the synthetic ones inside their WHERE clause: filter lines "  AND ..." can
// be appended to any of them, and then the matching closing text
// (DispatchClosing) completes the statement. The texts are never run as
// they are.
class DispatchStatements
{
public:
    enum class Component
    {
        Analitico,           // analytic, orders visible by sales region
        AnaliticoEquipe,     // analytic, orders visible by sales team
        Sintetico,           // synthetic, region, blank traceability
        SinteticoEquipe,     // synthetic, team, blank traceability
        SinteticoRast,       // synthetic, region, computed traceability
        SinteticoEquipeRast, // synthetic, team, computed traceability
    };

    // All six components, in the order above.
    static QList<Component> components();

    // The component's name on the report form, e.g. "Q_ExpedicaoAnalitico".
    static QString componentName(Component component);

    // The base text of a component, one SQL line per entry.
    static QStringList text(Component component);

    static bool isAnalytic(Component component);
    // True for the texts that restrict orders by sales team.
    static bool isTeam(Component component);

    // The component a run uses: analytic or synthetic report, order-entry
    // filter mode by region ("R") or by team, and (synthetic only) whether
    // the traceability code is printed.
    static Component choose(bool synthetic, bool regionMode, bool traceability);

    // Pieces other statements over the same rows share, so that they see
    // exactly the orders and print exactly the codes of this report.
    // The source of the session user's see-all-regions flag, alias FU, with
    // no comma; the region rule needs it among the sources.
    static QString regionFlagSource();
    // The access rule's condition lines ("  AND ..." on alias PED): by team
    // or by region (FU).
    static QStringList accessRule(bool team);
    // The printed traceability code of a lot entry (aliases ITPCP and LE;
    // binds :EMPRESA): the production table's code, else one built from the
    // slaughter date, else quarteringCode, an expression for the code of the
    // entry's quartering (the analytic texts' CCO.RASTREABILIDADE).
    static QString traceabilityCode(const QString &quarteringCode);
};

} // namespace korva::dispatch
