#pragma once

#include "module/korva_expedicao.h"

#include <QString>

namespace korva::host {

// The module library loaded with dlopen and its three entry points.
// Unloads it on destruction (after the caller ran LibExit).
class ModuleLoader
{
public:
    // Loads the library; throws std::runtime_error with a clear message when
    // the file cannot be loaded or lacks an export.
    explicit ModuleLoader(const QString &path);
    ~ModuleLoader();
    ModuleLoader(const ModuleLoader &) = delete;
    ModuleLoader &operator=(const ModuleLoader &) = delete;

    // libkorva_expedicao.so beside the running program.
    static QString defaultPath();

    QString path() const { return m_path; }
    korva_DBSync_fn dbSync() const { return m_dbSync; }
    korva_Ex_F_RExpedicao_fn openReport() const { return m_openReport; }
    // Ex_F_Rastreio, or null when the module has no recall window.
    korva_Ex_F_Rastreio_fn openRecall() const { return m_openRecall; }
    korva_LibExit_fn libExit() const { return m_libExit; }

private:
    void *symbol(const char *name) const;

    QString m_path;
    void *m_library = nullptr;
    korva_DBSync_fn m_dbSync = nullptr;
    korva_Ex_F_RExpedicao_fn m_openReport = nullptr;
    korva_Ex_F_Rastreio_fn m_openRecall = nullptr;
    korva_LibExit_fn m_libExit = nullptr;
};

} // namespace korva::host
