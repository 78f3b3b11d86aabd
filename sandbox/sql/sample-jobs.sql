-- Reference data and sample jobs of the sandbox. psql variables:
--   sandbox_dir  the sandbox folder (work files and actions.log go there)
--   dsn          the ODBC data source of the sandbox repository
--   scheduler    the scheduler name that the sample jobs belong to

INSERT INTO qx_obj_type (ot_type_key, ot_description) VALUES
  (1, 'Procedure'), (2, 'KPI Fact Table'), (3, 'Host Script'), (4, 'Template'), (5, 'Fact Table'),
  (6, 'Dimension'), (7, 'Stage Table'), (8, 'Load Table'), (9, 'Aggregate'), (10, 'Index'),
  (11, 'Connection'), (12, 'Dimension View'), (13, 'Export'), (14, 'Group'), (15, 'Cube'),
  (16, 'Cube Virtual'), (17, 'Report'), (18, 'View'), (19, 'File'), (20, 'Join Index'),
  (21, 'Retro'), (22, 'Retro Copy'), (23, 'OLAP Cube'), (24, 'OLAP Dimension'), (25, 'OLAP Role'),
  (26, 'Data Store'), (27, 'EDW 3NF'), (28, 'Hub'), (29, 'Satellite'), (30, 'Link'),
  (31, 'CUSTOM 1'), (32, 'CUSTOM 2');

INSERT INTO qx_meta_names (mn_object, mn_name) VALUES ('dss_load_date', 'dss_load_date');

-- Host scripts are answered with result code 2.
INSERT INTO qx_sandbox_result_code (rc_obj_type, rc_result_code) VALUES (3, 2);

-- Connections are objects (type 11): the repository itself, marked as the
-- data warehouse, and this machine as a Windows-type host ('W') whose work
-- folder the host scripts run in. The repository connection names its
-- server (the socket folder) and its 64-bit data source in its attributes
-- ("Name~=length;value"), so that a task's script variables need no
-- connection of their own to ask the database for its server name.
INSERT INTO qx_obj_object (oo_obj_key, oo_name, oo_type_key) VALUES
  (1, 'Sandbox Repository', 11),
  (2, 'Sandbox Host', 11);
INSERT INTO qx_dbc_connect (dc_obj_key, dc_name, dc_type, dc_odbc_source, dc_database_id, dc_extract_userid,
                            dc_work_dir, dc_attributes, dc_db_type_ind) VALUES
  (1, 'Sandbox Repository', 'O', :'dsn', current_database(), current_user, :'sandbox_dir' || '/work/',
   'DataWarehouse;DBServer~=' || length(:'sandbox_dir' || '/cluster/socket') || ';' || :'sandbox_dir' || '/cluster/socket'
     || 'OdbcDsnArch~=2;64', 2),
  (2, 'Sandbox Host', 'W', NULL, NULL, NULL, :'sandbox_dir' || '/work/', '', NULL);
SELECT setval(pg_get_serial_sequence('qx_obj_object', 'oo_obj_key'), 100);

SELECT qx_sandbox_add_script('sandbox_serial_1', ARRAY['echo 1', 'echo "serial task 1 done"', 'echo "working in $(pwd)"']);
SELECT qx_sandbox_add_script('sandbox_serial_2', ARRAY['echo 1', 'echo "serial task 2 done"']);
SELECT qx_sandbox_add_script('sandbox_serial_3', ARRAY['echo 1', 'echo "serial task 3 done"']);
SELECT qx_sandbox_add_job('SANDBOX_SERIAL', :'scheduler', 1, false,
  'echo "$JOB_NAME$ $JOB_SEQ$ completed" >> ''' || :'sandbox_dir' || '/actions.log''',
  'echo "$JOB_NAME$ $JOB_SEQ$ failed" >> ''' || :'sandbox_dir' || '/actions.log''',
  ARRAY['sandbox_serial_1', 'sandbox_serial_2', 'sandbox_serial_3']);

SELECT qx_sandbox_add_script('sandbox_failing_1', ARRAY['echo 1', 'echo "failing job: task 1 done"']);
SELECT qx_sandbox_add_script('sandbox_failing_2', ARRAY['echo "failing job: task 2 reports an error" >&2',
                                                        'echo -2', 'echo "failing job: task 2 failed on purpose"']);
SELECT qx_sandbox_add_script('sandbox_failing_3', ARRAY['echo 1', 'echo "failing job: task 3 must not run"']);
SELECT qx_sandbox_add_job('SANDBOX_FAILING', :'scheduler', 1, false,
  'echo "$JOB_NAME$ $JOB_SEQ$ completed" >> ''' || :'sandbox_dir' || '/actions.log''',
  'echo "$JOB_NAME$ $JOB_SEQ$ failed" >> ''' || :'sandbox_dir' || '/actions.log''',
  ARRAY['sandbox_failing_1', 'sandbox_failing_2', 'sandbox_failing_3']);

-- A job's later threads look for its running run every ten seconds, so each
-- task outlasts that wait: shorter tasks would all be done by the first thread.
SELECT qx_sandbox_add_script('sandbox_parallel_' || n, ARRAY['sleep 15', 'echo 1', 'echo "parallel task ' || n || ' done"'])
  FROM generate_series(1, 3) AS n;
SELECT qx_sandbox_add_job('SANDBOX_PARALLEL', :'scheduler', 3, true,
  'echo "$JOB_NAME$ $JOB_SEQ$ completed" >> ''' || :'sandbox_dir' || '/actions.log''',
  'echo "$JOB_NAME$ $JOB_SEQ$ failed" >> ''' || :'sandbox_dir' || '/actions.log''',
  ARRAY['sandbox_parallel_1', 'sandbox_parallel_2', 'sandbox_parallel_3']);
