/*
 * Prepares what a report form needs before a test can show it: a settings folder, a lookup window,
 * and a Data_Base bound to a fixture session. Call useSession() first, because openForm() uses the
 * user and company stored there to decide whose kept filters to forget.
 */
#include "FormHarness.h"

#include "DispatchFixture.h"

#include "db/Database.h"
#include "db/Session.h"
#include "dispatch/DispatchFilterMemory.h"
#include "dispatch/TF_RExpedicao.h"
#include "lookup/TF_PesquisaGlobal5.h"

#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace korva::dispatch::test {

FormHarness::FormHarness()
    : m_search(std::make_unique<lookup::TF_PesquisaGlobal5>()),
      m_database(std::make_unique<db::Database>(QStringLiteral("Data_Base")))
{
    // Kept filters go to a settings folder of this test process alone: test
    // programs run side by side, and none may see another's last filters.
    QStandardPaths::setTestModeEnabled(true);
    // Static, so that harnesses created later in the process share one folder, which is removed at
    // exit.
    static QTemporaryDir settingsFolder;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
}

FormHarness::~FormHarness() = default;

void FormHarness::useSession(const QString &user, int company)
{
    db::Session &session = FixtureDatabase::instance().sessionFor(user);
    session.execute(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;"),
                    {{QStringLiteral("empresa"), company}});
    m_database->adoptHandle(session.handle());
    m_user = user;
    m_company = company;
}

std::unique_ptr<TF_RExpedicao> FormHarness::openForm(bool keptFilters)
{
    // Must happen before the form exists, or it could open on the filters of an earlier run.
    if (!keptFilters)
        DispatchFilterMemory::forget(m_user, m_company);
    auto form = std::make_unique<TF_RExpedicao>(nullptr, m_search.get());
    form->show();
    // A timeout only warns; the form is still returned.
    if (!QTest::qWaitForWindowExposed(form.get()))
        qWarning("form not exposed");
    return form;
}

} // namespace korva::dispatch::test
