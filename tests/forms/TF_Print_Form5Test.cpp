// The report form base as a report form and its user meet it: the tool bar
// and its translations, the guard around the preview and print handlers, the
// preview window service, the printer chosen with B_ConfiguraClick and the
// PDF export.
#include "ListReport.h"
#include "tests/support/ModalWatcher.h"

#include "app/Abort.h"
#include "app/Application.h"
#include "forms/LangDispatcher.h"
#include "forms/MessageBox.h"
#include "forms/PrintToolbarTexts.h"
#include "forms/TF_Preview.h"
#include "forms/TF_Print_Form5.h"
#include "forms/TNumEdit.h"
#include "report/PdfOutput.h"
#include "report/ReportDocument.h"
#include "report/ReportGenerator.h"
#include "report/widgets/PrintReport.h"
#include "report/widgets/ReportViewer.h"
#include "tests/support/FileSizeLimit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

using namespace korva;
using namespace korva::forms;
using korva::forms::test::ListReport;

namespace {

// A report form whose handlers record what they see and do what the test
// asks of them.
class ReportForm : public TF_Print_Form5
{
public:
    // Builds two filter fields, so that Enter has a next field to go to. With oneHandler set, the
    // preview button is bound to the print handler, and only the sender tells which button was
    // pressed.
    explicit ReportForm(bool oneHandler = false)
    {
        setObjectName(QStringLiteral("F_Teste"));
        filter = new TNumEdit(clientArea());
        other = new TNumEdit(clientArea());
        auto *layout = new QVBoxLayout(clientArea());
        layout->addWidget(filter);
        layout->addWidget(other);
        filter->setDecimals(0);
        // The range 1 to 999 makes 5 a valid value and 0 an invalid one in the tests below.
        filter->setMinValue(1);
        filter->setMaxValue(999);
        // A field that is left adds either range or exit to the same list as the handlers do. The
        // order of the entries thus shows whether the check ran before the handler.
        filter->setOnOutOfRange([this](TNumEdit *) { events << QStringLiteral("range"); });
        connect(filter, &TNumEdit::exited, this, [this] { events << QStringLiteral("exit"); });
        if (oneHandler) // both buttons on the print handler, as the dispatch report does
            bindClick(B_Visualiza(), [this](QObject *sender) { B_ImprimeClick(sender); });
    }

