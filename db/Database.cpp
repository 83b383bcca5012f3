/*
 * Keeps a process-wide list of named components and gives each at most one session source: an
 * adopted host handle or a connection of its own. Taking the session connects on demand, so
 * callers need not open first. Closing runs from the datasets down to the session, and adopting
 * another handle goes through the same closing path. The registry list has no lock.
 */
#include "db/Database.h"

#include "db/DbError.h"
#include "db/ErrorText.h"
#include "db/Query.h"
#include "db/Session.h"

#include <QList>
#include <QPointer>

namespace korva::db {

namespace {

// Registered components, oldest first; a name registered twice finds the newest.
QList<Database *> &registry()
{
    static QList<Database *> components;
    return components;
}

} // namespace

struct Database::Private
{
    QString name;
    QStringList params;
    korva_db_session *adopted = nullptr;
    std::unique_ptr<Session> own;
    std::function<void(Database &)> afterConnect;
    QList<QPointer<Query>> queries;
};

Database::Database(const QString &name, QObject *parent)
    : QObject(parent), d(std::make_unique<Private>())
{
    d->name = name;
    setObjectName(name);
    registry().append(this);
}

Database::~Database()
{
    // Runs while the private data still exists, because closing walks the attached queries and
    // drops the session through it.
    close();
    registry().removeAll(this);
}

Database *Database::find(const QString &name)
{
    const QList<Database *> &all = registry();
    // Walks from the back, so with two components named "Data_Base" the later one is found; once
    // it is destroyed the earlier one is found again.
    for (auto it = all.crbegin(); it != all.crend(); ++it) {
        if ((*it)->d->name.compare(name, Qt::CaseInsensitive) == 0)
            return *it;
    }
    return nullptr;
}

QString Database::name() const
{
    return d->name;
}

bool Database::isConnected() const
{
    return d->adopted || d->own;
}

void Database::adoptHandle(korva_db_session *handle)
{
    // Adopting the handle already in use leaves the open datasets alone. Null goes on to close(),
    // which also ends a connection of the component's own.
    if (handle == d->adopted && handle)
        return;
    close();
    d->adopted = handle;
}

korva_db_session *Database::handle() const
{
    if (d->adopted)
        return d->adopted;
    return d->own ? d->own->handle() : nullptr;
}

QStringList Database::params() const
{
    return d->params;
}

void Database::setParams(const QStringList &params)
{
    if (isConnected())
        throw DbError(ErrorUsage,
                      QStringLiteral("Cannot perform this operation on an open database"));
    d->params = params;
}

QString Database::paramValue(const QString &name) const
{
    for (const QString &line : d->params) {
        // Splits at the first '=' only, so "SERVER NAME=a=b" gives "a=b". Blanks around the key
        // are ignored, those in the value are kept.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const QString key = equals < 0 ? line : line.left(equals);
        if (key.trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return equals < 0 ? QString(QLatin1String("")) : line.mid(equals + 1);
    }
    return QString();
}

void Database::open()
{
    if (isConnected())
        return;
    d->own = Session::connect(paramValue(QStringLiteral("SERVER NAME")),
                              paramValue(QStringLiteral("USER NAME")),
                              paramValue(QStringLiteral("PASSWORD")));
    // The session is already stored here, so a callback that calls session() or open() finds the
    // component connected and does not connect again.
    if (d->afterConnect)
        d->afterConnect(*this);
}

void Database::closeDatasets()
{
    // Iterates over a copy, so that a query detaching itself while it closes cannot disturb the
    // loop; the QPointer check skips queries already destroyed.
    const QList<QPointer<Query>> queries = d->queries;
    for (const QPointer<Query> &query : queries) {
        if (query)
            query->close();
    }
}

void Database::close()
{
    // Datasets go first, while their session is still there; the reset below destroys an own
    // Session.
    closeDatasets();
    d->adopted = nullptr;
    d->own.reset();
}

void Database::setAfterConnect(std::function<void(Database &)> callback)
{
    d->afterConnect = std::move(callback);
}

Session &Database::session()
{
    // Returns at once when a handle is adopted or a connection exists; a failed connect throws
    // from here.
    open();
    if (d->adopted) {
        Session *session = Session::fromHandle(d->adopted);
        if (!session)
            throw DbError(ErrorUsage, QStringLiteral("Invalid database handle"));
        return *session;
    }
    return *d->own;
}

void Database::attach(Query *query)
{
    // Attaching twice keeps a single entry.
    if (!d->queries.contains(query))
        d->queries.append(query);
}

void Database::detach(Query *query)
{
    d->queries.removeAll(query);
}

} // namespace korva::db
