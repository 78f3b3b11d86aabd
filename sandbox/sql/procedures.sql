-- Stand-ins for the repository's scheduling procedures. The scheduler calls
-- them with SQL Server call texts ({call Qx_Job_Wait('WIN','name',?,...)});
-- psqlODBC fills the bound output parameters from the OUT parameters below,
-- in order. What the scheduler relies on is kept; how jobs and tasks are
-- chosen and stored is the sandbox's own:
--   * a job of qx_wrk_job_ctrl is due when its status is 'W', it belongs to
--     the polling scheduler (or to none) and its start-after time has come;
--   * a task may start when every task of its run with a lower wtc_order has
--     completed and every parent task of qx_wrk_dependency has completed;
--   * a failed task stops the hand-out of further tasks; the job ends with
--     its failure action once no task of it runs any more.

-- Replaces the job tokens of a result action, as the scheduler does for the
-- failure actions it looks up itself.
CREATE OR REPLACE FUNCTION qx_sandbox_fill_action(action text, job_name text, job_key integer, sequence_number integer)
RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT replace(replace(replace(coalesce(action, ''),
           '$JOB_NAME$', job_name), '$JOB_KEY$', job_key::text), '$JOB_SEQ$', sequence_number::text)
$$;

-- Starts a new run of a job: a sequence number, the run row, its task rows
-- and the script headers of its host-script tasks. Returns the sequence.
CREATE OR REPLACE FUNCTION qx_sandbox_start_run(job_key integer) RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
  job qx_wrk_job_ctrl%ROWTYPE;
  seq integer;
BEGIN
  SELECT * INTO STRICT job FROM qx_wrk_job_ctrl WHERE wjc_job_key = job_key;

  -- Runs handed out earlier but never started (the scheduler put the job
  -- back to waiting) are dropped, so that only one run is pending.
  DELETE FROM qx_wrk_task_scr_hdr h USING qx_wrk_job_run r
   WHERE h.wtsh_sequence = r.wjr_sequence AND r.wjr_job_key = job.wjc_job_key AND r.wjr_status = 'P';
  DELETE FROM qx_wrk_task_run t USING qx_wrk_job_run r
   WHERE t.wtr_sequence = r.wjr_sequence AND r.wjr_job_key = job.wjc_job_key AND r.wjr_status = 'P';
  DELETE FROM qx_wrk_job_run WHERE wjr_job_key = job.wjc_job_key AND wjr_status = 'P';

  INSERT INTO qx_wrk_sequence DEFAULT VALUES RETURNING qx_sequence INTO seq;

  INSERT INTO qx_wrk_job_run (wjr_job_key, wjr_name, wjr_sequence, wjr_restart, wjr_status, wjr_scheduled,
                              wjr_okay_count, wjr_info_count, wjr_warning_count, wjr_error_count,
                              wjr_max_threads, wjr_publish_okay, wjr_publish_fail, wjr_publish_warn,
                              wjr_scheduler, wjr_idle_thread_wait)
  VALUES (job.wjc_job_key, job.wjc_name, seq, 0, 'P', localtimestamp,
          0, 0, 0, 0,
          job.wjc_max_threads, job.wjc_publish_okay, job.wjc_publish_fail, job.wjc_publish_warn,
          job.wjc_scheduler, job.wjc_idle_thread_wait);

  INSERT INTO qx_wrk_task_run (wtr_task_key, wtr_job_key, wtr_sequence, wtr_name, wtr_obj_key, wtr_obj_type,
                               wtr_action_type, wtr_order, wtr_run_status)
  SELECT t.wtc_task_key, t.wtc_job_key, seq, t.wtc_name, t.wtc_obj_key, coalesce(t.wtc_obj_type, o.oo_type_key),
         coalesce(t.wtc_action_type, 0), coalesce(t.wtc_order, 0), 'W'
    FROM qx_wrk_task_ctrl t
    LEFT JOIN qx_obj_object o ON o.oo_obj_key = t.wtc_obj_key
   WHERE t.wtc_job_key = job.wjc_job_key;

  INSERT INTO qx_wrk_task_scr_hdr (wtsh_job_key, wtsh_task_key, wtsh_sequence, wtsh_host_type, wtsh_script_type,
                                   wtsh_load_type, wtsh_work_dir, wtsh_script_key, wtsh_load_key, wtsh_connect_key)
  SELECT t.wtr_job_key, t.wtr_task_key, seq, c.dc_type, 'H',
         CASE WHEN h.sh_type = 'P' THEN 'P' ELSE '' END, c.dc_work_dir, h.sh_obj_key, 0, h.sh_connect_key
    FROM qx_wrk_task_run t
    JOIN qx_scr_header h ON h.sh_obj_key = t.wtr_obj_key
    LEFT JOIN qx_dbc_connect c ON c.dc_obj_key = h.sh_connect_key
   WHERE t.wtr_sequence = seq AND t.wtr_obj_type = 3;

  UPDATE qx_wrk_job_ctrl
     SET wjc_sequence = seq, wjc_status = 'P', wjc_submitted = localtimestamp
   WHERE wjc_job_key = job.wjc_job_key;
  RETURN seq;