    QStringList events;
    std::function<void(QObject *)> during; // runs inside the handler
    TNumEdit *filter;
    TNumEdit *other;

protected:
    // Calls the base handler first, then records the call, so the entry shows the state the base
    // leaves to a derived form.
    void B_VisualizaClick(QObject *sender) override
    {
        TF_Print_Form5::B_VisualizaClick(sender);
        handle(QStringLiteral("preview"), sender);
    }
    void B_ImprimeClick(QObject *sender) override
    {
        TF_Print_Form5::B_ImprimeClick(sender);
        handle(QStringLiteral("print"), sender);
    }

private:
    // Writes an entry such as preview:B_Visualiza. If BotaoClicado is false at that moment, the
    // entry gets the suffix (unguarded), so a test that expects the plain text also proves that
    // the guard was set during the run.
    void handle(const QString &name, QObject *sender)
    {
        events << name + QLatin1Char(':') + sender->objectName() +
                      (BotaoClicado() ? QString() : QStringLiteral(" (unguarded)"));
        if (during) {
            // Copied and cleared before the call. A click arriving during the run, or after it,
            // then finds no action to repeat, also when the action throws, and the copy stays
            // alive until the call ends.
            const std::function<void(QObject *)> run = during;
            during = nullptr; // once
            run(sender);
        }
    }
};

// Returns six texts, the window title first and then the five buttons in a fixed order. Hidden
// buttons are included, so their captions are checked too.
QStringList captions(const TF_Print_Form5 &form)
{
    QStringList result{form.windowTitle()};
    for (QToolButton *b :
         {form.B_Visualiza(), form.B_Imprime(), form.B_Exportar(), form.B_Envia(), form.B_Sair()})
        result << b->text();
    return result;
}

// A report form whose creation fails after the base has installed the guard.
class FailingCreation : public ReportForm
{
protected:
    void FormCreate() override
    {
        // The base has to run before the throw, because the test clicks a button after the failure
        // and expects the guard to work.
        ReportForm::FormCreate();
        throw std::runtime_error("ORA-00942: table or view does not exist");
    }
};

// The text of pages first..last (0: all) of a PDF file, as pdftotext lays
// it out; empty when the file cannot be read.
QString pdfText(const QString &fileName, int first = 0, int last = 0)
{
    // The final dash in the arguments makes pdftotext write to standard output, which is read back
    // as UTF-8. With first at 0 no range is passed and the whole file is converted.
    QStringList arguments{QStringLiteral("-layout")};
    if (first > 0)
        arguments << QStringLiteral("-f") << QString::number(first) << QStringLiteral("-l")
                  << QString::number(last);
    arguments << fileName << QStringLiteral("-");
    QProcess process;
    process.start(QStringLiteral("pdftotext"), arguments);
    // Also false when pdftotext could not be started, so a missing tool gives the same empty text
    // as an unreadable file. A caller that compares two results must therefore first check that
    // one is not empty.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// What a user does in the print dialog: print to this file, pages
// from..to, then "Print". False when the dialog lacks one of these fields.
bool printToFile(QPrintDialog *dialog, const QString &fileName, int from, int to)
{
    // The fields are found by their object names inside the dialog. A name that is not there gives
    // a null pointer, which ends in false here and not in a crash further down.
    auto *file = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
    auto *pages = dialog->findChild<QRadioButton *>(QStringLiteral("printRange"));
    auto *fromBox = dialog->findChild<QSpinBox *>(QStringLiteral("from"));
    auto *toBox = dialog->findChild<QSpinBox *>(QStringLiteral("to"));
    if (!file || !pages || !fromBox || !toBox)
        return false;
    file->setText(fileName);
    pages->setChecked(true);
    // The end of the range is set before its start, so that for pages 2 to 3 the start never
    // passes an older, smaller end.
    toBox->setValue(to);
    fromBox->setValue(from);
    dialog->accept();
    return true;
}

struct Shown
{
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

} // namespace

// Tests the form through a subclass that logs its events, a report with a cursor that counts
// rewinds, and hooks that answer message boxes and dialogs. No test needs a person at the screen.
class TstPrintForm : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_app = std::make_unique<app::Application>();
        // A button handler that throws does not reach the test as an exception. Its message is
        // added to m_errors, which the tests compare with the errors they expect.
        m_app->setExceptionHandler(
            [this](QObject *, const std::exception &error) { m_errors << error.what(); });
    }
    void init() { m_errors.clear(); }
    // The hook and the dispatcher are set through static calls and outlast the test that set them.
    // The hooks refer to local variables of that test and the dispatcher is a local itself, so
    // both are removed after each test, also after a failed one.
    void cleanup()
    {
        MessageBox::setShowHook({});
        MessageBox::setDispatcher(nullptr);
    }

    void toolBar();
    void toolBarFollowsTheLanguage_data();
    void toolBarFollowsTheLanguage();
    void aClickDuringARunIsDropped();
    void theNextClickRunsAfterAHandlerEnds_data();
    void theNextClickRunsAfterAHandlerEnds();
    void exitCheckRunsBeforeTheHandler_data();
    void exitCheckRunsBeforeTheHandler();
    void oneHandlerServesBothButtons();
    void aClickQueuedWhileTheFormIsCreatedRuns();
    void aFailingCreationReachesTheExceptionHandler();
    void previewShowsTheReportAndReleasesTheWindow();
    void theConfiguredPrinterIsUsed_data();
    void theConfiguredPrinterIsUsed();
    void cancellingThePrintDialogGeneratesNothing_data();
    void cancellingThePrintDialogGeneratesNothing();
    void pdfExport_data();
    void pdfExport();
    void pdfExportFailureShowsNoSuccess();
    void pdfExportThatCannotFinishKeepsTheOldFile();

private:
    std::unique_ptr<app::Application> m_app;
    QStringList m_errors;
};

