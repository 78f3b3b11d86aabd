-- The target sample job of the sandbox, SANDBOX_TARGET: target-aware tasks
-- (result code 18) on the fact table sandbox_target_sales of the ParAccel
-- target. They create it with its indexes and statistics, fill it by its
-- update procedure (a process action), build its indexes, gather its
-- statistics, run its custom procedure, a SQL block, through the SQL-block
-- program, truncate it and drop it. Loaded after target-ddl.sql; its fill
-- procedure lives in the target database (sample-target-database.sql). psql
-- variables as for sample-jobs.sql.

-- Fact tables and views are target-aware tasks.
INSERT INTO qx_sandbox_result_code (rc_obj_type, rc_result_code) VALUES (5, 18), (18, 18)
  ON CONFLICT (rc_obj_type) DO NOTHING;

-- Adds a procedure (object type 1) of the type letter (P a stored procedure,
-- B a SQL block) on the named target, whose connection it runs on; returns
-- its key.
CREATE FUNCTION qx_sandbox_add_procedure(procedure_name text, target_name text, type_letter text) RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
  key integer;
BEGIN
  INSERT INTO qx_obj_object (oo_name, oo_type_key, oo_target_key)
  SELECT procedure_name, 1, dt_target_key FROM qx_dbc_target WHERE dt_name = target_name
  RETURNING oo_obj_key INTO key;
  INSERT INTO qx_pro_header (ph_obj_key, ph_name, ph_lock_ind, ph_type, ph_template_key, ph_connect_key, ph_purpose,
                             ph_created, ph_user_key)
  SELECT key, procedure_name, 'N', type_letter, 0, dt_connect_key, 'A procedure of the sandbox''s target',
         localtimestamp, 0
    FROM qx_dbc_target WHERE dt_name = target_name;
  RETURN key;
END
$$;

-- The table: no index is dropped before a process action (a pre-dropped
-- index would make the rebuild's drop of it fail), its update procedure
-- fills it and its custom procedure is a SQL block.
DO $$
DECLARE
  key integer := qx_sandbox_add_fact_table('sandbox_target_sales', 'Sandbox ParAccel Target');
BEGIN
  UPDATE qx_index_header SET ih_pre_drop_flag = 'N' WHERE ih_obj_key = key;
  UPDATE qx_fact_tab
     SET ft_update_key = qx_sandbox_add_procedure('sandbox_target_sales_fill', 'Sandbox Target', 'P'),
         ft_build_key = qx_sandbox_add_procedure('sandbox_target_sales_block', 'Sandbox Target', 'B')
   WHERE ft_obj_key = key;
END
$$;

SELECT qx_sandbox_add_job('SANDBOX_TARGET', :'scheduler', 1, false,
  'echo "$JOB_NAME$ $JOB_SEQ$ completed" >> ''' || :'sandbox_dir' || '/actions.log''',
  'echo "$JOB_NAME$ $JOB_SEQ$ failed" >> ''' || :'sandbox_dir' || '/actions.log''',
  ARRAY[]::text[]);
INSERT INTO qx_wrk_task_ctrl (wtc_job_key, wtc_obj_key, wtc_name, wtc_type, wtc_obj_type, wtc_action_type, wtc_order)
SELECT j.wjc_job_key, o.oo_obj_key, 'sandbox_target_sales ' || t.verb, 'S', 5, t.action, t.position
  FROM qx_wrk_job_ctrl j, qx_obj_object o,
       (VALUES ('create', 2, 1), ('process', 8, 2), ('build indexes', 10, 3), ('statistics', 13, 4),
               ('custom block', 18, 5), ('truncate', 19, 6), ('drop', 1, 7)) AS t(verb, action, position)
 WHERE j.wjc_name = 'SANDBOX_TARGET' AND o.oo_name = 'sandbox_target_sales' AND o.oo_type_key = 5;
