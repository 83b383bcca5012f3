#include "module/standins/TF_RExpedicao.h"

#include "app/Guard.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"

#include <QShowEvent>
#include <QTimer>

namespace korva::standins {

namespace {

const QString kDatabaseName = QStringLiteral("Data_Base");

} // namespace

TF_RExpedicao::TF_RExpedicao(QWidget *owner)
    : StandInWindow(QStringLiteral("F_RExpedicao"), QStringLiteral("Relatório de Expedição"), owner)
{}

QString TF_RExpedicao::provokeErrorRequested()
{
    const db::Database *database = db::Database::find(kDatabaseName);
    if (!database)
        return QString();
    const QString kind = database->paramValue(QStringLiteral("PROVOKE ERROR")).trimmed();
    if (kind == QLatin1String("sql") || kind == QLatin1String("ctb"))
        return kind;
    return QString();
}

void TF_RExpedicao::provokeError(const QString &kind)
{
    if (kind == QLatin1String("sql")) {
        db::Query query;
        query.setDatabaseName(kDatabaseName);
        query.setSqlText(QStringLiteral("select * from korva_ven.tabela_inexistente"));
        query.open();
        // A table of that name would be a broken test set-up, not a success.
        throw db::DbError(-20000, QStringLiteral("korva_ven.tabela_inexistente exists"));
    }
    if (kind == QLatin1String("ctb")) {
        // The data-access layer has no way for a routine to raise an error of
        // its own, so the failure the accounting package would report is
        // raised here, with the same number and text form.
        throw db::DbError(-20001,
                          QStringLiteral("ORA-20001: CTB_ONLINE: lançamento contábil online "
                                         "rejeitado; há inconsistências de contabilização"));
    }
}

void TF_RExpedicao::showEvent(QShowEvent *event)
{
    StandInWindow::showEvent(event);
    if (event->spontaneous())
        return;
    const QString kind = provokeErrorRequested();
    if (kind.isEmpty())
        return;
    QTimer::singleShot(0, this, [this, kind] { KORVA_GUARD(this, provokeError(kind)); });
}

} // namespace korva::standins
