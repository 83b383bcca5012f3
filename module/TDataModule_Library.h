#pragma once

#include "module/DeploymentSettings.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace korva::db {
class Database;
}
namespace korva::forms {
class LangDispatcher;
}

namespace korva::module {

class Localizer;

// The module's shared data module: the interface-language dispatcher, the
// database component every query names ("Data_Base") and the translator of
// Qt's built-in texts. Its children are owned by it.
class TDataModule_Library : public QObject
{
    Q_OBJECT
public:
    // Builds the components (the database is not connected) and loads
    // traducaodevexpress.ini from the host executable's folder when present.
    explicit TDataModule_Library(const DeploymentSettings &settings, QObject *parent = nullptr);
    ~TDataModule_Library() override;

    // Languages "Portuguese", "Spanish", "English"; active language 1.
    forms::LangDispatcher *siLangDispatcher_Main() const { return m_siLangDispatcher_Main; }
    // Database "Data_Base" with the design-time parameter list.
    db::Database *Database1() const { return m_Database1; }
    Localizer *cxLocalizer() const { return m_cxLocalizer; }

    // The design-time parameter list (name=value lines) for these settings.
    static QStringList designParams(const DeploymentSettings &settings);

    // Reads the connection parameters the host left in the session table
    // (rows named "*BDE*" + name, in n_value order) as "name=value" lines each
    // ended by CR LF, then deletes those rows. Throws db::DbError.
    QString LeParametrosSessao();
    // Sets the session's current company. Throws db::DbError.
    void SetEmpresa(double codigo_empresa);
    // Runs when Database1 connects by itself: enables the role, sets the
    // session formats and the company "DEFAULT COMPANY" (1 when absent or
    // not a number). Throws db::DbError.
    void Database1AfterConnect(db::Database &sender);

private:
    void DataModuleCreate();

    DeploymentSettings m_settings;
    forms::LangDispatcher *m_siLangDispatcher_Main;
    db::Database *m_Database1;
    Localizer *m_cxLocalizer;
};

} // namespace korva::module
