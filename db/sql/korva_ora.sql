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

-- A value as Oracle writes it as text.
CREATE OR REPLACE FUNCTION korva_ora.txt(v text) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT NULLIF(v, '') $$;
CREATE OR REPLACE FUNCTION korva_ora.txt(v timestamp) RETURNS text
    LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT to_char(v, 'DD/MM/YYYY') $$;
CREATE OR REPLACE FUNCTION korva_ora.txt(v timestamptz) RETURNS text
    LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT to_char(v::timestamp, 'DD/MM/YYYY') $$;
CREATE OR REPLACE FUNCTION korva_ora.txt(v date) RETURNS text
    LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT to_char(v, 'DD/MM/YYYY') $$;
-- 1.50 reads "1.5", 0.5 reads ".5" and -0.5 "-.5", as in Oracle.
CREATE OR REPLACE FUNCTION korva_ora.txt(v numeric) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$ SELECT regexp_replace(trim_scale(v)::text, '^(-?)0\.', '\1.') $$;
CREATE OR REPLACE FUNCTION korva_ora.txt(v double precision) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT korva_ora.txt(v::numeric) $$;
CREATE OR REPLACE FUNCTION korva_ora.txt(v bigint) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT v::text $$;
CREATE OR REPLACE FUNCTION korva_ora.txt(v integer) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT v::text $$;

-- a || b || c: NULL reads as empty text; an empty result is NULL.
CREATE OR REPLACE FUNCTION korva_ora.concat(VARIADIC parts text[]) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT NULLIF(array_to_string(parts, ''), '') $$;

-- TO_CHAR. Date and number formats read as Oracle's (the server's own
-- formats are Oracle's for the fields the module uses).
CREATE OR REPLACE FUNCTION korva_ora.to_char(v timestamp, f text) RETURNS text
    LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT NULLIF(to_char(v, f), '') $$;
CREATE OR REPLACE FUNCTION korva_ora.to_char(v timestamptz, f text) RETURNS text
    LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT NULLIF(to_char(v::timestamp, f), '') $$;
CREATE OR REPLACE FUNCTION korva_ora.to_char(v numeric, f text) RETURNS text
    LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT NULLIF(to_char(v, f), '') $$;
CREATE OR REPLACE FUNCTION korva_ora.to_char(v double precision, f text) RETURNS text
    LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT NULLIF(to_char(v::numeric, f), '') $$;
-- A text (a bound value) with a format: a number when it reads as one, else a date.
CREATE OR REPLACE FUNCTION korva_ora.to_char(v text, f text) RETURNS text
    LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN v IS NULL OR v = '' THEN NULL
                WHEN v ~ '^\s*[-+]?[0-9]*\.?[0-9]+\s*$' THEN NULLIF(to_char(v::numeric, f), '')
                ELSE NULLIF(to_char(v::timestamp, f), '') END $$;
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
                WHEN v ~ ':' THEN to_timestamp(v, 'DD/MM/YYYY HH24:MI:SS')::timestamp(0)
                ELSE to_timestamp(v, 'DD/MM/YYYY')::timestamp(0) END $$;
CREATE OR REPLACE FUNCTION korva_ora.to_date(v timestamp) RETURNS timestamp
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT v $$;
CREATE OR REPLACE FUNCTION korva_ora.to_date(v text, f text) RETURNS timestamp
    LANGUAGE sql STABLE PARALLEL SAFE
    AS $$ SELECT CASE WHEN v IS NULL OR v = '' THEN NULL ELSE to_timestamp(v, f)::timestamp(0) END $$;
CREATE OR REPLACE FUNCTION korva_ora.to_date(v timestamp, f text) RETURNS timestamp
    LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT korva_ora.to_date(to_char(v, 'DD/MM/YYYY HH24:MI:SS'), f) $$;
CREATE OR REPLACE FUNCTION korva_ora.to_date(v numeric, f text) RETURNS timestamp
    LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT korva_ora.to_date(korva_ora.txt(v), f) $$;

