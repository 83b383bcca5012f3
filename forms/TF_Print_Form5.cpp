/*
 * Gives report forms a tool bar whose preview and print clicks run one at a time, together with
 * services that preview, print and export a report. A click passes through click(), which makes
 * sure FormCreate() has run, and then through guardedClick(), which calls the handler captured at
 * creation. Handlers are therefore held twice: the design bindings can change until FormCreate()
 * copies them, and only the copies are called. Previews opened here print on the form's own
 * printer.
 */
#include "forms/TF_Print_Form5.h"

#include "app/Abort.h"
#include "app/Application.h"
#include "app/Guard.h"
#include "app/QueryCursor.h"
#include "forms/EnterKeyRule.h"
#include "forms/FormFocus.h"
#include "forms/LangComponent.h"
#include "forms/MessageBox.h"
#include "forms/OverwriteQuestion.h"
#include "forms/PrintToolbarTexts.h"
#include "forms/SpreadsheetExport.h"
#include "forms/TF_Preview.h"
#include "forms/TF_RelatorioExportar.h"
#include "forms/ToolBarStrip.h"
#include "report/Report.h"
#include "report/widgets/PrintReport.h"
#include "report/widgets/PrinterSetup.h"
#include "report/widgets/ReportViewer.h"

#include <QApplication>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QToolButton>

#include <utility>

namespace korva::forms {

namespace {

// Puts a flag back to false when the scope ends, by any path.
class ResetOnExit
{
public:
    // Keeps a reference, so the flag must outlive this object.
    explicit ResetOnExit(bool &flag) : m_flag(flag) {}
    ~ResetOnExit() { m_flag = false; }
    // A copy would clear the flag when it was destroyed, while the run that set it might still be
    // going on.
    ResetOnExit(const ResetOnExit &) = delete;
    ResetOnExit &operator=(const ResetOnExit &) = delete;

private:
    bool &m_flag;
};

} // namespace

TF_Print_Form5::TF_Print_Form5(QWidget *parent)
    : TF_Global_Form5(parent), m_enterRule(new EnterKeyRule(this)), m_lang(new LangComponent(this)),
      m_xls(new SpreadsheetExport(this)), m_printerSetup(new report::PrinterSetup(this))
{
    setObjectName(QStringLiteral("F_Print_Form5"));
    setWindowTitle(QStringLiteral("Relatorio"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);
    resize(481, 199);

    m_visualiza = addToolButton(QStringLiteral("B_Visualiza"), QStringLiteral("&Visualiza"),
                                Glyph::View, QStringLiteral("Exibir o relatório em vídeo"));
    m_imprime = addToolButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"), Glyph::Print,
                              QStringLiteral("Imprimir o relatório"));
    m_exportar = addToolButton(QStringLiteral("B_Exportar"), QStringLiteral("E&xportar"),
                               Glyph::Export, QStringLiteral("Exportar"));
    m_envia = addToolButton(QStringLiteral("B_Envia"), QStringLiteral("&Envia"), Glyph::Send,
                            QStringLiteral("Enviar E-mail"));
    m_sair = addToolButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), Glyph::Exit,
                           QStringLiteral("Fechar a janela"));
    Panel_ToolBar()->addDivider(QStringLiteral("ToolButton1"));
    // The export and e-mail buttons are created but hidden; a derived form can reach them through
    // their accessors and show them.
    m_exportar->setVisible(false);
    m_envia->setVisible(false);

    // The design bindings: virtual, so a derived form's override takes them.
    m_designVisualiza = [this](QObject *sender) { B_VisualizaClick(sender); };
    m_designImprime = [this](QObject *sender) { B_ImprimeClick(sender); };

    // The captured handler is still empty when this connection is made and may be so at the first
    // click. It is a member passed on by reference, so click() sees the value that FormCreate()
    // stores in it.
    connect(m_visualiza, &QToolButton::clicked, this,
            [this] { click(m_eventoVisualizaFilho, m_visualiza); });
    connect(m_imprime, &QToolButton::clicked, this,
            [this] { click(m_eventoImprimeFilho, m_imprime); });
    // Export runs under the exception guard only: it neither sets nor checks m_botaoClicado, and a
    // click on it is not held during creation.
    connect(m_exportar, &QToolButton::clicked, this,
            [this] { app::guard(m_exportar, [this] { B_ExportarClick(m_exportar); }); });
    connect(m_sair, &QToolButton::clicked, this, [this] { B_SairClick(); });

    m_lang->setObjectName(QStringLiteral("siLang_F_Print_Form5"));
    m_lang->addEntries(printToolbarTexts(QString())); // empty: the form, whatever its name
    m_lang->setDispatcher(MessageBox::dispatcher());
}

TF_Print_Form5::~TF_Print_Form5() = default;

void TF_Print_Form5::setLangDispatcher(LangDispatcher *dispatcher)
{
    m_lang->setDispatcher(dispatcher);
}

// Changes the design binding only. Once FormCreate() has copied the bindings nothing reads it
// again, and a button other than these two is ignored.
void TF_Print_Form5::bindClick(QToolButton *button, ClickHandler handler)
{
    if (button == m_visualiza)
        m_designVisualiza = std::move(handler);
    else if (button == m_imprime)
        m_designImprime = std::move(handler);
}

void TF_Print_Form5::ensureCreated()
{
    if (m_created)
        return;
    // Set before FormCreate() runs, so neither a nested call made meanwhile nor a failed creation
    // starts it a second time.
    m_created = true;
    m_creating = true;
    app::guard(this, [this] { FormCreate(); });
    m_creating = false;
    // Clicks that arrived while the creation let waiting messages through
    // run now, on the bindings it captured.
    const std::vector<QToolButton *> held = std::exchange(m_heldClicks, {});
    // m_creating is already false here; otherwise click() would put the clicks back in the queue.
    // Only the preview and print buttons are ever queued, so a button that is not the first must
    // be the second. They run in the order they arrived.
    for (QToolButton *button : held)
        click(button == m_visualiza ? m_eventoVisualizaFilho : m_eventoImprimeFilho, button);
}

