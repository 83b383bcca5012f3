-- The server dialect's helpers: functions that give the statements the data
-- layer writes for PostgreSQL the meaning Oracle gives them ('' is NULL, a
-- date carries a time and reads as DD/MM/YYYY, numbers read without trailing
-- zeros), and the table of global temporary tables each session creates for
-- itself. Installed (again) by Session::installServerDialect().

CREATE SCHEMA IF NOT EXISTS korva_ora;
GRANT USAGE ON SCHEMA korva_ora TO PUBLIC;

-- Global temporary tables: each session creates its own copy from the text.
CREATE TABLE IF NOT EXISTS korva_ora.temporary_table (
    name       text PRIMARY KEY, -- Oracle's name, upper case: KORVA.KORVA_SESSION
    definition text NOT NULL     -- CREATE TEMP TABLE korva__korva_session (...)
);
GRANT SELECT ON korva_ora.temporary_table TO PUBLIC;

-- Sessions of the data layer search korva_ora first (then pg_catalog), so
-- that the operators below give dates Oracle's arithmetic; the bodies here
-- therefore name the server's own functions with their schema.

-- A value as Oracle writes it as text.
CREATE OR REPLACE FUNCTION korva_ora.txt(v text) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT NULLIF(v, '') $$;
CREATE OR REPLACE FUNCTION korva_ora.txt(v timestamp) RETURNS text
    LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT pg_catalog.to_char(v, 'DD/MM/YYYY') $$;
CREATE OR REPLACE FUNCTION korva_ora.txt(v timestamptz) RETURNS text
    LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT pg_catalog.to_char(v::timestamp, 'DD/MM/YYYY') $$;
CREATE OR REPLACE FUNCTION korva_ora.txt(v date) RETURNS text
    LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT pg_catalog.to_char(v, 'DD/MM/YYYY') $$;
-- 1.50 reads "1.5", 0.5 reads ".5" and -0.5 "-.5", as in Oracle.
CREATE OR REPLACE FUNCTION korva_ora.txt(v numeric) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$ SELECT pg_catalog.regexp_replace(pg_catalog.trim_scale(v)::text, '^(-?)0\.', '\1.') $$;
CREATE OR REPLACE FUNCTION korva_ora.txt(v double precision) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT korva_ora.txt(v::numeric) $$;
CREATE OR REPLACE FUNCTION korva_ora.txt(v bigint) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT v::text $$;
CREATE OR REPLACE FUNCTION korva_ora.txt(v integer) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT v::text $$;

-- a || b || c: NULL reads as empty text; an empty result is NULL.
CREATE OR REPLACE FUNCTION korva_ora.concat(VARIADIC parts text[]) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT NULLIF(pg_catalog.array_to_string(parts, ''), '') $$;

-- TO_CHAR. Date and number formats read as Oracle's (the server's own
-- formats are Oracle's for the fields the module uses).
-- Oracle refuses a date format longer than its buffer (ORA-01801).
CREATE OR REPLACE FUNCTION korva_ora.date_format(f text) RETURNS text
    LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
BEGIN
    IF pg_catalog.length(f) > 64 THEN
        RAISE EXCEPTION 'ORA-01801: date format is too long for internal buffer';
    END IF;
    -- Digits belong to elements (HH24, HH12, FF1 ...) or to quoted text only:
    -- a number format ('9999') is no date format.
    IF pg_catalog.regexp_replace(f, '"[^"]*"|[Hh][Hh](12|24)|[Ff][Ff][1-9]', '', 'g') ~ '[0-9]' THEN
        RAISE EXCEPTION 'ORA-01821: date format not recognized';
    END IF;
    RETURN f;
END $$;
CREATE OR REPLACE FUNCTION korva_ora.to_char(v timestamp, f text) RETURNS text
    LANGUAGE sql STABLE PARALLEL SAFE
    AS $$ SELECT NULLIF(pg_catalog.to_char(v, korva_ora.date_format(f)), '') $$;
CREATE OR REPLACE FUNCTION korva_ora.to_char(v timestamptz, f text) RETURNS text
    LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT NULLIF(pg_catalog.to_char(v::timestamp, f), '') $$;
-- Oracle refuses a malformed number format (ORA-01481): one decimal marker at
-- most, group separators only between digits before it, S only at either
-- end, $ once. The $ stands right before the digits, after the sign.
CREATE OR REPLACE FUNCTION korva_ora.number_format(f text) RETURNS text
    LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    m text := pg_catalog.upper(f);
    c text;
    digit boolean := false;
    point boolean := false;
