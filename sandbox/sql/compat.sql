-- SQL Server functions that the scheduler's SQL Server dialect calls and
-- PostgreSQL lacks. Only what the scheduler's statements need; see
-- sandbox/README.md for the statements that still cannot run here.

-- Current local date and time (the dialect's %QXNOW%).
CREATE FUNCTION getdate() RETURNS timestamp
LANGUAGE sql STABLE AS $$ SELECT localtimestamp::timestamp $$;

-- Length without trailing blanks (the dialect's %QXLENGTH%).
CREATE FUNCTION len(value text) RETURNS integer
LANGUAGE sql IMMUTABLE AS $$ SELECT length(rtrim(value)) $$;

-- Name of the current database.
CREATE FUNCTION db_name() RETURNS text
LANGUAGE sql STABLE AS $$ SELECT current_database()::text $$;

-- Server properties; the scheduler asks for ProductVersion to tell
-- SQL Server 2000 from later versions. Unknown properties give NULL.
CREATE FUNCTION serverproperty(property text) RETURNS varchar
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE lower(property)
           WHEN 'productversion' THEN '16.0.1000.6'
           WHEN 'edition' THEN 'Sandbox (PostgreSQL)'
         END::varchar
$$;

-- Last value handed out by the serial column of a table, as SQL Server's
-- IDENT_CURRENT gives the last identity value of a table.
CREATE FUNCTION ident_current(table_name text) RETURNS integer
LANGUAGE plpgsql STABLE AS $$
DECLARE
  sequence_name text;
  last integer;
BEGIN
  SELECT pg_get_serial_sequence(c.oid::regclass::text, a.attname)
    INTO sequence_name
    FROM pg_class c
    JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped
   WHERE c.relname = lower(table_name)
     AND c.relnamespace = current_schema()::regnamespace
     AND pg_get_serial_sequence(c.oid::regclass::text, a.attname) IS NOT NULL
   LIMIT 1;
  IF sequence_name IS NULL THEN
    RETURN NULL;
  END IF;
  EXECUTE format('SELECT last_value FROM %s', sequence_name) INTO last;
  RETURN last;
END
$$;
