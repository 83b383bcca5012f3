#pragma once

#include <QString>

namespace korva::app {

// Appends one line to the file named by $KORVA_MODULE_TRACE (when set): the
// module's lifecycle steps (creation and release of the shared instances,
// language chosen by DBSync, finalisation), for tests and support. Never
// carries a parameter value.
void trace(const QString &line);

} // namespace korva::app
