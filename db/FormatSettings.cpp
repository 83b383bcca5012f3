/*
 * Holds the process's one settings instance, built at first use.
 */
#include "db/FormatSettings.h"

namespace korva::db {

FormatSettings &FormatSettings::current()
{
    static FormatSettings settings;
    return settings;
}

} // namespace korva::db
