-- The sample job of the sandbox's Teradata repository (QxSandbox_Teradata),
-- whose jobs the scheduler hands to the Teradata job manager: two threads,
-- two tasks of the same order. psql variables:
--   sandbox_dir  the sandbox folder (actions.log goes there)
--   scheduler    the scheduler name that the job belongs to

INSERT INTO qx_obj_type (ot_type_key, ot_description) VALUES (3, 'Host Script');
INSERT INTO qx_sandbox_result_code (rc_obj_type, rc_result_code) VALUES (3, 2);

-- The job manager's stand-in carries no task out: these scripts never run.
SELECT qx_sandbox_add_script('sandbox_teradata_' || n,
                             ARRAY['echo 1', 'echo "Teradata job task ' || n || ' done"'])
  FROM generate_series(1, 2) AS n;
SELECT qx_sandbox_add_job('SANDBOX_TERADATA', :'scheduler', 2, true,
  'echo "$JOB_NAME$ $JOB_SEQ$ completed" >> ''' || :'sandbox_dir' || '/actions.log''',
  'echo "$JOB_NAME$ $JOB_SEQ$ failed" >> ''' || :'sandbox_dir' || '/actions.log''',
  ARRAY['sandbox_teradata_1', 'sandbox_teradata_2']);
