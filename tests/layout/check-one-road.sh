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

report() {
  echo "$1:"
  echo "$2" | sed 's/^/  /'
  status=1
}

cd "$source_dir"
while IFS= read -r file; do
  [[ "$file" =~ $below_road ]] && continue
  calls=$(grep -nE '(^|[^A-Za-z0-9_])(SQL[A-Z][A-Za-z]*|QxOdbc[A-Z][A-Za-z]*)[[:space:]]*\(' "$file" |
    grep -vE '^[0-9]+:[[:space:]]*//' || true)
  [ -n "$calls" ] && report "calls an ODBC function: $file" "$calls"
  include=$(grep -nE '#include "OdbcClientLib/QxOdbc\.h"' "$file" || true)
  [ -n "$include" ] && report "includes the ODBC call interface: $file" "$include"
  if [[ ! "$file" =~ ^DaoLib/ ]]; then
    handles=$(grep -nE '(^|[^A-Za-z0-9_])SQLH(ENV|DBC|STMT|ANDLE)([^A-Za-z0-9_]|$)' "$file" || true)
    [ -n "$handles" ] && report "holds an ODBC handle: $file" "$handles"
  fi
done < <(if git rev-parse --git-dir >/dev/null 2>&1; then
  git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h'
else
  find . -path './build*' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print | sed 's|^\./||'
fi)
exit $status