void TstPrintForm::toolBar()
{
    ReportForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(captions(form),
             (QStringList{"Relatorio", "&Visualiza", "&Imprime", "E&xportar", "&Envia", "&Sair"}));
    QCOMPARE(form.B_Visualiza()->toolTip(), QStringLiteral("Exibir o relatório em vídeo"));
    QVERIFY(form.B_Visualiza()->isVisible() && form.B_Imprime()->isVisible());
    // The export and send buttons exist and have captions, but stay hidden unless a form shows
    // them.
    QVERIFY(!form.B_Exportar()->isVisible() && !form.B_Envia()->isVisible());
    QVERIFY(form.B_Visualiza()->x() < form.B_Imprime()->x());
    QVERIFY(form.B_Imprime()->x() < form.B_Sair()->x());

    // Esc does nothing; the close button closes.
    form.activateWindow();
    // Focus and key handling need an active window, so the key checks wait for it.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.filter->setFocus();
    form.filter->setValue(5); // inside the filter's range
    QTest::keyClick(form.filter, Qt::Key_Escape);
    QVERIFY(form.isVisible());
    // Enter moves on from filter to filter.
    QTest::keyClick(form.filter, Qt::Key_Return);
    QVERIFY(form.other->hasFocus());
    form.B_Sair()->click();
    QVERIFY(!form.isVisible());
}

void TstPrintForm::toolBarFollowsTheLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<bool>("throughMessageBoxDispatcher");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QString>("yes");

    // Same order as captions returns: window title, preview, print, export, send, close. The
    // export caption is expected unchanged in both languages.
    const QStringList spanish = {"Reporte", "&Ver", "&Imprime", "E&xportar", "&Envia", "&Salir"};
    QTest::newRow("Spanish") << 2 << false << spanish << QStringLiteral("&Sí");
    QTest::newRow("Spanish, module dispatcher") << 2 << true << spanish << QStringLiteral("&Sí");
    QTest::newRow("English") << 3 << false << QStringList{"Report",    "&View", "&Print",
                                                          "E&xportar", "&Send", "E&xit"}
                             << QStringLiteral("&Yes");
}

// Checks the two ways a form gets its translations: from the dispatcher set on MessageBox when the
// form is created, or from one given to the form later. The language is switched after creation in
// both cases, so an existing form has to update its texts.
void TstPrintForm::toolBarFollowsTheLanguage()
{
    QFETCH(int, language);
    QFETCH(bool, throughMessageBoxDispatcher);
    QFETCH(QStringList, captions);
    QFETCH(QString, yes);

    LangDispatcher dispatcher(standardLanguages());
    MessageBox::setDispatcher(&dispatcher);
    // Declared after the dispatcher, so the form is destroyed first and never outlives the
    // dispatcher it is bound to.
    std::unique_ptr<ReportForm> form;
    if (throughMessageBoxDispatcher) {
        form = std::make_unique<ReportForm>(); // bound to the module's dispatcher at creation
    } else {
        // Without a dispatcher on MessageBox, the new form has none to pick up and must depend on
        // the one it is given next. It is then set on MessageBox again, as the confirmation box
        // below needs translated buttons.
        MessageBox::setDispatcher(nullptr);
        form = std::make_unique<ReportForm>();
        form->setLangDispatcher(&dispatcher);
        MessageBox::setDispatcher(&dispatcher);
    }
    dispatcher.setActiveLanguage(language);
    // The scope operator is needed because QFETCH has declared a local variable with the same name
    // as the function.
    QCOMPARE(::captions(*form), captions);

    QStringList buttons;
    // The hook reads the button texts and answers No in place of a user, so the box does not wait
    // for input.
    MessageBox::setShowHook([&buttons](QMessageBox &box) {
        for (QAbstractButton *b : box.buttons())
            buttons << b->text();
        return std::optional<MessageBox::Button>(MessageBox::Button::No);
    });
    MessageBox::confirmation(form.get(), QStringLiteral("?"));
    QVERIFY2(buttons.contains(yes), qPrintable(buttons.join(',')));
}

