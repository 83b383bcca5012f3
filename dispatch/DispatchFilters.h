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
    enum class Tipo
    {
        Analitico = 0, // rgTipoImpressaoNovo item 0
        Sintetico = 1, // item 1
    };
    enum class Quebra
    {
        Linha = 0,  // rdgQuebra item 0: break by product line
        Pedido = 1, // item 1: break by order
    };
    enum class Coluna
    {
        DesossaEmbalagem = 0, // cxColuna item 0: "Desossa/Embalagem"
        DataProducao = 1,     // item 1: "Data Produção"
    };

    // Company of the run (key value of DBLookupComboBox1 / CODIGO_EMPRESA of
    // the current row of Q_Empresa); 0 when none is chosen.
    double empresa = 0;
    // Filtro_Digitacao_Pedido: "R" = orders visible by sales region, any
    // other value (the empty text included) = by sales team.
    QString filtroDigitacaoPedido = QStringLiteral("R");
    // VISUALIZAR_REGIOES of Q_Permissao; -1 when the user has no employee
    // row (or the column is null). Only the region search reads it.
    int visualizarRegioes = -1;

    // Filter rows in screen order: check box and value(s).
    bool regiao = false;                   // cbRegiao
    double codigoRegiao = 0;               // nEdit6: region (region mode) or team code
    bool romaneio = true;                  // cbRomaneio
    double numeroRomaneio = 0;             // nEdit1
    bool pedido = false;                   // cbPedido
    double numeroPedido = 0;               // nEdit2
    bool agente = false;                   // cbAgente
    double codigoAgente = 0;               // nEdit5
    bool cliente = false;                  // cbCliente
    double codigoCliente = 0;              // nEdit4
    bool produto = false;                  // cbProduto
    double codigoProduto = 0;              // nEdit3
    bool linhas = false;                   // cbLinhas
    QString textoLinhas;                   // sEdit1: line codes separated by ","
    bool caixa = false;                    // cbCaixa
    QString numeroCaixa;                   // sEdit4
    bool op = false;                       // cbOp
    double numeroOp = 0;                   // nEdit7 as a number
    QString textoOp = QStringLiteral("0"); // nEdit7 as its text
    bool producao = false;                 // cbProducao
    QDate producaoInicial;                 // VorelDateTimeEdit1
    QDate producaoFinal;                   // VorelDateTimeEdit2
    bool etiqueta = false;                 // CbEtiqueta
    QDate etiquetaInicial;                 // cxDateEtiquetaInicial
    QDate etiquetaFinal;                   // cxDateEtiquetaFinal
    bool movimento = false;                // cbMovimento
    QDateTime movimentoInicial;            // VorelDateTimeEdit3 (date and time)
    QDateTime movimentoFinal;              // VorelDateTimeEdit4 (date and time)
    bool faturamento = false;              // cbFaturamento
    QDate faturamentoInicial;              // VorelDateTimeEdit5
    QDate faturamentoFinal;                // VorelDateTimeEdit6
    bool unidadeFabril = false;            // cbUnidadeFabril
    QString textoUnidadeFabril;            // sEdit2

    // Print options and report choices.
    bool observacao = false;      // CheckBox1: print the orders' remarks
    bool rastreabilidade = false; // cbCodRastreabilidade
    Tipo tipo = Tipo::Analitico;
    Quebra quebra = Quebra::Linha;
    Coluna coluna = Coluna::DesossaEmbalagem;
    // EdtNomeRelatorio: the title printed on the report.
    QString nomeRelatorio = QStringLiteral("Conferência de Expedição - Analítico");

    bool regionMode() const { return filtroDigitacaoPedido == QLatin1String("R"); }
    bool synthetic() const { return tipo == Tipo::Sintetico; }
};

} // namespace korva::dispatch
