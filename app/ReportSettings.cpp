/*
 * Builds a new report locale on each call from four of the current format settings; whatever else
 * the locale holds keeps its default-constructed state.
 */
#include "app/ReportSettings.h"

#include "db/FormatSettings.h"

namespace korva::app {

report::ReportLocale reportLocale()
{
    const db::FormatSettings &settings = db::FormatSettings::current();
    report::ReportLocale locale;
    locale.decimalSeparator = settings.decimalSeparator;
    locale.thousandSeparator = settings.thousandSeparator;
    locale.shortDateFormat = settings.shortDateFormat;
    locale.longTimeFormat = settings.longTimeFormat;
    return locale;
}

} // namespace korva::app
