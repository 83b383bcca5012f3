#pragma once

#include "tests/module/ModuleTestDatabase.h"

#include <QString>
#include <QVariantMap>
#include <memory>

namespace korva::db {
class Database;
class Session;
} // namespace korva::db

// A host database for the error handler: two companies, pending accounting
// inconsistencies added by the test, and "Data_Base" adopting the test
// user's session. Routines may be replaced before connect().
class ErrorsTestDatabase
{
public:
    ErrorsTestDatabase();
    ~ErrorsTestDatabase();

    // Adds a pending inconsistency (owner session, committed at connect()).
    void addPending(int empresa, const QString &especie, const QString &documento,
                    const QString &erro, int chave);
    // Replaces a server-side procedure without arguments (owner only).
    void replaceProcedure(const QString &name, const QStringList &statements);

    // Commits the owner's work and has "Data_Base" adopt a new user session
    // whose current company is empresa.
    void connect(int empresa = 1);
    korva::db::Session &user() { return *m_user; }
    korva::db::Database &database() { return *m_database; }

    // Rows of KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO as the user sees them.
    int recordedRows();

private:
    ModuleTestDatabase m_db;
    std::unique_ptr<korva::db::Session> m_user;
    std::unique_ptr<korva::db::Database> m_database;
};
