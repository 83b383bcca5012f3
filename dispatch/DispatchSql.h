#pragma once

#include <QString>

// SQL expressions shared by the dispatch base statements and their closing
// texts. A grouping line must repeat the select expression it groups by
// character for character, so both sides take it from here.
namespace korva::dispatch::sql {

// Product shown on the report: the dispatched one when the company's
// EXIBE_PROD_EXPEDICAO is 1, the ordered one otherwise (null included).
inline const QString kProductCode = QStringLiteral(
    "DECODE(PRM.EXIBE_PROD_EXPEDICAO, 1, PRD_EXP.CODIGO_PRODUTO, PRD_PED.CODIGO_PRODUTO)");
inline const QString kProductDescription =
    QStringLiteral("DECODE(PRM.EXIBE_PROD_EXPEDICAO, 1, PRD_EXP.DESCRICAO, PRD_PED.DESCRICAO)");
inline const QString kProductClass = QStringLiteral(
    "DECODE(PRM.EXIBE_PROD_EXPEDICAO, 1, PRD_EXP.TIPO_CLASSIFICACAO, PRD_PED.TIPO_CLASSIFICACAO)");
inline const QString kProductPieceType =
    QStringLiteral("DECODE(PRM.EXIBE_PROD_EXPEDICAO, 1, PRD_EXP.TIPO_PECA, PRD_PED.TIPO_PECA)");

// Product line of the shown product.
inline const QString kLineCode = QStringLiteral(
    "CASE WHEN NVL(PRM.EXIBE_PROD_EXPEDICAO,0) = 1 THEN LIN_EXP.CODIGO_LINHA ELSE LIN.CODIGO_LINHA "
    "END");
inline const QString kLineDescription = QStringLiteral(
    "CASE WHEN NVL(PRM.EXIBE_PROD_EXPEDICAO,0) = 1 THEN LIN_EXP.DESCRICAO ELSE LIN.DESCRICAO END");

// Production (print) date of the lot entry, else the lot's production date.
inline const QString kProductionDate = QStringLiteral("NVL(LE.DATA_IMPRESSA,IPL.DATA_PRODUCAO)");

// Order remarks as printed: the first 100 characters, leading blanks dropped.
inline const QString kRemarks = QStringLiteral("SUBSTR(LTRIM(PED.OBSERVACAO),1,100)");

// Load-list container, "-" without load list or container.
inline const QString kContainer = QStringLiteral("NVL(ROM.NUMERO_CONTAINER,'-')");

// Routine that turns a raw traceability code into its printed form.
inline const QString kReformatRoutine =
    QStringLiteral("KORVA_PCP.PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE");

// The synthetic select lists carry app::detailsMarker(), replaced by the
// order-details columns.

} // namespace korva::dispatch::sql
