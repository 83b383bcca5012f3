/*
 * Picks a hidden temporary name beside the target and registers it for removal on a signal. The
 * caller creates the file under caminho(), closes it and then calls commit().
 */
#include "batch/ArquivoTemporario.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <unistd.h>

namespace korva::batch {

namespace {

// The temporary name, kept as bytes a signal handler may use.
char g_temporario[4096];

// Uses only calls allowed inside a signal handler. The exit code follows the shell's custom:
// SIGINT (2) gives 130, SIGTERM (15) gives 143.
extern "C" void removeAndQuit(int signal)
{
    if (g_temporario[0])
        ::unlink(g_temporario);
    ::_exit(128 + signal);
}

} // namespace

ArquivoTemporario::ArquivoTemporario(const QString &destino) : m_destino(destino)
{
    // The same folder means the same file system, which rename() needs. "out.pdf" becomes a name
    // like ".out.pdf.0012ab3f.tmp".
    const QFileInfo info(destino);
    m_temporario = info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                   QStringLiteral(".%1.tmp").arg(QRandomGenerator::global()->generate(), 8, 16,
                                                 QLatin1Char('0'));
    const QByteArray bytes = QFile::encodeName(m_temporario);
    // The closing zero byte needs room as well, so 4095 bytes is the longest name accepted.
    if (size_t(bytes.size()) >= sizeof g_temporario)
        throw std::runtime_error("output path too long");
    std::memcpy(g_temporario, bytes.constData(), size_t(bytes.size()) + 1);
    struct sigaction action = {};
    action.sa_handler = removeAndQuit;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

ArquivoTemporario::~ArquivoTemporario()
{
    if (!m_feito)
        QFile::remove(m_temporario);
    g_temporario[0] = 0;
}

void ArquivoTemporario::commit()
{
    const QByteArray from = QFile::encodeName(m_temporario);
    const QByteArray to = QFile::encodeName(m_destino);
    if (std::rename(from.constData(), to.constData()) != 0)
        throw std::runtime_error(QStringLiteral("cannot write %1: %2")
                                     .arg(m_destino, QString::fromLocal8Bit(std::strerror(errno)))
                                     .toStdString());
    // From here the temporary name no longer exists, so neither the destructor nor a signal has
    // anything to remove.
    m_feito = true;
    g_temporario[0] = 0;
}

} // namespace korva::batch
