// korva-expedicao: the dispatch report without any window (see --help).

#include "batch/ArquivoTemporario.h"
#include "batch/ExpedicaoLote.h"
#include "batch/ExpedicaoOpcoes.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Session.h"
#include "host/HostLogin.h"
#include "host/SessionHandOver.h"
#include "hostdb/PasswordSource.h"

#include <QFile>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QTextStream>
#include <cstdio>
#include <memory>
#include <unistd.h>

using namespace korva;

namespace {

void erro(const QString &text)
{
    std::fprintf(stderr, "korva-expedicao: %s\n", text.toLocal8Bit().constData());
}

// The database's message for an error, as the error window shows it; the
// message as it came when the database cannot translate.
QString traduz(const QString &message)
{
    try {
        db::Query query;
        query.setSql(
            {QStringLiteral("select korva.pkg_erro.mensagem_erro(:1) mensagem from dual")});
        query.param(QStringLiteral("1")).setString(message);
        query.open();
        const QString text = query.fieldByName(QStringLiteral("mensagem")).asString();
        return text.isEmpty() ? message : text;
    } catch (...) {
        return message;
    }
}

QString lerSenha(const batch::ExpedicaoOpcoes &o)
{
    if (!o.passwordFile.isEmpty())
        return hostdb::PasswordSource::fromFile(o.passwordFile);
    return hostdb::PasswordSource::prompt(o.user);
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
        QString senha = lerSenha(o);
        auto wipe = qScopeGuard([&senha] { hostdb::PasswordSource::wipe(senha); });
        session = db::Session::connect(o.databaseFile, o.user, senha);
    } catch (const std::exception &error) {
        erro(
            QStringLiteral("cannot log in as %1: %2").arg(o.user, QString::fromUtf8(error.what())));
        return 1;
    }
    db::Database database(QStringLiteral("Data_Base"));
    database.setParams(
        host::SessionHandOver::parameters(o.databaseFile, o.user, o.language, o.company));
    database.adoptHandle(session->handle());
    const auto release = qScopeGuard([&] { database.adoptHandle(nullptr); });
    try {
        session->execute(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;"),
                         {{QStringLiteral("empresa"), o.company}});
        batch::ExpedicaoLote lote(o.filtros);
        if (o.saida == batch::ExpedicaoOpcoes::Saida::Explain) {
            std::fputs(lote.explain().toUtf8().constData(), stdout);
            return 0;
        }
        batch::ArquivoTemporario arquivo(o.arquivo);
        const bool pdf = o.saida == batch::ExpedicaoOpcoes::Saida::Pdf;
        const int count = pdf ? lote.writePdf(arquivo.caminho(), progresso())
                              : lote.writeXlsx(arquivo.caminho(), progresso());
        arquivo.commit();
        if (::isatty(2))
            std::fputs("\n", stderr);
        std::printf("%s: %d %s\n", o.arquivo.toLocal8Bit().constData(), count,
                    pdf ? "pages" : "rows");
        return 0;
    } catch (const batch::ExecucaoParada &parada) {
        std::fprintf(stderr, "%s\n", parada.mensagem().toLocal8Bit().constData());
        return 2;
    } catch (const db::DbError &error) {
        erro(traduz(error.message()));
        return 1;
    } catch (const std::exception &error) {
        erro(QString::fromUtf8(error.what()));
        return 1;
    }
}

} // namespace

int main(int argc, char *argv[])
{
    hostdb::PasswordSource::protectProcess();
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
