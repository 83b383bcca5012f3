#pragma once

#include <QString>
#include <QStringList>

namespace korva::db {
class Session;
}

namespace korva::app {

// The connection parameters a host hands to the module: name=value lines,
// written into korva.korva_session of its own session as rows named
// "*BDE*" + name, numbered in order in n_value. Never holds a password.
class SessionHandOver
{
public:
    // SERVER NAME, USER NAME, driver settings, LANGUAGE, DEFAULT COMPANY,
    // PROVOKE ERROR when provokeError is not empty ("sql" or "ctb": the
    // report form provokes that error once shown), and a PROTECTED FILE line
    // for each of protectedFiles ("-" and empty names left out): files the
    // host read passwords from, which the module's outputs must not replace.
    static QStringList parameters(const QString &databaseFile, const QString &user, int language,
                                  int company, const QString &provokeError = QString(),
                                  const QStringList &protectedFiles = {});
    // Inserts the rows (values bound as parameters); the transaction stays
    // open for the module. Throws db::DbError.
    static void write(db::Session &session, const QStringList &parameters);
};

} // namespace korva::app
