#!/usr/bin/env bash
# Runs the sample jobs twice, as the README's run command does, for the
# end-to-end tests: SANDBOX_HOME QXLSCHED DIR. A fresh sandbox in DIR, the
# scheduler program copied to DIR/bin with the stand-ins of the tool's
# programs (its ini file is linked beside it) and
# a repository password in the ini files of both repositories' schedulers
# that no work file, log or output may show. The first run is plain, the second shows every log
# line (-v); the outputs go to DIR/run-1.out and DIR/run-2.out.
set -euo pipefail
sandbox=$1
program=$2
dir=$3
[ -d "$dir" ] && "$sandbox/stop" "$dir" >/dev/null
rm -rf "$dir"
"$sandbox/start" "$dir" >/dev/null
# The trust authentication of the sandbox ignores the password.
for ini in QxlSched_QxSandbox.ini QxlSched_QxSandboxTeradata.ini; do
  echo "Password=e2e-Repository-Secret" >>"$dir/$ini"
done
mkdir -p "$dir/bin"
cp "$program" "$dir/bin/QxlSched"
# The stand-ins of the tool's programs, which the scheduler finds beside it,
# and the fake VRN service.
for standin in QxlSQL.exe QxlOdl.exe QxlCube9.exe QxlCube13.exe QxlSLD14_64.exe QxlSchedTera.exe QxFakeVrnService; do
  cp "$(dirname "$program")/$standin" "$dir/bin/"
done
# The runs' own limit suits a machine of one's own; this one may be shared.
export QX_SAMPLES_TIME_LIMIT=${QX_SAMPLES_TIME_LIMIT:-900}
for run in 1 2; do
  options=()
  [ "$run" -eq 2 ] && options=(-v)
  if ! "$sandbox/run-samples" "${options[@]}" "$dir/bin/QxlSched" "$dir" >"$dir/run-$run.out" 2>&1; then
    cat "$dir/run-$run.out"
    exit 1
  fi
done
