#pragma once

#include "dispatch/DispatchFilters.h"

#include <QString>
#include <optional>

namespace korva::dispatch {

// The filter panel's last state per database user and company, kept across
// sessions in the user's own settings (QSettings in the user's
// configuration folder: Korva/expedicao-filtros.conf). Kept: every filter
// row (check box and values, dates included), the print options and the
// report choices; not the company, the order-entry mode or the region
// permission, which the database decides. Values of a file written by
// another version that cannot be read keep their defaults.
class DispatchFilterMemory
{
public:
    // Keeps filters as the state of user (any case) at filters.company.
    static void remember(const QString &user, const DispatchFilters &filters);
    // The state kept for user at company over defaults (the panel's state
    // before: its company, mode and permission are kept); nothing when
    // none was kept.
    static std::optional<DispatchFilters> recall(const QString &user, double company,
                                                 const DispatchFilters &defaults);
    // Forgets the state kept for user at company.
    static void forget(const QString &user, double company);
};

} // namespace korva::dispatch
