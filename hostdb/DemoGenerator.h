#pragma once

#include "hostdb/DemoCredentials.h"

#include <QDate>
#include <QStringList>
#include <memory>

namespace korva::db {
class Session;
}

namespace korva::hostdb {

struct DemoCatalog;
class DemoRandom;

// Builds a complete demo database of a meat plant: schema, routines, role,
// users and consistent data, deterministic for a seed (passwords aside).
// Sized by the number of dispatched boxes, from a few dozen to a million.
// Runs in one transaction on a session opened with Session::createAsOwner
// on a new file, and commits at the end. The session must outlive it.
class DemoGenerator
{
public:
    explicit DemoGenerator(db::Session &session);
    ~DemoGenerator();

    // Number of dispatched boxes; throws std::invalid_argument outside 1..1,000,000.
    void setBoxCount(int boxes);
    int boxCount() const { return m_boxes; }
    void setSeed(quint64 seed) { m_seed = seed; }
    quint64 seed() const { return m_seed; }
    // First day of the simulated two months (default 1 October 2026).
    void setFirstDay(const QDate &day) { m_firstDay = day; }
    // Passwords of the demo users and of the role; both must be set.
    void setCredentials(const DemoCredentials &credentials) { m_credentials = credentials; }

    // Cheap password hashes for the demo accounts (for test fixtures that
    // build many databases); off by default.
    void setFastPasswordHashing(bool on) { m_fastPasswordHashing = on; }

    // Creates everything and commits; throws db::DbError on an engine error
    // and std::invalid_argument when a password is missing or unusable.
    void generate();

    // The demo database users, in the order hostdb/README.md describes them.
    static QStringList userNames();

private:
    void createCompanies();
    void createPeople();
    void createUsers();
    void createProducts();
    void createStorageAndProduction();
    void createSlaughter();
    void createPendingInconsistencies();

    db::Session &m_session;
    int m_boxes = 2000;
    quint64 m_seed = 1;
    QDate m_firstDay{2026, 10, 1};
    DemoCredentials m_credentials;
    bool m_fastPasswordHashing = false;
    std::unique_ptr<DemoCatalog> m_catalog;
    std::unique_ptr<DemoRandom> m_random;
};

} // namespace korva::hostdb