END
$$;

-- The job poll. Answers, oldest first, a queued request (status 5, 9 or
-- -98), else a run that the scheduler can no longer finish, handed back to
-- it (status 1 with flag RESTART, restart.sql), else the next due job
-- (status 1: job name, first task name, flag NEW, thread count, sequence),
-- else status 2.
CREATE OR REPLACE FUNCTION Qx_Job_Wait(host_type text, scheduler_name text,
                            OUT job_name varchar, OUT task_name varchar, OUT flag varchar,
                            OUT thread_count varchar, OUT sequence_number varchar, OUT status varchar)
LANGUAGE plpgsql AS $$
DECLARE
  request qx_sandbox_wait_request%ROWTYPE;
  job qx_wrk_job_ctrl%ROWTYPE;
  seq integer;
  interrupted record;
BEGIN
  job_name := ''; task_name := ''; flag := ''; thread_count := ''; sequence_number := '';

  SELECT * INTO request FROM qx_sandbox_wait_request
   WHERE wr_answered IS NULL AND upper(rtrim(wr_scheduler)) = upper(rtrim(scheduler_name))
   ORDER BY wr_id LIMIT 1 FOR UPDATE SKIP LOCKED;
  IF FOUND THEN
    UPDATE qx_sandbox_wait_request SET wr_answered = localtimestamp WHERE wr_id = request.wr_id;
    job_name := coalesce(request.wr_job_name, '');
    sequence_number := coalesce(request.wr_sequence::text, '');
    status := request.wr_status::text;
    RETURN;
  END IF;

  SELECT * INTO interrupted FROM qx_sandbox_interrupted_run(scheduler_name);
  IF interrupted.sequence_number IS NOT NULL THEN
    task_name := qx_sandbox_restart_run(interrupted.sequence_number, interrupted.reason);
    SELECT wjr_name, coalesce(wjr_max_threads, 1)::text INTO job_name, thread_count
      FROM qx_wrk_job_run WHERE wjr_sequence = interrupted.sequence_number;
    flag := 'RESTART';
    sequence_number := interrupted.sequence_number::text;
    status := '1';
    RETURN;
  END IF;

  SELECT * INTO job FROM qx_wrk_job_ctrl
   WHERE wjc_status = 'W'
     AND (wjc_scheduler IS NULL OR upper(rtrim(wjc_scheduler)) = upper(rtrim(scheduler_name)))
     AND (wjc_start_after IS NULL OR wjc_start_after <= localtimestamp)
   ORDER BY coalesce(wjc_priority, 0), wjc_job_key
   LIMIT 1 FOR UPDATE SKIP LOCKED;
  IF NOT FOUND THEN
    status := '2';
    RETURN;
  END IF;

  seq := qx_sandbox_start_run(job.wjc_job_key);
  job_name := job.wjc_name;
  task_name := coalesce((SELECT wtr_name FROM qx_wrk_task_run WHERE wtr_sequence = seq
                          ORDER BY wtr_order, wtr_task_key LIMIT 1), '');
  flag := 'NEW';
  -- Handed on as stored, so that a job asking for 0 or 51 threads shows
  -- the scheduler's refusal.
  thread_count := coalesce(job.wjc_max_threads, 1)::text;
  sequence_number := seq::text;
  status := '1';
