/*
 * Builds the recall window in code and turns its panel into a trace, a preview, a printout or the
 * regulator's file. Widgets are read into a RecallFilters value by filters(), and both runTrace
 * and writeRegulatorFile start from a fresh copy of it. runTrace checks the filters, opens the
 * queries the direction needs and joins their cursors to a layout in m_report, which the export
 * then reuses. The list m_starts, filled by createPanel, drives the grid rows, their visibility
 * and the F3 lookup. A RunStop from a run ends in halt, which shows it and does not return.
 */
#include "recall/RecallForm.h"

#include "app/Abort.h"
#include "app/Guard.h"
#include "app/QueryCursor.h"
#include "db/Query.h"
#include "dispatch/DispatchDbHelpers.h"
#include "dispatch/DispatchLayouts.h"
#include "dispatch/DispatchRun.h"
#include "forms/LangComponent.h"
#include "forms/MessageBox.h"
#include "forms/RadioGroup.h"
#include "forms/TF_Preview.h"
#include "forms/TNumEdit.h"
#include "lookup/TF_PesquisaGlobal5.h"
#include "recall/RecallBatch.h"
#include "recall/RecallLayouts.h"
#include "recall/RecallRun.h"
#include "report/Report.h"
#include "report/widgets/PrintReport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace korva::recall {

using Search = RecallLookups::Search;

// One start of the trace as the panel holds it. addStart creates it with no lookup; createPanel
// then fills search and codeEdit for the starts that have one. The two flags are independent, so
// the box start can belong to both directions.
struct RecallForm::Start
{
    QCheckBox *check;
    QWidget *row;
    bool forward;
    bool backward;
    // Read only when codeEdit is set, so the Search::Client that addStart puts here means nothing
    // for a start without a lookup.
    Search search; // for the code edit watched for F3
    // Null for the carcass, traceability, product, invoice and box starts; eventFilter then never
    // matches them and F3 goes on to the base form.
    QWidget *codeEdit;
};

