/*
 * Composes the session parameters as name=value lines and stores them as numbered rows.
 * parameters() only builds text; write() splits each line again, so the "=" is the contract
 * between the two.
 */
#include "app/SessionHandOver.h"

#include "db/Session.h"

namespace korva::app {

QStringList SessionHandOver::parameters(const QString &databaseFile, const QString &user,
                                        int language, int company, const QString &provokeError,
                                        const QStringList &protectedFiles)
{
    QStringList lines{
        QStringLiteral("SERVER NAME=") + databaseFile,
        QStringLiteral("USER NAME=") + user,
        QStringLiteral("NET PROTOCOL=TNS"),
        QStringLiteral("OPEN MODE=READ/WRITE"),
        QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
        QStringLiteral("LANGUAGE=%1").arg(language),
        QStringLiteral("DEFAULT COMPANY=%1").arg(company),
    };
    // Optional lines go last, so the seven fixed ones keep their numbers: SERVER NAME gets 1,
    // DEFAULT COMPANY 7, and PROVOKE ERROR 8 when present.
    if (!provokeError.isEmpty())
        lines << QStringLiteral("PROVOKE ERROR=") + provokeError;
    for (const QString &file : protectedFiles) {
        if (!file.isEmpty() && file != QLatin1String("-"))
            lines << QStringLiteral("PROTECTED FILE=") + file;
    }
    return lines;
}

void SessionHandOver::write(db::Session &session, const QStringList &parameters)
{
    int order = 0;
    for (const QString &line : parameters) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        session.execute(QStringLiteral("insert into korva.korva_session (name, c_value, n_value) "
                                       "values (:name, :value, :n)"),
                        {{QStringLiteral("name"), QStringLiteral("*BDE*") + line.left(equals)},
                         {QStringLiteral("value"), line.mid(equals + 1)},
                         {QStringLiteral("n"), ++order}});
    }
}

} // namespace korva::app
