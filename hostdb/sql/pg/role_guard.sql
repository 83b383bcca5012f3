-- Host database on the PostgreSQL server: the role KORVA_USER is enabled by
-- its password, and the business data are reached only by a server session
-- that enabled it. The server checks passwords only when a session logs in,
-- and a role's membership alone would give every member its rights, so the
-- check lives here, inside the server:
--
-- * KORVA_ORA.ROLE_VERIFIER holds the role's SCRAM-SHA-256 verifier (never
--   the password); only the owner of the database reads it.
-- * KORVA_ORA.ENABLE_ROLE(role, password), run with the owner's rights,
--   checks the caller's membership and the password against the verifier
--   (ORA-01924 and ORA-01979 as on the embedded database) and marks the
--   calling server session (process id and start time, which no client
--   chooses) as having enabled the role. The data layer calls it for
--   "SET ROLE KORVA_USER IDENTIFIED BY ...", the password bound as a
--   parameter, never in the statement's text.
-- * Every business table lets a session other than the owner's see and
--   change rows only while KORVA_ORA.ROLE_ENABLED() is true: the row rules
--   of row_rules.sql, run after this script.
--
-- Statements end with a semicolon at the end of a line, outside quotes and
-- dollar quotes. Run by the owner after grants.sql; run again, it replaces
-- what it made.

-- Kept in the schema of the server dialect's helpers (korva_ora), which
-- every session may use; its tables here are the owner's alone.
CREATE SCHEMA IF NOT EXISTS KORVA_ORA;

CREATE TABLE IF NOT EXISTS KORVA_ORA.ROLE_VERIFIER (
    ROLE_NAME NAME PRIMARY KEY,
    VERIFIER  TEXT NOT NULL
);
REVOKE ALL ON KORVA_ORA.ROLE_VERIFIER FROM PUBLIC;

CREATE TABLE IF NOT EXISTS KORVA_ORA.ENABLED_SESSION (
    PID           INTEGER     NOT NULL,
    BACKEND_START TIMESTAMPTZ NOT NULL,
    ROLE_NAME     NAME        NOT NULL,
    PRIMARY KEY (PID, ROLE_NAME)
);
REVOKE ALL ON KORVA_ORA.ENABLED_SESSION FROM PUBLIC;

-- The two HMAC-SHA-256 pads of a key of at most 64 bytes.
CREATE OR REPLACE FUNCTION KORVA_ORA.HMAC_PADS(key BYTEA, OUT inner_key BYTEA, OUT outer_key BYTEA)
    LANGUAGE PLPGSQL IMMUTABLE STRICT
    SET search_path = pg_catalog, pg_temp
    AS $$
