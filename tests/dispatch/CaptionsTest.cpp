// No window of the module cuts a caption, in any of the three interface
// languages: every button, check box, label, group title and fixed list
// choice has the room its text needs (on the offscreen platform, with the
// fonts the tests run with).
#include "CaptionFit.h"
#include "FormScenario.h"
#include "FormTestCase.h"

#include "dispatch/TF_RExpedicao.h"
#include "dispatch/TF_RExpedicaoLinhas.h"
#include "errors/TF_Erro.h"
#include "forms/LangDispatcher.h"
#include "forms/MessageBox.h"
#include "forms/PrintToolbarTexts.h"
#include "forms/RadioGroup.h"
#include "forms/TF_Preview.h"
#include "forms/TF_RelatorioExportar.h"
#include "lookup/TF_PesquisaGlobal.h"
#include "lookup/TF_PesquisaGlobal2.h"
#include "lookup/TF_PesquisaGlobal5.h"
#include "lookup/TF_PesquisaGlobal5Report.h"

#include <QLineEdit>
#include <QTest>
#include <functional>
#include <memory>

using namespace korva;
using namespace korva::dispatch;
using namespace korva::dispatch::test;

namespace {

// Makes a window (shown); the form is the report form it may belong to.
using Window = std::function<std::unique_ptr<QWidget>(TF_RExpedicao &form)>;

// The window has no parent, so the returned pointer is its sole owner. Deleting it through QWidget
// works because QObject's destructor is virtual.
template <typename T> std::unique_ptr<QWidget> shown()
{
    auto window = std::make_unique<T>();
    window->show();
    return window;
}

} // namespace

// Lets a std::function travel through a QTest data column and QFETCH. The macro specialises a Qt
// template, so it stands outside the unnamed namespace.
Q_DECLARE_METATYPE(Window)

class TestCaptions : public FormTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void noCaptionIsCut_data();
    void noCaptionIsCut();

private:
    std::unique_ptr<FormScenario> m_cenario;
    // Owned here, while MessageBox is handed a plain pointer to it.
    std::unique_ptr<forms::LangDispatcher> m_dispatcher;
};

void TestCaptions::initTestCase()
{
    // Comes before useSession, which needs the company that the scenario provides.
    m_cenario = std::make_unique<FormScenario>(QStringLiteral("R"));
    m_harness->useSession(kUserAll, m_cenario->company());
    m_dispatcher = std::make_unique<forms::LangDispatcher>(forms::standardLanguages());
    forms::MessageBox::setDispatcher(m_dispatcher.get());
}

void TestCaptions::cleanupTestCase()
{
    // The dispatcher dies with this test object, so MessageBox has to let go of its pointer first.
    forms::MessageBox::setDispatcher(nullptr);
}

// Ten windows in three languages give 30 rows. An entry that returns null means the report form
// itself is to be measured, after whatever the entry changed on it.
void TestCaptions::noCaptionIsCut_data()
{
    QTest::addColumn<Window>("window");
    QTest::addColumn<int>("language");
    const QList<QPair<const char *, Window>> windows = {
        {"report form", [](TF_RExpedicao &) { return std::unique_ptr<QWidget>(); }},
        {"report form, synthetic",
         [](TF_RExpedicao &form) {
             form.rgTipoImpressaoNovo()->setItemIndex(1);
             return std::unique_ptr<QWidget>();
         }},
        {"line picker",
         [](TF_RExpedicao &form) -> std::unique_ptr<QWidget> {
             auto picker = std::make_unique<TF_RExpedicaoLinhas>(&form, form.sEdit1());
             picker->show();
             return picker;
         }},
        {"preview", [](TF_RExpedicao &) { return shown<forms::TF_Preview>(); }},
        {"export dialog", [](TF_RExpedicao &) { return shown<forms::TF_RelatorioExportar>(); }},
        {"lookup", [](TF_RExpedicao &) { return shown<lookup::TF_PesquisaGlobal>(); }},
        {"lookup 2", [](TF_RExpedicao &) { return shown<lookup::TF_PesquisaGlobal2>(); }},
        {"lookup 5", [](TF_RExpedicao &) { return shown<lookup::TF_PesquisaGlobal5>(); }},
        {"report lookup",
         [](TF_RExpedicao &) { return shown<lookup::TF_PesquisaGlobal5Report>(); }},
        {"error window", [](TF_RExpedicao &) { return shown<errors::TF_Erro>(); }},
    };
    const char *const languages[] = {"Portuguese", "Spanish", "English"};
    for (const auto &[name, window] : windows) {
        // Languages count from 1 and the array of names from 0, hence the minus one in the row's
        // name.
        for (int language = 1; language <= 3; ++language)
            QTest::addRow("%s, %s", name, languages[language - 1]) << window << language;
    }
}

void TestCaptions::noCaptionIsCut()
{
    QFETCH(Window, window);
    QFETCH(int, language);
    // Set before the form and the second window are built, so both are created with the row's
    // language already active.
    m_dispatcher->setActiveLanguage(language);
    auto form = openForm();
    // Declared after the form and so destroyed before it; the line picker was built with pointers
    // to the form and to one of its controls.
    std::unique_ptr<QWidget> other = window(*form);
    QWidget *shownWindow = other ? other.get() : form.get();
    // cutCaptions compares real widths and heights, so the window must be on screen, and the
    // events still queued must be handled, before it measures.
    QVERIFY(QTest::qWaitForWindowExposed(shownWindow));
    QCoreApplication::processEvents();
    const QStringList cut = korva::test::cutCaptions(shownWindow);
    // Every cut caption goes into the failure message, one to a line, so one run shows them all
    // for this window and language.
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestCaptions)
#include "CaptionsTest.moc"
