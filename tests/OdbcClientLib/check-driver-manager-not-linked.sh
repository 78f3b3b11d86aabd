#!/usr/bin/env bash
# Every program and shared library of the build must neither link the ODBC
# driver manager nor export an SQL* symbol: the driver manager is loaded at
# run time only, and our call interface lives in its own namespace. The
# sandboxes' driver library (sandbox/driver/) is an ODBC driver, which the
# driver manager loads; it is no part of the build's programs. The folders
# that tests fill while this runs (sandboxes, fixtures, outputs) hold no
# program of the build but copies, and files there come and go.
set -euo pipefail
build=$1
status=0
while IFS= read -r -d '' file; do
  head -c 4 "$file" | grep -q $'\x7fELF' || continue
  [ "$(basename "$file")" = qxsandbox-psqlodbc.so ] && continue
  if ldd "$file" 2>/dev/null | grep -q 'libodbc'; then
    echo "links the driver manager: $file"
    status=1
  fi
  exported=$(nm -D --defined-only "$file" 2>/dev/null | awk '$3 ~ /^SQL/ {print $3}')
  if [ -n "$exported" ]; then
    echo "exports ODBC names: $file: $exported"
    status=1
  fi
done < <(find "$build" -maxdepth 4 \( -path "$build/sbx*" -o -path "$build/test-*" -o -path "$build/Testing" \) -prune \
  -o -type f \( -perm -u+x -o -name '*.so*' \) -print0)
exit $status