namespace {

// Returns the widget with its own type so that creating and naming fit in one expression. The
// names are working keys: kTexts finds captions by them and halt finds the field to focus, so a
// rename must be made there and in the stops too.
template <typename W> W *named(W *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

// Zero decimals because codes are whole numbers, although value() hands them over as doubles.
forms::TNumEdit *codeEdit(const QString &name)
{
    auto *edit = named(new forms::TNumEdit, name);
    edit->setDecimals(0);
    edit->setFixedWidth(90);
    return edit;
}

// Starts at today, so a from/to pair nobody has touched covers just the current day.
QDateEdit *dayEdit(const QString &name)
{
    auto *edit = named(new QDateEdit(QDate::currentDate()), name);
    edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edit->setCalendarPopup(true);
    return edit;
}

QLineEdit *textEdit(const QString &name, int width)
{
    auto *edit = named(new QLineEdit, name);
    edit->setFixedWidth(width);
    return edit;
}

// Only builds the button; the click is connected in createPanel through searchOn, once the lookup
// it opens is known.
QToolButton *searchButton(const QString &name)
{
    auto *button = named(new QToolButton, name);
    button->setText(QStringLiteral("..."));
    button->setToolTip(QStringLiteral("Pesquisar (F3)"));
    return button;
}

// Captions in Portuguese, Spanish and English.
const QList<forms::LangEntry> kTexts = {
    {QString(), "windowTitle", {"Rastreio de Lotes", "Rastreo de Lotes", "Lot Recall"}},
    {"cbLote", "text", {"Lote de abate", "Lote de faena", "Slaughter lot"}},
    {"cbCarcaca", "text", {"Carcaça", "Carcasa", "Carcass"}},
    {"cbOrdemProducao", "text", {"Ordem de produção", "Orden de producción", "Production order"}},
    {"cbRastreabilidade", "text", {"Rastreabilidade", "Trazabilidad", "Traceability code"}},
    {"cbProduto", "text", {"Produto / produção", "Producto / producción", "Product / production"}},
    {"cbCliente", "text", {"Cliente / expedição", "Cliente / expedición", "Client / dispatch"}},
    {"cbNota", "text", {"Nota fiscal / série", "Factura / serie", "Invoice / series"}},
    {"cbRomaneio", "text", {"Romaneio", "Hoja de carga", "Load list"}},
    {"cbCaixa", "text", {"Caixa", "Caja", "Box"}},
    {"B_Regulador", "text", {"Arquivo &Regulador", "Archivo &Regulador", "&Regulator file"}},
    {"rgDirecao", "title", {"Rastreio", "Rastreo", "Trace"}},
};

} // namespace

// The queries are children of the form and are created before the cursors that refer to them. The
// members are destroyed before the QObject base deletes its children, so the cursors go while
// their queries still exist. In the body, createPanel must come first: translate needs the named
// widgets and updateRows needs m_starts.
RecallForm::RecallForm(QWidget *owner, lookup::TF_PesquisaGlobal5 *search)
    : forms::TF_Print_Form5(owner), m_search(search), m_rows(new db::Query(this)),
      m_carcasses(new db::Query(this)), m_rowsCursor(std::make_unique<app::QueryCursor>(*m_rows)),
      m_carcassCursor(std::make_unique<app::QueryCursor>(*m_carcasses)),
      m_layouts(std::make_unique<RecallLayouts>(dispatch::DispatchLayouts::sessionContext()))
{
    setObjectName(QStringLiteral("F_Rastreio"));
    setWindowTitle(QStringLiteral("Rastreio de Lotes"));
    m_rows->setObjectName(QStringLiteral("Q_Rastreio"));
    m_carcasses->setObjectName(QStringLiteral("Q_Carcacas"));
    B_Exportar()->setVisible(true);
    createPanel();
    translate();
    updateRows();
    resize(640, 470);
}

// Defined here because the unique_ptr members point to types that the header only declares;
// destroying them needs the full definitions included above.
RecallForm::~RecallForm() = default;

// Puts the value widgets side by side in a row widget that the check box enables. The caption may
// be empty, since translate fills it from kTexts by the check box's name. The new entry is the
// last one in m_starts, and createPanel relies on that when it adds the lookup details through
// back().
QCheckBox *RecallForm::addStart(const QString &name, const QString &caption,
                                std::initializer_list<QWidget *> values, bool forward,
                                bool backward)
{
    auto *row = new QWidget(clientArea());
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    for (QWidget *value : values) {
        // The edits and buttons are created without a parent; from here the row owns them, and
        // disabling the row disables them all.
        value->setParent(row);
        line->addWidget(value);
    }
    line->addStretch(1);
    auto *check = named(new QCheckBox(caption, clientArea()), name);
    connect(check, &QCheckBox::toggled, row, &QWidget::setEnabled);
    // Matches the unchecked state of a new check box. The toggled signal fires only on a change,
    // so without this line the row would be open for input while its start is off.
    row->setEnabled(false);
    m_starts.push_back(
        std::make_unique<Start>(Start{check, row, forward, backward, Search::Client, nullptr}));
    return check;
}

// Creates the widgets, connects them and lays them out. The order of the addStart calls is the
// order of the rows on screen. Each pair of back() assignments must directly follow its own
// addStart, or the lookup would land on another start.
void RecallForm::createPanel()
{
    auto *grid = new QGridLayout(clientArea());
    grid->setContentsMargins(12, 8, 12, 8);
    grid->setVerticalSpacing(3);
    grid->setColumnMinimumWidth(0, 150);
    grid->setColumnStretch(1, 1);

    m_company = named(new QComboBox(clientArea()), QStringLiteral("cbEmpresa"));
    m_direction = new forms::RadioGroup(QStringLiteral("Rastreio"),
                                        {QStringLiteral("Para frente: do lote aos clientes"),
                                         QStringLiteral("Para trás: do cliente aos lotes")},
                                        2, clientArea());
    m_direction->setObjectName(QStringLiteral("rgDirecao"));
    m_direction->setItemIndex(0);
    // Connected after the first setItemIndex, so the handler does not run while m_starts is still
    // empty; the constructor calls updateRows once the panel is complete.
    connect(m_direction, &forms::RadioGroup::itemIndexChanged, this, [this] { rgDirecaoClick(); });

    m_nLote = codeEdit(QStringLiteral("nLote"));
    m_deAbate = dayEdit(QStringLiteral("deAbate"));
    auto *bLote = searchButton(QStringLiteral("B_Lote"));
    m_cbLote =
        addStart(QStringLiteral("cbLote"), QString(), {m_nLote, bLote, m_deAbate}, true, false);
    m_starts.back()->search = Search::SlaughterLot;
    m_starts.back()->codeEdit = m_nLote;
    m_nCarcaca = codeEdit(QStringLiteral("nCarcaca"));
    m_cbCarcaca = addStart(QStringLiteral("cbCarcaca"), QString(), {m_nCarcaca}, true, false);
    m_nOrdemProducao = codeEdit(QStringLiteral("nOrdemProducao"));
    auto *bOp = searchButton(QStringLiteral("B_OrdemProducao"));
    m_cbOrdemProducao = addStart(QStringLiteral("cbOrdemProducao"), QString(),
                                 {m_nOrdemProducao, bOp}, true, false);
    m_starts.back()->search = Search::ProductionOrder;
    m_starts.back()->codeEdit = m_nOrdemProducao;
    m_eRastreabilidade = textEdit(QStringLiteral("eRastreabilidade"), 200);
    m_cbRastreabilidade =
        addStart(QStringLiteral("cbRastreabilidade"), QString(), {m_eRastreabilidade}, true, false);
    m_nProduto = codeEdit(QStringLiteral("nProduto"));
    m_deProducaoInicial = dayEdit(QStringLiteral("deProducaoInicial"));
    m_deProducaoFinal = dayEdit(QStringLiteral("deProducaoFinal"));
    m_cbProduto = addStart(QStringLiteral("cbProduto"), QString(),
                           {m_nProduto, m_deProducaoInicial, m_deProducaoFinal}, true, false);
    m_nCliente = codeEdit(QStringLiteral("nCliente"));
    auto *bCliente = searchButton(QStringLiteral("B_Cliente"));
    m_deExpedicaoInicial = dayEdit(QStringLiteral("deExpedicaoInicial"));
    m_deExpedicaoFinal = dayEdit(QStringLiteral("deExpedicaoFinal"));
    m_cbCliente =
        addStart(QStringLiteral("cbCliente"), QString(),
                 {m_nCliente, bCliente, m_deExpedicaoInicial, m_deExpedicaoFinal}, false, true);
    m_starts.back()->search = Search::Client;
    m_starts.back()->codeEdit = m_nCliente;
    m_nNota = codeEdit(QStringLiteral("nNota"));
    m_eSerie = textEdit(QStringLiteral("eSerie"), 40);
    m_cbNota = addStart(QStringLiteral("cbNota"), QString(), {m_nNota, m_eSerie}, false, true);
    m_nRomaneio = codeEdit(QStringLiteral("nRomaneio"));
    auto *bRomaneio = searchButton(QStringLiteral("B_Romaneio"));
    m_cbRomaneio =
        addStart(QStringLiteral("cbRomaneio"), QString(), {m_nRomaneio, bRomaneio}, false, true);
    m_starts.back()->search = Search::LoadList;
    m_starts.back()->codeEdit = m_nRomaneio;
    m_eCaixa = textEdit(QStringLiteral("eCaixa"), 200);
    m_cbCaixa = addStart(QStringLiteral("cbCaixa"), QString(), {m_eCaixa}, true, true);

    m_regulator = named(new QToolButton(clientArea()), QStringLiteral("B_Regulador"));
    // Every handler runs under the module's exception handling.
    connect(m_regulator, &QToolButton::clicked, this, [this] {
        app::guard(this, [this] {
            const QString path = QFileDialog::getSaveFileName(
                this, QString(), QString(), QStringLiteral("Planilha (*.xlsx);;CSV (*.csv)"));
            // An empty path means the file dialog was cancelled, and nothing is written.
            if (!path.isEmpty())
                writeRegulatorFile(path);
        });
    });
    // Binds a button to its lookup. The guard keeps an exception from search, such as a missing
    // lookup window, from passing through Qt's signal delivery.
    const auto searchOn = [this](QToolButton *button, Search which) {
        connect(button, &QToolButton::clicked, this,
                [this, which] { app::guard(this, [this, which] { search(which); }); });
    };
    searchOn(bLote, Search::SlaughterLot);
    searchOn(bOp, Search::ProductionOrder);
    searchOn(bCliente, Search::Client);
    searchOn(bRomaneio, Search::LoadList);

    grid->addWidget(
        named(new QLabel(QStringLiteral("Empresa"), clientArea()), QStringLiteral("lbEmpresa")), 0,
        0);
    grid->addWidget(m_company, 0, 1);
    grid->addWidget(m_direction, 1, 0, 1, 2);
    // Rows 0 and 1 hold the company and the direction. The nine starts take rows 2 to 10, which
    // leaves r at 11 for the regulator button and row 12 to absorb the spare height.
    int r = 2;
    for (const auto &start : m_starts) {
        grid->addWidget(start->check, r, 0);
        grid->addWidget(start->row, r, 1);
        if (start->codeEdit)
            start->codeEdit->installEventFilter(this);
        ++r;
    }
    grid->addWidget(m_regulator, r, 1, Qt::AlignRight);
    grid->setRowStretch(r + 1, 1);
}

void RecallForm::translate()
{
    auto *lang = new forms::LangComponent(this);
    lang->setObjectName(QStringLiteral("siLang_F_Rastreio"));
    lang->addEntries(kTexts);
    // Portuguese until a dispatcher says otherwise.
    lang->apply(1);
    lang->setDispatcher(forms::MessageBox::dispatcher());
}

// Loads the companies when the form is shown, not in the constructor, so building the form runs no
// company query. A filled list is kept on later shows, with the user's choice; an empty one is
// queried again. The name is what the user sees and the code travels as item data, which filters()
// and search() read.
void RecallForm::FormShow()
{
    forms::TF_Print_Form5::FormShow();
    if (m_company->count() > 0)
        return;
    db::Query companies;
    companies.setSql(dispatch::companiesText());
    companies.open();
    for (companies.first(); !companies.eof(); companies.next())
        m_company->addItem(companies.fieldByName(QStringLiteral("RAZAO_SOCIAL")).asString(),
                           companies.fieldByName(QStringLiteral("CODIGO_EMPRESA")).value());
}

void RecallForm::rgDirecaoClick()
{
    updateRows();
}

// Shows the starts of the chosen direction: six going forward, four going backward, with the box
// in both. Hiding a start does not uncheck it, so its state and values are back when the direction
// is switched again.
void RecallForm::updateRows()
{
    const bool forward = m_direction->itemIndex() == 0;
    for (const auto &start : m_starts) {
        const bool shown = forward ? start->forward : start->backward;
        start->check->setVisible(shown);
        start->row->setVisible(shown);
    }
}

// Copies the widgets as they are, including starts that are checked but hidden by the direction;
// readers must look at direction as well. With no company selected, the invalid item data converts
// to 0. orderEntryFilter keeps its default here, and runTrace has it loaded afterwards.
RecallFilters RecallForm::filters() const
{
    RecallFilters f;
    f.company = m_company->currentData().toDouble();
    f.direction = m_direction->itemIndex() == 0 ? RecallFilters::Direction::Forward
                                                : RecallFilters::Direction::Backward;
    f.slaughterLot = m_cbLote->isChecked();
    f.slaughterLotNumber = m_nLote->value();
    f.slaughterDate = m_deAbate->date();
    f.carcass = m_cbCarcaca->isChecked();
    f.carcassId = m_nCarcaca->value();
    f.productionOrder = m_cbOrdemProducao->isChecked();
    f.productionOrderNumber = m_nOrdemProducao->value();
    f.traceabilityCode = m_cbRastreabilidade->isChecked();
    f.traceabilityText = m_eRastreabilidade->text().trimmed();
    f.product = m_cbProduto->isChecked();
    f.productCode = m_nProduto->value();
    f.productionFrom = m_deProducaoInicial->date();
    f.productionTo = m_deProducaoFinal->date();
    f.client = m_cbCliente->isChecked();
    f.clientCode = m_nCliente->value();
    f.dispatchFrom = m_deExpedicaoInicial->date();
    f.dispatchTo = m_deExpedicaoFinal->date();
    f.invoice = m_cbNota->isChecked();
    f.invoiceNumber = m_nNota->value();
    f.invoiceSeries = m_eSerie->text().trimmed();
    f.loadList = m_cbRomaneio->isChecked();
    f.loadListNumber = m_nRomaneio->value();
    f.box = m_cbCaixa->isChecked();
    f.boxNumber = m_eCaixa->text().trimmed();
    return f;
}

// Shows the message first, so the focus set afterwards is what the user finds on returning to the
// form. The stop names its field by object name; an empty or unknown name just leaves the focus
// alone. It ends in silentAbort and never returns, which is why its callers have no return after
// their catch blocks.
void RecallForm::halt(const dispatch::RunStop &stop)
{
    forms::MessageBox::information(this, stop.message());
    if (!stop.focus().isEmpty()) {
        if (auto *widget = findChild<QWidget *>(stop.focus()))
            widget->setFocus();
    }
    app::silentAbort();
}

void RecallForm::B_VisualizaClick(QObject *sender)
{
    forms::TF_Print_Form5::B_VisualizaClick(sender);
    runTrace(false);
}

void RecallForm::B_ImprimeClick(QObject *sender)
{
    forms::TF_Print_Form5::B_ImprimeClick(sender);
    runTrace(true);
}

// Runs one trace from the panel's current state. The company mode is loaded into the filters
// before the run is built from them, because it decides the access rule. Only a RunStop is handled
// here; other exceptions pass to the caller.
void RecallForm::runTrace(bool print)
{
    RecallFilters f = filters();
    RecallRun::loadCompanyMode(f);
    RecallRun run(f);
    // The old report reads through m_rowsCursor, so it goes before its query is closed. If the run
    // then stops, m_report stays null and a later export starts a new trace instead of using old
    // results.
    m_report.reset();
    m_rows->close();
    m_carcasses->close();
    try {
        run.check();
        run.open(*m_rows, run.mainStatement());
        // The carcasses feed a sub-report that exists only in the backward layout, so a forward
        // trace leaves this query closed.
        if (!f.forward())
            run.open(*m_carcasses, RecallStatements::Statement::Carcasses);
    } catch (const dispatch::RunStop &stop) {
        halt(stop);
    }
    // Reached only after the statements of this direction have been opened, so both results are
    // obtained before the snapshot ends.
    run.endSnapshot();
    report::ReportTemplate &layout = m_layouts->prepare(
        f, m_company->currentText(), f.forward() ? nullptr : m_carcassCursor.get());
    m_report = std::make_unique<report::Report>(layout, *m_rowsCursor);
    if (print) {
        m_report->setDeviceType(report::ReportDevice::Printer);
        report::printReport(*m_report, this);
        return;
    }
    m_report->setDeviceType(report::ReportDevice::Screen);
    // The unique_ptr deletes the preview when this method is left, also by an exception. Deleting
    // a Qt child removes it from its parent, so the form does not delete it a second time.
    auto preview = std::make_unique<forms::TF_Preview>(this);
    forms::TF_Preview::setCurrent(preview.get());
    preview->Execute(*m_report);
}

// The export needs a report. With none yet, the trace runs to the preview first and the export
// follows; otherwise the last trace's rows and report are used without running again.
void RecallForm::B_ExportarClick(QObject *sender)
{
    forms::TF_Print_Form5::B_ExportarClick(sender);
    if (!m_report)
        runTrace(false);
    exportar_relatorio(m_rows, m_report.get(), 0);
}

// Builds its own batch from the panel and leaves m_report and the open queries untouched, so it
// needs no earlier trace. Returns the number of rows written.
int RecallForm::writeRegulatorFile(const QString &path)
{
    try {
        RecallBatch batch(filters());
        // Only a name ending in .csv, in upper or lower case, gives CSV: "recall.CSV" does, while
        // "recall" or "recall.txt" gets workbook content under that name.
        const int rows = path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive)
                             ? batch.writeCsv(path)
                             : batch.writeXlsx(path);
        forms::MessageBox::information(
            this, QStringLiteral("Arquivo gravado: %1 (%2 linhas)").arg(path).arg(rows));
        return rows;
    } catch (const dispatch::RunStop &stop) {
        halt(stop);
    }
}

