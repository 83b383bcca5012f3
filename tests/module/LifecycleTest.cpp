// The module's application object, data module and report display, linked
// directly (the exported entry points are tested through dlopen elsewhere).
#include "ModuleTestDatabase.h"
#include "tests/support/ModalWatcher.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/Session.h"
#include "forms/LangDispatcher.h"
#include "module/DeploymentSettings.h"
#include "module/Lifecycle.h"
#include "module/Localizer.h"
#include "module/TDataModule_Library.h"
#include "report/PdfOutput.h"
#include "report/ProtectedFiles.h"
#include "report/ReportDocument.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace korva;
using namespace korva::module;

namespace {

const QString kClockWarning =
    QStringLiteral("Data/hora do servidor é muito diferente do computador local.");

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// ---- Report display and the clock check ----------------------------------

class ExibeFormularioTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The clocks are set through free functions, so without this reset they would carry over
        // into later tests.
        setServerClock({});
        setLocalClock({});
    }

    // Shows a fresh form with the workstation clock `offsetSecs` from the
    // server's; returns the modal windows seen, and whether the form survived.
    QStringList show(bool modal, qint64 offsetSecs, bool *formAlive = nullptr)
    {
        // Both clocks derive from one fixed moment, so the difference is exact however long the
        // test takes. With an offset of 10801 the server says 10:00:00 and the workstation
        // 13:00:01.
        const QDateTime server(QDate(2026, 12, 15), QTime(10, 0));
        setServerClock([server] { return server; });
        setLocalClock([server, offsetSecs] { return server.addSecs(offsetSecs); });
        // QPointer turns null when the form is deleted, which makes it possible to ask about the
        // form after the call. A form that survives is deleted with m_owner.
        QPointer<QWidget> form = new QWidget(&m_owner, Qt::Window);
        form->setObjectName(QStringLiteral("F_Teste"));
        ModalWatcher closer;
        // In the modal case this returns only once the watcher has closed the window.
        ExibeFormulario(form, modal);
        if (formAlive) {
            // False covers both a deleted form and one that exists but is hidden.
            QWidget *alive = form;
            *formAlive = alive && alive->isVisible();
        }
        return closer.seen();
    }

    QWidget m_owner;
};

TEST_F(ExibeFormularioTest, ModalFormShownWithinThreeHours)
{
    // The limit is inclusive in both directions: exactly 10800 seconds ahead or behind is
    // accepted.
    for (qint64 offset : {0LL, 3 * 3600LL, -3 * 3600LL}) {
        bool alive = true;
        EXPECT_EQ(show(true, offset, &alive), QStringList{QStringLiteral("F_Teste")}) << offset;
        EXPECT_FALSE(alive) << "a modal form is freed when the call returns";
    }
}

TEST_F(ExibeFormularioTest, ModalFormRefusedOneSecondPastThreeHours)
{
    // One second more, 10801 either way, is refused. Only the warning appears, and the form is not
    // left open for the caller.
    for (qint64 offset : {3 * 3600LL + 1, -3 * 3600LL - 1, 86400LL}) {
        bool alive = true;
        EXPECT_EQ(show(true, offset, &alive), QStringList{kClockWarning}) << offset;
        EXPECT_FALSE(alive);
    }
}

TEST_F(ExibeFormularioTest, NonModalFormShownWithoutClockCheck)
{
    bool alive = false;
    EXPECT_TRUE(show(false, 86400, &alive).isEmpty());
    EXPECT_TRUE(alive) << "a non-modal form stays open, owned by its owner";
}

TEST_F(ExibeFormularioTest, ServerClockFailurePropagatesBeforeShowing)
{
    // The call below is non-modal, so the clocks would not be compared, yet the server clock is
    // still read first and its failure stops the form from showing. The form is neither shown nor
    // deleted, so it stays with its owner.
    setServerClock([]() -> QDateTime { throw db::DbError(-1, QStringLiteral("ORA-03113")); });
    QPointer<QWidget> form = new QWidget(&m_owner, Qt::Window);
    EXPECT_THROW(ExibeFormulario(form, false), db::DbError);
    QWidget *kept = form;
    ASSERT_NE(kept, nullptr);
    EXPECT_FALSE(kept->isVisible());
}

// ---- Data module --------------------------------------------------------------

