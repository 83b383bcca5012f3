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

-- Failed guesses of the role's password are counted per login, in a
-- sequence of the owner's for each (korva_ora.failed_enable_<role oid>):
-- a sequence moves outside transactions, so a failure is counted even when
-- the caller rolls back the failing call (a DO block that catches the
-- error). GUARD_LOGIN makes a login's counter; UNLOCK_LOGIN starts it again.
CREATE OR REPLACE FUNCTION KORVA_ORA.FAILURE_COUNTER(login NAME)
    RETURNS TEXT
    LANGUAGE SQL STABLE
    SET search_path = pg_catalog, pg_temp
    AS $$ SELECT 'korva_ora.failed_enable_' || r.oid::text
            FROM pg_catalog.pg_roles r WHERE r.rolname = login $$;

CREATE OR REPLACE FUNCTION KORVA_ORA.GUARD_LOGIN(login NAME)
    RETURNS VOID
    LANGUAGE PLPGSQL VOLATILE
    SET search_path = pg_catalog, pg_temp
    AS $$
BEGIN
    EXECUTE 'CREATE SEQUENCE IF NOT EXISTS ' || korva_ora.failure_counter(login)
         || ' MINVALUE 0 START 1';
    EXECUTE 'REVOKE ALL ON SEQUENCE ' || korva_ora.failure_counter(login) || ' FROM PUBLIC';
END
$$;

CREATE OR REPLACE FUNCTION KORVA_ORA.UNLOCK_LOGIN(login NAME)
    RETURNS VOID
    LANGUAGE PLPGSQL VOLATILE
    SET search_path = pg_catalog, pg_temp
    AS $$
BEGIN
    PERFORM pg_catalog.setval(korva_ora.failure_counter(login)::REGCLASS, 1, false);
END
$$;

-- A server nonce per server session, for the proof of ENABLE_ROLE_PROOF.
CREATE TABLE IF NOT EXISTS KORVA_ORA.ROLE_NONCE (
    PID           INTEGER     PRIMARY KEY,
    BACKEND_START TIMESTAMPTZ NOT NULL,
    ROLE_NAME     NAME        NOT NULL,
    NONCE         TEXT        NOT NULL
);
REVOKE ALL ON KORVA_ORA.ROLE_NONCE FROM PUBLIC;

-- a XOR b, two values of 32 bytes.
CREATE OR REPLACE FUNCTION KORVA_ORA.XOR32(a BYTEA, b BYTEA)
    RETURNS BYTEA
    LANGUAGE PLPGSQL IMMUTABLE STRICT
    SET search_path = pg_catalog, pg_temp
    AS $$
DECLARE
    result BYTEA := a;
BEGIN
    FOR i IN 0 .. 31 LOOP
        result := pg_catalog.set_byte(result, i,
                                      pg_catalog.get_byte(a, i) # pg_catalog.get_byte(b, i));
    END LOOP;
    RETURN result;
END
$$;

-- True when proof (base64) is the client proof of SCRAM for the message
-- "<role>,<nonce>": ClientKey XOR HMAC(StoredKey, message), whose SHA-256
-- is the verifier's StoredKey. The proof reveals neither the password nor
-- the client key, and fits no other nonce.
CREATE OR REPLACE FUNCTION KORVA_ORA.PROOF_MATCHES(verifier TEXT, message TEXT, proof TEXT)
    RETURNS BOOLEAN
    LANGUAGE PLPGSQL IMMUTABLE
    SET search_path = pg_catalog, pg_temp
    AS $$
DECLARE
    stored_key BYTEA := pg_catalog.decode(pg_catalog.split_part(
        pg_catalog.split_part(verifier, '$', 3), ':', 1), 'base64');
    given BYTEA;
    pads RECORD;
BEGIN
    IF proof IS NULL OR proof !~ '^[A-Za-z0-9+/]{43}=$' OR pg_catalog.length(stored_key) <> 32 THEN
        RETURN FALSE;
    END IF;
    given := pg_catalog.decode(proof, 'base64');
    pads := korva_ora.hmac_pads(stored_key);
    RETURN pg_catalog.sha256(korva_ora.xor32(given, pg_catalog.sha256(pads.outer_key
               || pg_catalog.sha256(pads.inner_key || pg_catalog.convert_to(message, 'UTF8')))))
           = stored_key;
END
$$;
REVOKE ALL ON FUNCTION KORVA_ORA.XOR32(BYTEA, BYTEA) FROM PUBLIC;
REVOKE ALL ON FUNCTION KORVA_ORA.PROOF_MATCHES(TEXT, TEXT, TEXT) FROM PUBLIC;
REVOKE ALL ON FUNCTION KORVA_ORA.FAILURE_COUNTER(NAME) FROM PUBLIC;
REVOKE ALL ON FUNCTION KORVA_ORA.GUARD_LOGIN(NAME) FROM PUBLIC;
REVOKE ALL ON FUNCTION KORVA_ORA.UNLOCK_LOGIN(NAME) FROM PUBLIC;

-- The role's key (its server name) when the caller's login is a member of
-- requested_role, else ORA-01924.
CREATE OR REPLACE FUNCTION KORVA_ORA.MEMBER_ROLE(requested_role TEXT)
    RETURNS NAME
    LANGUAGE PLPGSQL STABLE
    SET search_path = pg_catalog, pg_temp
    AS $$
DECLARE
    role_key NAME := pg_catalog.lower(requested_role);
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_roles r WHERE r.rolname = role_key)
       OR NOT pg_catalog.pg_has_role(session_user, role_key, 'MEMBER') THEN
        RAISE EXCEPTION 'ORA-01924: role ''%'' not granted or does not exist',
            pg_catalog.upper(requested_role) USING ERRCODE = '42501';
    END IF;
    RETURN role_key;
