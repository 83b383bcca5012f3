#include "module/ErrorProvoker.h"

#include "app/Guard.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace korva::module {

namespace {

const QString kDatabaseName = QStringLiteral("Data_Base");

} // namespace

ErrorProvoker::ErrorProvoker(QWidget *form) : QObject(form)
{
    form->installEventFilter(this);
}

QString ErrorProvoker::requested()
{
    const db::Database *database = db::Database::find(kDatabaseName);
    if (!database)
        return QString();
    const QString kind = database->paramValue(QStringLiteral("PROVOKE ERROR")).trimmed();
    if (kind == QLatin1String("sql") || kind == QLatin1String("ctb"))
        return kind;
    return QString();
}

void ErrorProvoker::provoke(const QString &kind)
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

bool ErrorProvoker::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched == parent() && !event->spontaneous()) {
        const QString kind = requested();
        if (!kind.isEmpty()) {
            auto *form = static_cast<QWidget *>(parent());
            QTimer::singleShot(0, form,
                               [form, kind] { app::guard(form, [kind] { provoke(kind); }); });
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace korva::module

#include "moc_ErrorProvoker.cpp"
