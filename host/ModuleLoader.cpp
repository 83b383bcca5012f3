/*
 * Loads the module library and looks up its entry points once, so that a finished loader has its
 * three required functions set. Pointers taken from it are valid only while it lives, because its
 * destructor unloads the library.
 */
#include "host/ModuleLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <dlfcn.h>
#include <stdexcept>

namespace korva::host {

ModuleLoader::ModuleLoader(const QString &path) : m_path(path)
{
    if (!QFileInfo::exists(path))
        throw std::runtime_error(
            QStringLiteral("the module library %1 is missing").arg(path).toStdString());
    // RTLD_NOW makes unresolved functions fail here instead of at a later call; RTLD_LOCAL keeps
    // the module's symbols from serving libraries loaded afterwards.
    m_library = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_library)
        throw std::runtime_error(QStringLiteral("cannot load the module library %1: %2")
                                     .arg(path, QString::fromLocal8Bit(::dlerror()))
                                     .toStdString());
    // These three are required: symbol() throws if one is missing.
    m_dbSync = reinterpret_cast<korva_DBSync_fn>(symbol("DBSync"));
    m_openReport = reinterpret_cast<korva_Ex_F_RExpedicao_fn>(symbol("Ex_F_RExpedicao"));
    m_libExit = reinterpret_cast<korva_LibExit_fn>(symbol("LibExit"));
    // Optional: a module without the recall window has no such export.
    m_openRecall = reinterpret_cast<korva_Ex_F_Rastreio_fn>(::dlsym(m_library, "Ex_F_Rastreio"));
}

ModuleLoader::~ModuleLoader()
{
    if (m_library)
        ::dlclose(m_library);
}

QString ModuleLoader::defaultPath()
{
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(QStringLiteral("libkorva_expedicao.so"));
}

void *ModuleLoader::symbol(const char *name) const
{
    void *address = ::dlsym(m_library, name);
    // symbol() is called from the constructor, and a constructor that throws gets no destructor
    // call, so the library has to be closed here.
    if (!address) {
        ::dlclose(m_library);
        throw std::runtime_error(QStringLiteral("the module library %1 has no export %2")
                                     .arg(m_path, QLatin1String(name))
                                     .toStdString());
    }
    return address;
}

} // namespace korva::host
