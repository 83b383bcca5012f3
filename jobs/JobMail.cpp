#include "jobs/JobMail.h"

#include <QFileInfo>
#include <QMap>

namespace korva::jobs {

namespace {

QString fileLine(const LoadListFile &file)
{
    const QString what = QStringLiteral("romaneio %1 de %2")
                             .arg(file.loadList)
                             .arg(file.date.toString(QStringLiteral("dd/MM/yyyy")));
    if (!file.written())
        return QStringLiteral("  %1 (%2): FALHOU: %3")
            .arg(QFileInfo(file.path).fileName(), what, file.error);
    const bool pdf = file.output.format == JobOutput::Format::Pdf;
    return QStringLiteral("  %1 (%2): %3 %4")
        .arg(QFileInfo(file.path).fileName(), what)
        .arg(file.count)
        .arg(pdf ? QStringLiteral("páginas") : QStringLiteral("linhas"));
}

} // namespace

JobMail::JobMail(const JobSettings &job, const DateWindow &window) : m_job(job), m_window(window) {}

QString JobMail::subject(const QString &loadList) const
{
    QString text = m_job.subject;
    text.replace(QStringLiteral("{window}"), m_window.text());
    text.replace(QStringLiteral("{job}"), m_job.name);
    text.replace(QStringLiteral("{company}"), QString::number(m_job.login.company));
    text.replace(QStringLiteral("{load_list}"), loadList);
    return text;
}

MailMessage JobMail::message(const QList<LoadListFile> &files, const QString &loadList,
                             const EachLoadListResult *whole) const
{
    MailMessage mail;
    mail.to = m_job.mailTo;
    int written = 0, failed = 0, pages = 0, rows = 0;
    QStringList lines;
    for (const LoadListFile &file : files) {
        lines << fileLine(file);
        if (!file.written()) {
            ++failed;
            continue;
        }
        ++written;
        mail.attachments << file.path;
        (file.output.format == JobOutput::Format::Pdf ? pages : rows) += file.count;
    }
    mail.subject = (failed > 0 ? QStringLiteral("FALHA: ") : QString()) + subject(loadList);
    QString body = QStringLiteral("Relatório de Expedição da empresa %1, romaneios de %2.\n\n")
                       .arg(m_job.login.company)
                       .arg(m_window.text());
    if (lines.isEmpty())
        body += QStringLiteral("Nenhum romaneio a enviar.\n");
    else
        body += QStringLiteral("Arquivos:\n") + lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    body += QStringLiteral("\nTotal: %1 arquivo(s) (%2 páginas, %3 linhas), %4 falha(s).\n")
                .arg(written)
                .arg(pages)
                .arg(rows)
                .arg(failed);
    if (whole)
        body +=
            QStringLiteral("Romaneios no período: %1; sem nada a imprimir para o usuário: %2.\n")
                .arg(whole->loadLists)
                .arg(whole->skipped);
    mail.body = body;
    return mail;
}

QList<MailMessage> JobMail::messages(const EachLoadListResult &result) const
{
    if (m_job.mailTo.isEmpty() || (result.files.isEmpty() && !m_job.mailWhenEmpty))
        return {};
    if (m_job.mailPer == JobSettings::MailPer::Job || result.files.isEmpty())
        return {message(result.files, QStringLiteral("todos"), &result)};
    QMap<qint64, QList<LoadListFile>> byLoadList;
    QList<qint64> order;
    for (const LoadListFile &file : result.files) {
        if (!byLoadList.contains(file.loadList))
            order << file.loadList;
        byLoadList[file.loadList] << file;
    }
    QList<MailMessage> mails;
    for (const qint64 loadList : order)
        mails << message(byLoadList.value(loadList), QString::number(loadList), nullptr);
    return mails;
}

MailMessage JobMail::failure(const QString &reason) const
{
    MailMessage mail;
    mail.to = m_job.mailTo;
    mail.subject = QStringLiteral("FALHA: ") + subject(QStringLiteral("todos"));
    mail.body = QStringLiteral("O Relatório de Expedição da empresa %1, romaneios de %2, não "
                               "pôde ser feito:\n\n%3\n")
                    .arg(m_job.login.company)
                    .arg(m_window.text(), reason);
    return mail;
}

} // namespace korva::jobs
