// korva-expedicao: the dispatch report without any window (see --help).

#include "app/ErrorTranslation.h"
#include "app/PasswordSource.h"
#include "app/SessionHandOver.h"
#include "app/SessionLogin.h"
#include "batch/ExpedicaoLote.h"
#include "batch/ExpedicaoOpcoes.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Session.h"
#include "dispatch/DispatchRun.h"

#include <QFile>
#include <QGuiApplication>
#include <QScopeGuard>
#include <cstdio>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace korva;

namespace {

void erro(const QString &text)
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

batch::ExpedicaoLote::Progresso progresso()
{
    if (!::isatty(2))
        return {};
    return [](int rows, int pages) {
        std::fprintf(stderr, "\r%d rows, %d pages", rows, pages);
        std::fflush(stderr);
    };
}

int executa(const batch::ExpedicaoOpcoes &o)
{
    std::unique_ptr<db::Session> session;
    try {
        QString senha = app::SessionLogin::readPassword(o.passwordFile, o.user);
        session = app::SessionLogin::open(o.databaseFile, o.user, senha, o.company);
    } catch (const std::exception &error) {
        const auto *dbError = dynamic_cast<const db::DbError *>(&error);
        erro(QStringLiteral("cannot log in as %1: %2")
                 .arg(o.user, dbError ? dbError->message() : QString::fromUtf8(error.what())));
        return 1;
    }
    db::Database database(QStringLiteral("Data_Base"));
    database.setParams(
        app::SessionHandOver::parameters(o.databaseFile, o.user, o.language, o.company));
    database.adoptHandle(session->handle());
    const auto release = qScopeGuard([&] { database.adoptHandle(nullptr); });
    try {
        batch::ExpedicaoLote lote(o.filtros);
        if (o.saida == batch::ExpedicaoOpcoes::Saida::Explain) {
            std::fputs(lote.explain().toUtf8().constData(), stdout);
            return 0;
        }
        const bool pdf = o.saida == batch::ExpedicaoOpcoes::Saida::Pdf;
        const int count =
            pdf ? lote.writePdf(o.arquivo, progresso()) : lote.writeXlsx(o.arquivo, progresso());
        if (::isatty(2))
            std::fputs("\n", stderr);
        std::fprintf(isStandardOutput(o.arquivo) ? stderr : stdout, "%s: %d %s\n",
                     o.arquivo.toLocal8Bit().constData(), count, pdf ? "pages" : "rows");
        return 0;
    } catch (const dispatch::RunStop &stop) {
        std::fprintf(stderr, "%s\n", stop.message().toLocal8Bit().constData());
        return 2;
    } catch (const db::DbError &error) {
        erro(app::ErrorTranslation::translate(error.message()));
        return 1;
    } catch (const std::exception &error) {
        erro(QString::fromUtf8(error.what()));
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
    batch::ExpedicaoOpcoes options;
    try {
        options = batch::ExpedicaoOpcoes::parse(QCoreApplication::arguments());
    } catch (const batch::OpcaoInvalida &invalida) {
        erro(invalida.mensagem());
        return 3;
    }
    if (options.help) {
        std::fputs(batch::ExpedicaoOpcoes::help_text().toUtf8().constData(), stdout);
        return 0;
    }
    return executa(options);
}
