#pragma once

#include "FormHarness.h"
#include "dispatch/TF_RExpedicao.h"

#include <QObject>
#include <memory>

namespace korva::dispatch::test {

// Base of the report form's widget tests: the harness, made with the test
// object (after the application), and the messages the user would have seen.
class FormTestCase : public QObject
{
protected:
    FormTestCase() : m_harness(std::make_unique<FormHarness>()), m_seen(&m_harness->seen()) {}

    // Data_Base runs as user, with the session's company set to company.
    void useSession(const QString &user, int company) { m_harness->useSession(user, company); }
    // A new report form, shown and exposed on the offscreen platform.
    std::unique_ptr<TF_RExpedicao> openForm(bool keptFilters = false)
    {
        return m_harness->openForm(keptFilters);
    }

    std::unique_ptr<FormHarness> m_harness;
    SeenMessages *m_seen;
};

} // namespace korva::dispatch::test