class DataModuleTest : public ::testing::Test
{
protected:
    DeploymentSettings settings() const
    {
        DeploymentSettings s;
        s.setServerName(m_db.file());
        s.setUserName(QLatin1String(ModuleTestDatabase::kUser));
        s.setPassword(m_db.password());
        s.setRolePassword(m_db.rolePassword());
        return s;
    }

    // Asks the database session instead of the parameter list, so it shows what connecting really
    // set.
    qint64 sessionCompany(db::Database &database)
    {
        return database.session()
            .queryValue(QStringLiteral("select KORVA.PKG_KORVA.GET_EMPRESA from dual"))
            .toLongLong();
    }

    ModuleTestDatabase m_db;
};

TEST_F(DataModuleTest, DesignTimeComponents)
{
    TDataModule_Library module(settings());
    EXPECT_EQ(module.siLangDispatcher_Main()->languages(),
              QStringList({"Portuguese", "Spanish", "English"}));
    EXPECT_EQ(module.siLangDispatcher_Main()->activeLanguage(), 1);
    // The lookup by name ignores case.
    EXPECT_EQ(db::Database::find(QStringLiteral("data_base")), module.Database1());
    // Building the module only fills in parameters; connecting waits for open().
    EXPECT_FALSE(module.Database1()->isConnected());
    EXPECT_EQ(module.Database1()->paramValue(QStringLiteral("SERVER NAME")), m_db.file());
    EXPECT_EQ(module.Database1()->paramValue(QStringLiteral("DEFAULT COMPANY")), "1");
    EXPECT_EQ(module.Database1()->paramValue(QStringLiteral("SQLPASSTHRU MODE")),
              "SHARED AUTOCOMMIT");

    // No credentials are built in: without them the list has none.
    const QStringList bare = TDataModule_Library::designParams(DeploymentSettings());
    EXPECT_TRUE(bare.filter(QStringLiteral("PASSWORD")).isEmpty());
    EXPECT_TRUE(bare.filter(QStringLiteral("USER NAME")).isEmpty());
}

TEST_F(DataModuleTest, ConnectingByItselfSetsRoleFormatsAndCompany)
{
    struct Case
    {
        const char *line; // DEFAULT COMPANY line, or null for none
        qint64 company;
    };
    // Whole numbers are taken as they are, and "4,0" is read with a decimal comma and gives 4.
    // Text that is not a number, an empty value or a missing line gives 1. The parameter name
    // matches in any case.
    const Case cases[] = {
        {"DEFAULT COMPANY=2", 2},   {"DEFAULT COMPANY=abc", 1}, {nullptr, 1},
        {"DEFAULT COMPANY=4,0", 4}, {"default company=5", 5},   {"DEFAULT COMPANY=", 1}};
    for (const Case &c : cases) {
        TDataModule_Library module(settings());
        db::Database &database = *module.Database1();
        // The negative lookahead keeps the lines that do not start with DEFAULT COMPANY. This
        // removes the built-in line, so the list holds the line under test or none.
        QStringList params = database.params().filter(QRegularExpression("^(?!DEFAULT COMPANY)"));
        if (c.line)
            params << QString::fromUtf8(c.line);
        database.setParams(params);
        database.open();
        EXPECT_EQ(sessionCompany(database), c.company) << (c.line ? c.line : "(none)");
    }
}

TEST_F(DataModuleTest, ConnectingByItselfProtectsTheDatabaseFromTheModulesOutputs)
{
    TDataModule_Library module(settings());
    module.Database1()->open();
    // The protected list is static and would outlive this test, so it is cleared on every way out,
    // including a failed check.
    const auto forget = qScopeGuard([] { report::ProtectedFiles::clear(); });
    try {
        // Opening the database put its file on the protected list, so the writer must refuse this
        // path.
        report::PdfOutput::writePdf(report::ReportDocument(210, 297), m_db.file());
        FAIL() << "the database was written over";
    } catch (const std::runtime_error &error) {
        // arg() replaces both %1 marks, so the path appears twice in the expected text.
        EXPECT_EQ(QString::fromUtf8(error.what()),
                  QStringLiteral("refusing to write %1: it is the database %1").arg(m_db.file()));
    }
    // A query that still answers shows that the file was not damaged.
    EXPECT_EQ(sessionCompany(*module.Database1()), 1);
}