END
$$;

-- The result code the task exchange answers for a task: the code listed for
-- the task in qx_sandbox_task_code; a load table's process action (8) 18, a
-- target-aware task that runs its pre-load actions before the load; a load
-- table that names no file by its load type ('O' ODBC load 3, 'D'
-- database-link load 21); any other task by its object type
-- (qx_sandbox_result_code); 2 when none is given.
SET client_min_messages = warning;
CREATE TABLE IF NOT EXISTS qx_sandbox_task_code (
  tc_task_key integer PRIMARY KEY,
  tc_result_code integer NOT NULL
);
DROP FUNCTION IF EXISTS qx_sandbox_task_result_code(integer, integer);
CREATE OR REPLACE FUNCTION qx_sandbox_task_result_code(task_key integer, object_type integer, object_key integer,
                                                       action_type integer) RETURNS integer
LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN coalesce(
    (SELECT tc_result_code FROM qx_sandbox_task_code WHERE tc_task_key = task_key),
    CASE WHEN object_type = 8 AND action_type = 8 THEN 18 END,
    (SELECT CASE l.lt_type WHEN 'O' THEN 3 WHEN 'D' THEN 21 END FROM qx_load_tab l
      WHERE object_type = 8 AND l.lt_obj_key = object_key AND l.lt_file_name IS NULL),
    (SELECT rc_result_code FROM qx_sandbox_result_code WHERE rc_obj_type = object_type), 2);
END
$$;

-- The job parameters of a task on a VRN target (a Hadoop connection, 'H'),
-- as the repository hands them out for VRN tasks (result codes 90 and 91,
-- or a load that becomes one): the connection, the object and the task's
-- action, each key and value followed by "[QXH]"; empty for other tasks.
CREATE OR REPLACE FUNCTION qx_sandbox_job_parameters(object_key integer, action_type integer) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT coalesce(
    (SELECT format('KVT_VRN_ConnectKey[QXH]%s[QXH]KVT_VRN_ObjKey[QXH]%s[QXH]KVT_VRN_Action[QXH]%s[QXH]',
                   t.dt_connect_key, object_key, action_type)
       FROM qx_obj_object o
       JOIN qx_dbc_target t ON t.dt_target_key = o.oo_target_key
       JOIN qx_dbc_connect c ON c.dc_obj_key = t.dt_connect_key
      WHERE o.oo_obj_key = object_key AND c.dc_type = 'H'), '')
$$;

-- The task exchange: records the previous task's outcome and hands this
-- thread its next task (result code by qx_sandbox_task_result_code), an
-- idle wait (99) while
-- tasks of other threads must finish first, or the job end (1) with the
-- success or failure action for the thread that ends the job.
CREATE OR REPLACE FUNCTION Qx_Job_Exec_411(in_job_name text, in_task_name text, in_flag text, in_thread integer,
                                in_sequence integer, in_job_key integer, in_task_key integer, in_status integer,
                                in_message text, in_job_name_again text, in_job_key_again integer,
                                in_echo1 text, in_echo2 text,
                                OUT result_code varchar, OUT message varchar, OUT job_key varchar,
                                OUT task_key varchar, OUT task_name varchar, OUT object_key varchar,
                                OUT result_action varchar, OUT echo1 varchar, OUT echo2 varchar,
                                OUT job_parameters varchar)
LANGUAGE plpgsql AS $$
DECLARE
  run qx_wrk_job_run%ROWTYPE;
  task qx_wrk_task_run%ROWTYPE;
  code integer;
  failed boolean;
  running integer;
  waiting integer;
  action text;
