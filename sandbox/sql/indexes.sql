-- Indexes for what the scheduler and the stand-in procedures look up once
-- per task, so that a task costs the same whether its run has ten tasks or
-- thousands: the task exchange's look at the run's task rows by status and
-- order, the script header and lines of a task, the thread rows, the
-- dependencies of a task and the lines of a script. Loaded on every start;
-- each index is made once.

SET client_min_messages = warning;

CREATE INDEX IF NOT EXISTS qx_wrk_task_run_by_status
  ON qx_wrk_task_run (wtr_sequence, wtr_run_status, wtr_order, wtr_task_key);
CREATE INDEX IF NOT EXISTS qx_wrk_task_run_unfinished
  ON qx_wrk_task_run (wtr_sequence, wtr_order) WHERE wtr_run_status <> 'C';
CREATE INDEX IF NOT EXISTS qx_wrk_task_scr_hdr_by_task
  ON qx_wrk_task_scr_hdr (wtsh_sequence, wtsh_task_key);
CREATE INDEX IF NOT EXISTS qx_wrk_task_scr_line_by_task
  ON qx_wrk_task_scr_line (wtsl_sequence, wtsl_task_key, wtsl_line_no);
CREATE INDEX IF NOT EXISTS qx_wrk_job_thread_by_run
  ON qx_wrk_job_thread (wjt_sequence, wjt_thread);
CREATE INDEX IF NOT EXISTS qx_wrk_dependency_by_child
  ON qx_wrk_dependency (wdp_job_key, wdp_child_task_key);
CREATE INDEX IF NOT EXISTS qx_scr_line_by_script
  ON qx_scr_line (sl_obj_key, sl_line_no);
CREATE INDEX IF NOT EXISTS qx_wrk_job_run_by_job
  ON qx_wrk_job_run (wjr_job_key);
