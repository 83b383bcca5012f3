/*
 * Builds the fixture through a single session: it creates and fills PRODUTO and ROMANEIO, commits,
 * and only then passes the session's handle to the database component the lookups run on. The
 * session object stays here, so the component is dropped before it on destruction. The temporary
 * folder, a member declared ahead of both, outlives them.
 */
#include "LookupTestDatabase.h"

#include "db/Database.h"
#include "db/Session.h"

#include <QDateTime>
#include <QVariantMap>

LookupTestDatabase::LookupTestDatabase()
{
    using korva::db::Session;
    m_session = Session::createAsOwner(m_dir.filePath(QStringLiteral("lookup.db")));
    m_session->execute(QStringLiteral("CREATE TABLE PRODUTO (CODIGO NUMBER(6), NOME VARCHAR2(60), "
                                      "GRUPO VARCHAR2(20), ATIVO NUMBER(1))"));
    struct Row
    {
        int code;
        // A QVariant, so that row 6 can bind an empty value and leave NOME without one.
        QVariant name;
        const char *group;
        int active;
    };
    // Not in name order, so that ordering shows.
    const Row rows[] = {
        {1, QStringLiteral("Picanha"), "BOVINO", 1},
        {2, QStringLiteral("Alcatra"), "BOVINO", 1},
        {3, QStringLiteral("Coração de frango"), "AVES", 0},
        {4, QStringLiteral("Linguiça d'Ouro"), "SUINO", 1},
        {5, QStringLiteral("Desconto 50% bovino"), "BOVINO", 0},
        {6, QVariant(), "OUTROS", 1},
    };
    // Values are bound by name, so the apostrophe in row 4 needs no escaping in the statement.
    for (const Row &row : rows) {
        m_session->execute(QStringLiteral("INSERT INTO PRODUTO (CODIGO, NOME, GRUPO, ATIVO) "
                                          "VALUES (:CODIGO, :NOME, :GRUPO, :ATIVO)"),
                           {{QStringLiteral("CODIGO"), row.code},
                            {QStringLiteral("NOME"), row.name},
                            {QStringLiteral("GRUPO"), QString::fromLatin1(row.group)},
                            {QStringLiteral("ATIVO"), row.active}});
    }
    // Load lists with a date (and a time of day, which the searches ignore).
    m_session->execute(
        QStringLiteral("CREATE TABLE ROMANEIO (SEQUENCIAL_ROMANEIO NUMBER(8), DATA DATE)"));
    const QList<QPair<int, QDateTime>> loads = {
        {101, QDateTime(QDate(2026, 10, 21), QTime(8, 30))},
        {102, QDateTime(QDate(2026, 11, 5), QTime(0, 0))},
        {103, QDateTime(QDate(2026, 11, 21), QTime(17, 0))}};
    for (const auto &[load, date] : loads)
        m_session->execute(QStringLiteral("INSERT INTO ROMANEIO (SEQUENCIAL_ROMANEIO, DATA) "
                                          "VALUES (:ROMANEIO, :DATA)"),
                           {{QStringLiteral("ROMANEIO"), load}, {QStringLiteral("DATA"), date}});
    m_session->commit();
    m_database = std::make_unique<korva::db::Database>(QStringLiteral("Data_Base"));
    m_database->adoptHandle(m_session->handle());
}

// Defined here because the header only forward declares both classes, and unique_ptr needs their
// full types to delete them.
LookupTestDatabase::~LookupTestDatabase()
{
    m_database.reset();
    m_session.reset();
}
