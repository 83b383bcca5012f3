#pragma once

#include "db/DbExport.h"

#include <QObject>
#include <QStringList>
#include <functional>

struct korva_db_session;

namespace korva::db {

class Session;
class Query;

// A database component registered under a logical name ("Data_Base"); names
// are looked up without regard to case. It either adopts a host's session
// handle (never owning it: release never closes the host's session) or
// connects by itself from its name=value parameter list, and only then fires
// the after-connect callback. Queries attach to it by name.
class KORVA_DB_EXPORT Database : public QObject
{
    Q_OBJECT
public:
    // Registers the component under name; the registration ends with the object.
    explicit Database(const QString &name, QObject *parent = nullptr);
    ~Database() override;

    // The registered component of that name (case-insensitive), or null.
    static Database *find(const QString &name);

    QString name() const;
    bool isConnected() const;

    // Adopts an open session (not owned); handle null releases it.
    void adoptHandle(korva_db_session *handle);
    korva_db_session *handle() const;

    // name=value lines. Throws DbError when changed while connected.
    QStringList params() const;
    void setParams(const QStringList &params);
    // Value of the first line whose name matches (case-insensitive), or a null QString.
    QString paramValue(const QString &name) const;

    // Connects by itself: parameters "SERVER NAME" (the database file),
    // "USER NAME" and "PASSWORD"; then runs the after-connect callback, whose
    // exceptions propagate (the connection stays open). No-op when connected.
    void open();
    // Closes every attached dataset, then releases an adopted handle or
    // closes a connection of its own.
    void close();
    void closeDatasets();

    void setAfterConnect(std::function<void(Database &)> callback);

    // The session in use; throws DbError when not connected and open() fails.
    Session &session();

private:
    friend class Query;
    void attach(Query *query);
    void detach(Query *query);
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace korva::db
