-- Controls of the sandbox, for people and tests: add jobs, make them due
-- again, queue answers of the job poll.

-- Adds a host script (object type 3) written in POSIX sh, run on the
-- sandbox host (connection 2). Its output follows the scheduler's script
-- contract: status line (1, -1, -2), message line, then audit lines;
-- standard error becomes error rows.
CREATE FUNCTION qx_sandbox_add_script(script_name text, script_lines text[]) RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
  key integer;
BEGIN
  INSERT INTO qx_obj_object (oo_name, oo_type_key) VALUES (script_name, 3) RETURNING oo_obj_key INTO key;
  INSERT INTO qx_scr_header (sh_obj_key, sh_name, sh_type, sh_user_key, sh_connect_key, sh_created, sh_updated)
  VALUES (key, script_name, 'W', 0, 2, localtimestamp, localtimestamp);
  INSERT INTO qx_scr_line (sl_obj_key, sl_line_no, sl_line)
  SELECT key, line_no, line FROM unnest(script_lines) WITH ORDINALITY AS l(line, line_no);
  RETURN key;
END
$$;

-- Adds a job with its tasks (one host script each, in the order given,
-- all with the same order number when parallel is true).
CREATE FUNCTION qx_sandbox_add_job(job_name text, scheduler_name text, threads integer, parallel boolean,
                                   success_action text, failure_action text, script_names text[])
RETURNS integer LANGUAGE plpgsql AS $$
DECLARE
  job integer;
BEGIN
  INSERT INTO qx_wrk_job_ctrl (wjc_name, wjc_description, wjc_status, wjc_type, wjc_max_threads, wjc_priority,
                               wjc_scheduler, wjc_publish_okay, wjc_publish_fail, wjc_idle_thread_wait)
  VALUES (job_name, 'Sandbox sample job', 'W', 'S', threads, 0, scheduler_name, success_action, failure_action, 2)
  RETURNING wjc_job_key INTO job;
  INSERT INTO qx_wrk_task_ctrl (wtc_job_key, wtc_obj_key, wtc_name, wtc_type, wtc_obj_type, wtc_action_type, wtc_order)
  SELECT job, o.oo_obj_key, o.oo_name, 'S', 3, 0, CASE WHEN parallel THEN 1 ELSE s.position END
    FROM unnest(script_names) WITH ORDINALITY AS s(name, position)
    JOIN qx_obj_object o ON o.oo_name = s.name AND o.oo_type_key = 3;
  RETURN job;
END
$$;

-- Makes every job that is not pending or running due again.
CREATE FUNCTION qx_sandbox_rearm() RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
  jobs integer;
BEGIN
  UPDATE qx_wrk_job_ctrl SET wjc_status = 'W' WHERE coalesce(wjc_status, '') NOT IN ('W', 'P', 'R');
  GET DIAGNOSTICS jobs = ROW_COUNT;
  RETURN jobs;
END
$$;

-- Queues an answer of the job poll for a scheduler: 5 asks for a status
-- report, 9 stops the scheduler.
CREATE FUNCTION qx_sandbox_request(scheduler_name text, status integer) RETURNS void
LANGUAGE sql AS $$
  INSERT INTO qx_sandbox_wait_request (wr_scheduler, wr_status) VALUES (scheduler_name, status);
$$;

-- Fails the current run of a job from outside the scheduler (as an operator
-- killing it would) and queues the -98 answer that tells its scheduler once.
CREATE FUNCTION qx_sandbox_fail_job(job_name text) RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
  run qx_wrk_job_run%ROWTYPE;
BEGIN
  SELECT * INTO run FROM qx_wrk_job_run WHERE upper(rtrim(wjr_name)) = upper(rtrim(job_name))
   ORDER BY wjr_sequence DESC LIMIT 1 FOR UPDATE;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'job % has no run', job_name;
  END IF;
  UPDATE qx_wrk_job_run SET wjr_status = 'F', wjr_completed = localtimestamp WHERE wjr_sequence = run.wjr_sequence;
  UPDATE qx_wrk_task_run SET wtr_run_status = 'F', wtr_completed = localtimestamp
   WHERE wtr_sequence = run.wjr_sequence AND wtr_run_status = 'R';
  UPDATE qx_wrk_job_ctrl SET wjc_status = 'F', wjc_last_status = 'F', wjc_completed = localtimestamp
   WHERE wjc_job_key = run.wjr_job_key;
  INSERT INTO qx_sandbox_wait_request (wr_scheduler, wr_status, wr_job_name, wr_sequence)
  VALUES (coalesce(run.wjr_scheduler, ''), -98, run.wjr_name, run.wjr_sequence);
  RETURN run.wjr_sequence;
END
$$;
