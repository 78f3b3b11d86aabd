-- What the target sample job SANDBOX_TARGET and the tests of target-aware
-- tasks call in the target database (loaded into it after
-- target-database.sql).
SET client_min_messages = warning;

-- Makes the procedure TABLE_fill, which adds three sales rows to the table
-- TABLE of the schema public (a table of qx_sandbox_add_fact_table's
-- columns) and answers as a Greenplum procedure does: result rows of
-- (information, message, status).
CREATE OR REPLACE FUNCTION qx_sandbox_make_fill_procedure(table_name text) RETURNS void
LANGUAGE plpgsql AS $make$
BEGIN
  EXECUTE format($function$
    CREATE OR REPLACE FUNCTION public.%I(sequence integer, job text, task text, job_key integer, task_key integer,
                                         parameters text[], task_message text, task_code integer)
      RETURNS TABLE (info text, message text, status integer)
    LANGUAGE plpgsql AS $body$
    DECLARE
      added integer;
    BEGIN
      INSERT INTO public.%I (id, region, amount, sold_on)
      VALUES (1, 'North', 120.50, current_date), (2, 'South', 80, current_date), (3, 'East', 42, current_date);
      GET DIAGNOSTICS added = ROW_COUNT;
      RETURN QUERY SELECT 'filled'::text, format('%%s rows added to %%s', added, %L), 1;
    END
    $body$
  $function$, table_name || '_fill', table_name, table_name);
END
$make$;

SELECT qx_sandbox_make_fill_procedure('sandbox_target_sales');
