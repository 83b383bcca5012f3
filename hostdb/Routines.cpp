/*
 * Registers the routines with the session as SQL text: a procedure is a list of statements, a
 * function a single expression, and both read their parameters as :NAME. Session values link some
 * of them, as SET_EMPRESA stores under the key that GET_EMPRESA reads.
 */
#include "hostdb/Routines.h"

#include "db/Session.h"

namespace korva::hostdb {

namespace {

// Statement that stores a value under a session-value name.
QString setSessionValue(const QString &name, const QString &valueExpression)
{
    // The value goes in as SQL, not as plain text, so callers pass a parameter such as :EMPRESA or
    // a literal with its own quotes.
    return QStringLiteral("SELECT SET_SESSION_VALUE('%1', %2) FROM DUAL")
        .arg(name, valueExpression);
}

// Traceability codes print in groups of four characters joined by '-':
// "0123150326ØØØØ" -> "0123-1503-26ØØ-ØØ". Null stays null; codes of up to
// four characters (such as "-") come back unchanged. Codes are at most 40
// characters long (the column's size), so ten groups cover every code.
QString reformatTraceabilityBody()
{
    QString body = QStringLiteral("CASE WHEN :CODIGO IS NULL THEN NULL"
                                  " WHEN LENGTH(:CODIGO) <= 4 THEN :CODIGO"
                                  " ELSE SUBSTR(:CODIGO, 1, 4)");
    // Group n adds characters 4n+1 to 4n+4 when the code is longer than 4n. For 14 characters,
    // groups 1 to 3 add 5-8, 9-12 and 13-14, and the later ones add an empty string; group 9 ends
    // at character 40.
    for (int group = 1; group < 10; ++group) {
        body += QStringLiteral(" || CASE WHEN LENGTH(:CODIGO) > %1"
                               " THEN '-' || SUBSTR(:CODIGO, %2, 4) ELSE '' END")
                    .arg(group * 4)
                    .arg(group * 4 + 1);
    }
    body += QStringLiteral(" END");
    return body;
}

// One list serves both the INSERT and its SELECT, which keeps the columns paired by position.
const char kInconsistencyColumns[] =
    "CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO";

} // namespace

void createRoutines(db::Session &session)
{
    session.createProcedure(
        QStringLiteral("KORVA.PKG_KORVA.SET_EMPRESA"), {QStringLiteral("EMPRESA")},
        {setSessionValue(QStringLiteral("EMPRESA"), QStringLiteral(":EMPRESA"))});
    session.createFunction(QStringLiteral("KORVA.PKG_KORVA.GET_EMPRESA"), {},
                           QStringLiteral("SESSION_VALUE('EMPRESA')"));

    // Counts the rows that tie the current user to the company, so no row gives 0.
    session.createFunction(QStringLiteral("KORVA.PERMISSAO_EMPRESA"), {QStringLiteral("EMPRESA")},
                           QStringLiteral("(SELECT COUNT(*) FROM KORVA.USUARIO_EMPRESA UE"
                                          " WHERE UE.CODIGO_EMPRESA = :EMPRESA"
                                          " AND UE.USERNAME = USER)"));

    session.createProcedure(
        QStringLiteral("KORVA.SET_NLS_PARAMETERS"), {},
        {setSessionValue(QStringLiteral("NLS_DATE_FORMAT"), QStringLiteral("'DD/MM/YYYY'")),
         setSessionValue(QStringLiteral("NLS_NUMERIC_CHARACTERS"), QStringLiteral("',.'"))});

    session.createFunction(QStringLiteral("KORVA_PCP.PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE"),
                           {QStringLiteral("EMPRESA"), QStringLiteral("CODIGO")},
                           reformatTraceabilityBody());

    // When several patterns match, the lowest ORDEM wins, so a specific pattern needs a lower
    // number than a general one. Without a match the subquery is null and NVL hands back the raw
    // text.
    session.createFunction(QStringLiteral("KORVA.PKG_ERRO.MENSAGEM_ERRO"),
                           {QStringLiteral("TEXTO")},
                           QStringLiteral("NVL((SELECT M.MENSAGEM FROM KORVA.ERRO_MENSAGEM M"
                                          " WHERE M.ORDEM = (SELECT MIN(E.ORDEM)"
                                          " FROM KORVA.ERRO_MENSAGEM E"
                                          " WHERE :TEXTO LIKE E.PADRAO)), :TEXTO)"));

    const QString columns = QLatin1String(kInconsistencyColumns);
    // Emptying the table first makes a second run replace the rows instead of doubling them. The
    // pending rows stay, so they can be copied again after ZERA_INCONSISTENCIA.
    session.createProcedure(
        QStringLiteral("KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA"), {},
        {QStringLiteral("DELETE FROM KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"),
         QStringLiteral("INSERT INTO KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO (%1)"
                        " SELECT %1 FROM KORVA_FIS.INCONSISTENCIA_PENDENTE")
             .arg(columns)});
    session.createProcedure(
        QStringLiteral("KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA"), {},
        {QStringLiteral("DELETE FROM KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO")});
}

} // namespace korva::hostdb
