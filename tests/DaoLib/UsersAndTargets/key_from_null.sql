SET client_min_messages = warning;

-- Teradata makes a key where the insert gives NULL; so do these tables:
-- the trigger's argument names the key column, filled from its sequence.
CREATE FUNCTION qx_test_key_from_null() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF to_jsonb(NEW) ->> TG_ARGV[0] IS NULL THEN
    NEW := jsonb_populate_record(NEW, jsonb_build_object(TG_ARGV[0],
      nextval(pg_get_serial_sequence(TG_TABLE_SCHEMA || '.' || TG_TABLE_NAME, TG_ARGV[0]))));
  END IF;
  RETURN NEW;
END $$;