CREATE OR REPLACE FUNCTION korva_ora.to_number(v text) RETURNS numeric
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT NULLIF(v, '')::numeric $$;
CREATE OR REPLACE FUNCTION korva_ora.to_number(v numeric) RETURNS numeric
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT v $$;
CREATE OR REPLACE FUNCTION korva_ora.to_number(v text, f text) RETURNS numeric
    LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT to_number(NULLIF(v, ''), f) $$;

-- TRUNC and ROUND of dates (to the day, or to a format's unit) and numbers.
CREATE OR REPLACE FUNCTION korva_ora.date_unit(f text) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE upper(f)
        WHEN 'YYYY' THEN 'year' WHEN 'YEAR' THEN 'year' WHEN 'YY' THEN 'year' WHEN 'Y' THEN 'year'
        WHEN 'SYYYY' THEN 'year' WHEN 'YYY' THEN 'year' WHEN 'SYEAR' THEN 'year'
        WHEN 'Q' THEN 'quarter'
        WHEN 'MM' THEN 'month' WHEN 'MON' THEN 'month' WHEN 'MONTH' THEN 'month' WHEN 'RM' THEN 'month'
        WHEN 'HH' THEN 'hour' WHEN 'HH12' THEN 'hour' WHEN 'HH24' THEN 'hour'
        WHEN 'MI' THEN 'minute'
        WHEN 'DD' THEN 'day' WHEN 'DDD' THEN 'day' WHEN 'J' THEN 'day'
        END $$;
CREATE OR REPLACE FUNCTION korva_ora.trunc(v timestamp) RETURNS timestamp
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT date_trunc('day', v) $$;
CREATE OR REPLACE FUNCTION korva_ora.trunc(v timestamp, f text) RETURNS timestamp
    LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
BEGIN
    IF v IS NULL OR f IS NULL THEN
        RETURN NULL;
    END IF;
    IF korva_ora.date_unit(f) IS NULL THEN
        RAISE EXCEPTION 'ORA-01898: too many precision specifiers';
    END IF;
    RETURN date_trunc(korva_ora.date_unit(f), v);
END $$;
CREATE OR REPLACE FUNCTION korva_ora.trunc(v numeric) RETURNS numeric
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT trunc(v) $$;
CREATE OR REPLACE FUNCTION korva_ora.trunc(v numeric, n numeric) RETURNS numeric
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT trunc(v, trunc(n)::int) $$;
CREATE OR REPLACE FUNCTION korva_ora.trunc(v double precision) RETURNS numeric
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT trunc(v::numeric) $$;
CREATE OR REPLACE FUNCTION korva_ora.round(v numeric) RETURNS numeric
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT round(v) $$;
CREATE OR REPLACE FUNCTION korva_ora.round(v numeric, n numeric) RETURNS numeric
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT round(v, trunc(n)::int) $$;
CREATE OR REPLACE FUNCTION korva_ora.round(v double precision) RETURNS numeric
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT round(v::numeric) $$;
CREATE OR REPLACE FUNCTION korva_ora.round(v timestamp) RETURNS timestamp
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT date_trunc('day', v + interval '12 hours') $$;

-- ADD_MONTHS keeps the last day of a month the last day; LAST_DAY keeps the time.
CREATE OR REPLACE FUNCTION korva_ora.last_day(v timestamp) RETURNS timestamp
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$ SELECT date_trunc('month', v) + interval '1 month - 1 day' + (v - date_trunc('day', v)) $$;
CREATE OR REPLACE FUNCTION korva_ora.add_months(v timestamp, n numeric) RETURNS timestamp
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN date_trunc('day', v) = date_trunc('day', korva_ora.last_day(v))
                THEN korva_ora.last_day(v + make_interval(months => trunc(n)::int))
                ELSE v + make_interval(months => trunc(n)::int) END $$;

-- Text functions: positions count characters; an empty result is NULL.
CREATE OR REPLACE FUNCTION korva_ora.substr(s text, p numeric) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN trunc(p) < 0 AND -trunc(p) > length(s) THEN NULL
                ELSE NULLIF(substr(s, CASE WHEN trunc(p) = 0 THEN 1
                                           WHEN trunc(p) < 0 THEN length(s) + trunc(p)::int + 1
                                           ELSE trunc(p)::int END), '') END $$;
CREATE OR REPLACE FUNCTION korva_ora.substr(s text, p numeric, n numeric) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN n IS NULL OR trunc(n) < 1 THEN NULL
                WHEN trunc(p) < 0 AND -trunc(p) > length(s) THEN NULL
                ELSE NULLIF(substr(s, CASE WHEN trunc(p) = 0 THEN 1
                                           WHEN trunc(p) < 0 THEN length(s) + trunc(p)::int + 1
                                           ELSE trunc(p)::int END, trunc(n)::int), '') END $$;
CREATE OR REPLACE FUNCTION korva_ora.instr(s text, sub text, p numeric DEFAULT 1,
                                           occurrence numeric DEFAULT 1) RETURNS numeric
    LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    pos int := trunc(p);
    wanted int := trunc(occurrence);
    found int := 0;
    i int;
BEGIN
    IF s IS NULL OR sub IS NULL OR p IS NULL OR occurrence IS NULL THEN
        RETURN NULL;
    END IF;
    IF pos = 0 OR wanted < 1 THEN
        RAISE EXCEPTION 'ORA-01428: argument ''%'' is out of range', CASE WHEN pos = 0 THEN p ELSE occurrence END;
    END IF;
    IF pos > 0 THEN
        i := pos;
        WHILE i + length(sub) - 1 <= length(s) LOOP
            IF substr(s, i, length(sub)) = sub THEN
                found := found + 1;
                IF found = wanted THEN
                    RETURN i;
                END IF;
            END IF;
            i := i + 1;
        END LOOP;
    ELSE
        i := length(s) + pos + 1;
        WHILE i >= 1 LOOP
            IF substr(s, i, length(sub)) = sub AND i + length(sub) - 1 <= length(s) THEN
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
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT length(NULLIF(s, ''))::numeric $$;
CREATE OR REPLACE FUNCTION korva_ora.upper(s text) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT NULLIF(upper(s), '') $$;
CREATE OR REPLACE FUNCTION korva_ora.lower(s text) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT NULLIF(lower(s), '') $$;
CREATE OR REPLACE FUNCTION korva_ora.initcap(s text) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT NULLIF(initcap(s), '') $$;
CREATE OR REPLACE FUNCTION korva_ora.ltrim(s text, t text DEFAULT ' ') RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT NULLIF(ltrim(s, t), '') $$;
CREATE OR REPLACE FUNCTION korva_ora.rtrim(s text, t text DEFAULT ' ') RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT NULLIF(rtrim(s, t), '') $$;
CREATE OR REPLACE FUNCTION korva_ora.trim(s text) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT NULLIF(btrim(s, ' '), '') $$;
CREATE OR REPLACE FUNCTION korva_ora.lpad(s text, n numeric, t text DEFAULT ' ') RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT NULLIF(lpad(s, trunc(n)::int, t), '') $$;
CREATE OR REPLACE FUNCTION korva_ora.rpad(s text, n numeric, t text DEFAULT ' ') RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT NULLIF(rpad(s, trunc(n)::int, t), '') $$;
CREATE OR REPLACE FUNCTION korva_ora.replace(s text, f text, t text DEFAULT NULL) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$ SELECT NULLIF(replace(s, coalesce(f, ''), coalesce(t, '')), '') $$;

-- MOD by zero is the dividend.
CREATE OR REPLACE FUNCTION korva_ora.mod(a numeric, b numeric) RETURNS numeric
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT CASE WHEN b = 0 THEN a ELSE mod(a, b) END $$;
