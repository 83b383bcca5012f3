#include "db/Statement.h"

#include "db/DbError.h"
#include "db/ErrorText.h"

namespace korva::db {

Statement::Statement(SessionPrivate &session, const QString &engineSql) : m_session(session)
{
    // The engines end a statement at a NUL: what follows it would be dropped
    // silently (a WHERE clause among it).
    if (engineSql.contains(QChar(0)))
        throw DbError(ErrorUsage, QStringLiteral("ORA-00911: invalid character"));
    m_impl = session.engine->prepare(engineSql);
}

Statement::~Statement() = default;

} // namespace korva::db
