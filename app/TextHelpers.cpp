/*
 * Replaces markers in a plain text, and in a query by applying the same replacement line by line.
 */
#include "app/TextHelpers.h"

#include "db/Query.h"

namespace korva::app {

QString SubstituiTexto(const QString &texto, const QString &marcador, const QString &substituto)
{
    // An empty marker would be found at every position without moving from forward, and the loop
    // would not end.
    if (marcador.isEmpty())
        return texto;
    QString result;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = texto.indexOf(marcador, from, Qt::CaseSensitive);
        if (at < 0) {
            result += QStringView(texto).mid(from);
            return result;
        }
        result += QStringView(texto).mid(from, at - from);
        result += substituto;
        // Continues behind the marker in the source text: "aXb" with X replaced by XX gives
        // "aXXb".
        from = at + marcador.size();
    }
}

void SubstituiTextoSQL(db::Query &query, const QString &marcador, const QString &substituto)
{
    const QStringList lines = query.sql();
    for (int i = 0; i < lines.size(); ++i)
        query.replaceLine(i, SubstituiTexto(lines.at(i), marcador, substituto));
}

} // namespace korva::app
