#include "FormHarness.h"

#include "DispatchFixture.h"

#include "db/Database.h"
#include "db/Session.h"
#include "dispatch/TF_RExpedicao.h"
#include "lookup/TF_PesquisaGlobal5.h"

#include <QTest>

namespace korva::dispatch::test {

FormHarness::FormHarness()
    : m_search(std::make_unique<lookup::TF_PesquisaGlobal5>()),
      m_database(std::make_unique<db::Database>(QStringLiteral("Data_Base")))
{}

FormHarness::~FormHarness() = default;

void FormHarness::useSession(const QString &user, int company)
{
    db::Session &session = FixtureDatabase::instance().sessionFor(user);
    session.execute(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;"),
                    {{QStringLiteral("empresa"), company}});
    m_database->adoptHandle(session.handle());
}

std::unique_ptr<TF_RExpedicao> FormHarness::openForm()
{
    auto form = std::make_unique<TF_RExpedicao>(nullptr, m_search.get());
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get()))
        qWarning("form not exposed");
    return form;
}

} // namespace korva::dispatch::test
