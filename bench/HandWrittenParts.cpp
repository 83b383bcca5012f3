/*
 * Builds pieces of SQL text and runs nothing; the statement that embeds them must itself join the
 * aliases they name, PRM, PRD_EXP, PRD_PED, LIN, ROM, PED and LE.
 */
#include "bench/HandWrittenParts.h"

namespace korva::bench {

QString groupsOfFour(const QString &code)
{
    QString out =
        QStringLiteral("CASE WHEN length(%1) <= 4 THEN %1 ELSE substr(%1, 1, 4)").arg(code);
    // A pass adds its group only where the code is long enough: '1234567890' gives '1234', then
    // '-5678', then '-90'. With ten groups in all, text past character 40 is cut.
    for (int group = 1; group < 10; ++group)
        out += QStringLiteral(" || CASE WHEN length(%1) > %2 THEN '-' || substr(%1, %3, 4)"
                              " ELSE '' END")
                   .arg(code)
                   .arg(group * 4)
                   .arg(group * 4 + 1);
    return out + QStringLiteral(" END");
}

QString shownProduct(const char *column)
{
    return QStringLiteral(
               "CASE WHEN PRM.EXIBE_PROD_EXPEDICAO = 1 THEN PRD_EXP.%1 ELSE PRD_PED.%1 END")
        .arg(QLatin1String(column));
}

QString syntheticRemarks()
{
    // Remarks made of blanks alone shrink to '' and so become null.
    return QStringLiteral("NULLIF(substr(ltrim(PED.OBSERVACAO), 1, 100), '')");
}

QStringList syntheticGroups(const QString &productionDay, const QString &lineCode,
                            const QString &lineDescription)
{
    // Unaggregated columns of the SELECT list must be built from these same texts, or the server
    // rejects the statement.
    return {shownProduct("CODIGO_PRODUTO"),
            shownProduct("DESCRICAO"),
            lineCode,
            lineDescription,
            QStringLiteral("LIN.CODIGO_LINHA"),
            QStringLiteral("LIN.DESCRICAO"),
            QStringLiteral("ROM.SEQUENCIAL_ROMANEIO"),
            QStringLiteral("PED.SEQUENCIAL_PEDIDO"),
            productionDay,
            syntheticRemarks(),
            QStringLiteral("LE.DATA_VALIDADE")};
}

} // namespace korva::bench
