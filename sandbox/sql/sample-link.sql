-- The database-link sample job of the sandbox, SANDBOX_LINK: two
-- target-aware tasks (result code 18).
--   task 1  the process action (8) of the load table sandbox_link_sales of
--           load type 'D': its pre-load action truncates the table; then
--           the database-link load (21) fills it with one INSERT ... SELECT
--           on the target from the schema sandbox_link, which stands in for
--           the link (sample-link-database.sql), one column derived by its
--           transformation
--   task 2  the process action of the export sandbox_link_export, whose
--           source is that table: the export (11) through its host script,
--           which writes the rows into DIR/work/exports/sandbox_link_sales.csv
-- psql variables as for sample-load.sql.

-- The load table takes the load job's first four load columns (from the
-- sales table, one derived by its transformation), which the table in the
-- target database has as well.
WITH load_table AS (
  INSERT INTO qx_obj_object (oo_name, oo_type_key, oo_target_key)
  SELECT 'sandbox_link_sales', 8, dt_target_key FROM qx_dbc_target WHERE dt_name = 'Sandbox Target'
  RETURNING oo_obj_key
), columns AS (
  INSERT INTO qx_load_col (lc_obj_key, lc_col_name, lc_data_type, lc_src_table, lc_src_column, lc_transform_type,
                           lc_transform_code, lc_numeric_flag, lc_order)
  SELECT l.oo_obj_key, c.lc_col_name, c.lc_data_type, c.lc_src_table, c.lc_src_column, c.lc_transform_type,
         c.lc_transform_code, c.lc_numeric_flag, c.lc_order
    FROM load_table l, qx_load_col c JOIN qx_obj_object o ON o.oo_obj_key = c.lc_obj_key
   WHERE o.oo_name = 'sandbox_load_sales' AND o.oo_type_key = 8 AND c.lc_order <= 4
)
INSERT INTO qx_load_tab (lt_obj_key, lt_table_name, lt_type, lt_from_table, lt_pre_action, lt_transform_ind,
                         lt_non_mandatory_ind, lt_missing_col_act)
SELECT oo_obj_key, 'sandbox_link_sales', 'D', 'sandbox_link.sales', 'T', 'Y', 'N', 'I' FROM load_table;

-- Exports are target-aware tasks.
INSERT INTO qx_sandbox_result_code (rc_obj_type, rc_result_code) VALUES (13, 18) ON CONFLICT (rc_obj_type) DO NOTHING;

-- The export: its script on the sandbox's host reaches the target database
-- with psql.
SELECT format('PGOPTIONS=''-c client_min_messages=warning'' "%s" -X -q -v ON_ERROR_STOP=1 -h "%s" -U %s -d %s',
              :'psql', :'socket_dir', current_user, :'target_database') AS target_psql,
       :'sandbox_dir' || '/work/exports/sandbox_link_sales.csv' AS export_file \gset
SELECT qx_sandbox_add_script('sandbox_link_export_script', ARRAY[
  'mkdir -p "' || :'sandbox_dir' || '/work/exports" || { echo -2; echo "cannot make the export folder"; exit 0; }',
  :'target_psql' || ' -c "\copy (SELECT id, region, amount, amount_cents FROM sandbox_link_sales ORDER BY id) TO '''
    || :'export_file' || ''' WITH (FORMAT csv, HEADER)" || { echo -2; echo "cannot export the table"; exit 0; }',
  'echo 1',
  'echo "$(($(wc -l < "' || :'export_file' || '") - 1)) rows of sandbox_link_sales exported to '
    || :'export_file' || '"']);
WITH export AS (
  INSERT INTO qx_obj_object (oo_name, oo_type_key, oo_target_key)
  SELECT 'sandbox_link_export', 13, dt_target_key FROM qx_dbc_target WHERE dt_name = 'Sandbox Target'
  RETURNING oo_obj_key
), source AS (
  INSERT INTO qx_export_col (ec_obj_key, ec_src_table, ec_order)
  SELECT oo_obj_key, 'sandbox_link_sales', 1 FROM export
)
INSERT INTO qx_export_tab (et_obj_key, et_table_name, et_type, et_connect_key, et_script_key)
SELECT e.oo_obj_key, 'sandbox_link_export', 'S', 2, s.oo_obj_key
  FROM export e, qx_obj_object s
 WHERE s.oo_name = 'sandbox_link_export_script' AND s.oo_type_key = 3;

SELECT qx_sandbox_add_job('SANDBOX_LINK', :'scheduler', 1, false,
  'echo "$JOB_NAME$ $JOB_SEQ$ completed" >> ''' || :'sandbox_dir' || '/actions.log''',
  'echo "$JOB_NAME$ $JOB_SEQ$ failed" >> ''' || :'sandbox_dir' || '/actions.log''',
  ARRAY[]::text[]);
INSERT INTO qx_wrk_task_ctrl (wtc_job_key, wtc_obj_key, wtc_name, wtc_type, wtc_obj_type, wtc_action_type, wtc_order)
SELECT j.wjc_job_key, o.oo_obj_key, o.oo_name || ' process', 'S', o.oo_type_key, 8, t.position
  FROM qx_wrk_job_ctrl j, qx_obj_object o,
       (VALUES ('sandbox_link_sales', 8, 1), ('sandbox_link_export', 13, 2)) AS t(name, type, position)
 WHERE j.wjc_name = 'SANDBOX_LINK' AND o.oo_name = t.name AND o.oo_type_key = t.type;