BEGIN
    IF m LIKE 'FM%' THEN
        m := pg_catalog.substr(m, 3);
    END IF;
    IF m LIKE '%MI' OR m LIKE '%PR' THEN
        m := pg_catalog.substr(m, 1, pg_catalog.length(m) - 2);
    END IF;
    IF m LIKE 'S%' THEN
        m := pg_catalog.substr(m, 2);
    ELSIF m LIKE '%S' THEN
        m := pg_catalog.substr(m, 1, pg_catalog.length(m) - 1);
    END IF;
    IF pg_catalog.length(m) - pg_catalog.length(pg_catalog.replace(m, '$', '')) > 1 THEN
        RAISE EXCEPTION 'ORA-01481: invalid number format model';
    END IF;
    m := pg_catalog.replace(m, '$', '');
    FOREACH c IN ARRAY pg_catalog.regexp_split_to_array(m, '') LOOP
        IF c IN ('9', '0') THEN
            digit := true;
        ELSIF c IN ('.', 'D') THEN
            IF point THEN
                RAISE EXCEPTION 'ORA-01481: invalid number format model';
            END IF;
            point := true;
        ELSIF c IN (',', 'G') THEN
            IF NOT digit OR point THEN
                RAISE EXCEPTION 'ORA-01481: invalid number format model';
            END IF;
        ELSE
            RAISE EXCEPTION 'ORA-01481: invalid number format model';
        END IF;
    END LOOP;
    RETURN f;
END $$;
CREATE OR REPLACE FUNCTION korva_ora.to_char(v numeric, f text) RETURNS text
    LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT NULLIF(CASE WHEN pg_catalog.strpos(f, '$') = 0
                       THEN pg_catalog.to_char(v, korva_ora.number_format(f))
                       ELSE pg_catalog.regexp_replace(
                                pg_catalog.to_char(v, pg_catalog.replace(korva_ora.number_format(f), '$', '')),
                                '^(\s*)(-?)', '\1\2$') END, '') $$;
CREATE OR REPLACE FUNCTION korva_ora.to_char(v double precision, f text) RETURNS text
    LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT korva_ora.to_char(v::numeric, f) $$;
-- A text (a bound value) with a format: a number when it reads as one, else a date.
CREATE OR REPLACE FUNCTION korva_ora.to_char(v text, f text) RETURNS text
    LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN v IS NULL OR v = '' THEN NULL
                WHEN v ~ '^\s*[-+]?[0-9]*\.?[0-9]+\s*$' THEN korva_ora.to_char(v::numeric, f)
                ELSE NULLIF(pg_catalog.to_char(v::timestamp, f), '') END $$;
CREATE OR REPLACE FUNCTION korva_ora.to_char(v timestamp) RETURNS text
    LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT korva_ora.txt(v) $$;
CREATE OR REPLACE FUNCTION korva_ora.to_char(v numeric) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT korva_ora.txt(v) $$;
CREATE OR REPLACE FUNCTION korva_ora.to_char(v double precision) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT korva_ora.txt(v) $$;
CREATE OR REPLACE FUNCTION korva_ora.to_char(v text) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT NULLIF(v, '') $$;

-- TO_DATE: without a format the session's, DD/MM/YYYY with an optional time;
-- a value that is a date already stays as it is.
CREATE OR REPLACE FUNCTION korva_ora.to_date(v text) RETURNS timestamp
    LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN v IS NULL OR v = '' THEN NULL
                WHEN v ~ '^\s*\d{4}-\d{1,2}-\d{1,2}' THEN v::timestamp(0)
                WHEN v ~ ':' THEN pg_catalog.to_timestamp(v, 'DD/MM/YYYY HH24:MI:SS')::timestamp(0)
                ELSE pg_catalog.to_timestamp(v, 'DD/MM/YYYY')::timestamp(0) END $$;
CREATE OR REPLACE FUNCTION korva_ora.to_date(v timestamp) RETURNS timestamp
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT v $$;
CREATE OR REPLACE FUNCTION korva_ora.to_date(v text, f text) RETURNS timestamp
    LANGUAGE plpgsql STABLE PARALLEL SAFE AS $$
BEGIN
    IF v IS NULL OR v = '' OR f IS NULL THEN
        RETURN NULL;
    END IF;
    PERFORM korva_ora.date_format(f);
    IF v ~ '^\s*[-+]' THEN
        RAISE EXCEPTION 'ORA-01858: a non-numeric character was found where a numeric was expected';
    END IF;
    RETURN pg_catalog.to_timestamp(v, f)::timestamp(0);
