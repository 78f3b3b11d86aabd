-- The repository's side of a scheduler's stop or crash: a run that its
-- scheduler can no longer finish is handed back to it through Qx_Job_Wait
-- with the flag RESTART, its interrupted tasks waiting to run again. The
-- scheduler reports 'STOP' when it stops (after its job threads have ended
-- without reporting what the stop interrupted) and 'STATUS' first thing
-- after it starts; each job thread's qx_wrk_job_thread row names the
-- database session it works on while it has a task or an idle wait.

-- The oldest run of the scheduler's jobs that is interrupted: its
-- scheduler reported 'STOP' since the run was handed out; or its scheduler
-- reported 'STATUS' (it started afresh) since the run's last exchange and
-- none of the run's job-thread rows names a session that still exists
-- (a scheduler killed outright leaves rows that name ended sessions); or
-- the scheduler put a restarted run back to waiting because it had no free
-- thread for it.
CREATE FUNCTION qx_sandbox_interrupted_run(scheduler_name text, OUT sequence_number integer, OUT reason text)
LANGUAGE sql STABLE AS $$
  SELECT r.wjr_sequence,
         CASE WHEN r.wjr_status = 'W' THEN 'it was put back to waiting'
              WHEN EXISTS (SELECT 1 FROM qx_sandbox_sched_status s
                            WHERE s.ss_action = 'STOP' AND upper(rtrim(s.ss_scheduler)) = upper(rtrim(scheduler_name))
                              AND s.ss_time >= r.wjr_scheduled)
                THEN 'the scheduler stopped while it ran'
              ELSE 'the scheduler ended while it ran' END
    FROM qx_wrk_job_run r
    JOIN qx_wrk_job_ctrl c ON c.wjc_job_key = r.wjr_job_key AND c.wjc_sequence = r.wjr_sequence
   WHERE upper(rtrim(r.wjr_scheduler)) = upper(rtrim(scheduler_name))
     AND c.wjc_status IN ('P', 'R')
     AND (r.wjr_status = 'W'
          OR (r.wjr_status IN ('P', 'R')
              AND (EXISTS (SELECT 1 FROM qx_sandbox_sched_status s
                            WHERE s.ss_action = 'STOP' AND upper(rtrim(s.ss_scheduler)) = upper(rtrim(scheduler_name))
                              AND s.ss_time >= r.wjr_scheduled)
                   OR (EXISTS (SELECT 1 FROM qx_sandbox_sched_status s
                                WHERE s.ss_action = 'STATUS'
                                  AND upper(rtrim(s.ss_scheduler)) = upper(rtrim(scheduler_name))
                                  AND s.ss_time > greatest(r.wjr_scheduled,
                                                           (SELECT max(e.ex_time) FROM qx_sandbox_exchange e
                                                             WHERE e.ex_sequence = r.wjr_sequence)))
                       AND NOT EXISTS (SELECT 1 FROM qx_wrk_job_thread t
                                         JOIN pg_stat_activity a ON a.pid = t.wjt_sid
                                        WHERE t.wjt_sequence = r.wjr_sequence)))))
   ORDER BY r.wjr_sequence
   LIMIT 1
$$;

-- Makes an interrupted run pending again: its running tasks wait to run
-- again, its job-thread rows go, the restart is counted and recorded as an
-- audit row. Returns the name of the task that comes first.
CREATE FUNCTION qx_sandbox_restart_run(sequence_number integer, reason text) RETURNS text
LANGUAGE plpgsql AS $$
DECLARE
  run qx_wrk_job_run%ROWTYPE;
  interrupted text;
BEGIN
  SELECT * INTO STRICT run FROM qx_wrk_job_run WHERE wjr_sequence = sequence_number FOR UPDATE;
  SELECT string_agg(wtr_name, ', ' ORDER BY wtr_order, wtr_task_key) INTO interrupted
    FROM qx_wrk_task_run WHERE wtr_sequence = sequence_number AND wtr_run_status = 'R';
  UPDATE qx_wrk_task_run
     SET wtr_run_status = 'W', wtr_thread = NULL, wtr_started = NULL, wtr_completed = NULL,
         wtr_return_status = NULL, wtr_return_msg = NULL
   WHERE wtr_sequence = sequence_number AND wtr_run_status = 'R';
  DELETE FROM qx_wrk_job_thread WHERE wjt_sequence = sequence_number;
  -- The hand-out time moves on, so that the stop that caused this restart
  -- does not cause another.
  UPDATE qx_wrk_job_run SET wjr_status = 'P', wjr_restart = coalesce(wjr_restart, 0) + 1, wjr_scheduled = localtimestamp
   WHERE wjr_sequence = sequence_number;
  UPDATE qx_wrk_job_ctrl SET wjc_status = 'P' WHERE wjc_job_key = run.wjr_job_key;
  PERFORM QxWrkAudit('I', run.wjr_name, coalesce(interrupted, ''), sequence_number,
                     format('Run restarted: %s; %s', reason,
                            CASE WHEN interrupted IS NULL THEN 'no task was running'
                                 ELSE 'runs again: ' || interrupted END),
                     '', '', 0, run.wjr_job_key);
  RETURN coalesce((SELECT wtr_name FROM qx_wrk_task_run WHERE wtr_sequence = sequence_number AND wtr_run_status = 'W'
                    ORDER BY wtr_order, wtr_task_key LIMIT 1), '');
END
$$;
