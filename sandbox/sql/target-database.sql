-- The sandbox's target database: what its sample procedure and SQL blocks
-- work on.
SET client_min_messages = warning;

-- One row per call of the sample procedure.
CREATE TABLE qx_sample_runs (
  run_sequence integer,
  run_job varchar(256),
  run_task varchar(64),
  run_parameters text,
  run_at timestamp DEFAULT localtimestamp
);

-- The sample procedure, answering as a Greenplum procedure does: result
-- rows of (information, message, status), the last row deciding.
CREATE FUNCTION qx_sample_procedure(sequence integer, job text, task text, job_key integer, task_key integer,
                                    parameters text[], task_message text, task_code integer)
  RETURNS TABLE (info text, message text, status integer) AS $$
BEGIN
  INSERT INTO qx_sample_runs (run_sequence, run_job, run_task, run_parameters)
    VALUES (sequence, job, task, array_to_string(parameters, ','));
  RETURN QUERY SELECT 'recorded'::text, format('Recorded run %s of %s/%s', sequence, job, task), 1;
END
$$ LANGUAGE plpgsql;
