-- Host database on the PostgreSQL server: which business rows a session
-- reads, decided by the server for every client. Run by the owner after
-- role_guard.sql; run again, it replaces what it made.
--
-- * Every business table shows and takes rows only in a server session that
--   enabled KORVA_USER with its password (KORVA_ORA.ROLE_ENABLED()).
-- * Orders, load lists, invoices, production orders, and the order items and
--   boxes through them, show only the rows of the session user's reach: the
--   rule the dispatch report applies to its orders.
--     - A company's orders are read only by a user of that company
--       (KORVA.USUARIO_EMPRESA).
--     - Of those, by the company's order-entry filter mode: mode 'R' or no
--       parameter row, the orders of the user's sales regions (every region
--       when its employee row has VISUALIZAR_REGIOES = 1, those of
--       KORVA_FIN.REGIAO_USUARIO when it is 0, none without an employee row);
--       any other mode, null included, the orders of the user's sales teams
--       (KORVA_VEN.EQUIPE_VENDA_USUARIO).
--     - An order item is read with its order, a box with its order item, an
--       invoice with its order; a load list with one of its orders, or as an
--       order of its company and region without a team; a production order
--       by its company alone, its items with it.
--
-- Speed. A rule is decided once per statement, never per row: the session's
-- reach comes from owner's functions called once each (an InitPlan), and a
-- row is then tested against the result, a constant of the statement: a
-- company, region or team against a short list, an order, item, load list or
-- production order against the set of the visible ones (a jsonb object keyed
-- by id, searched by binary search). The rules are also written so that the
-- planner counts them as keeping nearly every row, which is what they do once
-- a table is joined to the orders it belongs to: a boolean alone, or a
-- membership the planner cannot see into, counts as keeping a half or a
-- third, and joins of many tables then look so small that the planner nests
-- loops over them.
--
-- Statements end with a semicolon at the end of a line, outside quotes and
-- dollar quotes.

-- The companies of the session user with the way it reads their orders: by
-- sales region (mode 'R' or no parameter row) and then every region or not,
-- else by sales team. No row before the session enabled KORVA_USER.
CREATE OR REPLACE FUNCTION KORVA_ORA.REACH_COMPANY()
    RETURNS TABLE (CODIGO_EMPRESA NUMERIC, BY_REGION BOOLEAN, EVERY_REGION BOOLEAN)
    LANGUAGE SQL STABLE SECURITY DEFINER PARALLEL RESTRICTED
    SET search_path = pg_catalog, pg_temp
    AS $$ SELECT u.codigo_empresa,
                 COALESCE((SELECT p.filtro_digitacao_pedido IS NOT DISTINCT FROM 'R'
                             FROM korva_ven.parametros p
                            WHERE p.codigo_empresa = u.codigo_empresa), TRUE),
                 EXISTS (SELECT 1 FROM korva_rh.funcionario f
                          WHERE f.username = upper(session_user) AND f.visualizar_regioes = 1)
            FROM korva.usuario_empresa u
           WHERE u.username = upper(session_user) AND korva_ora.role_enabled() $$;

-- The companies whose every order the session reads, those it reads by its
-- sales regions, those it reads by its sales teams, and its companies.
CREATE OR REPLACE FUNCTION KORVA_ORA.REACH_EVERY_ORDER() RETURNS NUMERIC[]
    LANGUAGE SQL STABLE SECURITY DEFINER PARALLEL RESTRICTED
    SET search_path = pg_catalog, pg_temp
    AS $$ SELECT COALESCE(array_agg(r.codigo_empresa), '{}') FROM korva_ora.reach_company() r
           WHERE r.by_region AND r.every_region $$;
CREATE OR REPLACE FUNCTION KORVA_ORA.REACH_BY_REGION() RETURNS NUMERIC[]
    LANGUAGE SQL STABLE SECURITY DEFINER PARALLEL RESTRICTED
    SET search_path = pg_catalog, pg_temp
    AS $$ SELECT COALESCE(array_agg(r.codigo_empresa), '{}') FROM korva_ora.reach_company() r
           WHERE r.by_region $$;
CREATE OR REPLACE FUNCTION KORVA_ORA.REACH_BY_TEAM() RETURNS NUMERIC[]
    LANGUAGE SQL STABLE SECURITY DEFINER PARALLEL RESTRICTED
    SET search_path = pg_catalog, pg_temp
    AS $$ SELECT COALESCE(array_agg(r.codigo_empresa), '{}') FROM korva_ora.reach_company() r
           WHERE NOT r.by_region $$;
