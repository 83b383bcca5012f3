#pragma once

namespace korva::db {
class Session;
}

namespace korva::hostdb {

// Registers the server-side routines the module calls:
//  KORVA.PKG_KORVA.SET_EMPRESA(EMPRESA)      procedure, keeps the session's company
//  KORVA.PKG_KORVA.GET_EMPRESA               function, the company set last in the session
//  KORVA.PERMISSAO_EMPRESA(EMPRESA)          1 when USER may see the company, else 0
//  KORVA.SET_NLS_PARAMETERS                  procedure, records the session's date format
//  KORVA_PCP.PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE(EMPRESA, CODIGO)
//                                            printed traceability code (see hostdb/README.md)
//  KORVA.PKG_ERRO.MENSAGEM_ERRO(TEXTO)       user text for a raw engine message
//  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA / ZERA_INCONSISTENCIA
// The tables they read must exist (createSchema creates both). Throws db::DbError.
void createRoutines(db::Session &session);

} // namespace korva::hostdb
