#pragma once

#include <QTemporaryDir>
#include <memory>

namespace korva::db {
class Database;
class Session;
} // namespace korva::db

// A small database in a temporary folder with the table PRODUTO (CODIGO,
// NOME, GRUPO, ATIVO) and six rows, one of them without a name; the
// database component "Data_Base" adopts its session, so lookup queries run
// on it. Removed with the object.
class LookupTestDatabase
{
public:
    LookupTestDatabase();
    ~LookupTestDatabase();

    korva::db::Session &session() { return *m_session; }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<korva::db::Session> m_session;
    std::unique_ptr<korva::db::Database> m_database;
};