CREATE OR REPLACE FUNCTION KORVA_ORA.REACH_COMPANIES() RETURNS NUMERIC[]
    LANGUAGE SQL STABLE SECURITY DEFINER PARALLEL RESTRICTED
    SET search_path = pg_catalog, pg_temp
    AS $$ SELECT COALESCE(array_agg(r.codigo_empresa), '{}') FROM korva_ora.reach_company() r $$;

-- The sales regions of a user who sees only some (VISUALIZAR_REGIOES = 0),
-- and the user's sales teams.
CREATE OR REPLACE FUNCTION KORVA_ORA.REACH_REGIONS() RETURNS NUMERIC[]
    LANGUAGE SQL STABLE SECURITY DEFINER PARALLEL RESTRICTED
    SET search_path = pg_catalog, pg_temp
    AS $$ SELECT COALESCE(array_agg(ru.sequencial_regiao_venda), '{}')
            FROM korva_fin.regiao_usuario ru
           WHERE ru.usuario = upper(session_user) AND korva_ora.role_enabled()
             AND EXISTS (SELECT 1 FROM korva_rh.funcionario f
                          WHERE f.username = upper(session_user) AND f.visualizar_regioes = 0) $$;
CREATE OR REPLACE FUNCTION KORVA_ORA.REACH_TEAMS() RETURNS NUMERIC[]
    LANGUAGE SQL STABLE SECURITY DEFINER PARALLEL RESTRICTED
    SET search_path = pg_catalog, pg_temp
    AS $$ SELECT COALESCE(array_agg(evu.id_equipe_venda), '{}')
            FROM korva_ven.equipe_venda_usuario evu
           WHERE evu.username = upper(session_user) AND korva_ora.role_enabled() $$;

-- The ids the session reads, as the keys of a jsonb object. These run with
-- the caller's rights, so they read through the rules below: each set is
-- what the rule of its table lets the caller read.
CREATE OR REPLACE FUNCTION KORVA_ORA.VISIBLE_ORDERS() RETURNS JSONB
    LANGUAGE SQL STABLE PARALLEL RESTRICTED
    SET search_path = pg_catalog, pg_temp
    AS $$ SELECT COALESCE(jsonb_object_agg(p.sequencial_pedido::text, 0), '{}')
            FROM korva_ven.pedido p $$;
CREATE OR REPLACE FUNCTION KORVA_ORA.VISIBLE_ORDER_ITEMS() RETURNS JSONB
    LANGUAGE SQL STABLE PARALLEL RESTRICTED
    SET search_path = pg_catalog, pg_temp
    AS $$ SELECT COALESCE(jsonb_object_agg(i.sequencial_item_pedido::text, 0), '{}')
            FROM korva_ven.item_pedido i $$;
CREATE OR REPLACE FUNCTION KORVA_ORA.LOAD_LISTS_OF_VISIBLE_ORDERS() RETURNS JSONB
    LANGUAGE SQL STABLE PARALLEL RESTRICTED
    SET search_path = pg_catalog, pg_temp
    AS $$ SELECT COALESCE(jsonb_object_agg(l.id, 0), '{}')
            FROM (SELECT DISTINCT p.sequencial_romaneio::text AS id
                    FROM korva_ven.pedido p WHERE p.sequencial_romaneio IS NOT NULL) l $$;
CREATE OR REPLACE FUNCTION KORVA_ORA.VISIBLE_PRODUCTION_ORDERS() RETURNS JSONB
    LANGUAGE SQL STABLE PARALLEL RESTRICTED
    SET search_path = pg_catalog, pg_temp
    AS $$ SELECT COALESCE(jsonb_object_agg(t.id_tabela_pcp::text, 0), '{}')
            FROM korva_pcp.tabela_pcp t $$;

REVOKE ALL ON FUNCTION KORVA_ORA.REACH_COMPANY() FROM PUBLIC;
DO $$
DECLARE
    f TEXT;
BEGIN
    FOREACH f IN ARRAY ARRAY['reach_every_order', 'reach_by_region', 'reach_by_team',
                             'reach_companies', 'reach_regions', 'reach_teams', 'visible_orders',
                             'visible_order_items', 'load_lists_of_visible_orders',
                             'visible_production_orders']
    LOOP
        EXECUTE pg_catalog.format('REVOKE ALL ON FUNCTION korva_ora.%I() FROM PUBLIC', f);
        EXECUTE pg_catalog.format('GRANT EXECUTE ON FUNCTION korva_ora.%I() TO korva_user', f);
    END LOOP;
