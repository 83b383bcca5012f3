/*
 * Builds the host database in steps, schema, role, then user, and commits so that separate user
 * sessions can see it.
 */
#include "ModuleTestDatabase.h"

#include "db/Session.h"
#include "hostdb/DemoCredentials.h"
#include "hostdb/Schema.h"

ModuleTestDatabase::ModuleTestDatabase()
    : m_file(m_dir.filePath(QStringLiteral("host.db"))),
      m_password(korva::hostdb::DemoCredentials::randomPassword(12)),
      m_rolePassword(korva::hostdb::DemoCredentials::randomPassword(12))
{
    m_owner = korva::db::Session::createAsOwner(m_file);
    korva::hostdb::createSchema(*m_owner);
    korva::hostdb::createUserRole(*m_owner, m_rolePassword);
    korva::hostdb::createUser(*m_owner, QLatin1String(kUser), m_password);
    m_owner->commit();
}

// Defaulted here because deleting m_owner needs Session complete. Members go in reverse order, so
// the session closes before the folder is removed.
ModuleTestDatabase::~ModuleTestDatabase() = default;

std::unique_ptr<korva::db::Session> ModuleTestDatabase::connectUser() const
{
    return korva::db::Session::connect(m_file, QLatin1String(kUser), m_password);
}