void TstPrintForm::aClickDuringARunIsDropped()
{
    ReportForm form;
    // Sends two direct clicks and one queued click while the first run is still going on.
    form.during = [&form](QObject *) {
        // Clicks that arrive while the run goes on, directly and through the
        // event loop (as while a progress window shows).
        form.B_Visualiza()->click();
        form.B_Imprime()->click();
        QTimer::singleShot(0, form.B_Imprime(), &QToolButton::click);
        // Lets the event loop deliver the queued click before the handler returns. Without the
        // wait it would arrive after the guard is released and would count as a new click.
        QTest::qWait(20);
    };
    form.B_Visualiza()->click();
    // One entry in all: the three clicks made during the run left no trace. The guard must be off
    // again afterwards, which the print click at the end confirms.
    QCOMPARE(form.events, QStringList{QStringLiteral("preview:B_Visualiza")});
    QVERIFY(!form.BotaoClicado());
    QVERIFY(m_errors.isEmpty()); // dropped without a message

    form.B_Imprime()->click();
    QCOMPARE(form.events.last(), QStringLiteral("print:B_Imprime"));
}

void TstPrintForm::theNextClickRunsAfterAHandlerEnds_data()
{
    QTest::addColumn<QString>("failure"); // "error", "abort" or empty
    QTest::addColumn<QStringList>("errors");
    QTest::newRow("handler fails") << "error" << QStringList{"sem conexão"};
    QTest::newRow("silent abort") << "abort" << QStringList{};
    QTest::newRow("handler returns") << QString() << QStringList{};
}

// Ends the first run by an error, a silent abort or a normal return, and expects the guard to be
// released in all three cases. Only the error is reported; the abort leaves the list empty.
void TstPrintForm::theNextClickRunsAfterAHandlerEnds()
{
    QFETCH(QString, failure);
    QFETCH(QStringList, errors);

    ReportForm form;
    form.during = [failure](QObject *) {
        if (failure == QLatin1String("error"))
            throw std::runtime_error("sem conexão");
        if (failure == QLatin1String("abort"))
            app::silentAbort();
    };
    form.B_Imprime()->click();
    QVERIFY(!form.BotaoClicado());
    QCOMPARE(m_errors, errors);
    // The action was cleared before its first run, so these two clicks run plain handlers and
    // nothing is thrown again.
    form.B_Imprime()->click();
    form.B_Visualiza()->click();
    QCOMPARE(form.events,
             (QStringList{"print:B_Imprime", "print:B_Imprime", "preview:B_Visualiza"}));
}

void TstPrintForm::exitCheckRunsBeforeTheHandler_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QStringList>("events");
    QTest::newRow("valid: exit, then the run") << 5.0 << QStringList{"exit", "preview:B_Visualiza"};
    // The value 0 is below the minimum of 1, so range is logged and exit is not. The run still
    // follows, as the check reports the value but does not hold the button back.
    QTest::newRow("out of range: the check's message, then the run")
        << 0.0 << QStringList{"range", "preview:B_Visualiza"};
}

void TstPrintForm::exitCheckRunsBeforeTheHandler()
{
    QFETCH(double, value);
    QFETCH(QStringList, events);

    ReportForm form;
    form.show();
    form.activateWindow();
    // The field can only lose a focus it really has, which needs an active window.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.filter->setFocus();
    QVERIFY(form.filter->hasFocus());
    form.filter->setValue(value);
    // A mouse event and not a call of click(), so the press takes the way a user's click takes
    // through the form. The field is still focused with its new value unchecked, and the check has
    // to be done before the handler starts.
    QTest::mouseClick(form.B_Visualiza(), Qt::LeftButton);
    QCOMPARE(form.events, events);
}

// Both entries begin with print, since both buttons lead to one handler, but each names its own
// button: the sender passed on is the one that was pressed.
void TstPrintForm::oneHandlerServesBothButtons()
{
    ReportForm form(true);
    form.B_Visualiza()->click();
    form.B_Imprime()->click();
    QCOMPARE(form.events, (QStringList{"print:B_Visualiza", "print:B_Imprime"}));
}

