// Switching the interface language: a bound tool bar and the message boxes
// follow the dispatcher.
#include "forms/LangComponent.h"
#include "forms/LangDispatcher.h"
#include "forms/MessageBox.h"
#include "forms/PrintToolbarTexts.h"
#include "forms/QtTranslations.h"
#include "forms/TF_Global_Form5.h"

#include <QApplication>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace korva::forms;

namespace {

// A report-like form: the report tool bar bound to a dispatcher.
struct ReportForm
{
    // Declared before form so that it is destroyed after it: members go in reverse order, and the
    // tool bar must not outlive the dispatcher it follows.
    LangDispatcher dispatcher{standardLanguages()};
    TF_Global_Form5 form;
    LangComponent *lang = new LangComponent(&form);

    ReportForm()
    {
        // Has to come before the texts are added below, because printToolbarTexts() is handed
        // form.objectName().
        form.setObjectName(QStringLiteral("F_Teste"));
        form.addToolButton("B_Visualiza", "&Visualiza", Glyph::View,
                           QStringLiteral("Exibir o relatório em vídeo"));
        form.addToolButton("B_Imprime", "&Imprime", Glyph::Print,
                           QStringLiteral("Imprimir o relatório"));
        form.addToolButton("B_Exportar", "E&xportar", Glyph::Export, "Exportar");
        form.addToolButton("B_Envia", "&Envia", Glyph::Send, "Enviar E-mail");
        form.addToolButton("B_Sair", "&Sair", Glyph::Exit, "Fechar a janela");
        lang->addEntries(printToolbarTexts(form.objectName()));
        lang->setDispatcher(&dispatcher);
    }

    // Puts the window title first and then the five buttons in the order they were added, so an
    // expected list has six entries and last() is the caption of B_Sair. Each name looked up must
    // exist on the form, since the result of findChild() is dereferenced directly.
    QStringList captions() const
    {
        QStringList result{form.windowTitle()};
        for (const char *name : {"B_Visualiza", "B_Imprime", "B_Exportar", "B_Envia", "B_Sair"})
            result << form.findChild<QToolButton *>(name)->text();
        return result;
    }
    QString hint(const char *name) const { return form.findChild<QToolButton *>(name)->toolTip(); }
};

// What a message box showed.
struct Shown
{
    QString title;
    QString text;
    QStringList buttons;
};

// Records every box into shown and answers with the given button instead of running it.
void capture(Shown &shown, MessageBox::Button answer)
{
    // The hook holds a reference to shown and stays installed until cleanup() or another capture()
    // replaces it, so shown has to live as long as boxes may open.
    MessageBox::setShowHook([&shown, answer](QMessageBox &box) {
        shown.title = box.windowTitle();
        shown.text = box.text();
        // Captions are appended, not replaced, so a test that opens a second box resets shown
        // first.
        for (QAbstractButton *b : box.buttons())
            shown.buttons << b->text();
        return std::optional<MessageBox::Button>(answer);
    });
}

} // namespace

// Qt Test runs the private slots as tests, feeds a slot from the rows of its _data twin, and calls
// cleanup() after each test function and each row.
class TstTranslation : public QObject
{
    Q_OBJECT
private slots:
    // The hook and the dispatcher are static settings that point at locals of the finished test,
    // so both are cleared before the next one runs. This also happens after a failed QCOMPARE,
    // which leaves the test function early.
    void cleanup()
    {
        MessageBox::setShowHook({});
        MessageBox::setDispatcher(nullptr);
    }
    void dispatcherSignalsChangesOnly();
    void toolBarFollowsTheLanguage_data();
    void toolBarFollowsTheLanguage();
    void messageBoxFollowsTheLanguage();
    void messageBoxReturnsThePressedButton();
    void qtDialogsFollowTheLanguage_data();
    void qtDialogsFollowTheLanguage();
};

void TstTranslation::dispatcherSignalsChangesOnly()
{
    LangDispatcher dispatcher(standardLanguages());
    // The spy has to exist before the first switch, or it would miss signals.
    QSignalSpy changed(&dispatcher, &LangDispatcher::activeLanguageChanged);
    QCOMPARE(dispatcher.activeLanguage(), 1);
    // Language 1 is already active, so this is silent. Of the three calls here just the first
    // switch to 3 counts, which gives one signal with argument 3.
    dispatcher.setActiveLanguage(1);
    dispatcher.setActiveLanguage(3);
    dispatcher.setActiveLanguage(3);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), 3);
    QCOMPARE(dispatcher.activeLanguage(), 3);
}

void TstTranslation::toolBarFollowsTheLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QString>("exitHint");

    // Same order as ReportForm::captions(): title, then the five buttons.
    const QStringList portuguese = {"Relatorio", "&Visualiza", "&Imprime",
                                    "E&xportar", "&Envia",     "&Sair"};
    QTest::newRow("Spanish") << 2 << QStringList{"Reporte",   "&Ver",   "&Imprime",
                                                 "E&xportar", "&Envia", "&Salir"}
                             << "Cierre la ventana";
    QTest::newRow("English") << 3 << QStringList{"Report",    "&View", "&Print",
                                                 "E&xportar", "&Send", "E&xit"}
                             << "Close the window";
    QTest::newRow("back to Portuguese") << 1 << portuguese << "Fechar a janela";
    // The test passes through Spanish first, so this row shows that language 7 falls back to
    // Portuguese and does not leave the previous texts standing.
    QTest::newRow("unknown language keeps Portuguese") << 7 << portuguese << "Fechar a janela";
}

