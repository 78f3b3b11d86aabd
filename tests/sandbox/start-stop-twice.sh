#!/usr/bin/env bash
# sandbox/start and sandbox/stop, each run twice in a row: the second start
# reports the running sandbox and changes nothing, the second stop has
# nothing to do, a restart keeps the repository's state, rearm makes ended
# jobs due again, and a second sandbox in another folder runs beside the
# first. The cluster has room for a scheduler with every job slot busy.
set -euo pipefail
sandbox=$1
work=$2

fail() { echo "FAIL: $*" >&2; exit 1; }
expect_output() { # expected-text command...
  local expected=$1 out
  shift
  out=$("$@") || fail "$* exited with $?"
  [[ $out == *"$expected"* ]] || fail "$* printed [$out], expected [$expected]"
}
sql() { "$sandbox/psql" "$1" -At -c "$2"; }
state() { # what a second start must not change
  (cd "$1" && cat odbc.ini odbcinst.ini sandbox.env QxlSched_QxSandbox.ini)
  sql "$1" "SELECT string_agg(wjc_name || ':' || wjc_status, ',' ORDER BY wjc_name) FROM qx_wrk_job_ctrl"
}

first=$work/first
second=$work/second
for d in "$first" "$second"; do
  [ -d "$d" ] && "$sandbox/stop" "$d" >/dev/null
  rm -rf "$d"
done
trap '"$sandbox/stop" "$first" >/dev/null 2>&1 || true; "$sandbox/stop" "$second" >/dev/null 2>&1 || true' EXIT

expect_output "running in $first" "$sandbox/start" "$first"
[ "$(sql "$first" "SELECT current_database()")" = QxSandbox_SQLS ] || fail "database name"
[ "$(sql "$first" "SELECT count(*) FROM qx_wrk_job_ctrl WHERE wjc_status = 'W'")" = 10 ] || fail "ten sample jobs due"
grep -q "^Servername=$first/cluster/socket$" "$first/odbc.ini" || fail "odbc.ini names the socket"
grep -q "^ODBC=QxSandbox$" "$first/QxlSched_QxSandbox.ini" || fail "scheduler ini names the data source"
# Room for a scheduler with all 128 job slots busy: two repository
# connections for each job thread and two for the main thread.
[ "$(sql "$first" "SHOW max_connections")" -ge $((128 * 2 + 2)) ] || fail "connections for every job slot"

sql "$first" "UPDATE qx_wrk_job_ctrl SET wjc_status = 'C' WHERE wjc_name = 'SANDBOX_SERIAL'" >/dev/null
before=$(state "$first")
expect_output "already running in $first" "$sandbox/start" "$first"
[ "$(state "$first")" = "$before" ] || fail "a second start changed the sandbox"

expect_output "running in $second" "$sandbox/start" "$second"
[ "$(sql "$second" "SELECT count(*) FROM qx_wrk_job_ctrl WHERE wjc_status = 'W'")" = 10 ] || fail "second sandbox has its own jobs"
[ "$(sql "$first" "SELECT wjc_status FROM qx_wrk_job_ctrl WHERE wjc_name = 'SANDBOX_SERIAL'")" = C ] \
  || fail "second sandbox touched the first"

expect_output "stopped $first" "$sandbox/stop" "$first"
expect_output "not running in $first" "$sandbox/stop" "$first"
sql "$second" "SELECT 1" >/dev/null || fail "stopping the first sandbox stopped the second"

expect_output "running in $first" "$sandbox/start" "$first"
[ "$(sql "$first" "SELECT wjc_status FROM qx_wrk_job_ctrl WHERE wjc_name = 'SANDBOX_SERIAL'")" = C ] \
  || fail "a restart lost the repository's state"
expect_output "1 job(s) due again" "$sandbox/rearm" "$first"
[ "$(sql "$first" "SELECT count(*) FROM qx_wrk_job_ctrl WHERE wjc_status = 'W'")" = 10 ] || fail "rearm"

expect_output "stopped $first" "$sandbox/stop" "$first"
expect_output "stopped $second" "$sandbox/stop" "$second"
echo "PASS"
