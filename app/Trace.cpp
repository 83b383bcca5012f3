/*
 * Opens and closes the trace file for each line; when it cannot be opened, the line is dropped
 * silently.
 */
#include "app/Trace.h"

#include <QFile>

namespace korva::app {

void trace(const QString &line)
{
    const QString path = qEnvironmentVariable("KORVA_MODULE_TRACE");
    if (path.isEmpty())
        return;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        file.write(line.toUtf8() + '\n');
}

} // namespace korva::app