void TstPrintForm::aClickQueuedWhileTheFormIsCreatedRuns()
{
    // A click waiting in the queue when the form is first shown: the form's
    // creation processes waiting messages, and the click still reaches the
    // handler, under the guard.
    ReportForm form;
    // Queued before show, so the click is already waiting when the form is created. The loop below
    // delivers it if creation has not done so. One entry without the unguarded suffix shows that
    // it ran once, with the guard set.
    QMetaObject::invokeMethod(form.B_Visualiza(), &QAbstractButton::click, Qt::QueuedConnection);
    form.show();
    QCoreApplication::processEvents();
    QCOMPARE(form.events, QStringList{QStringLiteral("preview:B_Visualiza")});
    QVERIFY(m_errors.isEmpty());
}

void TstPrintForm::aFailingCreationReachesTheExceptionHandler()
{
    FailingCreation form;
    form.show();
    // Compared right after show with no event processing in between, so the error must have been
    // reported by the time show returns. The form stays visible in spite of it.
    QCOMPARE(m_errors, QStringList{QStringLiteral("ORA-00942: table or view does not exist")});
    QVERIFY(form.isVisible());
    // The guard was installed before the failure: clicks run as usual.
    form.B_Imprime()->click();
    QCOMPARE(form.events, QStringList{QStringLiteral("print:B_Imprime")});
}

void TstPrintForm::previewShowsTheReportAndReleasesTheWindow()
{
    ListReport list;
    ReportForm form;
    // QPointer turns null when the window is destroyed, so the test can ask afterwards whether it
    // was released without touching a dead object.
    QPointer<TF_Preview> shown;
    int page = 0;
    bool modalAndVisible = false;
    // Started before Preview, which does not return until the window is closed. The results are
    // kept in locals and checked afterwards, so a failing value cannot prevent the click that
    // closes the window.
    QTimer::singleShot(0, &form, [&] {
        TF_Preview *preview = TF_Preview::current();
        shown = preview;
        if (!preview)
            return;
        if (QTest::qWaitFor([&] { return preview->ppViewer1()->absolutePageNo() == 1; }))
            page = preview->ppViewer1()->absolutePageNo();
        modalAndVisible = preview->isModal() && preview->isVisible();
        preview->B_Sair()->click();
    });
    form.Preview(form.B_Visualiza(), list.report);
    QCOMPARE(page, 1);
    QVERIFY(modalAndVisible);
    QVERIFY(shown.isNull()); // released when the window closed
    QVERIFY(TF_Preview::current() == nullptr);
}

void TstPrintForm::theConfiguredPrinterIsUsed_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("print without a dialog") << "no dialog";
    QTest::newRow("print with the dialog") << "dialog";
    QTest::newRow("print from a viewer on the form") << "viewer";
    QTest::newRow("print from the preview window") << "preview";
}

