-- The file sample job of the sandbox, SANDBOX_FILES: a first task writes a
-- small XML data file and its trigger file; the second, a file task of an
-- XML load table, waits for the trigger file, stores its values as the
-- repository parameters SANDBOX_FILES_0, SANDBOX_FILES_1 ..., inserts the
-- file's rows into the table sandbox_files_sales and moves both files to
-- the archive folder. psql variables as for sample-jobs.sql.

-- A load table's file task is answered with result code 2 (no mapping for
-- object type 8) and runs from its script header, made here as the run's
-- task rows are made: host type of the load table's connection, script
-- type 'X' for an XML load ('F' for any other file), the load table's key.
CREATE FUNCTION qx_sandbox_file_task_header() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO qx_wrk_task_scr_hdr (wtsh_job_key, wtsh_task_key, wtsh_sequence, wtsh_host_type, wtsh_script_type,
                                   wtsh_load_type, wtsh_work_dir, wtsh_script_key, wtsh_load_key, wtsh_connect_key)
  SELECT NEW.wtr_job_key, NEW.wtr_task_key, NEW.wtr_sequence, c.dc_type,
         CASE WHEN l.lt_type = 'X' THEN 'X' ELSE 'F' END, '', c.dc_work_dir, coalesce(l.lt_script_key, 0),
         l.lt_obj_key, l.lt_connect_key
    FROM qx_load_tab l
    LEFT JOIN qx_dbc_connect c ON c.dc_obj_key = l.lt_connect_key
   WHERE l.lt_obj_key = NEW.wtr_obj_key AND l.lt_file_name IS NOT NULL;
  RETURN NULL;
END
$$;
CREATE TRIGGER qx_sandbox_file_task_header AFTER INSERT ON qx_wrk_task_run
  FOR EACH ROW WHEN (NEW.wtr_obj_type = 8) EXECUTE FUNCTION qx_sandbox_file_task_header();

-- The table the XML rows go into (the load table's name, which is also the
-- name of its task).
CREATE TABLE sandbox_files_sales (
  id integer,
  region varchar(32),
  amount numeric(10, 2),
  note varchar(64),
  loaded_at timestamp DEFAULT localtimestamp
);

-- The load table lives in the repository database, in its schema public
-- (its target names the schema; without one the scheduler would take SQL
-- Server's default schema dbo).
WITH target AS (
  INSERT INTO qx_dbc_target (dt_name, dt_connect_key, dt_database, dt_schema)
  VALUES ('Sandbox Files', 1, current_database(), 'public') RETURNING dt_target_key
), load_table AS (
  INSERT INTO qx_obj_object (oo_name, oo_type_key, oo_target_key)
  SELECT 'sandbox_files_sales', 8, dt_target_key FROM target RETURNING oo_obj_key
), columns AS (
  INSERT INTO qx_load_col (lc_obj_key, lc_col_name, lc_data_type, lc_src_column, lc_order)
  SELECT oo_obj_key, c.name, c.type, c.element, c.position
    FROM load_table,
         (VALUES ('id', 'integer', 'ID', 1), ('region', 'varchar', 'Region', 2), ('amount', 'numeric', 'Amount', 3),
                 ('note', 'varchar', 'Note', 4)) AS c(name, type, element, position)
)
INSERT INTO qx_load_tab (lt_obj_key, lt_table_name, lt_type, lt_connect_key, lt_file_wait, lt_wait_action,
                         lt_file_name, lt_file_path, lt_file_name_rename, lt_file_path_rename,
                         lt_trig_name, lt_trig_path, lt_trig_name_rename, lt_trig_path_rename,
                         lt_trig_delimiter, lt_trig_prefix)
SELECT oo_obj_key, 'sandbox_files_sales', 'X', 2, 60, 'E',
       'sandbox_files_sales.xml', :'sandbox_dir' || '/work/files', 'sandbox_files_sales_$SEQUENCE$.xml',
       :'sandbox_dir' || '/work/files/archive',
       'sandbox_files_sales.trg', :'sandbox_dir' || '/work/files', 'sandbox_files_sales_$SEQUENCE$.trg',
       :'sandbox_dir' || '/work/files/archive',
       '|', 'SANDBOX_FILES'
  FROM load_table;

SELECT qx_sandbox_add_script('sandbox_files_write', ARRAY[
  'mkdir -p "${QXL_WORKDIR}files/archive"',
  'cat >"${QXL_WORKDIR}files/sandbox_files_sales.xml" <<''XML''',
  '<?xml version="1.0"?>',
  '<!-- The sales of the day, written by the first task of SANDBOX_FILES -->',
  '<sales>',
  '  <sale id="1"><ID>1</ID><Region>North</Region><Amount>120.50</Amount><Note>first</Note></sale>',
  '  <sale id="2"><ID>2</ID><Region>South</Region><Amount>80</Amount><Note>O''Brien''s order</Note></sale>',
  '  <sale id="3"><ID>3</ID><Region>East</Region><Amount>42</Amount></sale>',
  '</sales>',
  'XML',
  'printf ''North|batch %s|\n'' "$QXL_SEQUENCE" >"${QXL_WORKDIR}files/sandbox_files_sales.trg"',
  'echo 1',
  'echo "sales file and its trigger file written"']);
SELECT qx_sandbox_add_job('SANDBOX_FILES', :'scheduler', 1, false,
  'echo "$JOB_NAME$ $JOB_SEQ$ completed" >> ''' || :'sandbox_dir' || '/actions.log''',
  'echo "$JOB_NAME$ $JOB_SEQ$ failed" >> ''' || :'sandbox_dir' || '/actions.log''',
  ARRAY['sandbox_files_write']);
INSERT INTO qx_wrk_task_ctrl (wtc_job_key, wtc_obj_key, wtc_name, wtc_type, wtc_obj_type, wtc_action_type, wtc_order)
SELECT j.wjc_job_key, o.oo_obj_key, o.oo_name, 'S', 8, 0, 2
  FROM qx_wrk_job_ctrl j, qx_obj_object o
 WHERE j.wjc_name = 'SANDBOX_FILES' AND o.oo_name = 'sandbox_files_sales' AND o.oo_type_key = 8;