END $$;
-- TO_DATE's third argument names the language of month names; only that
-- setting is allowed (ORA-12702 otherwise), and the names are read as the
-- server's.
CREATE OR REPLACE FUNCTION korva_ora.to_date(v text, f text, nls text) RETURNS timestamp
    LANGUAGE plpgsql STABLE PARALLEL SAFE AS $$
BEGIN
    IF nls IS NOT NULL AND nls !~* '^\s*NLS_DATE_LANGUAGE\s*=\s*(''?)[A-Za-z_ ]+\1\s*$' THEN
        RAISE EXCEPTION 'ORA-12702: invalid NLS parameter string used in SQL function';
    END IF;
    RETURN korva_ora.to_date(v, f);
END $$;
CREATE OR REPLACE FUNCTION korva_ora.to_date(v timestamp, f text) RETURNS timestamp
    LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT korva_ora.to_date(pg_catalog.to_char(v, 'DD/MM/YYYY HH24:MI:SS'), f) $$;
CREATE OR REPLACE FUNCTION korva_ora.to_date(v numeric, f text) RETURNS timestamp
    LANGUAGE plpgsql STABLE PARALLEL SAFE AS $$
BEGIN
    IF v < 0 THEN
        RAISE EXCEPTION 'ORA-01858: a non-numeric character was found where a numeric was expected';
    END IF;
    RETURN korva_ora.to_date(korva_ora.txt(v), f);
END $$;

CREATE OR REPLACE FUNCTION korva_ora.to_number(v text) RETURNS numeric
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT NULLIF(v, '')::numeric $$;
CREATE OR REPLACE FUNCTION korva_ora.to_number(v numeric) RETURNS numeric
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT v $$;
CREATE OR REPLACE FUNCTION korva_ora.to_number(v text, f text) RETURNS numeric
    LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT pg_catalog.to_number(NULLIF(v, ''), f) $$;