END
$$;
REVOKE ALL ON FUNCTION KORVA_ORA.MEMBER_ROLE(TEXT) FROM PUBLIC;

-- Enables requested_role for the calling server session when given (the
-- password, or with kind 'proof' a proof for the session's nonce) is the
-- role's. One login's attempts run one at a time; after 2 failures in a
-- row each attempt waits first (0.5 s, then 1 s, then 2 s), and after 5 the
-- login is refused (ORA-28000) until the owner runs UNLOCK_LOGIN. Each
-- failure is written to the server's log with the login's name; a success
-- starts the count again.
CREATE OR REPLACE FUNCTION KORVA_ORA.ENABLE_CHECKED(requested_role TEXT, kind TEXT, given TEXT)
    RETURNS VOID
    LANGUAGE PLPGSQL VOLATILE
    SET search_path = pg_catalog, pg_temp
    AS $$
DECLARE
    role_key NAME := korva_ora.member_role(requested_role);
    login NAME := session_user;
    counter TEXT := korva_ora.failure_counter(session_user);
    failures BIGINT;
    stored TEXT;
    me RECORD;
    matched BOOLEAN;
BEGIN
    IF counter IS NULL OR pg_catalog.to_regclass(counter) IS NULL THEN
        RAISE EXCEPTION 'ORA-28000: the account is locked (no count of failed passwords is kept'
                        ' for login %: the owner runs korva_ora.guard_login)', login
            USING ERRCODE = '28000';
    END IF;
    PERFORM pg_catalog.pg_advisory_xact_lock(1263820370,
        (SELECT r.oid::INTEGER FROM pg_catalog.pg_roles r WHERE r.rolname = login));
    EXECUTE 'SELECT CASE WHEN is_called THEN last_value ELSE 0 END FROM ' || counter
       INTO failures;
    IF failures >= 5 THEN
        RAISE LOG 'korva: role % refused to login % (locked after % failed passwords)',
            pg_catalog.upper(role_key), login, failures;
        RAISE EXCEPTION 'ORA-28000: the account is locked' USING ERRCODE = '28000';
    END IF;
    IF failures >= 2 THEN
        PERFORM pg_catalog.pg_sleep(0.5 * 2 ^ (failures - 2));
    END IF;
    SELECT * INTO me FROM pg_catalog.pg_stat_get_activity(pg_catalog.pg_backend_pid()) a;
    SELECT v.verifier INTO stored FROM korva_ora.role_verifier v WHERE v.role_name = role_key;
    IF kind = 'proof' THEN
        matched := korva_ora.proof_matches(stored, role_key || ',' || (
                       SELECT n.nonce FROM korva_ora.role_nonce n
                        WHERE n.pid = me.pid AND n.backend_start = me.backend_start
                          AND n.role_name = role_key), given);
    ELSE
        matched := korva_ora.matches(stored, given);
    END IF;
    DELETE FROM korva_ora.role_nonce n WHERE n.pid = me.pid;
    IF stored IS NULL OR NOT coalesce(matched, FALSE) THEN
        failures := pg_catalog.nextval(counter::REGCLASS);
        RAISE LOG 'korva: wrong password for role % given by login % (failure % in a row)',
            pg_catalog.upper(role_key), login, failures;
        RAISE EXCEPTION 'ORA-01979: missing or invalid password for role ''%''',
            pg_catalog.upper(requested_role) USING ERRCODE = '28P01';
    END IF;
    PERFORM pg_catalog.setval(counter::REGCLASS, 1, false);
    -- Marks of ended sessions go (a process id used again has another
    -- start); marks another session is removing are left to it.
    DELETE FROM korva_ora.enabled_session e
     WHERE e.ctid = ANY (ARRAY(
               SELECT x.ctid FROM korva_ora.enabled_session x
                WHERE NOT EXISTS (SELECT 1 FROM pg_catalog.pg_stat_activity a
                                   WHERE a.pid = x.pid AND a.backend_start = x.backend_start)
                  FOR UPDATE SKIP LOCKED));
    INSERT INTO korva_ora.enabled_session (pid, backend_start, role_name)
    VALUES (me.pid, me.backend_start, role_key)
    ON CONFLICT (pid, role_name) DO UPDATE SET backend_start = EXCLUDED.backend_start;
END
$$;
REVOKE ALL ON FUNCTION KORVA_ORA.ENABLE_CHECKED(TEXT, TEXT, TEXT) FROM PUBLIC;

-- Enables requested_role (an Oracle name: KORVA_USER) with the password
-- itself, for a session typed by hand: its text or parameters show the
-- password to the server's statement log, so the programs never use it.
CREATE OR REPLACE FUNCTION KORVA_ORA.ENABLE_ROLE(requested_role TEXT, given_password TEXT)
    RETURNS VOID
    LANGUAGE SQL VOLATILE SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
    AS $$ SELECT korva_ora.enable_checked(requested_role, 'password', given_password) $$;
REVOKE ALL ON FUNCTION KORVA_ORA.ENABLE_ROLE(TEXT, TEXT) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION KORVA_ORA.ENABLE_ROLE(TEXT, TEXT) TO KORVA_USER;

-- The first step of enabling without the password on the wire or in any
-- log: the verifier's salt and iterations and a new nonce for this server
-- session. The client answers with ENABLE_ROLE_PROOF.
CREATE OR REPLACE FUNCTION KORVA_ORA.ROLE_CHALLENGE(requested_role TEXT,
    OUT role_key NAME, OUT salt TEXT, OUT iterations INTEGER, OUT nonce TEXT)
    LANGUAGE PLPGSQL VOLATILE SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
    AS $$
DECLARE
    parts TEXT[];
BEGIN
    role_key := korva_ora.member_role(requested_role);
    SELECT pg_catalog.regexp_match(v.verifier, '^SCRAM-SHA-256\$([0-9]{1,7}):([A-Za-z0-9+/=]+)\$')
      INTO parts FROM korva_ora.role_verifier v WHERE v.role_name = role_key;
    IF parts IS NULL THEN
        RAISE EXCEPTION 'ORA-01979: missing or invalid password for role ''%''',
            pg_catalog.upper(requested_role) USING ERRCODE = '28P01';
    END IF;
    iterations := parts[1]::INTEGER;
    salt := parts[2];
    nonce := pg_catalog.replace(pg_catalog.gen_random_uuid()::TEXT
                                || pg_catalog.gen_random_uuid()::TEXT, '-', '');
    INSERT INTO korva_ora.role_nonce (pid, backend_start, role_name, nonce)
    SELECT a.pid, a.backend_start, role_key, nonce
      FROM pg_catalog.pg_stat_get_activity(pg_catalog.pg_backend_pid()) a
    ON CONFLICT (pid) DO UPDATE SET backend_start = EXCLUDED.backend_start,
                                    role_name = EXCLUDED.role_name, nonce = EXCLUDED.nonce;
END
$$;
REVOKE ALL ON FUNCTION KORVA_ORA.ROLE_CHALLENGE(TEXT) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION KORVA_ORA.ROLE_CHALLENGE(TEXT) TO KORVA_USER;

-- Enables requested_role with the proof for the nonce ROLE_CHALLENGE gave
-- this server session (used once).
CREATE OR REPLACE FUNCTION KORVA_ORA.ENABLE_ROLE_PROOF(requested_role TEXT, proof TEXT)
    RETURNS VOID
    LANGUAGE SQL VOLATILE SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
    AS $$ SELECT korva_ora.enable_checked(requested_role, 'proof', proof) $$;
REVOKE ALL ON FUNCTION KORVA_ORA.ENABLE_ROLE_PROOF(TEXT, TEXT) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION KORVA_ORA.ENABLE_ROLE_PROOF(TEXT, TEXT) TO KORVA_USER;

-- Every member of KORVA_USER has its counter of failed passwords.
SELECT korva_ora.guard_login(m.rolname)
  FROM pg_catalog.pg_roles m
 WHERE m.rolcanlogin AND pg_catalog.pg_has_role(m.oid, 'korva_user', 'MEMBER')
   AND NOT m.rolsuper;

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
