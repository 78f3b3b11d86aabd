#!/usr/bin/env bash
# The installation as an operator makes it: CMAKE CPACK BUILD SANDBOX_HOME DIR.
# Installs the build into DIR/root (DESTDIR, prefix /usr), checks the
# installed files (exactly the programs, the unit, the tmpfiles rule and the
# example ini: no stand-in, no test program), verifies the unit, runs the
# installed scheduler as its unit starts it, on the example ini file pointed
# at a sandbox and through the installed bridge server, until a sample job
# completes; then builds the Debian package and lists its contents.
set -euo pipefail
cmake=$1
cpack=$2
build=$3
sandbox=$4
dir=$5
. "$(dirname "$0")/../fixtures/scheduler-service.sh"

fail() { echo "FAIL: $*" >&2; exit 1; }

[ -d "$dir/sandbox" ] && "$sandbox/stop" "$dir/sandbox" >/dev/null
rm -rf "$dir"
mkdir -p "$dir"
root=$dir/root
DESTDIR=$root "$cmake" --install "$build" --prefix /usr >/dev/null

programs=usr/lib/quorix-scheduler
installed=$(cd "$root" && find . ! -type d | sed 's#^\./##' | sort)
expected="usr/bin/QxlSched
$programs/QxOdbcShmServer32
$programs/QxOdbcShmServer64
$programs/QxlSched
usr/lib/systemd/system/QxlSched@.service
usr/lib/tmpfiles.d/quorix-scheduler.conf
usr/share/doc/quorix-scheduler/examples/QxlSched_example.ini"
[ "$installed" = "$expected" ] || fail "installed files:
$installed
expected:
$expected"
[ "$(readlink "$root/usr/bin/QxlSched")" = "../lib/quorix-scheduler/QxlSched" ] || fail "usr/bin/QxlSched is no link to the program"
for program in QxlSched QxOdbcShmServer32 QxOdbcShmServer64; do
  [ -x "$root/$programs/$program" ] || fail "$program is not executable"
done

# The unit starts the installed program; systemd-analyze checks the unit
# with its program found where the package puts it.
unit=$root/usr/lib/systemd/system/QxlSched@.service
exec_start=$(sed -n 's/^ExecStart=//p' "$unit")
[ "$exec_start" = "/$programs/QxlSched %i" ] || fail "ExecStart=$exec_start"
mkdir -p "$dir/verify"
sed "s#^ExecStart=/#ExecStart=$root/#" "$unit" >"$dir/verify/QxlSched@.service"
verify=$(systemd-analyze verify "$dir/verify/QxlSched@.service" 2>&1) || fail "systemd-analyze verify: $verify"
[ -z "$verify" ] || fail "systemd-analyze verify: $verify"

# The ageing rule, its age shortened to two seconds, on a work folder of a
# root of its own: old files go, a fresh one and the folder stay.
rule=$root/usr/lib/tmpfiles.d/quorix-scheduler.conf
grep -qE '^e +/var/lib/Quorix/Work +- +- +- +30d$' "$rule" || fail "the rule ages out no files after 30 days: $(cat "$rule")"
work=$dir/tmpfiles/var/lib/Quorix/Work
mkdir -p "$work/old-folder"
touch "$work/old.sh" "$work/old-folder/old.aud"
sed 's/ 30d$/ 2s/' "$rule" >"$dir/tmpfiles/rule.conf"
sleep 3
touch "$work/new.sh"
systemd-tmpfiles --clean --root="$dir/tmpfiles" "$dir/tmpfiles/rule.conf"
aged=$(cd "$work" && find . | sort | tr '\n' ' ')
[ "$aged" = ". ./new.sh " ] || fail "after the clean-up the work folder holds [$aged]"

# The installed scheduler on the example ini file, its values pointed at the
# sandbox; the repository is reached through the bridge server (32-bit), so
# the scheduler must find it beside itself.
"$sandbox/start" "$dir/sandbox" >/dev/null
scheduler_pid=""
trap '[ -n "$scheduler_pid" ] && kill -KILL "$scheduler_pid" 2>/dev/null; "$sandbox/stop" "$dir/sandbox" >/dev/null 2>&1 || true' EXIT
mkdir -p "$dir/work"
sed -e "s/^Scheduler Name=.*/Scheduler Name=SANDBOX/" -e "s#^Work Directory=.*#Work Directory=$dir/work/#" \
    -e "s#^Logfile=.*#Logfile=$dir/scheduler.log#" -e "s/^Refresh Interval=.*/Refresh Interval=1/" \
    -e "s/^ODBC=.*/ODBC=QxSandbox/" -e "s/^DSN Architecture=.*/DSN Architecture=32/" -e "s/^User=.*/User=qxadmin/" \
    "$root/usr/share/doc/quorix-scheduler/examples/QxlSched_example.ini" >"$root/$programs/QxlSched_example.ini"
read -r -a command <<<"${exec_start//%i/example}"
scheduler_start "$root${command[0]}" "${command[1]}" "$dir/sandbox" "$dir/scheduler.out"
serial_completed() {
  kill -0 "$scheduler_pid" 2>/dev/null || fail "the installed scheduler ended: $(cat "$dir/scheduler.out")"
  [ "$("$sandbox/psql" "$dir/sandbox" -At -c \
    "SELECT count(*) FROM qx_wrk_job_run WHERE wjr_name = 'SANDBOX_SERIAL' AND wjr_status = 'C'")" = 1 ]
}
wait_until 600 serial_completed || fail "SANDBOX_SERIAL did not complete; log: $(tail -n 30 "$dir/scheduler.log")"
scheduler_stop "$scheduler_pid" || fail "the scheduler ended with status $? on SIGTERM"
scheduler_pid=""
! grep -q "is ignored" "$dir/scheduler.log" || fail "the example ini file has lines not understood: $(grep "is ignored" "$dir/scheduler.log")"

# The package: what the install put under /usr, no maintainer script that
# would enable a unit, and the packages of the linked libraries.
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$dir/package" >/dev/null
deb=$(ls "$dir"/package/quorix-scheduler_*.deb)
contents=$(dpkg-deb -c "$deb")
echo "$contents"
packaged=$(echo "$contents" | awk '$1 !~ /^d/ {print $6}' | sed 's#^\./##' | sort)
[ "$packaged" = "$expected" ] || fail "package files differ from the installed ones: $packaged"
dpkg-deb -e "$deb" "$dir/control"
for script in preinst postinst prerm postrm; do
  [ ! -e "$dir/control/$script" ] || fail "the package has a $script script"
done
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for package in libodbc2 libc6 libstdc++6 libcpprest2.10 libcurl4 libsystemd0; do
  [[ $depends == *"$package"* ]] || fail "Depends lacks $package: $depends"
done
