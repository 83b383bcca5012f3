-- Host database on the PostgreSQL server: the routines the module calls.
-- A standalone routine OWNER.NAME is the function OWNER.NAME; a package
-- routine OWNER.PACKAGE.NAME is the function NAME in the schema
-- OWNER_PACKAGE. Every routine runs with its owner's rights (SECURITY
-- DEFINER) on a fixed search path, names every object with its schema, and
-- gives what the embedded database's routines give (hostdb/README.md).
-- USER is the session user, as in Oracle's definer's-rights routines.
-- Statements end with a semicolon at the end of a line, outside quotes and
-- dollar quotes.

CREATE SCHEMA KORVA_PKG_KORVA;
CREATE SCHEMA KORVA_PKG_ERRO;
CREATE SCHEMA KORVA_PCP_PKG_PARAMETROS;
CREATE SCHEMA KORVA_FIS_PKG_INCONSISTENCIA_CONTABIL;

-- KORVA.PKG_KORVA: the session's company, a session value of the data
-- layer's helper schema (private to the server session, kept across rollbacks
-- as a package variable).
CREATE FUNCTION KORVA_PKG_KORVA.SET_EMPRESA(EMPRESA NUMERIC) RETURNS VOID
    LANGUAGE SQL VOLATILE SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
    AS $$ SELECT korva_ora.set_session_value('EMPRESA', EMPRESA::text) $$;

CREATE FUNCTION KORVA_PKG_KORVA.GET_EMPRESA() RETURNS NUMERIC
    LANGUAGE SQL STABLE SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
    AS $$ SELECT korva_ora.session_value('EMPRESA')::numeric $$;

-- 1 when the session user has a row for the company, else 0.
CREATE FUNCTION KORVA.PERMISSAO_EMPRESA(EMPRESA NUMERIC) RETURNS NUMERIC
    LANGUAGE SQL STABLE SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
    AS $$ SELECT count(*)::numeric FROM korva.usuario_empresa ue
           WHERE ue.codigo_empresa = EMPRESA AND ue.username = upper(session_user) $$;

-- Records the session's date format and decimal characters; changes nothing else.
CREATE FUNCTION KORVA.SET_NLS_PARAMETERS() RETURNS VOID
    LANGUAGE SQL VOLATILE SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
    AS $$ SELECT pg_catalog.set_config('korva.nls_date_format', 'DD/MM/YYYY', false);
          SELECT pg_catalog.set_config('korva.nls_numeric_characters', ',.', false) $$;

-- Traceability codes print in groups of four characters joined by '-'. Null
-- (or empty) stays null; codes of up to four characters come back unchanged;
-- ten groups at most, as many as the column's 40 characters hold.
-- Pure: it reads no table, so it is a plain expression that names its
-- argument once, which the server writes in place of each call whatever the
-- argument (no owner's rights, no search path of its own, every function
-- named with its schema): a '-' after every four characters that more follow.
CREATE FUNCTION KORVA_PCP_PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE(EMPRESA NUMERIC, CODIGO TEXT)
    RETURNS TEXT
    LANGUAGE SQL IMMUTABLE PARALLEL SAFE
    AS $$ SELECT pg_catalog.regexp_replace(NULLIF(pg_catalog.substr(CODIGO, 1, 40), ''),
                                  '(.{4})(?=.)', '\1-', 'g') $$;

-- The text to show for a raw engine message: the message of the first
-- pattern (lowest ORDEM) the text matches with LIKE, which has no escape
-- character, as Oracle's; unknown texts come back unchanged.
CREATE FUNCTION KORVA_PKG_ERRO.MENSAGEM_ERRO(TEXTO TEXT) RETURNS TEXT
    LANGUAGE SQL STABLE SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
    AS $$ SELECT coalesce((SELECT m.mensagem FROM korva.erro_mensagem m
                            WHERE m.padrao IS NOT NULL AND nullif(TEXTO, '') LIKE m.padrao ESCAPE ''
                            ORDER BY m.ordem LIMIT 1), nullif(TEXTO, '')) $$;

-- Refuses (ORA-01031) a server session that has not enabled KORVA_USER, for
-- the routines that write with their owner's rights, which the business
-- tables' row policies do not hold. A database without the role guard marks
-- no session, so here it checks nothing; role_guard.sql puts the check in.
CREATE FUNCTION KORVA_ORA.REQUIRE_ENABLED_ROLE() RETURNS VOID
    LANGUAGE SQL VOLATILE
    SET search_path = pg_catalog, pg_temp
    AS $$ SELECT 1 $$;
REVOKE ALL ON FUNCTION KORVA_ORA.REQUIRE_ENABLED_ROLE() FROM PUBLIC;

-- KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL: the listing of accounting
-- inconsistencies is written through these only, by a session with the role.
CREATE FUNCTION KORVA_FIS_PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA() RETURNS VOID
    LANGUAGE SQL VOLATILE SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
    AS $$ SELECT korva_ora.require_enabled_role();
          DELETE FROM korva_fis.inconsistencia_contabilizacao;
          INSERT INTO korva_fis.inconsistencia_contabilizacao
                 (codigo_empresa, data, chave, especie, documento, descricao_erro)
          SELECT codigo_empresa, data, chave, especie, documento, descricao_erro
            FROM korva_fis.inconsistencia_pendente $$;

CREATE FUNCTION KORVA_FIS_PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA() RETURNS VOID
    LANGUAGE SQL VOLATILE SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
    AS $$ SELECT korva_ora.require_enabled_role();
          DELETE FROM korva_fis.inconsistencia_contabilizacao $$;
