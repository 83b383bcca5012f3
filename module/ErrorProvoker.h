#pragma once

#include <QObject>
#include <QString>

namespace korva::module {

// For demonstrations and tests of the error windows: when the database
// component "Data_Base" carries the parameter "PROVOKE ERROR" (handed over
// by the host), each time the watched form is shown a guarded handler is
// queued that provokes that error, so it reaches the module's exception
// handler:
//   "sql"  a query on a table that does not exist (the database's own error,
//          translated by the database);
//   "ctb"  an online-accounting failure (a database error whose text holds
//          "CTB_ONLINE").
// Any other value provokes nothing. Owned by (and watching) its form.
class ErrorProvoker : public QObject
{
    Q_OBJECT
public:
    explicit ErrorProvoker(QWidget *form);

    // The kind of error asked for by "PROVOKE ERROR" ("sql", "ctb"), or an
    // empty text when none (also when "Data_Base" does not exist).
    static QString requested();
    // Provokes the error of that kind: always throws db::DbError for "sql"
    // and "ctb"; does nothing for any other kind.
    static void provoke(const QString &kind);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace korva::module
