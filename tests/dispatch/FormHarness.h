#pragma once

#include "SeenMessages.h"

#include <QString>
#include <memory>

namespace korva::db {
class Database;
}
namespace korva::lookup {
class TF_PesquisaGlobal5;
}
namespace korva::dispatch {
class TF_RExpedicao;
}

namespace korva::dispatch::test {

// What the report form's widget tests share: the messages the user would
// have seen, the module's lookup window and "Data_Base" bound to a session
// of the fixture database. Create it in initTestCase(); one at a time.
class FormHarness
{
public:
    FormHarness();
    ~FormHarness();

    // Data_Base runs as user, with the session's company set to company.
    void useSession(const QString &user, int company);
    // A new report form, shown and exposed on the offscreen platform. It
    // opens on the panel's starting state unless keptFilters: then on the
    // filters the user's last run at the company left (kept in the test
    // mode's settings folder, never the user's own).
    std::unique_ptr<TF_RExpedicao> openForm(bool keptFilters = false);

    SeenMessages &seen() { return m_seen; }
    // The lookup window the form's searches open (owned by the harness).
    lookup::TF_PesquisaGlobal5 *search() const { return m_search.get(); }
    db::Database &database() { return *m_database; }

private:
    SeenMessages m_seen;
    std::unique_ptr<lookup::TF_PesquisaGlobal5> m_search;
    std::unique_ptr<db::Database> m_database;
    QString m_user;
    int m_company = 0;
};

} // namespace korva::dispatch::test
