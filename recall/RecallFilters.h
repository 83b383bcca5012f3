#pragma once

#include <QDate>
#include <QString>

namespace korva::recall {

// Where a trace starts, as a plain value: the recall form's filter panel
// and the program without a window fill it; the statements read it. Every
// start that is checked adds its condition, and all of them must hold.
// Codes are whole numbers held as doubles, as the numeric edits give them.
struct RecallFilters
{
    enum class Direction
    {
        Forward = 0,  // from a lot, carcass, order, code, box or product to the clients
        Backward = 1, // from a client, invoice, load list or box to the lots and carcasses
    };

    // Company of the run (CODIGO_EMPRESA); its order-entry filter mode
    // ("R" by sales region, anything else by sales team) picks the access rule.
    double company = 0;
    QString orderEntryFilter = QStringLiteral("R");
    Direction direction = Direction::Forward;

    // Forward starts.
    bool slaughterLot = false; // NUMERO_LOTE of KORVA_PEC.LOTE_ABATE on its slaughter day
    double slaughterLotNumber = 0;
    QDate slaughterDate;
    bool carcass = false; // ID_REGISTRO_ABATE of KORVA_PEC.REGISTRO_ABATE
    double carcassId = 0;
    bool productionOrder = false; // ID_TABELA_PCP
    double productionOrderNumber = 0;
    bool traceabilityCode = false; // RASTREABILIDADE of the production table item
    QString traceabilityText;
    bool product = false; // CODIGO_PRODUTO of the dispatched product, within production dates
    double productCode = 0;
    QDate productionFrom;
    QDate productionTo;

    // Backward starts.
    bool client = false; // CODIGO_CLIENTE, within load-list dates
    double clientCode = 0;
    QDate dispatchFrom;
    QDate dispatchTo;
    bool invoice = false; // NUMERO_NOTA of KORVA_MAT.NOTA_SAIDA, and its series when given
    double invoiceNumber = 0;
    QString invoiceSeries;
    bool loadList = false; // SEQUENCIAL_ROMANEIO
    double loadListNumber = 0;

    // Both directions.
    bool box = false; // NUMERO_CAIXA of the dispatched box
    QString boxNumber;

    bool forward() const { return direction == Direction::Forward; }
    bool regionMode() const { return orderEntryFilter == QLatin1String("R"); }
};

} // namespace korva::recall
