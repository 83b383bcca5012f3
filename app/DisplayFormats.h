#pragma once

#include "db/FormatSettings.h"
#include "report/ReportLocale.h"

namespace korva::app {

// The number and date formats the module's windows, grids, spreadsheets and
// reports show: decimal comma, thousands full stop, short date "dd/MM/yyyy",
// long time "hh:mm:ss". They are the module's own; loading the module changes
// nothing in the formats of the program that loaded it. Valid for the process.
const db::FormatSettings &displayFormats();

// displayFormats() as the locale a report prints with.
report::ReportLocale reportLocale();

} // namespace korva::app