// Sets the printer up once for pages 2 to 3 and a PDF file, prints in one of four ways, and
// compares the text with the same pages of a full reference export. File and page range must both
// survive from the setup to the print.
void TstPrintForm::theConfiguredPrinterIsUsed()
{
    QFETCH(QString, how);

    QTemporaryDir dir;
    const QString chosen = dir.filePath(QStringLiteral("escolhida.pdf"));
    const QString whole = dir.filePath(QStringLiteral("inteira.pdf"));
    {
        // The reference comes from its own ListReport, so producing it does not move the cursor of
        // the report under test.
        ListReport reference;
        report::PdfOutput::writePdf(*reference.report.generate(), whole);
    }
    ListReport list;
    ReportForm form;
    bool configured = false;
    QString offered; // the file the print dialog offers when printing
    // Plays the user for both dialogs. The one named PrintDialog1 is the printer setup and gets
    // the file and pages; another print dialog is accepted as it stands, after noting the file it
    // offers.
    const ModalWatcher::Action user = [&](QWidget *modal) {
        auto *dialog = qobject_cast<QPrintDialog *>(modal);
        if (!dialog)
            return;
        if (dialog->objectName() == QLatin1String("PrintDialog1")) {
            configured = printToFile(dialog, chosen, 2, 3);
        } else {
            offered = dialog->printer()->outputFileName();
            dialog->accept();
        }
    };
    {
        ModalWatcher watcher(user);
        form.B_ConfiguraClick();
    }
    QVERIFY(configured);
    QVERIFY(!QFile::exists(chosen)); // setting up prints nothing

    bool printed = false;
    if (how == QLatin1String("preview")) {
        // Printed with the preview window's own button, as the user does.
        QTimer::singleShot(0, &form, [&] {
            TF_Preview *shown = TF_Preview::current();
            // Printing waits until the viewer has a page. The preview window is closed whether or
            // not that succeeds, and if there is none, an open modal window is closed instead, so
            // that Preview returns.
            if (shown && QTest::qWaitFor([&] { return shown->ppViewer1()->pageCount() > 0; })) {
                ModalWatcher watcher(user);
                shown->B_Imprime()->click();
                printed = QFile::exists(chosen);
            }
            if (shown)
                shown->B_Sair()->click();
            else if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        });
        form.Preview(form.B_Visualiza(), list.report);
    } else if (how == QLatin1String("viewer")) {
        ModalWatcher watcher(user);
        // The generator is declared before the viewer that points to it, so the viewer is
        // destroyed first.
        report::ReportGenerator generator(list.layout, list.cursor);
        report::ReportViewer viewer(form.clientArea());
        viewer.setGenerator(&generator);
        printed = viewer.print();
    } else {
        ModalWatcher watcher(user);
        // The print runs inside the button's handler, as in a real form, and so under the guard.
        form.during = [&](QObject *) {
            list.report.setDeviceType(report::ReportDevice::Printer);
            list.report.setShowPrintDialog(how == QLatin1String("dialog"));
            // The second argument is a field on the form and not the form itself, so the printer
            // chosen for the form must be found from a control inside it.
            printed = report::printReport(list.report, form.filter);
        };
        form.B_Imprime()->click();
    }

    QVERIFY(printed);
    QVERIFY(m_errors.isEmpty());
    // Without a dialog nothing is offered and the text stays empty. In the other three ways the
    // dialog must already show the file chosen during setup.
    QCOMPARE(offered, how == QLatin1String("no dialog") ? QString() : chosen);
    // Exactly pages 2 and 3 of the report, in the file chosen.
    const QString text = pdfText(chosen);
    QVERIFY(!text.isEmpty());
    // Text is compared and not bytes, as PDF files may differ in details such as their creation
    // time. A print of all pages would give a longer text and fail here.
    QCOMPARE(text, pdfText(whole, 2, 3));
}

void TstPrintForm::cancellingThePrintDialogGeneratesNothing_data()
{
    QTest::addColumn<bool>("viewer");
    QTest::newRow("print of the form") << false;
    QTest::newRow("print of a viewer") << true;
}

void TstPrintForm::cancellingThePrintDialogGeneratesNothing()
{
    QFETCH(bool, viewer);

    ListReport list;
    ReportForm form;
    ModalWatcher watcher; // closes the print dialog: the user cancels
    // Starts as true, so the false expected below has to come from the print call.
    bool printed = true;
    if (viewer) {
        report::ReportGenerator generator(list.layout, list.cursor);
        report::ReportViewer view(form.clientArea());
        view.setGenerator(&generator);
        // One page exists before the print is cancelled. The count must still be 1 and the
        // document incomplete, which shows that the dialog comes before the remaining pages are
        // generated.
        generator.generateUpTo(1);
        printed = view.print();
        QCOMPARE(generator.document()->pageCount(), 1); // no page generated past the first
        QVERIFY(!generator.document()->isComplete());
    } else {
        list.report.setDeviceType(report::ReportDevice::Printer);
        printed = report::printReport(list.report, &form);
        QCOMPARE(list.cursor.rewinds(), 0); // not a row read
    }
    QVERIFY(!printed);
    // Exactly one dialog appeared, so cancelling it ended the print without asking again.
    QCOMPARE(watcher.seen().size(), 1);
    QVERIFY(m_errors.isEmpty());
}

