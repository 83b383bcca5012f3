/*
 * Reads the remarks of a load list's orders in one query and joins them into a single text, one
 * line per order.
 */
#include "dispatch/ObservacoesRomaneio.h"

#include "db/Query.h"

namespace korva::dispatch {

QString ObservacoesRomaneio(double loadList)
{
    db::Query query;
    query.setSqlText(QStringLiteral(
        "SELECT SEQUENCIAL_PEDIDO, TRIM(OBSERVACAO) OBSERVACAO FROM KORVA_VEN.PEDIDO WHERE "
        "SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO ORDER BY SEQUENCIAL_PEDIDO ASC"));
    query.param(QStringLiteral("SEQUENCIAL_ROMANEIO")).setFloat(loadList);
    query.open();
    QString text;
    for (query.first(); !query.eof(); query.next()) {
        // The order number is written even without a remark: order 11 with none gives "(Pedido:
        // 11) " and the line break.
        text += QStringLiteral("(Pedido: ") +
                query.fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asString() +
                QStringLiteral(") ") + query.fieldByName(QStringLiteral("OBSERVACAO")).asString() +
                QStringLiteral("\r\n");
    }
    return text;
}

} // namespace korva::dispatch