-- TRUNC and ROUND of dates (to the day, or to a format's unit) and numbers.
CREATE OR REPLACE FUNCTION korva_ora.date_unit(f text) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE pg_catalog.upper(f)
        WHEN 'YYYY' THEN 'year' WHEN 'YEAR' THEN 'year' WHEN 'YY' THEN 'year' WHEN 'Y' THEN 'year'
        WHEN 'SYYYY' THEN 'year' WHEN 'YYY' THEN 'year' WHEN 'SYEAR' THEN 'year'
        WHEN 'Q' THEN 'quarter'
        WHEN 'MM' THEN 'month' WHEN 'MON' THEN 'month' WHEN 'MONTH' THEN 'month' WHEN 'RM' THEN 'month'
        WHEN 'HH' THEN 'hour' WHEN 'HH12' THEN 'hour' WHEN 'HH24' THEN 'hour'
        WHEN 'MI' THEN 'minute'
        WHEN 'DD' THEN 'day' WHEN 'DDD' THEN 'day' WHEN 'J' THEN 'day'
        END $$;
CREATE OR REPLACE FUNCTION korva_ora.trunc(v timestamp) RETURNS timestamp
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT pg_catalog.date_trunc('day', v) $$;
CREATE OR REPLACE FUNCTION korva_ora.trunc(v timestamp, f text) RETURNS timestamp
    LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
BEGIN
    IF v IS NULL OR f IS NULL THEN
        RETURN NULL;
    END IF;
    IF korva_ora.date_unit(f) IS NULL THEN
        RAISE EXCEPTION 'ORA-01898: too many precision specifiers';
    END IF;
    RETURN pg_catalog.date_trunc(korva_ora.date_unit(f), v);
END $$;
CREATE OR REPLACE FUNCTION korva_ora.trunc(v numeric) RETURNS numeric
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT pg_catalog.trunc(v) $$;
CREATE OR REPLACE FUNCTION korva_ora.trunc(v numeric, n numeric) RETURNS numeric
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT pg_catalog.trunc(v, pg_catalog.trunc(n)::int) $$;
CREATE OR REPLACE FUNCTION korva_ora.trunc(v double precision) RETURNS numeric
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT pg_catalog.trunc(v::numeric) $$;
CREATE OR REPLACE FUNCTION korva_ora.round(v numeric) RETURNS numeric
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT pg_catalog.round(v) $$;
CREATE OR REPLACE FUNCTION korva_ora.round(v numeric, n numeric) RETURNS numeric
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT pg_catalog.round(v, pg_catalog.trunc(n)::int) $$;
CREATE OR REPLACE FUNCTION korva_ora.round(v double precision) RETURNS numeric
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT pg_catalog.round(v::numeric) $$;
CREATE OR REPLACE FUNCTION korva_ora.round(v timestamp) RETURNS timestamp
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT pg_catalog.date_trunc('day', v + interval '12 hours') $$;

-- ADD_MONTHS keeps the last day of a month the last day; LAST_DAY keeps the time.
CREATE OR REPLACE FUNCTION korva_ora.last_day(v timestamp) RETURNS timestamp
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$ SELECT pg_catalog.date_trunc('month', v) + interval '1 month - 1 day' + (v - pg_catalog.date_trunc('day', v)) $$;
CREATE OR REPLACE FUNCTION korva_ora.add_months(v timestamp, n numeric) RETURNS timestamp
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN pg_catalog.date_trunc('day', v) = pg_catalog.date_trunc('day', korva_ora.last_day(v))
                THEN korva_ora.last_day(v + pg_catalog.make_interval(months => pg_catalog.trunc(n)::int))
                ELSE v + pg_catalog.make_interval(months => pg_catalog.trunc(n)::int) END $$;

-- Text functions: positions count characters; an empty result is NULL.
CREATE OR REPLACE FUNCTION korva_ora.substr(s text, p numeric) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN pg_catalog.trunc(p) < 0 AND -pg_catalog.trunc(p) > pg_catalog.length(s) THEN NULL
                ELSE NULLIF(pg_catalog.substr(s, CASE WHEN pg_catalog.trunc(p) = 0 THEN 1
                                           WHEN pg_catalog.trunc(p) < 0 THEN pg_catalog.length(s) + pg_catalog.trunc(p)::int + 1
                                           ELSE pg_catalog.trunc(p)::int END), '') END $$;
CREATE OR REPLACE FUNCTION korva_ora.substr(s text, p numeric, n numeric) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN n IS NULL OR pg_catalog.trunc(n) < 1 THEN NULL
                WHEN pg_catalog.trunc(p) < 0 AND -pg_catalog.trunc(p) > pg_catalog.length(s) THEN NULL
                ELSE NULLIF(pg_catalog.substr(s, CASE WHEN pg_catalog.trunc(p) = 0 THEN 1
                                           WHEN pg_catalog.trunc(p) < 0 THEN pg_catalog.length(s) + pg_catalog.trunc(p)::int + 1
                                           ELSE pg_catalog.trunc(p)::int END, pg_catalog.trunc(n)::int), '') END $$;
CREATE OR REPLACE FUNCTION korva_ora.instr(s text, sub text, p numeric DEFAULT 1,
                                           occurrence numeric DEFAULT 1) RETURNS numeric
    LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    pos int := pg_catalog.trunc(p);
    wanted int := pg_catalog.trunc(occurrence);
    found int := 0;
    i int;
BEGIN
    IF s IS NULL OR sub IS NULL OR p IS NULL OR occurrence IS NULL THEN
        RETURN NULL;
    END IF;
    IF wanted < 1 THEN
        RAISE EXCEPTION 'ORA-01428: argument ''%'' is out of range', occurrence;
    END IF;
    IF pos = 0 THEN
        RETURN 0;
    END IF;
    IF pos > 0 THEN
        i := pos;
        WHILE i + pg_catalog.length(sub) - 1 <= pg_catalog.length(s) LOOP
            IF pg_catalog.substr(s, i, pg_catalog.length(sub)) = sub THEN
                found := found + 1;
                IF found = wanted THEN
                    RETURN i;
                END IF;
            END IF;
            i := i + 1;
        END LOOP;
    ELSE
        i := pg_catalog.length(s) + pos + 1;
        WHILE i >= 1 LOOP
            IF pg_catalog.substr(s, i, pg_catalog.length(sub)) = sub AND i + pg_catalog.length(sub) - 1 <= pg_catalog.length(s) THEN
                found := found + 1;
                IF found = wanted THEN
                    RETURN i;
                END IF;
            END IF;
            i := i - 1;
        END LOOP;
    END IF;
    RETURN 0;
END $$;
CREATE OR REPLACE FUNCTION korva_ora.length(s text) RETURNS numeric
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT pg_catalog.length(NULLIF(s, ''))::numeric $$;
CREATE OR REPLACE FUNCTION korva_ora.upper(s text) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT NULLIF(pg_catalog.upper(s), '') $$;
CREATE OR REPLACE FUNCTION korva_ora.lower(s text) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT NULLIF(pg_catalog.lower(s), '') $$;
CREATE OR REPLACE FUNCTION korva_ora.initcap(s text) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT NULLIF(pg_catalog.initcap(s), '') $$;
CREATE OR REPLACE FUNCTION korva_ora.ltrim(s text, t text DEFAULT ' ') RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT NULLIF(pg_catalog.ltrim(s, t), '') $$;
CREATE OR REPLACE FUNCTION korva_ora.rtrim(s text, t text DEFAULT ' ') RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT NULLIF(pg_catalog.rtrim(s, t), '') $$;
CREATE OR REPLACE FUNCTION korva_ora.trim(s text) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT NULLIF(pg_catalog.btrim(s, ' '), '') $$;
CREATE OR REPLACE FUNCTION korva_ora.lpad(s text, n numeric, t text DEFAULT ' ') RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT NULLIF(pg_catalog.lpad(s, pg_catalog.trunc(n)::int, t), '') $$;
CREATE OR REPLACE FUNCTION korva_ora.rpad(s text, n numeric, t text DEFAULT ' ') RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT NULLIF(pg_catalog.rpad(s, pg_catalog.trunc(n)::int, t), '') $$;
CREATE OR REPLACE FUNCTION korva_ora.replace(s text, f text, t text DEFAULT NULL) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$ SELECT NULLIF(pg_catalog.replace(s, coalesce(f, ''), coalesce(t, '')), '') $$;

-- MOD by zero is the dividend.
CREATE OR REPLACE FUNCTION korva_ora.mod(a numeric, b numeric) RETURNS numeric
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT CASE WHEN b = 0 THEN a ELSE pg_catalog.mod(a, b) END $$;

-- Date arithmetic as Oracle's: a date plus or minus a number of days (the
-- fraction is the time of day) is a date; a date minus a date is the number
-- of days between them.
CREATE OR REPLACE FUNCTION korva_ora.date_plus(d timestamp, n numeric) RETURNS timestamp
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$ SELECT d + pg_catalog.make_interval(secs => pg_catalog.round(n * 86400)::double precision) $$;
CREATE OR REPLACE FUNCTION korva_ora.date_plus(n numeric, d timestamp) RETURNS timestamp
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT korva_ora.date_plus(d, n) $$;
CREATE OR REPLACE FUNCTION korva_ora.date_minus(d timestamp, n numeric) RETURNS timestamp
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT korva_ora.date_plus(d, -n) $$;
CREATE OR REPLACE FUNCTION korva_ora.date_minus(a timestamp, b timestamp) RETURNS numeric
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$ SELECT (EXTRACT(EPOCH FROM a OPERATOR(pg_catalog.-) b) / 86400)::numeric $$;
DO $$
BEGIN
    CREATE OPERATOR korva_ora.+ (FUNCTION = korva_ora.date_plus, LEFTARG = timestamp, RIGHTARG = numeric);
    CREATE OPERATOR korva_ora.+ (FUNCTION = korva_ora.date_plus, LEFTARG = numeric, RIGHTARG = timestamp);
    CREATE OPERATOR korva_ora.- (FUNCTION = korva_ora.date_minus, LEFTARG = timestamp, RIGHTARG = numeric);
    CREATE OPERATOR korva_ora.- (FUNCTION = korva_ora.date_minus, LEFTARG = timestamp, RIGHTARG = timestamp);
