#pragma once

#include "module/standins/StandInWindow.h"

namespace korva::standins {

// Stand-in for the dispatch report form until the real one replaces it in
// the module's creation table: a window "Relatório de Expedição" with a
// close button. Owned by owner.
//
// For demonstrations and tests of the error window: when the database
// component "Data_Base" carries the parameter "PROVOKE ERROR" (handed over
// by the host), each time the form is shown it queues a guarded handler that
// provokes that error, so it reaches the module's exception handler:
//   "sql"  a query on a table that does not exist (the database's own error,
//          translated by the database);
//   "ctb"  an online-accounting failure (a database error whose text holds
//          "CTB_ONLINE").
// Any other value provokes nothing.
class TF_RExpedicao : public StandInWindow
{
    Q_OBJECT
public:
    explicit TF_RExpedicao(QWidget *owner);

    // The kind of error asked for by "PROVOKE ERROR" ("sql", "ctb"), or an
    // empty text when none (also when "Data_Base" does not exist).
    static QString provokeErrorRequested();
    // Provokes the error of that kind: always throws db::DbError for "sql"
    // and "ctb"; does nothing for any other kind.
    static void provokeError(const QString &kind);

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace korva::standins
