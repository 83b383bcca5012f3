/*
 * Keeps the module's shared windows and its data module behind global pointers, with one table
 * driving both set-up and tear-down. createSharedInstances must run before either form factory,
 * because the factories pass on F_PesquisaGlobal5 as it stands at the call. After
 * releaseSharedInstances the pointers are null again, so a second release deletes nothing.
 */
#include "module/SharedInstances.h"

#include "app/Trace.h"
#include "module/ErrorProvoker.h"

#include <QWidget>
#include <functional>
#include <vector>

namespace korva::module {

using app::trace;

TF_PesquisaGlobal *F_PesquisaGlobal = nullptr;
TF_PesquisaGlobal2 *F_PesquisaGlobal2 = nullptr;
TF_PesquisaGlobal5 *F_PesquisaGlobal5 = nullptr;
TF_PesquisaGlobal5Report *F_PesquisaGlobal5Report = nullptr;
TF_Erro *F_Erro = nullptr;
TDataModule_Library *DataModule_Library = nullptr;

namespace {

struct SharedInstance
{
    const char *name;
    std::function<void(QWidget *owner, const DeploymentSettings &settings)> create;
    std::function<QObject *()> take; // clears the reference, returns the object
};

// The lambdas capture the global pointer itself, not its current value; it has static storage, so
// they stay valid after this function returns.
template <typename Window> SharedInstance window(const char *name, Window *&reference)
{
    return {name,
            [&reference](QWidget *owner, const DeploymentSettings &) {
                reference = new Window(owner);
                reference->hide();
            },
            [&reference]() -> QObject * { return std::exchange(reference, nullptr); }};
}

// The creation table: order of creation and of release.
const std::vector<SharedInstance> &table()
{
    // The data module comes last, so the windows are built while DataModule_Library is still null
    // and destroyed while it still exists.
    static const std::vector<SharedInstance> instances{
        window("F_PesquisaGlobal", F_PesquisaGlobal),
        window("F_PesquisaGlobal2", F_PesquisaGlobal2),
        window("F_PesquisaGlobal5", F_PesquisaGlobal5),
        window("F_PesquisaGlobal5Report", F_PesquisaGlobal5Report),
        window("F_Erro", F_Erro),
        {"DataModule_Library",
         [](QWidget *owner, const DeploymentSettings &settings) {
             DataModule_Library = new TDataModule_Library(settings, owner);
         },
         []() -> QObject * { return std::exchange(DataModule_Library, nullptr); }},
    };
    return instances;
}

} // namespace

void createSharedInstances(QWidget *owner, const DeploymentSettings &settings)
{
    for (const SharedInstance &instance : table()) {
        instance.create(owner, settings);
        trace(QStringLiteral("create ") + QLatin1String(instance.name));
    }
}

void releaseSharedInstances()
{
    for (const SharedInstance &instance : table()) {
        QObject *object = instance.take();
        // Null when creation stopped before this entry or the instance is already released.
        if (!object)
            continue;
        trace(QStringLiteral("release ") + QLatin1String(instance.name));
        // QObject's virtual destructor serves windows and data module alike; it also detaches the
        // object from its parent, which then does not delete it again.
        delete object; // owned by the application's window until now
    }
}

TF_RExpedicao *createReportForm(QWidget *owner)
{
    auto *form = new TF_RExpedicao(owner, F_PesquisaGlobal5);
    new ErrorProvoker(form); // owned by the form
    return form;
}

TF_Rastreio *createRecallForm(QWidget *owner)
{
    return new TF_Rastreio(owner, F_PesquisaGlobal5);
}

} // namespace korva::module
