/*
 * Builds the format settings once, on the first call, and copies four of them into a new report
 * locale each time one is asked for.
 */
#include "app/DisplayFormats.h"

namespace korva::app {

const db::FormatSettings &displayFormats()
{
    static const db::FormatSettings settings;
    return settings;
}

report::ReportLocale reportLocale()
{
    const db::FormatSettings &settings = displayFormats();
    report::ReportLocale locale;
    locale.decimalSeparator = settings.decimalSeparator;
    locale.thousandSeparator = settings.thousandSeparator;
    locale.shortDateFormat = settings.shortDateFormat;
    locale.longTimeFormat = settings.longTimeFormat;
    return locale;
}

} // namespace korva::app
