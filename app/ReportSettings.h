#pragma once

#include "report/ReportLocale.h"

namespace korva::app {

// The format settings in force (db::FormatSettings::current(): separators,
// short date and long time formats) as the locale a report prints with.
report::ReportLocale reportLocale();

} // namespace korva::app
