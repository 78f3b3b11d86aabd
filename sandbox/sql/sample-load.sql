-- The load sample job of the sandbox, SANDBOX_LOAD: a first task makes the
-- table sandbox_load_sales in the target database, the second is an ODBC
-- load of the load table sandbox_load_sales, whose rows come from the
-- sandbox's source (a SQLite file with a table of sales, data source
-- QxSandboxSource), and the third reports how many rows the table holds.
-- psql variables as for sample-jobs.sql, and:
--   source_dsn       the ODBC data source of the source
--   psql             the psql program the scripts run
--   socket_dir       the folder of the cluster's socket
--   target_database  the target database

-- The source: an ODBC connection to the SQLite file.
WITH source AS (
  INSERT INTO qx_obj_object (oo_name, oo_type_key) VALUES ('Sandbox Source', 11) RETURNING oo_obj_key
)
INSERT INTO qx_dbc_connect (dc_obj_key, dc_name, dc_type, dc_odbc_source, dc_attributes)
SELECT oo_obj_key, 'Sandbox Source', 'O', :'source_dsn', 'OdbcDsnArch~=2;64' FROM source;

-- The load table on the sandbox's target, its load columns (a derived
-- column among them) and its source.
WITH load_table AS (
  INSERT INTO qx_obj_object (oo_name, oo_type_key, oo_target_key)
  SELECT 'sandbox_load_sales', 8, dt_target_key FROM qx_dbc_target WHERE dt_name = 'Sandbox Target'
  RETURNING oo_obj_key
), columns AS (
  INSERT INTO qx_load_col (lc_obj_key, lc_col_name, lc_data_type, lc_src_table, lc_src_column, lc_transform_type,
                           lc_transform_code, lc_numeric_flag, lc_order)
  SELECT oo_obj_key, c.name, c.type, 'sales', c.source, c.transform_type, c.transform_code, c.numeric_flag, c.position
    FROM load_table,
         (VALUES ('id', 'INTEGER', 'id', NULL, NULL, 'Y', 1),
                 ('region', 'VARCHAR2(16)', 'region', NULL, NULL, 'N', 2),
                 ('amount', 'NUMBER(10,2)', 'amount', NULL, NULL, 'Y', 3),
                 ('amount_cents', 'INTEGER', 'amount', 'D', 'CAST(ROUND(sales.amount * 100) AS INTEGER)', 'Y', 4),
                 ('sold_at', 'DATE', 'sold_at', NULL, NULL, 'N', 5),
                 ('note', 'VARCHAR2(64)', 'note', NULL, NULL, 'N', 6))
           AS c(name, type, source, transform_type, transform_code, numeric_flag, position)
)
INSERT INTO qx_load_tab (lt_obj_key, lt_table_name, lt_type, lt_connect_key, lt_from_table, lt_transform_ind,
                         lt_non_mandatory_ind, lt_missing_col_act)
SELECT l.oo_obj_key, 'sandbox_load_sales', 'O', s.dc_obj_key, 'sales', 'Y', 'N', 'I'
  FROM load_table l, qx_dbc_connect s
 WHERE s.dc_name = 'Sandbox Source';

-- The scripts around the load reach the target database with psql.
SELECT format('PGOPTIONS=''-c client_min_messages=warning'' "%s" -X -q -v ON_ERROR_STOP=1 -h "%s" -U %s -d %s',
              :'psql', :'socket_dir', current_user,
              :'target_database') AS target_psql \gset
SELECT qx_sandbox_add_script('sandbox_load_prepare', ARRAY[
  :'target_psql' || ' -c "DROP TABLE IF EXISTS sandbox_load_sales" -c "CREATE TABLE sandbox_load_sales ('
    || 'id integer, region varchar(16), amount numeric(10, 2), amount_cents integer, sold_at timestamp, '
    || 'note varchar(64), loaded_at timestamp DEFAULT localtimestamp)" || { echo -2; echo "cannot make the table"; exit 0; }',
  'echo 1',
  'echo "table sandbox_load_sales made in the target database"']);
SELECT qx_sandbox_add_script('sandbox_load_report', ARRAY[
  'rows=$(' || :'target_psql' || ' -At -c "SELECT count(*) || '' rows, '' || coalesce(sum(amount), 0) '
    || '|| '' in amounts'' FROM sandbox_load_sales") || { echo -2; echo "cannot read the table"; exit 0; }',
  'echo 1',
  'echo "sandbox_load_sales holds $rows"']);
SELECT qx_sandbox_add_job('SANDBOX_LOAD', :'scheduler', 1, false,
  'echo "$JOB_NAME$ $JOB_SEQ$ completed" >> ''' || :'sandbox_dir' || '/actions.log''',
  'echo "$JOB_NAME$ $JOB_SEQ$ failed" >> ''' || :'sandbox_dir' || '/actions.log''',
  ARRAY['sandbox_load_prepare', 'sandbox_load_report']);
UPDATE qx_wrk_task_ctrl SET wtc_order = 3
 WHERE wtc_name = 'sandbox_load_report'
   AND wtc_job_key = (SELECT wjc_job_key FROM qx_wrk_job_ctrl WHERE wjc_name = 'SANDBOX_LOAD');
INSERT INTO qx_wrk_task_ctrl (wtc_job_key, wtc_obj_key, wtc_name, wtc_type, wtc_obj_type, wtc_action_type, wtc_order)
SELECT j.wjc_job_key, o.oo_obj_key, o.oo_name, 'S', 8, 0, 2
  FROM qx_wrk_job_ctrl j, qx_obj_object o
 WHERE j.wjc_name = 'SANDBOX_LOAD' AND o.oo_name = 'sandbox_load_sales' AND o.oo_type_key = 8;