END $$;

-- set @>> key: the jsonb object set has the key (the server's jsonb ?), which
-- the planner estimates as it does "<>": as keeping nearly every row.
DO $$ BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_operator o
                    WHERE o.oprname = '@>>' AND o.oprnamespace = 'korva_ora'::regnamespace) THEN
        CREATE OPERATOR korva_ora.@>> (
            LEFTARG = JSONB,
            RIGHTARG = TEXT,
            FUNCTION = pg_catalog.jsonb_exists,
            RESTRICT = pg_catalog.neqsel
        );
    END IF;
END $$;

-- The rules, replaced whole. The role's mark is compared with false rather
-- than used alone, for the same reason as above.
DO $$
DECLARE
    enabled CONSTANT TEXT := '(SELECT korva_ora.role_enabled()) IS DISTINCT FROM FALSE';
    by_region CONSTANT TEXT :=
        'codigo_empresa = ANY ((SELECT korva_ora.reach_every_order())::NUMERIC[])'
        ' OR (codigo_empresa = ANY ((SELECT korva_ora.reach_by_region())::NUMERIC[])'
        '     AND sequencial_regiao_venda = ANY ((SELECT korva_ora.reach_regions())::NUMERIC[]))';
    by_team CONSTANT TEXT :=
        'codigo_empresa = ANY ((SELECT korva_ora.reach_by_team())::NUMERIC[])'
        ' AND id_equipe_venda = ANY ((SELECT korva_ora.reach_teams())::NUMERIC[])';
    rules CONSTANT TEXT[][] := ARRAY[
        ['korva_ven', 'pedido', by_region || ' OR (' || by_team || ')'],
        ['korva_ven', 'item_pedido',
         '(SELECT korva_ora.visible_orders()) OPERATOR(korva_ora.@>>) sequencial_pedido::text'],
        ['korva_ven', 'item_pedido_lote',
         '(SELECT korva_ora.visible_order_items()) OPERATOR(korva_ora.@>>)'
         ' sequencial_item_pedido::text'],
        ['korva_mat', 'nota_saida',
         '(SELECT korva_ora.visible_orders()) OPERATOR(korva_ora.@>>) sequencial_pedido::text'],
        ['korva_ven', 'romaneio',
         '(SELECT korva_ora.load_lists_of_visible_orders()) OPERATOR(korva_ora.@>>)'
         ' sequencial_romaneio::text OR ' || by_region],
        ['korva_pcp', 'tabela_pcp', 'codigo_empresa = ANY ((SELECT korva_ora.reach_companies())::NUMERIC[])'],
        ['korva_pcp', 'item_tabela_pcp',
         '(SELECT korva_ora.visible_production_orders()) OPERATOR(korva_ora.@>>)'
         ' id_tabela_pcp::text']];
    t RECORD;
    reach TEXT;
BEGIN
    FOR t IN SELECT n.nspname, c.relname
               FROM pg_catalog.pg_class c
               JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
              WHERE c.relkind IN ('r', 'p')
                AND n.nspname IN ('korva', 'korva_ven', 'korva_fin', 'korva_pcp', 'korva_pec',
                                  'korva_rh', 'korva_fis', 'korva_mat')
                AND NOT (n.nspname = 'korva' AND c.relname = 'korva_session_row')
    LOOP
        reach := enabled;
        FOR i IN 1 .. pg_catalog.array_length(rules, 1) LOOP
            IF rules[i][1] = t.nspname AND rules[i][2] = t.relname THEN
                reach := rules[i][3];
            END IF;
        END LOOP;
        EXECUTE pg_catalog.format('ALTER TABLE %I.%I ENABLE ROW LEVEL SECURITY',
                                  t.nspname, t.relname);
        EXECUTE pg_catalog.format('DROP POLICY IF EXISTS korva_user_enabled ON %I.%I',
                                  t.nspname, t.relname);
        EXECUTE pg_catalog.format('DROP POLICY IF EXISTS korva_user_reach ON %I.%I',
                                  t.nspname, t.relname);
        EXECUTE pg_catalog.format('CREATE POLICY korva_user_reach ON %I.%I USING (%s)'
                                  ' WITH CHECK (%s)', t.nspname, t.relname, reach, enabled);
    END LOOP;
END $$;