BEGIN
  message := ''; job_key := '0'; task_key := '0'; task_name := ''; object_key := '0';
  result_action := ''; job_parameters := '';
  -- Echo values are the repository's to choose: fresh ones on a thread's
  -- first call, then whatever the scheduler sends back, unchanged.
  echo1 := CASE WHEN coalesce(in_echo1, '') = '' THEN format('seq=%s', in_sequence) ELSE in_echo1 END;
  echo2 := CASE WHEN coalesce(in_echo2, '') = '' THEN format('thread=%s', in_thread) ELSE in_echo2 END;

  -- Locking the run row makes the job's threads take turns here, so that
  -- no task is handed out twice.
  SELECT * INTO run FROM qx_wrk_job_run
   WHERE wjr_sequence = in_sequence AND upper(rtrim(wjr_name)) = upper(rtrim(in_job_name))
   FOR UPDATE;
  IF NOT FOUND THEN
    code := -98;
    message := format('Job %s sequence %s does not exist', in_job_name, in_sequence);
  ELSE
    job_key := run.wjr_job_key::text;

    IF in_task_key > 0 THEN
      UPDATE qx_wrk_task_run
         SET wtr_run_status = CASE WHEN in_status IN (1, -1) THEN 'C' ELSE 'F' END,
             wtr_completed = localtimestamp, wtr_return_status = in_status, wtr_return_msg = left(in_message, 1024)
       WHERE wtr_sequence = in_sequence AND wtr_task_key = in_task_key
         AND wtr_thread = in_thread AND wtr_run_status = 'R';
      IF FOUND THEN
        UPDATE qx_wrk_job_run
           SET wjr_okay_count = wjr_okay_count + (in_status = 1)::integer,
               wjr_warning_count = wjr_warning_count + (in_status = -1)::integer,
               wjr_error_count = wjr_error_count + (in_status NOT IN (1, -1))::integer
         WHERE wjr_sequence = in_sequence;
      END IF;
    END IF;

    IF run.wjr_status = 'P' AND in_thread = 0 THEN
      UPDATE qx_wrk_job_run SET wjr_status = 'R', wjr_started = localtimestamp WHERE wjr_sequence = in_sequence;
      UPDATE qx_wrk_job_ctrl SET wjc_status = 'R', wjc_started = localtimestamp WHERE wjc_job_key = run.wjr_job_key;
      run.wjr_status := 'R';
    END IF;

    IF run.wjr_status = 'B' THEN
      code := -99;
      message := format('Job %s is blocked', run.wjr_name);
    ELSIF run.wjr_status IN ('C', 'F', 'G', 'E') THEN
      code := 1;
      object_key := '0';
      message := format('Job %s has ended', run.wjr_name);
    ELSIF run.wjr_status <> 'R' THEN
      code := 0;
      message := format('Job %s is not running', run.wjr_name);
    ELSE
      -- Each look at the run's task rows reads a few index entries, never
      -- the whole run (indexes.sql), so the answer takes as long for the
      -- last task of a long run as for the first.
      failed := EXISTS (SELECT 1 FROM qx_wrk_task_run WHERE wtr_sequence = in_sequence AND wtr_run_status = 'F');
      running := (SELECT count(*) FROM (SELECT 1 FROM qx_wrk_task_run
                   WHERE wtr_sequence = in_sequence AND wtr_run_status = 'R' LIMIT 1) r);
      waiting := (SELECT count(*) FROM (SELECT 1 FROM qx_wrk_task_run
                   WHERE wtr_sequence = in_sequence AND wtr_run_status = 'W' LIMIT 1) w);

      IF NOT failed THEN
        -- A waiting task may start when no task of a lower order is
        -- unfinished: its order is the lowest of the unfinished tasks.
        SELECT * INTO task FROM qx_wrk_task_run t
         WHERE t.wtr_sequence = in_sequence AND t.wtr_run_status = 'W'
           AND t.wtr_order = (SELECT min(e.wtr_order) FROM qx_wrk_task_run e
                               WHERE e.wtr_sequence = in_sequence AND e.wtr_run_status <> 'C')
           AND NOT EXISTS (SELECT 1 FROM qx_wrk_dependency d
                             JOIN qx_wrk_task_run p ON p.wtr_sequence = in_sequence
                                                   AND p.wtr_task_key = d.wdp_parent_task_key
                            WHERE d.wdp_job_key = t.wtr_job_key AND d.wdp_child_task_key = t.wtr_task_key
                              AND p.wtr_run_status <> 'C')
         ORDER BY t.wtr_order, t.wtr_task_key
         LIMIT 1;
      END IF;

      IF NOT failed AND task.wtr_task_key IS NOT NULL THEN
        UPDATE qx_wrk_task_run
           SET wtr_run_status = 'R', wtr_thread = in_thread, wtr_started = localtimestamp,
               wtr_completed = NULL, wtr_return_status = NULL, wtr_return_msg = NULL
         WHERE wtr_sequence = in_sequence AND wtr_task_key = task.wtr_task_key;
        code := qx_sandbox_task_result_code(task.wtr_task_key, task.wtr_obj_type, task.wtr_obj_key,
                                            task.wtr_action_type);
        job_parameters := qx_sandbox_job_parameters(task.wtr_obj_key, task.wtr_action_type);
        message := format('Task %s to thread %s', task.wtr_name, in_thread);
        task_key := task.wtr_task_key::text;
        task_name := task.wtr_name;
        object_key := coalesce(task.wtr_obj_key, 0)::text;
      ELSIF running > 0 THEN
        code := 99;
        message := format('Thread %s waits for running tasks', in_thread);
      ELSE
        -- Nothing runs and nothing more can start: this thread ends the job.
        IF failed OR waiting > 0 THEN
          UPDATE qx_wrk_job_run SET wjr_status = 'F', wjr_completed = localtimestamp WHERE wjr_sequence = in_sequence;
          UPDATE qx_wrk_job_ctrl SET wjc_status = 'F', wjc_last_status = 'F', wjc_completed = localtimestamp
           WHERE wjc_job_key = run.wjr_job_key;
          action := qx_sandbox_fill_action(run.wjr_publish_fail, run.wjr_name, run.wjr_job_key, in_sequence);
          object_key := CASE WHEN action <> '' THEN '2' ELSE '0' END;
          message := format('Job %s failed', run.wjr_name);
        ELSE
          UPDATE qx_wrk_job_run SET wjr_status = 'C', wjr_completed = localtimestamp WHERE wjr_sequence = in_sequence;
          UPDATE qx_wrk_job_ctrl SET wjc_status = 'C', wjc_last_status = 'C', wjc_completed = localtimestamp
           WHERE wjc_job_key = run.wjr_job_key;
          action := qx_sandbox_fill_action(run.wjr_publish_okay, run.wjr_name, run.wjr_job_key, in_sequence);
          object_key := CASE WHEN action <> '' THEN '1' ELSE '0' END;
          message := format('Job %s completed', run.wjr_name);
        END IF;
        code := 1;
        result_action := action;
      END IF;
    END IF;
  END IF;

  result_code := code::text;
  INSERT INTO qx_sandbox_exchange (ex_job_name, ex_task_name, ex_flag, ex_thread, ex_sequence, ex_job_key,
                                   ex_task_key, ex_status, ex_message, ex_echo1, ex_echo2, ex_result_code,
                                   ex_next_task_key)
  VALUES (left(in_job_name, 256), left(in_task_name, 256), left(in_flag, 256), in_thread, in_sequence, in_job_key,
          in_task_key, in_status, left(in_message, 1024), left(in_echo1, 256), left(in_echo2, 256), code,
          task_key::integer);
