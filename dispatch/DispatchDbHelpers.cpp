/*
 * Answers the dispatch report's small database questions. The lookups name the database, set the
 * statement, bind its parameters by name, open it and look at no more than the first row.
 * companiesText is the shared statement, which listedCompany narrows to one company by its place
 * in the list of lines. beginReadSnapshot instead goes from a query's database name to the session
 * behind it.
 */
#include "dispatch/DispatchDbHelpers.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/ErrorText.h"
#include "db/Query.h"
#include "db/ReadSnapshot.h"

namespace korva::dispatch {

namespace {

const QString kDataBase = QStringLiteral("Data_Base");

} // namespace

QString loadOrderEntryFilter(double company)
{
    db::Query query;
    query.setDatabaseName(kDataBase);
    query.setSql({QStringLiteral(" select /*PRG #344*/ p.filtro_digitacao_pedido "),
                  QStringLiteral("   from korva_ven.parametros p                 "),
                  QStringLiteral("  where p.codigo_empresa = :codigo_empresa     ")});
    query.param(QStringLiteral("codigo_empresa")).setFloat(company);
    query.open();
    if (query.isEmpty())
        return QStringLiteral("R");
    return query.fieldByName(QStringLiteral("filtro_digitacao_pedido")).asString();
}

QStringList companiesText()
{
    // The order by stands outside the inline view and sorts on the built RAZAO_SOCIAL, which
    // starts with the code. The mask '09' keeps a blank for the sign, so code 7 with the name X is
    // listed as "( 07) X".
    return {QStringLiteral("select * from("),
            QStringLiteral("select codigo_empresa, '('||to_char(codigo_empresa,'09')||') '||"
                           "razao_social razao_social, uf, cidade ||' - ' ||uf cidade, "
                           "razao_social nome_empresa"),
            QStringLiteral("from korva_fis.empresa"),
            QStringLiteral("where korva.permissao_empresa(empresa.codigo_empresa) = 1"),
            QStringLiteral(")order by razao_social")};
}

QString listedCompany(double company)
{
    db::Query query;
    query.setDatabaseName(kDataBase);
    QStringList sql = companiesText();
    // Goes in before the last of the five lines, at index 4, so that it extends the where inside
    // the inline view; after that line it would follow the order by. The permission test stays in
    // force, which is why a company the user may not see gives no row.
    sql.insert(sql.size() - 1, QStringLiteral("and codigo_empresa = :empresa"));
    query.setSql(sql);
    query.param(QStringLiteral("empresa")).setFloat(company);
    query.open();
    return query.isEmpty() ? QString()
                           : query.fieldByName(QStringLiteral("RAZAO_SOCIAL")).asString();
}

bool hasDispatchedItems(double order, double loadList)
{
    db::Query query;
    query.setDatabaseName(kDataBase);
    // All joins are inner ones, so an order counts only through an invoice tied to a load list,
    // even when loadList is 0. Each DECODE turns 0 into a comparison of the column with itself,
    // true for every joined row: order 0 with load list 51 leaves only the load-list condition at
    // work.
    query.setSql({
        QStringLiteral(" SELECT 1  "),
        QStringLiteral("   FROM korva_ven.item_pedido_lote ipl, "),
        QStringLiteral("        korva_ven.item_pedido ip, "),
        QStringLiteral("        korva_ven.pedido p, "),
        QStringLiteral("        korva_ven.romaneio r, "),
        QStringLiteral("        korva_mat.nota_saida n "),
        QStringLiteral("  WHERE ipl.sequencial_item_pedido = ip.sequencial_item_pedido"),
        QStringLiteral("    AND ip.sequencial_pedido       = p.sequencial_pedido"),
        QStringLiteral("    AND p.sequencial_pedido        = n.sequencial_pedido"),
        QStringLiteral("    AND n.sequencial_romaneio      = r.sequencial_romaneio"),
        QStringLiteral("    AND p.sequencial_pedido        = DECODE(:sequencial_pedido, 0, "
                       "p.sequencial_pedido, :sequencial_pedido) "),
        QStringLiteral("    AND r.sequencial_romaneio      = DECODE(:sequencial_romaneio, 0, "
                       "r.sequencial_romaneio, :sequencial_romaneio) "),
    });
    query.param(QStringLiteral("sequencial_pedido")).setFloat(order);
    query.param(QStringLiteral("sequencial_romaneio")).setFloat(loadList);
    query.open();
    return !query.isEmpty();
}

QString noDispatchedItemsMessage()
{
    return QStringLiteral(
        "Atenção! O Romaneio ou Pedido não possui itens expedidos. Por favor, verifique!");
}

std::unique_ptr<db::ReadSnapshot> beginReadSnapshot(const db::Query &query)
{
    // The query needs its database name set before this call. The caller owns the snapshot
    // returned.
    db::Database *database = db::Database::find(query.databaseName());
    if (!database)
        throw db::DbError(
            db::ErrorNotFound,
            QStringLiteral("Database '%1' is not registered").arg(query.databaseName()));
    return std::make_unique<db::ReadSnapshot>(database->session());
}

} // namespace korva::dispatch
