-- Host database on the PostgreSQL server: what an ordinary user of the module
-- may do. Everything comes from the role KORVA_USER, which every user of the
-- module is granted (created before this script runs; roles belong to the
-- whole cluster). The owner of the database keeps every other right: users
-- change no business data, own nothing and create, alter or drop nothing,
-- temporary tables included. Routines and views run with the owner's rights.
-- Statements end with a semicolon at the end of a line, outside quotes and
-- dollar quotes.

-- Only members of KORVA_USER connect, and nobody but the owner creates
-- anything: no temporary tables, no objects in any schema.
DO $$ BEGIN
    EXECUTE format('REVOKE ALL ON DATABASE %I FROM PUBLIC', current_database());
    EXECUTE format('GRANT CONNECT ON DATABASE %I TO KORVA_USER', current_database());
END $$;
REVOKE ALL ON SCHEMA PUBLIC FROM PUBLIC;

-- Routines are run by KORVA_USER only, also those the owner creates later.
REVOKE EXECUTE ON ALL FUNCTIONS IN SCHEMA KORVA, KORVA_PKG_KORVA, KORVA_PKG_ERRO, KORVA_PCP_PKG_PARAMETROS, KORVA_FIS_PKG_INCONSISTENCIA_CONTABIL FROM PUBLIC;
ALTER DEFAULT PRIVILEGES REVOKE EXECUTE ON FUNCTIONS FROM PUBLIC;

GRANT USAGE ON SCHEMA KORVA, KORVA_VEN, KORVA_FIN, KORVA_PCP, KORVA_PEC, KORVA_RH, KORVA_FIS, KORVA_MAT TO KORVA_USER;

-- Session rows: each session sees, writes and deletes only its own, through
-- the view KORVA.KORVA_SESSION; nobody holds a privilege on the table
-- behind it (KORVA.KORVA_SESSION_ROW), so nobody can lock it.
GRANT SELECT, INSERT, DELETE ON KORVA.KORVA_SESSION TO KORVA_USER;
REVOKE ALL ON KORVA.KORVA_SESSION_ROW FROM KORVA_USER;
GRANT EXECUTE ON FUNCTION KORVA.SESSION_KEY() TO KORVA_USER;

-- Business tables and views the report, its searches and the error windows read.
GRANT SELECT ON KORVA_FIS.EMPRESA TO KORVA_USER;
GRANT SELECT ON KORVA_RH.FUNCIONARIO TO KORVA_USER;
GRANT SELECT ON KORVA_FIN.REGIAO_VENDA TO KORVA_USER;
GRANT SELECT ON KORVA_FIN.REGIAO_USUARIO TO KORVA_USER;
GRANT SELECT ON KORVA_FIN.CLIENTE TO KORVA_USER;
GRANT SELECT ON KORVA_FIN.REPRESENTANTE TO KORVA_USER;
GRANT SELECT ON KORVA_VEN.EQUIPE_VENDA TO KORVA_USER;
GRANT SELECT ON KORVA_VEN.EQUIPE_VENDA_USUARIO TO KORVA_USER;
GRANT SELECT ON KORVA_VEN.PARAMETROS TO KORVA_USER;
GRANT SELECT ON KORVA_VEN.LINHA TO KORVA_USER;
GRANT SELECT ON KORVA_VEN.PRODUTO TO KORVA_USER;
GRANT SELECT ON KORVA_VEN.ROMANEIO TO KORVA_USER;
GRANT SELECT ON KORVA_VEN.PEDIDO TO KORVA_USER;
GRANT SELECT ON KORVA_VEN.ITEM_PEDIDO TO KORVA_USER;
GRANT SELECT ON KORVA_VEN.ITEM_PEDIDO_LOTE TO KORVA_USER;
GRANT SELECT ON KORVA_MAT.NOTA_SAIDA TO KORVA_USER;
GRANT SELECT ON KORVA_PCP.TABELA_PCP TO KORVA_USER;
GRANT SELECT ON KORVA_PCP.ITEM_TABELA_PCP TO KORVA_USER;
GRANT SELECT ON KORVA_PCP.PRATELEIRA TO KORVA_USER;
GRANT SELECT ON KORVA_PCP.ITEM_PRATELEIRA TO KORVA_USER;
GRANT SELECT ON KORVA_PCP.LOTE_ENTRADA TO KORVA_USER;
GRANT SELECT ON KORVA_PCP.QUARTEIO TO KORVA_USER;
GRANT SELECT ON KORVA_PEC.LOTE_ABATE TO KORVA_USER;
GRANT SELECT ON KORVA_PEC.REGISTRO_ABATE TO KORVA_USER;
GRANT SELECT ON KORVA_VEN.V_LOTE_ABATE_ROMANEIO TO KORVA_USER;

-- The accounting-inconsistency listing: read, and emptied once shown (the
-- exception window deletes its rows after resetting them). Rows are
-- written by KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL only.
GRANT SELECT, DELETE ON KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO TO KORVA_USER;

-- Routines. They run with their owner's rights: the companies a user may
-- see, the message patterns and the pending accounting inconsistencies are
-- read, and the recorded inconsistencies written, through them only.
GRANT USAGE ON SCHEMA KORVA_PKG_KORVA, KORVA_PKG_ERRO, KORVA_PCP_PKG_PARAMETROS, KORVA_FIS_PKG_INCONSISTENCIA_CONTABIL TO KORVA_USER;
GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA KORVA_PKG_KORVA TO KORVA_USER;
GRANT EXECUTE ON FUNCTION KORVA.PERMISSAO_EMPRESA(NUMERIC) TO KORVA_USER;
GRANT EXECUTE ON FUNCTION KORVA.SET_NLS_PARAMETERS() TO KORVA_USER;
GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA KORVA_PKG_ERRO TO KORVA_USER;
GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA KORVA_PCP_PKG_PARAMETROS TO KORVA_USER;
GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA KORVA_FIS_PKG_INCONSISTENCIA_CONTABIL TO KORVA_USER;

-- Large objects: no login stores any (they would fill the disk past every
-- table's rules). Only a superuser can revoke these from PUBLIC; the owner
-- of a database that is not one is warned, and a superuser runs these
-- statements once on that database.
REVOKE EXECUTE ON FUNCTION pg_catalog.lo_create(OID), pg_catalog.lo_creat(INTEGER), pg_catalog.lo_from_bytea(OID, BYTEA), pg_catalog.lo_import(TEXT), pg_catalog.lo_import(TEXT, OID), pg_catalog.lo_put(OID, BIGINT, BYTEA), pg_catalog.lowrite(INTEGER, BYTEA) FROM PUBLIC;
