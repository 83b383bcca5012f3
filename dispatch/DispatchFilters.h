#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace korva::dispatch {

// The state of the dispatch report's filter panel as a plain value: every
// check box, code, text and date, the company, the order-entry filter mode
// and the report choices. The report form fills it from its widgets; the
// run's composer, the layouts' header summary and the program without a
// window read it. It holds no widget and does no database work.
//
// Codes are whole numbers held as doubles, as the numeric edits give them;
// an unchecked code filter holds 0 and an unchecked text filter "" (the
// panel resets a row when its check box is cleared). Dates keep their value
// whether their row is checked or not.
struct DispatchFilters
{
    enum class ReportType
    {
        Analytic = 0,  // rgTipoImpressaoNovo item 0
        Synthetic = 1, // item 1
    };
    enum class Break
    {
        Line = 0,  // rdgQuebra item 0: break by product line
        Order = 1, // item 1: break by order
    };
    enum class DateCaption
    {
        BoningPacking = 0,  // cxColuna item 0: "Desossa/Embalagem"
        ProductionDate = 1, // item 1: "Data Produção"
    };

    // Company of the run (key value of DBLookupComboBox1 / CODIGO_EMPRESA of
    // the current row of Q_Empresa); 0 when none is chosen.
    double company = 0;
    // Filtro_Digitacao_Pedido: "R" = orders visible by sales region, any
    // other value (the empty text included) = by sales team.
    QString orderEntryFilter = QStringLiteral("R");
    // VISUALIZAR_REGIOES of Q_Permissao; -1 when the user has no employee
    // row (or the column is null). Only the region search reads it.
    int visibleRegions = -1;

    // Filter rows in screen order: check box and value(s).
    bool region = false;                               // cbRegiao
    double regionCode = 0;                             // nEdit6: region (region mode) or team code
    bool loadList = true;                              // cbRomaneio
    double loadListNumber = 0;                         // nEdit1
    bool order = false;                                // cbPedido
    double orderNumber = 0;                            // nEdit2
    bool agent = false;                                // cbAgente
    double agentCode = 0;                              // nEdit5
    bool customer = false;                             // cbCliente
    double customerCode = 0;                           // nEdit4
    bool product = false;                              // cbProduto
    double productCode = 0;                            // nEdit3
    bool productLines = false;                         // cbLinhas
    QString lineCodesText;                             // sEdit1: line codes separated by ","
    bool box = false;                                  // cbCaixa
    QString boxNumberText;                             // sEdit4
    bool productionOrder = false;                      // cbOp
    double productionOrderNumber = 0;                  // nEdit7 as a number
    QString productionOrderText = QStringLiteral("0"); // nEdit7 as its text
    bool production = false;                           // cbProducao
    QDate productionFrom;                              // VorelDateTimeEdit1
    QDate productionTo;                                // VorelDateTimeEdit2
    bool packing = false;                              // CbEtiqueta
    QDate packingFrom;                                 // cxDateEtiquetaInicial
    QDate packingTo;                                   // cxDateEtiquetaFinal
    bool movement = false;                             // cbMovimento
    QDateTime movementFrom;                            // VorelDateTimeEdit3 (date and time)
    QDateTime movementTo;                              // VorelDateTimeEdit4 (date and time)
    bool billing = false;                              // cbFaturamento
    QDate billingFrom;                                 // VorelDateTimeEdit5
    QDate billingTo;                                   // VorelDateTimeEdit6
    bool plantUnit = false;                            // cbUnidadeFabril
    QString plantUnitText;                             // sEdit2

    // Print options and report choices.
    bool remarks = false;      // CheckBox1: print the orders' remarks
    bool traceability = false; // cbCodRastreabilidade
    ReportType type = ReportType::Analytic;
    Break breakBy = Break::Line;
    DateCaption dateCaption = DateCaption::BoningPacking;
    // EdtNomeRelatorio: the title printed on the report.
    QString title = QStringLiteral("Conferência de Expedição - Analítico");

    bool regionMode() const { return orderEntryFilter == QLatin1String("R"); }
    bool synthetic() const { return type == ReportType::Synthetic; }
};

} // namespace korva::dispatch
