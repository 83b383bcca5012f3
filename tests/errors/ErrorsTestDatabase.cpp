/*
 * Sets up the host database in two phases. The owner session first inserts companies 1 and 2,
 * pending rows and replacement procedures; connect() then commits that work and hands the handle
 * of a new user session to "Data_Base". Setup calls therefore come before connect(), while the
 * counting and the accessors need it to have run.
 */
#include "ErrorsTestDatabase.h"

#include "db/Database.h"
#include "db/Session.h"

#include <QDateTime>

using namespace korva;

ErrorsTestDatabase::ErrorsTestDatabase()
{
    const QString company = QStringLiteral(
        "insert into KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) values (:codigo, :nome)");
    m_db.owner().execute(company,
                         {{"codigo", 1}, {"nome", QStringLiteral("Frigorífico Korva Ltda")}});
    m_db.owner().execute(company, {{"codigo", 2}, {"nome", QStringLiteral("Korva Alimentos")}});
}

ErrorsTestDatabase::~ErrorsTestDatabase()
{
    // Members are destroyed in reverse order, m_database before m_user, so the borrowed handle is
    // taken back while its session still exists. m_database is null if connect() was never called.
    if (m_database)
        m_database->adoptHandle(nullptr);
}

void ErrorsTestDatabase::addPending(int empresa, const QString &especie, const QString &documento,
                                    const QString &erro, int chave)
{
    m_db.owner().execute(
        QStringLiteral("insert into KORVA_FIS.INCONSISTENCIA_PENDENTE (CODIGO_EMPRESA, DATA, "
                       "CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO) values (:empresa, :data, "
                       ":chave, :especie, :documento, :erro)"),
        {{"empresa", empresa},
         {"data", QDateTime(QDate(2026, 10, 21), QTime(0, 0))},
         {"chave", chave},
         {"especie", especie},
         {"documento", documento},
         {"erro", erro}});
}

void ErrorsTestDatabase::replaceProcedure(const QString &name, const QStringList &statements)
{
    m_db.owner().createProcedure(name, {}, statements);
}

void ErrorsTestDatabase::connect(int empresa)
{
    m_db.owner().commit();
    m_user = m_db.connectUser();
    // The company is set on the session before its handle is shared, so "Data_Base" starts out
    // with it.
    m_user->execute(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:e); END;"),
                    {{"e", double(empresa)}});
    m_database = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
    m_database->adoptHandle(m_user->handle());
}

int ErrorsTestDatabase::recordedRows()
{
    return m_user
        ->queryValue(QStringLiteral("select count(*) from KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"))
        .toInt();
}