void TstTranslation::toolBarFollowsTheLanguage()
{
    QFETCH(int, language);
    QFETCH(QStringList, captions);
    QFETCH(QString, exitHint);

    ReportForm f;
    // Starting from Spanish makes the Portuguese rows meaningful: the buttons are built with
    // Portuguese captions, which would match even if no switch had any effect. For the Spanish row
    // the second call changes nothing.
    f.dispatcher.setActiveLanguage(2);
    f.dispatcher.setActiveLanguage(language);
    QCOMPARE(f.captions(), captions);
    QCOMPARE(f.hint("B_Sair"), exitHint);
}

void TstTranslation::messageBoxFollowsTheLanguage()
{
    ReportForm f;
    MessageBox::setDispatcher(&f.dispatcher);
    Shown shown;
    capture(shown, MessageBox::Button::Yes);

    f.dispatcher.setActiveLanguage(2);
    MessageBox::confirmation(&f.form, QStringLiteral("Deseja sobrescrever?"));
    QCOMPARE(shown.title, QStringLiteral("Confirmar"));
    // The message itself is expected back as passed in; the title and the buttons are what follow
    // the language.
    QCOMPARE(shown.text, QStringLiteral("Deseja sobrescrever?"));
    QCOMPARE(shown.buttons, (QStringList{QStringLiteral("&Sí"), "&No"}));
    QCOMPARE(f.captions().last(), QStringLiteral("&Salir"));

    // Without the reset the two new captions would land behind "&Sí" and "&No", making a list of
    // four.
    shown = {};
    f.dispatcher.setActiveLanguage(1);
    MessageBox::warning(&f.form, QStringLiteral("Aviso"),
                        {MessageBox::Button::Ok, MessageBox::Button::Cancel});
    // In language 1 the box is expected with English captions, while the tool bar on the same
    // dispatcher is back in Portuguese, as the last check of this test shows.
    QCOMPARE(shown.title, QStringLiteral("Warning"));
    QCOMPARE(shown.buttons, (QStringList{"OK", "Cancel"}));

    shown = {};
    MessageBox::confirmation(&f.form, QStringLiteral("?"));
    QCOMPARE(shown.title, QStringLiteral("Confirm"));
    QCOMPARE(shown.buttons, (QStringList{"&Yes", "&No"}));
    QCOMPARE(f.captions().last(), QStringLiteral("&Sair"));
}

void TstTranslation::messageBoxReturnsThePressedButton()
{
    // The box really runs; a timer presses "&No" once it is up.
    QTimer::singleShot(0, [] {
        // confirmation() blocks in the box's own event loop, so the timer has to be queued before
        // the call; it then fires inside that loop, where the box is the active modal widget.
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        for (QAbstractButton *b : box->buttons()) {
            if (b->text() == QLatin1String("&No"))
                b->click();
        }
    });
    QCOMPARE(MessageBox::confirmation(nullptr, QStringLiteral("Continuar?")),
             MessageBox::Button::No);

    // From here on the hook answers, so no box waits for a click.
    Shown shown;
    capture(shown, MessageBox::Button::Ok);
    QCOMPARE(MessageBox::information(nullptr, QStringLiteral("Pronto")), MessageBox::Button::Ok);
    QCOMPARE(shown.title, QStringLiteral("Information"));
}

void TstTranslation::qtDialogsFollowTheLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("properties");
    QTest::newRow("Portuguese") << 1 << "Imprimir"
                                << "Propriedades";
    // Portuguese and Spanish share the title "Imprimir"; the properties caption is what tells
    // these two rows apart.
    QTest::newRow("Spanish") << 2 << "Imprimir"
                             << "Propiedades";
    QTest::newRow("English") << 3 << "Print"
                             << "Properties";
}

void TstTranslation::qtDialogsFollowTheLanguage()
{
    QFETCH(int, language);
    QFETCH(QString, title);
    QFETCH(QString, properties);
    // The language changes after the translations are bound, as the host's
    // hand-over changes it.
    LangDispatcher dispatcher(standardLanguages());
    // Picks a start language that differs from the wanted one (1 starts at 3, while 2 and 3 start
    // at 1). Otherwise the later call would set the language already active and send no signal.
    dispatcher.setActiveLanguage(language == 1 ? 3 : 1);
    auto *qt = new QtTranslations(&dispatcher);
    dispatcher.setActiveLanguage(language);
    // Qt's built-in texts are English already, so language 3 is expected to run without an
    // installed translation.
    QCOMPARE(qt->isInstalled(), language != 3);
    QPrinter printer;
    QPrintDialog dialog(&printer);
    QCOMPARE(dialog.windowTitle(), title);
    auto *button = dialog.findChild<QPushButton *>(QStringLiteral("properties"));
    QVERIFY(button);
    // The mnemonic marker is dropped from a copy of the caption, so the comparison does not depend
    // on which letter a translation underlines.
    QCOMPARE(button->text().remove(QLatin1Char('&')), properties);
}

// Q_OBJECT is used in a .cpp file, so the moc output has to be included here, after the class.
QTEST_MAIN(TstTranslation)
#include "TranslationTest.moc"
