/*
 * Writes a given filter state into the controls of the report form. The order of the steps
 * matters: check boxes and choices first, then the form's own update of its rows, then the values,
 * and last the description labels, looked up from what the form holds by then. A code or text
 * whose filter is off is written as 0 or empty, while the dates are written as given.
 */
#include "dispatch/FilterPanelWriter.h"

#include "dispatch/DispatchLayouts.h"
#include "dispatch/DispatchRun.h"
#include "dispatch/TF_RExpedicao.h"
#include "forms/RadioGroup.h"
#include "forms/TNumEdit.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <utility>

namespace korva::dispatch {

void FilterPanelWriter::write(TF_RExpedicao &form, const DispatchFilters &f)
{
    // The rows first (clearing a row resets its values), then the values.
    const std::pair<QCheckBox *, bool> rows[] = {
        {form.cbRegiao(), f.region},       {form.cbRomaneio(), f.loadList},
        {form.cbPedido(), f.order},        {form.cbAgente(), f.agent},
        {form.cbCliente(), f.customer},    {form.cbProduto(), f.product},
        {form.cbLinhas(), f.productLines}, {form.cbCaixa(), f.box},
        {form.cbOp(), f.productionOrder},  {form.cbProducao(), f.production},
        {form.CbEtiqueta(), f.packing},    {form.cbMovimento(), f.movement},
        {form.cbFaturamento(), f.billing}, {form.cbUnidadeFabril(), f.plantUnit},
        {form.CheckBox1(), f.remarks},     {form.cbCodRastreabilidade(), f.traceability},
    };
    for (const auto &[check, on] : rows)
        check->setChecked(on);
    // In these three controls index 1 stands for the alternative named in the test, and 0 for
    // whatever else the state holds.
    form.rgTipoImpressaoNovo()->setItemIndex(f.synthetic() ? 1 : 0);
    form.rdgQuebra()->setItemIndex(f.breakBy == DispatchFilters::Break::Order ? 1 : 0);
    form.cxColuna()->setItemIndex(
        f.dateCaption == DispatchFilters::DateCaption::ProductionDate ? 1 : 0);
    // In Qt setChecked does not emit clicked, so the panel's updates are called directly. They
    // belong before the values, which a row being cleared would reset.
    form.cbOpClick();
    form.AtualizaFiltros();

    // A code left in the state with its filter off does not reach the form: customerCode 120 with
    // customer false writes 0.
    form.nEdit6()->setValue(f.region ? f.regionCode : 0);
    form.nEdit1()->setValue(f.loadList ? f.loadListNumber : 0);
    form.nEdit2()->setValue(f.order ? f.orderNumber : 0);
    form.nEdit5()->setValue(f.agent ? f.agentCode : 0);
    form.nEdit4()->setValue(f.customer ? f.customerCode : 0);
    form.nEdit3()->setValue(f.product ? f.productCode : 0);
    form.nEdit7()->setValue(f.productionOrder ? f.productionOrderNumber : 0);
    form.sEdit1()->setText(f.productLines ? f.lineCodesText : QString());
    // The box number needs the analytic report as well as its check box; a synthetic state writes
    // an empty text.
    form.sEdit4()->setText(f.box && !f.synthetic() ? f.boxNumberText : QString());
    form.sEdit2()->setText(f.plantUnit ? f.plantUnitText : QString());
    form.VorelDateTimeEdit1()->setDate(f.productionFrom);
    form.VorelDateTimeEdit2()->setDate(f.productionTo);
    form.cxDateEtiquetaInicial()->setDate(f.packingFrom);
    form.cxDateEtiquetaFinal()->setDate(f.packingTo);
    // Movement is the one range with a time of day, hence setDateTime here and setDate for the
    // others.
    form.VorelDateTimeEdit3()->setDateTime(f.movementFrom);
    form.VorelDateTimeEdit4()->setDateTime(f.movementTo);
    form.VorelDateTimeEdit5()->setDate(f.billingFrom);
    form.VorelDateTimeEdit6()->setDate(f.billingTo);
    form.EdtNomeRelatorio()->setText(f.title);

    // The descriptions beside the codes, as leaving each edit shows them
    // (without its checks and messages).
    const DispatchHeader names = DispatchRun::headerFromDatabase(form.searchFilters());
    // The names were looked up from filters read back from the form, so they belong to the values
    // just written. If that lookup throws, the values stay set and the labels keep their old
    // texts.
    form.Label10()->setText(names.regionName);
    form.Label1()->setText(names.loadListName);
    form.Label2()->setText(names.orderName);
    form.Label8()->setText(names.agentName);
    form.Label6()->setText(names.customerName);
    form.Label3()->setText(names.productName);
    form.Label12()->setText(names.productionOrderName);
}

} // namespace korva::dispatch
