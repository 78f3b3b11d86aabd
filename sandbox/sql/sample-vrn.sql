-- The VRN sample job of the sandbox, SANDBOX_VRN: tasks that the VRN
-- service runs, answered by the fake VRN service on loopback that
-- sandbox/run-samples starts (its port goes into the connection's
-- attributes at each run, qx_sandbox_set_vrn_port). The task exchange hands
-- out the VRN keys as job parameters (qx_sandbox_job_parameters).
--   task 1  a VRN task (90) on the fact table sandbox_vrn_sales
--   task 2  the process action (8) of the load table sandbox_vrn_load, of
--           load type 'A', which becomes a VRN load (91)
-- psql variables as for sample-jobs.sql.

-- The shared secret that signs every request to the service; the sandbox's
-- own, known to its fake service only.
INSERT INTO qx_table_attributes (ta_obj_key, ta_type, ta_val_1, ta_text_1) VALUES (0, 'Z', 1, 'sandbox-vrn-secret');

-- Points the VRN connection at the port the fake service listens on.
CREATE FUNCTION qx_sandbox_set_vrn_port(port integer) RETURNS void
LANGUAGE sql AS $$
  UPDATE qx_table_attributes
     SET ta_text_1 = format('CP_VRN_Host[QXH]127.0.0.1[QXH]CP_VRN_Port[QXH]%s[QXH]', port)
   WHERE ta_type = 'B' AND ta_obj_key = (SELECT dc_obj_key FROM qx_dbc_connect WHERE dc_name = 'Sandbox VRN');
$$;

SELECT qx_sandbox_add_job('SANDBOX_VRN', :'scheduler', 1, false,
  'echo "$JOB_NAME$ $JOB_SEQ$ completed" >> ''' || :'sandbox_dir' || '/actions.log''',
  'echo "$JOB_NAME$ $JOB_SEQ$ failed" >> ''' || :'sandbox_dir' || '/actions.log''',
  ARRAY[]::text[]);
DO $$
DECLARE
  connection integer := qx_sandbox_add_connection('Sandbox VRN', 'H', NULL, '');
  target integer;
  fact integer;
  load integer;
BEGIN
  INSERT INTO qx_table_attributes (ta_obj_key, ta_type, ta_text_1) VALUES (connection, 'B', '');
  INSERT INTO qx_dbc_target (dt_name, dt_connect_key, dt_database, dt_schema)
  VALUES ('Sandbox VRN Target', connection, 'sandbox_vrn', 'public') RETURNING dt_target_key INTO target;
  fact := qx_sandbox_add_fact_table('sandbox_vrn_sales', 'Sandbox VRN Target');
  INSERT INTO qx_obj_object (oo_name, oo_type_key, oo_target_key) VALUES ('sandbox_vrn_load', 8, target)
  RETURNING oo_obj_key INTO load;
  INSERT INTO qx_load_tab (lt_obj_key, lt_table_name, lt_type, lt_from_table) VALUES (load, 'sandbox_vrn_load', 'A', 'sales');
  PERFORM qx_sandbox_add_task('SANDBOX_VRN', 'sandbox_vrn_sales', fact, 8, 1, 90);
  PERFORM qx_sandbox_add_task('SANDBOX_VRN', 'sandbox_vrn_load process', load, 8, 2, NULL);
END
$$;
