/*
 * Each function opens a local query, reads one value from its first row and lets the query go on
 * return. Database errors pass through to the caller, except in the logo function, which turns
 * every failure into a null image.
 */
#include "app/DbHelpers.h"

#include "db/Query.h"

namespace korva::app {

namespace {

// Upper case for the letters a to z only.
QString upperAsciiLetters(QString text)
{
    for (QChar &c : text) {
        // Lower and upper case lie 32 apart in this range: 'a' (97) becomes 'A' (65), while 'ç'
        // (231) is outside it and stays.
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - ('a' - 'A'));
    }
    return text;
}

} // namespace

QString ObtemNomeEmpresa(double empresa)
{
    // Zero and negative codes stand for all companies, so they are answered before a query is
    // made.
    if (empresa <= 0)
        return QStringLiteral("<Todas>");
    db::Query query;
    query.setSqlText(QStringLiteral(
        "select RAZAO_SOCIAL NOME from KORVA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa"));
    query.param(QStringLiteral("empresa")).setFloat(empresa);
    query.open();
    if (query.isEmpty())
        return QString();
    return upperAsciiLetters(query.fieldByName(QStringLiteral("NOME")).asString());
}

QImage ObtemLogotipoEmpresa()
{
    // The try block spans the query and the decoding, so a caller gets a null image instead of an
    // exception.
    try {
        db::Query query;
        query.setSql({QStringLiteral("SELECT LOGOTIPO FROM KORVA_FIS.EMPRESA"),
                      QStringLiteral(" WHERE CODIGO_EMPRESA = KORVA.PKG_KORVA.GET_EMPRESA")});
        query.open();
        if (query.isEmpty())
            return {};
        const db::Field &field = query.fieldByName(QStringLiteral("LOGOTIPO"));
        if (field.isNull())
            return {};
        QImage image;
        if (!image.loadFromData(field.asBytes()))
            return {};
        return image;
    } catch (...) {
        return {};
    }
}

QString ObtemUsuarioBanco()
{
    db::Query query;
    // USER is a reserved word in Oracle, so it can serve as a column alias only in double quotes.
    query.setSqlText(QStringLiteral("select user \"USER\" from dual"));
    query.open();
    return query.fieldByName(QStringLiteral("USER")).asString();
}

QVariant BuscaDescricao(const QString &tabela, const QString &resultado, const QString &chave,
                        const QString &condicao, const QVariant &valor)
{
    db::Query query;
    query.setDatabaseName(QStringLiteral("data_base"));
    QStringList lines{QStringLiteral("SELECT ") + resultado + QStringLiteral(" FROM ") + tabela +
                      QStringLiteral(" WHERE ") + chave + QStringLiteral(" = :1")};
    // The parentheses keep an OR inside the condition from bypassing the key: "A = 1 OR B = 2"
    // gives "WHERE key = :1 AND (A = 1 OR B = 2)".
    if (!condicao.isEmpty())
        lines << QStringLiteral("AND (") + condicao + QStringLiteral(")");
    query.setSql(lines);
    query.param(QStringLiteral("1")).setString(valor.toString());
    query.open();
    if (query.isEmpty())
        return QVariant();
    return query.field(0).value();
}

QVariant ObtemEmpresaAtual()
{
    db::Query query;
    query.setSqlText(QStringLiteral("select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual"));
    query.open();
    return QVariant::fromValue(query.fieldByName(QStringLiteral("EMPRESA")).asInteger());
}

QDateTime ObtemDataHoraServidor()
{
    db::Query query;
    query.setSqlText(QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"));
    query.open();
    return query.fieldByName(QStringLiteral("Data")).asDateTime();
}

} // namespace korva::app
