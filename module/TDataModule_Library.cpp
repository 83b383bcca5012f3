/*
 * Builds the components the module shares and prepares a session that Database1 opens itself. The
 * constructor wires the dispatcher, the database and the translator without connecting; a later
 * connect runs Database1AfterConnect, which enables the role, then sets the session formats, then
 * the company. The list from designParams feeds that last step through DEFAULT COMPANY.
 * LeParametrosSessao consumes what it reads, so a second call returns an empty text unless new
 * rows were written.
 */
#include "module/TDataModule_Library.h"

#include "app/DisplayFormats.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Secret.h"
#include "db/Session.h"
#include "forms/LangDispatcher.h"
#include "forms/MessageBox.h"
#include "module/Localizer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

namespace korva::module {

namespace {

// Must match the LIKE patterns in LeParametrosSessao; SQL's wildcards there are % and _, so the
// asterisks are ordinary characters.
constexpr QLatin1String kPrefix("*BDE*");

// A number written under the module's format settings; fallback when not one.
double toNumber(const QString &text, double fallback)
{
    QString normalized = text.trimmed();
    const QChar separator = app::displayFormats().decimalSeparator;
    if (separator != QLatin1Char('.')) {
        if (normalized.contains(QLatin1Char('.')))
            return fallback;
        normalized.replace(separator, QLatin1Char('.'));
    }
    bool ok = false;
    const double value = normalized.toDouble(&ok);
    return ok ? value : fallback;
}

} // namespace

TDataModule_Library::TDataModule_Library(const DeploymentSettings &settings, QObject *parent)
    : QObject(parent), m_settings(settings),
      m_siLangDispatcher_Main(new forms::LangDispatcher(
          {QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English")},
          this)),
      m_Database1(new db::Database(QStringLiteral("Data_Base"), this)),
      m_cxLocalizer(new Localizer(this))
{
    setObjectName(QStringLiteral("DataModule_Library"));
    m_siLangDispatcher_Main->setObjectName(QStringLiteral("siLangDispatcher_Main"));
    m_siLangDispatcher_Main->setActiveLanguage(1);
    // Standard message boxes follow the module's language.
    forms::MessageBox::setDispatcher(m_siLangDispatcher_Main);
    m_Database1->setObjectName(QStringLiteral("Database1"));
    m_Database1->setParams(designParams(settings));
    // The lambda holds this, so the database must not connect once the module is gone; being a
    // child, it is destroyed with it.
    m_Database1->setAfterConnect([this](db::Database &sender) { Database1AfterConnect(sender); });
    DataModuleCreate();
}

TDataModule_Library::~TDataModule_Library()
{
    // The dispatcher is a child and dies in QObject's destructor, after this body, so the message
    // boxes must let go of it first. A dispatcher that someone else has set since then is left in
    // place.
    if (forms::MessageBox::dispatcher() == m_siLangDispatcher_Main)
        forms::MessageBox::setDispatcher(nullptr);
    // Closed here while m_settings and the other members still exist; the child objects are
    // deleted only later, by the base class.
    m_Database1->close();
}

QStringList TDataModule_Library::designParams(const DeploymentSettings &settings)
{
    QStringList params{
        QStringLiteral("SERVER NAME=") + settings.serverName(),
        QStringLiteral("NET PROTOCOL=TNS"),
        QStringLiteral("OPEN MODE=READ/WRITE"),
        QStringLiteral("SCHEMA CACHE SIZE=8"),
        QStringLiteral("LANGDRIVER=BLLT1PT0"),
        QStringLiteral("SQLQRYMODE=SERVER"),
        QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
        QStringLiteral("SCHEMA CACHE TIME=-1"),
        QStringLiteral("MAX ROWS=-1"),
        QStringLiteral("BATCH COUNT=200"),
        QStringLiteral("ENABLE SCHEMA CACHE=FALSE"),
        QStringLiteral("SCHEMA CACHE DIR="),
        QStringLiteral("ENABLE BCD=FALSE"),
        QStringLiteral("ENABLE INTEGERS=FALSE"),
        QStringLiteral("LIST SYNONYMS=NONE"),
        QStringLiteral("ROWSET SIZE=20"),
        QStringLiteral("BLOBS TO CACHE=6144"),
        QStringLiteral("BLOB SIZE=8192"),
    };
    // Credentials only when the deployment provides them.
    if (!settings.userName().isEmpty())
        params << QStringLiteral("USER NAME=") + settings.userName();
    if (!settings.password().isEmpty())
        params << QStringLiteral("PASSWORD=") + settings.password();
    // Read back by Database1AfterConnect, which falls back to the same company 1.
    params << QStringLiteral("DEFAULT COMPANY=1");
    return params;
}

QString TDataModule_Library::LeParametrosSessao()
{
    db::Query query;
    query.setDatabaseName(QStringLiteral("data_base"));
    query.setSqlText(QStringLiteral(
        "select * from korva.korva_session where name like '*BDE*%' order by n_value"));
    query.open();
    QString text;
    for (query.first(); !query.eof(); query.next()) {
        // A row named "*BDE*LANGUAGE" with c_value "2" becomes the line "LANGUAGE=2". remove()
        // takes out the prefix wherever it occurs in the name.
        QString name = query.fieldByName(QStringLiteral("name")).asString();
        name.remove(kPrefix);
        text += name + QLatin1Char('=') + query.fieldByName(QStringLiteral("c_value")).asString() +
                QStringLiteral("\r\n");
    }
    // Runs only after the loop has copied the rows into text, so a read that throws leaves them in
    // the table.
    query.setSqlText(QStringLiteral("delete korva.korva_session where name like '*BDE*%'"));
    query.execSql();
    return text;
}

void TDataModule_Library::SetEmpresa(double codigo_empresa)
{
    db::Query query;
    query.setSqlText(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;"));
    query.param(QStringLiteral("empresa")).setFloat(codigo_empresa);
    query.execSql();
}

void TDataModule_Library::Database1AfterConnect(db::Database &sender)
{
    db::Query query;
    query.setDatabaseName(sender.name());
    {
        // The role's password is read now and wiped once the role is on.
        QString rolePassword = m_settings.rolePassword();
        // The guard also wipes the password when enableRole throws.
        const auto wipe = qScopeGuard([&] { db::Secret::wipe(rolePassword); });
        sender.session().enableRole(QStringLiteral("KORVA_USER"), rolePassword);
    }
    query.setSqlText(QStringLiteral("BEGIN KORVA.SET_NLS_PARAMETERS; END;"));
    query.execSql();
    query.setSqlText(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;"));
    // The text is read under the display formats: with a comma as separator, "2,0" selects company
    // 2, while "2.0" is refused and selects 1.
    query.param(QStringLiteral("empresa"))
        .setFloat(toNumber(sender.paramValue(QStringLiteral("DEFAULT COMPANY")), 1));
    query.execSql();
}

void TDataModule_Library::DataModuleCreate()
{
    // applicationDirPath() needs an application object; without one the built-in texts stay
    // untranslated.
    if (!QCoreApplication::instance())
        return;
    const QString path = QDir(QCoreApplication::applicationDirPath())
                             .filePath(QStringLiteral("traducaodevexpress.ini"));
    if (!QFileInfo(path).isFile())
        return;
    if (!m_cxLocalizer->loadFile(path))
        return;
    // Localizer counts from 0, so this is the file's second section. It is chosen before the
    // translator is installed, so no text is looked up with no language selected.
    m_cxLocalizer->setLanguageIndex(1);
    m_cxLocalizer->setActive(true);
}

} // namespace korva::module