// The handler must stay a reference: on a first click ensureCreated() fills in the very member it
// refers to, and a copy taken at the call would still be empty.
void TF_Print_Form5::click(const ClickHandler &captured, QToolButton *button)
{
    if (m_creating) {
        m_heldClicks.push_back(button);
        return;
    }
    ensureCreated();
    guardedClick(captured, button);
}

void TF_Print_Form5::FormCreate()
{
    // Waiting messages are processed, but not the user's input: a click or
    // key already queued is delivered once the form is created.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // These are copies, taken after the waiting messages have been processed, so a binding changed
    // by one of those messages still counts.
    m_eventoVisualizaFilho = m_designVisualiza;
    m_eventoImprimeFilho = m_designImprime;
    m_botaoClicado = false;
}

void TF_Print_Form5::FormShow() {}

void TF_Print_Form5::showEvent(QShowEvent *event)
{
    // Creation comes before the base class handles the event, so what an override of FormCreate()
    // sets up is in place before FormShow() runs.
    ensureCreated();
    TF_Global_Form5::showEvent(event);
    app::guard(this, [this] { FormShow(); });
}

void TF_Print_Form5::guardedClick(const ClickHandler &captured, QObject *sender)
{
    app::guard(sender, [&] {
        // The focused control's exit validation runs now; whatever it
        // decides, the handler makes its own checks.
        FormFocus::leaveActiveControl(this);
        // A handler can run its own event loop, as a modal preview does, and a second click then
        // arrives while the first is unfinished. The abort leaves by exception before the reset
        // object below exists, so the flag of the running handler stays set.
        if (m_botaoClicado)
            app::silentAbort(); // a run is in progress: drop the click
        m_botaoClicado = true;
        ResetOnExit reset(m_botaoClicado);
        // The binding is empty when creation failed before the capture or when bindClick() was
        // given an empty handler; calling an empty std::function would throw.
        if (captured)
            captured(sender);
    });
}

void TF_Print_Form5::B_VisualizaClick(QObject *) {}

void TF_Print_Form5::B_ImprimeClick(QObject *) {}

void TF_Print_Form5::B_ExportarClick(QObject *) {}

void TF_Print_Form5::B_SairClick()
{
    close();
}

void TF_Print_Form5::ToolButton6Click()
{
    close();
}

QPrinter *TF_Print_Form5::printer() const
{
    return &m_printerSetup->printer();
}

// The same dialog and printer are used each time, so choices accepted once are still there when
// the dialog is opened again.
QPrintDialog *TF_Print_Form5::PrintDialog1()
{
    if (!m_printDialog) {
        m_printDialog = new QPrintDialog(printer(), this);
        m_printDialog->setObjectName(QStringLiteral("PrintDialog1"));
        m_printDialog->setOption(QAbstractPrintDialog::PrintPageRange, true);
    }
    return m_printDialog;
}

void TF_Print_Form5::B_ConfiguraClick()
{
    PrintDialog1()->exec();
}

void TF_Print_Form5::Preview(QObject *, report::Report &report)
{
    app::Application *application = app::Application::instance();
    // The unique_ptr releases the window on return or on an exception, although it may also have a
    // Qt parent; a child that is deleted first removes itself from its parent. Without an
    // application object the window has no parent.
    auto window = std::make_unique<TF_Preview>(application ? application->window() : nullptr);
    // Registered before Execute(), which blocks until the window closes, so that current() can
    // find the window while it is open.
    TF_Preview::setCurrent(window.get());
    // The preview belongs to the application's window: it prints on this
    // form's printer all the same.
    window->ppViewer1()->setPrinter(printer());
    window->Execute(report);
}

void TF_Print_Form5::exportar_pdf(report::Report &ppRelatorio, const QString &caminho)
{
    // Asked before anything is changed, so a refusal leaves the report's device, file name and
    // dialog setting as they were.
    if (!confirmOverwrite(this, caminho))
        return;
    ppRelatorio.setDeviceType(report::ReportDevice::PDFFile);
    ppRelatorio.setOutputFileName(caminho);
    ppRelatorio.setShowPrintDialog(false);
    report::printReport(ppRelatorio, this);
    MessageBox::information(this, QStringLiteral("Relatório exportado com sucesso"));
}

void TF_Print_Form5::exportar_excel2(db::Query &Q_Registro, const QString &caminho)
{
    // The cursor wraps the caller's query and lives on the stack, so it exists only for the length
    // of this call.
    app::QueryCursor cursor(Q_Registro);
    m_xls->exportar_excel2(cursor, caminho);
}

void TF_Print_Form5::exportar_excel(db::Query &Q_Registro, const QString &caminho,
                                    int NumeroTotalColunas)
{
    app::QueryCursor cursor(Q_Registro);
    m_xls->exportar_excel(cursor, caminho, NumeroTotalColunas);
}

void TF_Print_Form5::exportar_relatorio(db::Query *Q_Registro, report::Report *ppRelatorio,
                                        int NumeroTotalColunas)
{
    // Unlike the two exports above, this one does not use m_xls: the dialog gets only the query,
    // the report and the column count.
    TF_RelatorioExportar::exportar_relatorio(Q_Registro, ppRelatorio, NumeroTotalColunas);
}

} // namespace korva::forms

#include "moc_TF_Print_Form5.cpp"
