#pragma once

#include "dispatch/DispatchFilters.h"

namespace korva::dispatch {

class TF_RExpedicao;

// Puts a state of the filter panel on the report form, as a user would set
// it: the check boxes and the rows they enable, the values, the dates, the
// print options and the report choices, with the descriptions beside the
// codes read from the database (as leaving each code edit shows them,
// without its checks and messages). The form's company, order-entry mode
// and region permission stay as they are.
class FilterPanelWriter
{
public:
    // Throws db::DbError (the descriptions).
    static void write(TF_RExpedicao &form, const DispatchFilters &f);
};

} // namespace korva::dispatch
