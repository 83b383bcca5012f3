// korva-expedicao: the dispatch report without any window (see --help).

#include "app/ErrorTranslation.h"
#include "app/PasswordSource.h"
#include "app/ProgramSession.h"
#include "batch/BatchOptions.h"
#include "batch/DispatchBatch.h"
#include "db/DbError.h"
#include "dispatch/DispatchRun.h"

#include <QFile>
#include <QGuiApplication>
#include <cstdio>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace korva;

namespace {

void printError(const QString &text)
{
    std::fprintf(stderr, "korva-expedicao: %s\n", text.toLocal8Bit().constData());
}

// True when path names the file standard output writes to (--pdf
// /dev/stdout): the summary line then goes to standard error, so that it
// does not end up inside the file.
bool isStandardOutput(const QString &path)
{
    struct stat target = {}, out = {};
    return ::stat(QFile::encodeName(path).constData(), &target) == 0 && ::fstat(1, &out) == 0 &&
           target.st_dev == out.st_dev && target.st_ino == out.st_ino;
}

batch::DispatchBatch::Progress progress()
{
    if (!::isatty(2))
        return {};
    return [](int rows, int pages) {
        std::fprintf(stderr, "\r%d rows, %d pages", rows, pages);
        std::fflush(stderr);
    };
}

int run(const batch::BatchOptions &o)
{
    std::unique_ptr<app::ProgramSession> login;
    try {
        login = std::make_unique<app::ProgramSession>(o.databaseFile, o.user, o.passwordFile,
                                                      o.rolePasswordFile, o.company, o.language);
    } catch (const std::exception &error) {
        printError(app::ProgramSession::loginFailure(o.user, error));
        return 1;
    }
    try {
        batch::DispatchBatch report(o.filters);
        if (o.output == batch::BatchOptions::Output::Explain) {
            std::fputs(report.explain().toUtf8().constData(), stdout);
            return 0;
        }
        const bool pdf = o.output == batch::BatchOptions::Output::Pdf;
        const int count =
            pdf ? report.writePdf(o.file, progress()) : report.writeXlsx(o.file, progress());
        if (::isatty(2))
            std::fputs("\n", stderr);
        std::fprintf(isStandardOutput(o.file) ? stderr : stdout, "%s: %d %s\n",
                     o.file.toLocal8Bit().constData(), count, pdf ? "pages" : "rows");
        return 0;
    } catch (const dispatch::RunStop &stop) {
        std::fprintf(stderr, "%s\n", stop.message().toLocal8Bit().constData());
        return 2;
    } catch (const db::DbError &error) {
        printError(app::ErrorTranslation::translate(error.message()));
        return 1;
    } catch (const std::exception &error) {
        printError(QString::fromUtf8(error.what()));
        return 1;
    }
}

} // namespace

int main(int argc, char *argv[])
{
    app::PasswordSource::protectProcess();
    // No window, no display: the report core needs Qt Gui for fonts and
    // painting only, on the offscreen platform.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("korva-expedicao"));
    batch::BatchOptions options;
    try {
        options = batch::BatchOptions::parse(QCoreApplication::arguments());
    } catch (const batch::InvalidOption &invalid) {
        printError(invalid.message());
        return 3;
    }
    if (options.help) {
        std::fputs(batch::BatchOptions::helpText().toUtf8().constData(), stdout);
        return 0;
    }
    return run(options);
}
