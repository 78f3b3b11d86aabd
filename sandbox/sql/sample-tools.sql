-- The sample jobs of the sandbox whose tasks the design tool's programs
-- carry out; the build's stand-ins of those programs lie beside the
-- scheduler's copy, where it looks for the real ones, and do nothing but
-- answer success with a line that names them.
--   SANDBOX_CUBE    the four cube codes: create (4) and process (5) of a cube
--                   on a multidimensional connection (QxlCube9.exe), the
--                   processes of all cube dimensions (6) and all database
--                   dimensions (7) of an OLAP cube whose connection names
--                   client version 2016 (QxlCube13.exe)
--   SANDBOX_LOADER  the native load (12) of a load table through the loader
--                   QxlOdl.exe, whose load action then moves the load's
--                   files into an archive folder; the Integration Services
--                   load (14) of a load table through the loader of the
--                   repository's version setting (QxlSLD14_64.exe); both as
--                   process actions of target-aware tasks; and the retro
--                   load (13) of a retro table through QxlOdl.exe
-- psql variables as for sample-jobs.sql.

-- Adds a connection object of the type letter; returns its key.
CREATE FUNCTION qx_sandbox_add_connection(connection_name text, type_letter text, work_dir text,
                                          attributes text) RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
  key integer;
BEGIN
  INSERT INTO qx_obj_object (oo_name, oo_type_key) VALUES (connection_name, 11) RETURNING oo_obj_key INTO key;
  INSERT INTO qx_dbc_connect (dc_obj_key, dc_name, dc_type, dc_work_dir, dc_attributes)
  VALUES (key, connection_name, type_letter, work_dir, attributes);
  RETURN key;
END
$$;

-- Adds a task of the job for the object; its result code, when given, is
-- the one the task exchange answers for it.
CREATE FUNCTION qx_sandbox_add_task(job_name text, task_name text, object_key integer, action_type integer,
                                    task_order integer, result_code integer) RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
  key integer;
BEGIN
  INSERT INTO qx_wrk_task_ctrl (wtc_job_key, wtc_obj_key, wtc_name, wtc_type, wtc_obj_type, wtc_action_type, wtc_order)
  SELECT j.wjc_job_key, object_key, task_name, 'S', o.oo_type_key, action_type, task_order
    FROM qx_wrk_job_ctrl j, qx_obj_object o
   WHERE j.wjc_name = job_name AND o.oo_obj_key = object_key
  RETURNING wtc_task_key INTO key;
  IF result_code IS NOT NULL THEN
    INSERT INTO qx_sandbox_task_code (tc_task_key, tc_result_code) VALUES (key, result_code);
  END IF;
  RETURN key;
END
$$;

SELECT qx_sandbox_add_job(job, :'scheduler', 1, false,
  'echo "$JOB_NAME$ $JOB_SEQ$ completed" >> ''' || :'sandbox_dir' || '/actions.log''',
  'echo "$JOB_NAME$ $JOB_SEQ$ failed" >> ''' || :'sandbox_dir' || '/actions.log''',
  ARRAY[]::text[])
  FROM unnest(ARRAY['SANDBOX_CUBE', 'SANDBOX_LOADER']) AS job;

DO $$
DECLARE
  cube integer;
  olap integer;
BEGIN
  INSERT INTO qx_obj_object (oo_name, oo_type_key) VALUES ('sandbox_sales_cube', 15) RETURNING oo_obj_key INTO cube;
  INSERT INTO qx_cube_tab (ct_obj_key, ct_connect_key)
  VALUES (cube, qx_sandbox_add_connection('Sandbox Analysis Services', 'M', NULL, ''));
  INSERT INTO qx_obj_object (oo_name, oo_type_key) VALUES ('sandbox_sales_olap', 23) RETURNING oo_obj_key INTO olap;
  INSERT INTO qx_olap_cube (oc_obj_key, oc_connect_key)
  VALUES (olap, qx_sandbox_add_connection('Sandbox Analysis Services 2016', 'A', NULL, 'MsasDbClientVersion~=4;2016'));
  PERFORM qx_sandbox_add_task('SANDBOX_CUBE', 'sandbox_sales_cube create', cube, 2, 1, 4);
  PERFORM qx_sandbox_add_task('SANDBOX_CUBE', 'sandbox_sales_cube process', cube, 8, 2, 5);
  PERFORM qx_sandbox_add_task('SANDBOX_CUBE', 'sandbox_sales_olap cube dimensions', olap, 8, 3, 6);
  PERFORM qx_sandbox_add_task('SANDBOX_CUBE', 'sandbox_sales_olap database dimensions', olap, 8, 4, 7);
END
$$;

-- The loads: their connection's work folder is the loader's.
SELECT set_config('sandbox.dir', :'sandbox_dir', true);
INSERT INTO qx_table_attributes (ta_obj_key, ta_type, ta_text_1, ta_text_4) VALUES (0, 'M', 'SSIS 2017', '64');
INSERT INTO qx_sandbox_result_code (rc_obj_type, rc_result_code) VALUES (21, 13) ON CONFLICT (rc_obj_type) DO NOTHING;
DO $$
DECLARE
  loader_folder text := current_setting('sandbox.dir') || '/work/loader/';
  source integer := qx_sandbox_add_connection('Sandbox Loader Source', 'O', loader_folder, 'OdbcDsnArch~=2;64');
  native integer;
  ssis integer;
  retro integer;
BEGIN
  INSERT INTO qx_obj_object (oo_name, oo_type_key, oo_target_key)
  SELECT 'sandbox_native_sales', 8, dt_target_key FROM qx_dbc_target WHERE dt_name = 'Sandbox Target'
  RETURNING oo_obj_key INTO native;
  INSERT INTO qx_obj_object (oo_name, oo_type_key, oo_target_key)
  SELECT 'sandbox_ssis_sales', 8, dt_target_key FROM qx_dbc_target WHERE dt_name = 'Sandbox Target'
  RETURNING oo_obj_key INTO ssis;
  INSERT INTO qx_load_tab (lt_obj_key, lt_table_name, lt_type, lt_connect_key, lt_from_table)
  VALUES (native, 'sandbox_native_sales', 'N', source, 'sales'), (ssis, 'sandbox_ssis_sales', 'I', source, 'sales');
  INSERT INTO qx_load_act (la_obj_key, la_act_number, la_type, la_program, la_param1, la_param2)
  VALUES (native, 1, 'A', 'move all files', loader_folder || 'archive/', '');
  INSERT INTO qx_obj_object (oo_name, oo_type_key) VALUES ('sandbox_retro_sales', 21) RETURNING oo_obj_key INTO retro;
  INSERT INTO qx_retro_tab (rt_obj_key, rt_short_name, rt_source_connect_key) VALUES (retro, 'sandbox_retro_sales', source);
  PERFORM qx_sandbox_add_task('SANDBOX_LOADER', 'sandbox_native_sales process', native, 8, 1, NULL);
  PERFORM qx_sandbox_add_task('SANDBOX_LOADER', 'sandbox_ssis_sales process', ssis, 8, 2, NULL);
  PERFORM qx_sandbox_add_task('SANDBOX_LOADER', 'sandbox_retro_sales', retro, 0, 3, NULL);
END
$$;