BEGIN
    inner_key := pg_catalog.decode(pg_catalog.repeat('36', 64), 'hex');
    outer_key := pg_catalog.decode(pg_catalog.repeat('5c', 64), 'hex');
    FOR i IN 0 .. pg_catalog.length(key) - 1 LOOP
        inner_key := pg_catalog.set_byte(inner_key, i, pg_catalog.get_byte(key, i) # 54);
        outer_key := pg_catalog.set_byte(outer_key, i, pg_catalog.get_byte(key, i) # 92);
    END LOOP;
END
$$;

-- True when password matches a verifier "SCRAM-SHA-256$i:salt$StoredKey:ServerKey":
-- the salted password (PBKDF2-HMAC-SHA-256), its client key and the SHA-256
-- of that, as SCRAM computes them. Passwords are letters and digits, which
-- SASLprep leaves unchanged, of at most 64 bytes (their own HMAC key).
CREATE OR REPLACE FUNCTION KORVA_ORA.MATCHES(verifier TEXT, password TEXT)
    RETURNS BOOLEAN
    LANGUAGE PLPGSQL IMMUTABLE
    SET search_path = pg_catalog, pg_temp
    AS $$
DECLARE
    parts TEXT[] := pg_catalog.regexp_match(verifier,
        '^SCRAM-SHA-256\$([0-9]{1,7}):([A-Za-z0-9+/=]+)\$([A-Za-z0-9+/=]+):([A-Za-z0-9+/=]+)$');
    secret BYTEA;
    pads RECORD;
    u BYTEA;
    acc BIT(256);
    salted BYTEA := pg_catalog.decode(pg_catalog.repeat('00', 32), 'hex');
BEGIN
    IF parts IS NULL OR password IS NULL OR password = '' THEN
        RETURN FALSE;
    END IF;
    secret := pg_catalog.convert_to(password, 'UTF8');
    IF pg_catalog.length(secret) > 64 THEN
        RETURN FALSE;
    END IF;
    pads := korva_ora.hmac_pads(secret);
    u := pg_catalog.sha256(pads.outer_key || pg_catalog.sha256(
        pads.inner_key || pg_catalog.decode(parts[2], 'base64') || '\x00000001'::BYTEA));
    acc := ('x' || pg_catalog.encode(u, 'hex'))::BIT(256);
    FOR i IN 2 .. parts[1]::INTEGER LOOP
        u := pg_catalog.sha256(pads.outer_key || pg_catalog.sha256(pads.inner_key || u));
        acc := acc # ('x' || pg_catalog.encode(u, 'hex'))::BIT(256);
    END LOOP;
    FOR i IN 0 .. 31 LOOP
        salted := pg_catalog.set_byte(salted, i,
                                      pg_catalog.substring(acc, i * 8 + 1, 8)::INTEGER);
    END LOOP;
    pads := korva_ora.hmac_pads(salted);
    u := pg_catalog.sha256(pads.outer_key || pg_catalog.sha256(
        pads.inner_key || pg_catalog.convert_to('Client Key', 'UTF8')));
    RETURN pg_catalog.sha256(u) = pg_catalog.decode(parts[3], 'base64');
END
$$;
REVOKE ALL ON FUNCTION KORVA_ORA.HMAC_PADS(BYTEA) FROM PUBLIC;
REVOKE ALL ON FUNCTION KORVA_ORA.MATCHES(TEXT, TEXT) FROM PUBLIC;

-- Enables requested_role (an Oracle name: KORVA_USER) for the calling server
-- session when its login is a member of it and given_password is the role's.
CREATE OR REPLACE FUNCTION KORVA_ORA.ENABLE_ROLE(requested_role TEXT, given_password TEXT)
    RETURNS VOID
    LANGUAGE PLPGSQL VOLATILE SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
    AS $$
DECLARE
    role_key NAME := pg_catalog.lower(requested_role);
    stored TEXT;
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_roles r WHERE r.rolname = role_key)
       OR NOT pg_catalog.pg_has_role(session_user, role_key, 'MEMBER') THEN
        RAISE EXCEPTION 'ORA-01924: role ''%'' not granted or does not exist',
            pg_catalog.upper(requested_role) USING ERRCODE = '42501';
    END IF;
    SELECT v.verifier INTO stored FROM korva_ora.role_verifier v WHERE v.role_name = role_key;
    IF stored IS NULL OR NOT korva_ora.matches(stored, given_password) THEN
        RAISE EXCEPTION 'ORA-01979: missing or invalid password for role ''%''',
            pg_catalog.upper(requested_role) USING ERRCODE = '28P01';
    END IF;
    -- Marks of ended sessions go; a process id used again has another start.
    DELETE FROM korva_ora.enabled_session e
     WHERE NOT EXISTS (SELECT 1 FROM pg_catalog.pg_stat_activity a
                        WHERE a.pid = e.pid AND a.backend_start = e.backend_start);
    INSERT INTO korva_ora.enabled_session (pid, backend_start, role_name)
    SELECT a.pid, a.backend_start, role_key
      FROM pg_catalog.pg_stat_get_activity(pg_catalog.pg_backend_pid()) a
    ON CONFLICT (pid, role_name) DO UPDATE SET backend_start = EXCLUDED.backend_start;
END
$$;
REVOKE ALL ON FUNCTION KORVA_ORA.ENABLE_ROLE(TEXT, TEXT) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION KORVA_ORA.ENABLE_ROLE(TEXT, TEXT) TO KORVA_USER;

-- True when the calling server session enabled KORVA_USER.
CREATE OR REPLACE FUNCTION KORVA_ORA.ROLE_ENABLED()
    RETURNS BOOLEAN
    LANGUAGE SQL STABLE SECURITY DEFINER PARALLEL RESTRICTED
    SET search_path = pg_catalog, pg_temp
    AS $$ SELECT EXISTS (
              SELECT 1 FROM korva_ora.enabled_session e,
                            pg_catalog.pg_stat_get_activity(pg_catalog.pg_backend_pid()) a
               WHERE e.pid = a.pid AND e.backend_start = a.backend_start
                 AND e.role_name = 'korva_user') $$;
REVOKE ALL ON FUNCTION KORVA_ORA.ROLE_ENABLED() FROM PUBLIC;
GRANT EXECUTE ON FUNCTION KORVA_ORA.ROLE_ENABLED() TO KORVA_USER;

-- The routines that write with their owner's rights check the mark too.
CREATE OR REPLACE FUNCTION KORVA_ORA.REQUIRE_ENABLED_ROLE()
    RETURNS VOID
    LANGUAGE PLPGSQL VOLATILE
    SET search_path = pg_catalog, pg_temp
    AS $$
BEGIN
    IF NOT korva_ora.role_enabled() THEN
        RAISE EXCEPTION 'ORA-01031: insufficient privileges' USING ERRCODE = '42501';
    END IF;
END
$$;
REVOKE ALL ON FUNCTION KORVA_ORA.REQUIRE_ENABLED_ROLE() FROM PUBLIC;
