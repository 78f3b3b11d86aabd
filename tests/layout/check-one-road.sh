#!/usr/bin/env bash
# One road to a database: above the ODBC layer (OdbcClientLib/, its bridge
# and rdbms/) no source file calls an ODBC function, includes the call
# interface or holds an ODBC handle type; such code goes through the session
# objects of rdbms/ (rdbms/SessionHandles.h). DaoLib/ may still pass a
# borrowed handle on to rdbms/, so only its calls are checked.
set -euo pipefail
source_dir=$1
status=0
below_road='^(OdbcClientLib|OdbcBridgeCommonLib|OdbcShmServer|rdbms|tests|bench|sandbox|scripts|cmake)/'

# report WHAT FOUND: the lines of the files that break the rule.
report() {
  [ -n "$2" ] || return 0
  echo "$1:"
  echo "$2" | sed 's/^/  /'
  status=1
}

cd "$source_dir"
# One grep a rule over all files: a process a file costs minutes.
mapfile -t files < <(if git rev-parse --git-dir >/dev/null 2>&1; then
  git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h'
else
  find . -path './build*' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print | sed 's|^\./||'
fi | grep -vE "$below_road")
mapfile -t outside_dao < <(printf '%s\n' "${files[@]}" | grep -v '^DaoLib/')
report "calls an ODBC function" "$(grep -nHE '(^|[^A-Za-z0-9_])(SQL[A-Z][A-Za-z]*|QxOdbc[A-Z][A-Za-z]*)[[:space:]]*\(' \
  "${files[@]}" | grep -vE '^[^:]+:[0-9]+:[[:space:]]*//' || true)"
report "includes the ODBC call interface" "$(grep -nHE '#include "OdbcClientLib/QxOdbc\.h"' "${files[@]}" || true)"
report "holds an ODBC handle" "$(grep -nHE '(^|[^A-Za-z0-9_])SQLH(ENV|DBC|STMT|ANDLE)([^A-Za-z0-9_]|$)' \
  "${outside_dao[@]}" || true)"
exit $status
