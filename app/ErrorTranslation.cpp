/*
 * Passes an error text through a database function and falls back to the original text on failure.
 */
#include "app/ErrorTranslation.h"

#include "db/Query.h"

namespace korva::app {

QString ErrorTranslation::statement()
{
    return QStringLiteral("select korva.pkg_erro.mensagem_erro(:1) mensagem from dual");
}

QString ErrorTranslation::translate(const QString &message)
{
    // An exception here would replace the error being reported, so any failure ends in the
    // untranslated message.
    try {
        db::Query query;
        query.setSql({statement()});
        query.param(QStringLiteral("1")).setString(message);
        query.open();
        const QString text = query.fieldByName(QStringLiteral("mensagem")).asString();
        return text.isEmpty() ? message : text;
    } catch (...) {
        return message;
    }
}

} // namespace korva::app