END
$$;

-- Status report of a scheduler ('STATUS' while alive, 'STOP' at shutdown).
CREATE OR REPLACE FUNCTION Qx_Sched_Status(action text, host_type text, scheduler_name text, host_name text, message text,
                                repository_user text, refresh_interval integer, version_code integer,
                                extra integer, OUT status varchar)
LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO qx_sandbox_sched_status (ss_action, ss_host_type, ss_scheduler, ss_host, ss_message, ss_user,
                                       ss_refresh, ss_version, ss_extra)
  VALUES (left(action, 64), left(host_type, 64), left(scheduler_name, 64), left(host_name, 256),
          left(message, 1024), left(repository_user, 256), refresh_interval, version_code, extra);
  status := CASE WHEN upper(action) IN ('STATUS', 'STOP') THEN '1' ELSE '0' END;
END
$$;

-- The last thread of a failing job kills it: the run is marked failed and
-- aborted, its running tasks failed.
CREATE OR REPLACE FUNCTION Qx_Job_Abort(job_name text, sequence_number integer, message text) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO qx_sandbox_job_abort (ja_job_name, ja_sequence, ja_message)
  VALUES (left(job_name, 256), sequence_number, left(message, 1024));
  -- The run row first, as the task exchange takes it, so that an abort and
  -- another thread's exchange cannot wait for each other.
  PERFORM 1 FROM qx_wrk_job_run WHERE wjr_sequence = sequence_number FOR UPDATE;
  UPDATE qx_wrk_task_run
     SET wtr_run_status = 'F', wtr_completed = localtimestamp, wtr_return_msg = left(message, 1024)
   WHERE wtr_sequence = sequence_number AND wtr_run_status = 'R';
  UPDATE qx_wrk_job_run SET wjr_status = 'G', wjr_completed = localtimestamp
   WHERE wjr_sequence = sequence_number AND upper(rtrim(wjr_name)) = upper(rtrim(job_name))
     AND wjr_status IN ('P', 'R');
  IF FOUND THEN
    UPDATE qx_wrk_job_ctrl SET wjc_status = 'G', wjc_last_status = 'G', wjc_completed = localtimestamp
     WHERE upper(rtrim(wjc_name)) = upper(rtrim(job_name)) AND wjc_sequence = sequence_number;
  END IF;