TEST_F(DataModuleTest, WrongRolePasswordFailsTheFirstQuery)
{
    DeploymentSettings wrong = settings();
    wrong.setRolePassword(QStringLiteral("ERRADA1"));
    TDataModule_Library module(wrong);
    // The exception comes from open() itself, not from a later query.
    EXPECT_THROW(module.Database1()->open(), db::DbError);
    EXPECT_TRUE(module.Database1()->isConnected()) << "the connection stays open without the role";
}

TEST_F(DataModuleTest, SetEmpresaSetsTheSessionCompany)
{
    TDataModule_Library module(settings());
    auto session = m_db.connectUser();
    // The module does not connect here: it borrows the handle of an open session, and SetEmpresa
    // acts on that one.
    module.Database1()->adoptHandle(session->handle());
    module.SetEmpresa(7);
    EXPECT_EQ(sessionCompany(*module.Database1()), 7);
}

// ---- Deployment settings and translation file --------------------------------

TEST(DeploymentSettingsTest, FileThenEnvironment)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("korva-expedicao.conf"));
    writeFile(path, "server=/srv/korva/erp.db\nrole_password=ABC123\nuser=LEITOR\n");
    // The file gives server, role password and user; the environment then replaces only the user,
    // so LEITOR becomes OUTRO. The password is in neither and stays empty.
    qputenv("KORVA_EXPEDICAO_CONF", path.toUtf8());
    qputenv("KORVA_EXPEDICAO_USER", "OUTRO");
    const DeploymentSettings settings = DeploymentSettings::load();
    // Unset before the checks, so a failing one cannot leave the variables behind for other tests.
    qunsetenv("KORVA_EXPEDICAO_CONF");
    qunsetenv("KORVA_EXPEDICAO_USER");
    EXPECT_EQ(settings.serverName(), QStringLiteral("/srv/korva/erp.db"));
    EXPECT_EQ(settings.rolePassword(), QStringLiteral("ABC123"));
    EXPECT_EQ(settings.userName(), QStringLiteral("OUTRO"));
    EXPECT_TRUE(settings.password().isEmpty());
    // A missing file is not an error and gives empty settings.
    EXPECT_TRUE(DeploymentSettings::fromFile(dir.filePath("missing.conf")).serverName().isEmpty());
}

TEST(LocalizerTest, SecondLanguageOfTheFileTranslatesQtTexts)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("traducaodevexpress.ini"));
    writeFile(path, "; Qt's own texts\n"
                    "[English]\nCancel=Cancel\n"
                    "[Portuguese]\nCancel=Cancelar\nQPlatformTheme::Cancel=Desistir\n"
                    "&Yes=&Sim\nLinha=uma\\nduas\n");
    Localizer localizer;
    ASSERT_TRUE(localizer.loadFile(path));
    EXPECT_EQ(localizer.languages(), QStringList({"English", "Portuguese"}));
    // The index counts the sections of the file from 0, so 1 is Portuguese.
    localizer.setLanguageIndex(1);
    EXPECT_EQ(localizer.translate("Outro", "Cancel"), QStringLiteral("Cancelar"));
    // An entry with a context, "QPlatformTheme::Cancel", wins over the plain "Cancel", which
    // serves the other contexts.
    EXPECT_EQ(localizer.translate("QPlatformTheme", "Cancel"), QStringLiteral("Desistir"));
    // The file holds a backslash followed by n, which is turned into a real line break.
    EXPECT_EQ(localizer.translate("Outro", "Linha"), QStringLiteral("uma\nduas"));
    // An empty result means no translation, and Qt then shows the source text.
    EXPECT_TRUE(localizer.translate("Outro", "Unknown").isEmpty());

    localizer.setActive(true);
    // Button texts are looked up when the box is built, so the box must come after
    // setActive(true), and a second one is needed to see the effect of switching it off.
    QDialogButtonBox buttons(QDialogButtonBox::Yes | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Desistir"));
    EXPECT_EQ(buttons.button(QDialogButtonBox::Yes)->text(), QStringLiteral("&Sim"));
    localizer.setActive(false);
    QDialogButtonBox plain(QDialogButtonBox::Cancel);
    EXPECT_EQ(plain.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));

    EXPECT_FALSE(localizer.loadFile(dir.filePath("missing.ini")));
}

} // namespace
