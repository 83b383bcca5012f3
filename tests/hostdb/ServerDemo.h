#pragma once

#include "ServerDatabase.h"

namespace korva::hostdb::test {

// The demo database of DemoDatabase on the server: the server's schema,
// routines, role and demo users (DemoDatabase's passwords), and every row of
// every table copied from the file, so that both engines answer the same
// statements from the same rows. Built once per test program; throws
// std::runtime_error when the cluster is missing or a table of the server
// has a column the file lacks.
class ServerDemo
{
public:
    static ServerDatabase &database();
    // Tables of the server's business schemas ("korva_ven.pedido" ...), the
    // session rows' own table left out.
    static QStringList tables();
    static QStringList tablesOf(const ServerDatabase &server);
};

} // namespace korva::hostdb::test
