#pragma once

#include "module/ModuleExport.h"

#include <QDateTime>
#include <functional>

struct korva_db_session;
class QWidget;

// The module's boundary with its host: load-time set-up, the three entry
// points and unload. Those five are what libkorva_expedicao_core.so exports
// (KORVA_MODULE_EXPORT); the rest is internal to the module and its tests.
// User-interface thread only; no entry catches exceptions (they propagate to
// the host as C++ exceptions).
namespace korva::module {

// Load-time set-up (idempotent): makes sure a QApplication exists (creates
// one when the process has none), starts the widget layer, creates the
// module-wide instances in order (no database access) and sets the short
// date format "dd/mm/yyyy". Throws std::runtime_error when the process has
// a Qt application object that cannot show windows.
KORVA_MODULE_EXPORT void load();
bool isLoaded();

// Adopts the host's open session: installs F_Erro's exception handler, closes
// the module's datasets, reads and deletes the hand-over rows, replaces the
// parameter list of Database1 and sets the interface language from
// "LANGUAGE" (1 when absent or not a number). Throws db::DbError.
KORVA_MODULE_EXPORT void DBSync(korva_db_session *handle);

// Creates a report form and shows it (modal: returns after it closed).
KORVA_MODULE_EXPORT void Ex_F_RExpedicao(bool modal);

// Creates a recall form (the lot trace) and shows it as Ex_F_RExpedicao does.
KORVA_MODULE_EXPORT void Ex_F_Rastreio(bool modal);

// Shows a freshly created form owned by the application window. Reads the
// server clock in both modes. Non-modal: shown, returns at once. Modal:
// shown only when server and workstation clocks differ by at most 3 hours
// (otherwise a warning); the form is deleted before return in every case.
void ExibeFormulario(QWidget *form, bool modal);

// Frees the module-wide instances in creation order, then finishes the
// widget layer.
KORVA_MODULE_EXPORT void LibExit();

// Unload-time end: reports a missing LibExit on standard error and frees
// what the module still owns while Qt is alive.
KORVA_MODULE_EXPORT void unload();

// Clock reads of ExibeFormulario, replaceable by tests; an empty function
// restores the default (server: ObtemDataHoraServidor; workstation: the
// current time, shifted by $KORVA_MODULE_CLOCK_SKEW_SECONDS when set).
void setServerClock(std::function<QDateTime()> clock);
void setLocalClock(std::function<QDateTime()> clock);

} // namespace korva::module