EXCEPTION WHEN duplicate_function THEN
    NULL; -- installed before
END $$;

-- Named values of the session (text), for routines that keep a session's
-- state between calls, as Oracle's package variables: SESSION_VALUE('EMPRESA')
-- and SET_SESSION_VALUE. They are the server's settings "korva.<name>", each
-- listed in the setting "korva_ora.session_names" when first set. The server
-- would take a setting back to its value from before when the transaction or
-- savepoint that set it is rolled back; the data layer reads the listed
-- settings before every rollback it runs and sets them again after it.
CREATE OR REPLACE FUNCTION korva_ora.session_value(name text) RETURNS text
    LANGUAGE sql STABLE PARALLEL SAFE
    AS $$ SELECT NULLIF(pg_catalog.current_setting('korva.' || pg_catalog.lower(name), true), '') $$;
CREATE OR REPLACE FUNCTION korva_ora.set_session_value(name text, value text) RETURNS text
    LANGUAGE sql VOLATILE
    AS $$
    SELECT pg_catalog.set_config('korva_ora.session_names', pg_catalog.array_to_string(ARRAY(
               SELECT DISTINCT n FROM pg_catalog.unnest(pg_catalog.string_to_array(
                   pg_catalog.current_setting('korva_ora.session_names', true), ',')
                   || ('korva.' || pg_catalog.lower(name))) AS n ORDER BY n), ','), false);
    SELECT NULLIF(pg_catalog.set_config('korva.' || pg_catalog.lower(name), coalesce(value, ''), false), '');
    $$;
