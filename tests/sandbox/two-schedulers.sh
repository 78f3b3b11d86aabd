#!/usr/bin/env bash
# Two schedulers of different names, as on two machines, against one
# repository: SANDBOX_HOME QXLSCHED DIR. Each has its own program folder, ini
# file, work folder and log. Jobs of ALPHA run on ALPHA only, jobs of BRAVO
# on BRAVO only, jobs that name no scheduler on one of the two, and every
# task runs exactly once.
set -euo pipefail
sandbox=$1
program=$2
dir=$3
. "$(dirname "$0")/../fixtures/scheduler-service.sh"

fail() { echo "FAIL: $*" >&2; exit 1; }
sql() { "$sandbox/psql" "$dir" -At -c "$1"; }

[ -d "$dir" ] && "$sandbox/stop" "$dir" >/dev/null
rm -rf "$dir"
"$sandbox/start" "$dir" >/dev/null
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
  "$sandbox/stop" "$dir" >/dev/null 2>&1 || true
}
trap cleanup EXIT

# Three jobs of two tasks for each scheduler and four for either; each task
# appends its name to ran.log.
tasks=()
add_job() { # job scheduler-or-NULL
  local job=$1 scheduler=$2 task names=()
  for task in "${job,,}_1" "${job,,}_2"; do
    sql "SELECT qx_sandbox_add_script('$task', ARRAY['echo $task >> $dir/ran.log', 'echo 1', 'echo \"$task done\"'])" >/dev/null
    names+=("'$task'")
    tasks+=("$task")
  done
  sql "SELECT qx_sandbox_add_job('$job', $scheduler, 1, false, '', '', ARRAY[$(IFS=,; echo "${names[*]}")])" >/dev/null
}
for n in 1 2 3; do
  add_job "TWO_A$n" "'ALPHA'"
  add_job "TWO_B$n" "'BRAVO'"
done
for n in 1 2 3 4; do add_job "TWO_S$n" NULL; done

for name in alpha bravo; do
  mkdir -p "$dir/$name/work"
  cp "$program" "$dir/$name/QxlSched"
  sed -e "s/^Scheduler Name=.*/Scheduler Name=${name^^}/" -e "s/^Name=.*/Name=$name/" \
      -e "s#^Work Directory=.*#Work Directory=$dir/$name/work/#" -e "s#^Logfile=.*#Logfile=$dir/$name/scheduler.log#" \
      -e "s/^Refresh Interval=.*/Refresh Interval=1/" \
      "$dir/QxlSched_QxSandbox.ini" >"$dir/$name/QxlSched_$name.ini"
  scheduler_start "$dir/$name/QxlSched" "$name" "$dir" "$dir/$name/output"
  pids+=("$scheduler_pid")
done

jobs_ended() { [ "$(sql "SELECT count(*) FROM qx_wrk_job_run WHERE wjr_name LIKE 'TWO_%' AND wjr_status IN ('C', 'F')")" = 10 ]; }
if ! wait_until 900 jobs_ended; then
  sql "SELECT wjr_name, wjr_status FROM qx_wrk_job_run WHERE wjr_name LIKE 'TWO_%'"
  fail "the ten jobs did not end within fifteen minutes"
fi
for i in 0 1; do
  scheduler_stop "${pids[$i]}" || fail "scheduler $i ended with status $? on SIGTERM"
done
pids=()

[ "$(sql "SELECT string_agg(DISTINCT wjr_status, '') FROM qx_wrk_job_run WHERE wjr_name LIKE 'TWO_%'")" = C ] ||
  fail "not every job completed: $(sql "SELECT wjr_name || ':' || wjr_status FROM qx_wrk_job_run WHERE wjr_name LIKE 'TWO_%'")"
[ "$(sql "SELECT count(*) FROM qx_wrk_job_run WHERE wjr_name LIKE 'TWO_%'")" = 10 ] || fail "a job ran more than once"
expected=$(printf '%s\n' "${tasks[@]}" | sort)
ran=$(sort "$dir/ran.log")
[ "$ran" = "$expected" ] || fail "tasks run [$(echo "$ran" | tr "\n" " ")], expected each of [$(echo "$expected" | tr "\n" " ")] once"

# Where each task ran: its script lies in the work folder of the scheduler
# that ran it.
ran_on() { # task: the schedulers whose work folder holds its script
  local name
  for name in alpha bravo; do
    grep -rqF "echo $1 >>" "$dir/$name/work" && echo "$name"
  done
  true
}
for task in "${tasks[@]}"; do
  where=$(ran_on "$task" | tr '\n' ' ')
  case $task in
    two_a*) [ "$where" = "alpha " ] || fail "$task ran on [$where], expected alpha" ;;
    two_b*) [ "$where" = "bravo " ] || fail "$task ran on [$where], expected bravo" ;;
    *) [ "$where" = "alpha " ] || [ "$where" = "bravo " ] || fail "$task ran on [$where], expected one scheduler" ;;
  esac
done
for name in ALPHA BRAVO; do
  [ "$(sql "SELECT count(*) FROM qx_sandbox_sched_status WHERE ss_scheduler = '$name' AND ss_action = 'STOP'")" = 1 ] ||
    fail "$name reported no stop"
done
echo "two schedulers ran their own jobs; every task ran once"