// Opens the lookup for the current company and writes the choice into the matching edit. It does
// not tick the start's check box.
void RecallForm::search(Search which)
{
    // m_search is a QPointer, so it is null both when no window was passed in and when the shared
    // window has since been destroyed.
    if (!m_search)
        throw std::runtime_error("A janela de pesquisa não está disponível.");
    const double company = m_company->currentData().toDouble();
    const QVariant chosen =
        m_search->Open(RecallLookups::sql(which, company), 1, RecallLookups::defaultColumn(which),
                       1, lookup::pgStyle::pgWordSearch, QString());
    // No row was chosen; the edit keeps the value it had.
    if (!chosen.isValid() || chosen.isNull())
        return;
    switch (which) {
    // The lookup returns the lot's ID, but the filter works with the lot number and its slaughter
    // day. A second query fetches both, and the two edits are set together so that they describe
    // the same lot. If the ID finds no row, neither changes.
    case Search::SlaughterLot: {
        db::Query lot;
        lot.setSqlText(RecallLookups::lotNumberAndDay());
        lot.param(QStringLiteral("ID_LOTE_ABATE")).setFloat(chosen.toDouble());
        lot.open();
        if (lot.isEmpty())
            return;
        m_nLote->setValue(lot.fieldByName(QStringLiteral("NUMERO_LOTE")).value().toDouble());
        m_deAbate->setDate(
            lot.fieldByName(QStringLiteral("DATA_ABATE")).value().toDateTime().date());
        break;
    }
    case Search::ProductionOrder:
        m_nOrdemProducao->setValue(chosen.toDouble());
        break;
    case Search::Client:
        m_nCliente->setValue(chosen.toDouble());
        break;
    case Search::LoadList:
        m_nRomaneio->setValue(chosen.toDouble());
        break;
    }
}

// Receives the events of the code edits registered in createPanel. The type is tested before the
// cast, because only a key event may be read as QKeyEvent. On F3 it returns true, so the edit does
// not see the key. The guard matters here since Qt does not support exceptions leaving an event
// handler.
bool RecallForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F3) {
        for (const auto &start : m_starts) {
            if (start->codeEdit == watched) {
                const Search which = start->search;
                app::guard(this, [this, which] { search(which); });
                return true;
            }
        }
    }
    return forms::TF_Print_Form5::eventFilter(watched, event);
}

} // namespace korva::recall
