// The recall window on the recall fixture (offscreen). With
// KORVA_RECALL_SHOTS set to a folder, pictures of the window, its preview and
// its export dialog are saved there, for looking at them under Xvfb.

#include "RecallFixture.h"
#include "tests/support/ModalWatcher.h"

#include "DumpText.h"
#include "forms/LangComponent.h"
#include "forms/MessageBox.h"
#include "forms/TNumEdit.h"
#include "recall/RecallForm.h"
#include "report/Report.h"
#include "report/ReportDocument.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace korva::recall;
using namespace korva::recall::test;
using korva::dispatch::test::kUserAll;

namespace {

// The day of the fixture's lots 41 and 42. Lot 41 exists again on 5 March, so the number always
// needs its day.
const QDate kFirst(2026, 3, 1);

// Lets a window that just showed paint itself.
void settle()
{
    QElapsedTimer clock;
    clock.start();
    // Events are processed for the full 300 ms and not just once, since handling one event can
    // queue further layout and paint events.
    while (clock.elapsed() < 300)
        QApplication::processEvents();
}

// Saves a picture of widget as name.png when KORVA_RECALL_SHOTS names a folder.
void shot(QWidget *widget, const QString &name)
{
    const QString folder = qEnvironmentVariable("KORVA_RECALL_SHOTS");
    if (!folder.isEmpty())
        widget->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// Finds a widget by object name and type; both must match. A miss is recorded with the name before
// the null pointer goes back to the caller.
template <typename W> W *child(QWidget &form, const char *name)
{
    W *widget = form.findChild<W *>(QLatin1String(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

void chooseCompany(RecallForm &form, int company)
{
    auto *box = child<QComboBox>(form, "cbEmpresa");
    // The company is looked up in the item data as a double. When it is not listed, findData gives
    // -1, the box loses its selection and the assertion below reports it.
    box->setCurrentIndex(box->findData(double(company)));
    ASSERT_GE(box->currentIndex(), 0);
}

void startFromLot(RecallForm &form, int lot, const QDate &day)
{
    // Ticks the start and then fills both of its fields, as a user would.
    child<QCheckBox>(form, "cbLote")->setChecked(true);
    child<korva::forms::TNumEdit>(form, "nLote")->setValue(lot);
    child<QDateEdit>(form, "deAbate")->setDate(day);
}

} // namespace

TEST(RecallFormTest, AForwardTraceFromALotPreviewsEveryClientItReached)
{
    // Lot 41 of 1 March holds K1 to K3, which went into b1, b2, b4, b5 and b6 and so to clients A,
    // B and D. Client E's boxes come from K4 and K6, so its name must be missing from the report.
    const RecallScenario s;
    korva::dispatch::test::withDataBase(kUserAll, [&] {
        RecallForm form(nullptr, nullptr);
        form.show();
        QApplication::processEvents();
        chooseCompany(form, s.company());
        startFromLot(form, 41, kFirst);
        shot(&form, QStringLiteral("recall-window"));

        {
            // The watcher must be in place before runTrace opens the preview. The inner block ends
            // it before the second watcher, for the export dialog, is made.
            ModalWatcher watcher([](QWidget *preview) {
                settle();
                shot(preview, QStringLiteral("recall-preview"));
            });
            form.runTrace(false);
            // An ASSERT in here leaves just the lambda, which still lets withDataBase finish in
            // its own way.
            ASSERT_EQ(watcher.seen().size(), 1);
        }
        ASSERT_NE(form.report(), nullptr);

        // The form keeps its report after the preview is closed. It is generated again here, and
        // the check reads the texts of that document.
        const auto document = form.report()->generate();
        const QStringList texts =
            korva::report::test::textsOf(korva::report::test::dumpedTexts(*document));
        for (const char *client :
             {"Açougue Alfa, Ltda.", "Mercado \"Beta\"", "Distribuidora Delta"})
            EXPECT_TRUE(texts.contains(QString::fromUtf8(client))) << client;
        EXPECT_FALSE(texts.contains(QStringLiteral("Empório Épsilon")));
        EXPECT_TRUE(texts.contains(QStringLiteral("Lote de abate 41 de 01/03/2026")));
        EXPECT_TRUE(texts.contains(QStringLiteral("Total Geral:")));
        // One total line per client reached: A, B and D.
        EXPECT_EQ(texts.count(QStringLiteral("Total do Cliente:")), 3);

        // The export dialog over the trace's rows and report.
        ModalWatcher exportDialog([](QWidget *dialog) {
            settle();
            shot(dialog, QStringLiteral("recall-export"));
        });
        form.B_Exportar()->click();
        // click() returns after its handlers have run, so the dialog has been seen by this point.
        EXPECT_EQ(exportDialog.seen().size(), 1);
    });
}

TEST(RecallFormTest, TheDirectionShowsItsOwnStarts)
{
    const RecallScenario s;
    korva::dispatch::test::withDataBase(kUserAll, [&] {
        RecallForm form(nullptr, nullptr);
        form.show();
        QApplication::processEvents();
        auto *lot = child<QCheckBox>(form, "cbLote");
        auto *client = child<QCheckBox>(form, "cbCliente");
        auto *box = child<QCheckBox>(form, "cbCaixa");
        EXPECT_TRUE(lot->isVisible());
        EXPECT_FALSE(client->isVisible());
        EXPECT_EQ(form.filters().direction, RecallFilters::Direction::Forward);
        // The buttons are taken by position among the group's children: index 1 is the backward
        // direction, as the filters confirm below. Adding or reordering the choices changes what
        // this click does.
        form.findChild<QWidget *>(QStringLiteral("rgDirecao"))
            ->findChildren<QAbstractButton *>()
            .at(1)
            ->click();
        QApplication::processEvents();
        EXPECT_FALSE(lot->isVisible());
        EXPECT_TRUE(client->isVisible());
        // A box number is a start in both directions, so it stays while the lot and client starts
        // change places.
        EXPECT_TRUE(box->isVisible());
        EXPECT_EQ(form.filters().direction, RecallFilters::Direction::Backward);

        // Captions in Portuguese, Spanish and English.
        auto *lang =
            form.findChild<korva::forms::LangComponent *>(QStringLiteral("siLang_F_Rastreio"));
        ASSERT_NE(lang, nullptr);
        EXPECT_EQ(lot->text(), QStringLiteral("Lote de abate"));
        // The caption is Portuguese until a language is applied; 2 switches it to Spanish and 3 to
        // English.
        lang->apply(2);
        EXPECT_EQ(lot->text(), QStringLiteral("Lote de faena"));
        lang->apply(3);
        EXPECT_EQ(lot->text(), QStringLiteral("Slaughter lot"));
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Lot Recall"));
    });
}

TEST(RecallFormTest, TheRegulatorsFileHasOneRowPerProductLinePerConsignment)
{
    const RecallScenario s;
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("regulador.csv"));
    QStringList messages;
    // Answers every message box with Ok and notes its text; without an answer the test would wait
    // for a user. The hook holds a reference to messages.
    korva::forms::MessageBox::setShowHook([&](QMessageBox &box) {
        messages << box.text();
        return std::optional<korva::forms::MessageBox::Button>(
            korva::forms::MessageBox::Button::Ok);
    });
    korva::dispatch::test::withDataBase(kUserAll, [&] {
        RecallForm form(nullptr, nullptr);
        form.show();
        QApplication::processEvents();
        chooseCompany(form, s.company());
        startFromLot(form, 41, kFirst);
        // Three consignments: b1 and b2 for A, b4 and b5 for B, and b6 for D.
        EXPECT_EQ(form.writeRegulatorFile(csv), 3);
    });
    // The hook is shared by the whole program and refers to a local list, so it has to be cleared
    // before this test returns.
    korva::forms::MessageBox::setShowHook({});
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Splitting at the line feed leaves the carriage return at the end of each line, so the checks
    // look at beginnings and contained text and not at whole lines.
    const QList<QByteArray> lines = file.readAll().split('\n');
    EXPECT_EQ(lines.size(), 5); // header, three rows, the empty rest after the last CR LF
    EXPECT_TRUE(lines.at(0).startsWith("Código do produto,Descrição do produto,Caixas,"));
    // A name holding a comma or a quote is quoted, its quotes doubled.
    EXPECT_TRUE(lines.join('\n').contains("\"Açougue Alfa, Ltda.\""));
    EXPECT_TRUE(lines.join('\n').contains("\"Mercado \"\"Beta\"\"\""));
    // Writing the file shows exactly one message.
    ASSERT_EQ(messages.size(), 1);
}