void TstPrintForm::pdfExport_data()
{
    // The columns are the file's existence before the export, the answer to the question, whether
    // a PDF is there afterwards, and the messages in order. For a new file the answer plays no
    // part, as no question is asked.
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QStringList>("messages");

    const QString question = QStringLiteral(
        "O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?");
    const QString success = QStringLiteral("Relatório exportado com sucesso");
    QTest::newRow("new file") << false << false << true << QStringList{success};
    QTest::newRow("existing file, overwrite")
        << true << true << true << QStringList{question, success};
    QTest::newRow("existing file, keep it") << true << false << false << QStringList{question};
}

void TstPrintForm::pdfExport()
{
    QFETCH(bool, exists);
    QFETCH(bool, overwrite);
    QFETCH(bool, written);
    QFETCH(QStringList, messages);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("relatorio.pdf"));
    if (exists) {
        // The old content does not start like a PDF, so the first bytes tell later which file is
        // there. The file object closes at the end of the block, before the export begins.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("antigo");
    }
    QStringList shown;
    QList<QMessageBox::Icon> icons;
    // The hook gives the same answer to each box, the success message included, and records text
    // and icon in the order shown.
    MessageBox::setShowHook([&](QMessageBox &box) {
        shown << box.text();
        icons << box.icon();
        return std::optional<MessageBox::Button>(overwrite ? MessageBox::Button::Yes
                                                           : MessageBox::Button::No);
    });

    ListReport list;
    ReportForm form;
    form.exportar_pdf(list.report, path);

    QCOMPARE(shown, messages);
    if (exists)
        QCOMPARE(icons.first(), QMessageBox::Warning);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray head = file.read(5);
    // A PDF begins with these five bytes. When the old file is kept, its first five are antig, the
    // comparison is false, and that matches written being false.
    QCOMPARE(head == "%PDF-", written);
    if (written) {
        QCOMPARE(icons.last(), QMessageBox::Information);
        // The export leaves its settings on the report: PDF as the device, the path as the output
        // file and no print dialog.
        QCOMPARE(list.report.deviceType(), report::ReportDevice::PDFFile);
        QCOMPARE(list.report.outputFileName(), path);
        QVERIFY(!list.report.showPrintDialog());
    }
}

void TstPrintForm::pdfExportFailureShowsNoSuccess()
{
    QStringList shown;
    MessageBox::setShowHook([&](QMessageBox &box) {
        shown << box.text();
        return std::optional<MessageBox::Button>(MessageBox::Button::Ok);
    });
    QTemporaryDir dir;
    ListReport list;
    ReportForm form;
    // The folder falta does not exist in the new temporary directory, so the file cannot be
    // created. The method is called directly and not through a button, so the exception reaches
    // the test and not the application's handler.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             form.exportar_pdf(list.report, dir.filePath("falta/r.pdf")));
    QVERIFY(shown.isEmpty());
}

// Makes the export fail after the user has agreed to overwrite. The old file must keep its
// content, so the new one may replace it only once it is complete.
void TstPrintForm::pdfExportThatCannotFinishKeepsTheOldFile()
{
    QStringList shown;
    MessageBox::setShowHook([&](QMessageBox &box) {
        shown << box.text();
        return std::optional<MessageBox::Button>(MessageBox::Button::Yes);
    });
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("relatorio.pdf"));
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("antigo");
    }
    ListReport list;
    ReportForm form;
    {
        // The limit of 4096 applies inside this block alone, as the object is destroyed at its
        // end, before the old file is read back.
        const report::test::FileSizeLimit full(4096);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, form.exportar_pdf(list.report, path));
    }
    QCOMPARE(shown.size(), 1); // the overwrite question, no success
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("antigo"));
    // Hidden files are listed too, so a partly written temporary file left beside the old one
    // would make this fail.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("relatorio.pdf")});
}

QTEST_MAIN(TstPrintForm)
#include "TF_Print_Form5Test.moc"
