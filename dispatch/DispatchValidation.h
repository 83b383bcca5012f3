#pragma once

#include "dispatch/DispatchFilters.h"

#include <QString>
#include <optional>

namespace korva::dispatch {

// The checks a run makes on the filter panel before it composes anything:
// a filter chosen, each checked date range in order, and a production order
// given when it is the only filter. Pure: reads the state only.
class DispatchValidation
{
public:
    // Why a run stops: the information message and the control (by name)
    // that takes the focus.
    struct Stop
    {
        QString message;
        QString focus;
        bool operator==(const Stop &) const = default;
    };

    // The first failing check, or nothing when the run may go on. cbRegiao
    // alone is no filter; each range is checked only when its box is; a
    // production order that is empty or 0 is not given.
    static std::optional<Stop> check(const DispatchFilters &filters);

    // Whether the load list or order must be checked for dispatched items
    // (nEdit1 or nEdit2 not 0).
    static bool mustCheckDispatchedItems(const DispatchFilters &filters);
};

} // namespace korva::dispatch