END
$$;

-- Stores one repository parameter, replacing an earlier value.
CREATE OR REPLACE FUNCTION QxParameterWrite(parameter_name text, parameter_value text, comment text) RETURNS void
LANGUAGE sql AS $$
  INSERT INTO dss_parameter (dss_parameter_name, dss_parameter_value, dss_parameter_comments)
  VALUES (left(parameter_name, 256), left(parameter_value, 4000), left(comment, 256))
  ON CONFLICT (dss_parameter_name) DO UPDATE
    SET dss_parameter_value = EXCLUDED.dss_parameter_value,
        dss_parameter_comments = EXCLUDED.dss_parameter_comments;
$$;

-- Audit, error and task rows. Texts are cut to their columns rather than
-- refused: a refused row would itself be reported through these procedures.
CREATE OR REPLACE FUNCTION QxWrkAudit(status text, job_name text, task_name text, sequence_number integer, message text,
                           db_code text, db_message text, task_key integer, job_key integer) RETURNS void
LANGUAGE sql AS $$
  INSERT INTO qx_wrk_audit_log (wa_sequence, wa_job, wa_task, wa_status, wa_message, wa_db_msg_code,
                                wa_db_msg_desc, wa_task_key, wa_job_key)
  VALUES (sequence_number, left(job_name, 64), left(task_name, 64), left(status, 1), left(message, 1024),
          left(db_code, 10), left(db_message, 1024), task_key, job_key);
$$;

CREATE OR REPLACE FUNCTION QxWrkError(status text, job_name text, task_name text, sequence_number integer, message text,
                           db_code text, db_message text, task_key integer, job_key integer,
                           message_type text) RETURNS void
LANGUAGE sql AS $$
  INSERT INTO qx_wrk_error_log (wd_sequence, wd_job, wd_task, wd_status, wd_message, wd_msg_type_code,
                                wd_db_msg_code, wd_db_msg_desc, wd_task_key, wd_job_key)
  VALUES (sequence_number, left(job_name, 64), left(task_name, 64), left(status, 1), left(message, 1024),
          left(message_type, 10), left(db_code, 10), left(db_message, 1024), task_key, job_key);
$$;

CREATE OR REPLACE FUNCTION QxWrkTask(value1 integer, value2 integer, value3 integer, value4 integer, value5 integer,
                          value6 integer, value7 integer, value8 integer, value9 integer, value10 integer)
RETURNS void LANGUAGE sql AS $$
  INSERT INTO qx_sandbox_task_row (tr_value1, tr_value2, tr_value3, tr_value4, tr_value5,
                                   tr_value6, tr_value7, tr_value8, tr_value9, tr_value10)
  VALUES (value1, value2, value3, value4, value5, value6, value7, value8, value9, value10);
$$;
