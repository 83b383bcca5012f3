/*
 * Reads the SQL scripts compiled into the library and returns their text as UTF-8.
 */
#include "hostdb/SqlScript.h"

#include <QFile>
#include <stdexcept>

// Stays outside the namespaces because Q_INIT_RESOURCE cannot be used inside one; it registers
// resources that a static library's linking could drop.
static void initHostdbResources()
{
    Q_INIT_RESOURCE(hostdb_sql);
}

namespace korva::hostdb {

QString embeddedScript(const QString &name)
{
    initHostdbResources();
    QFile file(QStringLiteral(":/hostdb/sql/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing embedded SQL script: " + name.toStdString());
    return QString::fromUtf8(file.readAll());
}

} // namespace korva::hostdb
