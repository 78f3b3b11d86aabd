#!/usr/bin/env bash
# Folders depend downwards only: a source file includes, and a folder's
# library links, only folders below its own (platform is below all):
#   common <- OdbcBridgeCommonLib <- OdbcClientLib <- rdbms, OdbcShmServer
#   <- repository, DaoLib, MetadataModelLib <- http, uiconfig <- target
#   <- tasks <- scheduler
# Folders on one level use neither each other. An executor that needs the
# scheduler gets what it needs through its task context, and a lower class
# that needs a higher folder gets a maker installed from above.
# Inside scheduler/ the wings follow the same rule, one way:
#   process <- mainthread <- jobthread <- service
# (the job threads run methods of the scheduler class the main thread
# declares; the service starts the main thread).
set -euo pipefail
source_dir=$1
declare -A level=(
  [platform]=0 [common]=1 [OdbcBridgeCommonLib]=2 [OdbcClientLib]=3 [OdbcShmServer]=4 [rdbms]=4
  [repository]=5 [DaoLib]=5 [http]=6 [uiconfig]=6 [MetadataModelLib]=5 [target]=7 [tasks]=8 [scheduler]=9
)
status=0
cd "$source_dir"

uses() {  # uses FOLDER USED WHAT
  local own=$1 used=$2
  [ "$own" = "$used" ] && return 0
  [ -n "${level[$used]+x}" ] || return 0
  if [ "${level[$used]}" -ge "${level[$own]}" ]; then
    echo "$own uses $used, which is not below it: $3"
    status=1
  fi
}

for folder in "${!level[@]}"; do
  [ -d "$folder" ] || continue
  while IFS= read -r line; do
    file=${line%%:*}
    used=$(sed -E 's/.*#include "([A-Za-z]+)\/.*/\1/' <<<"$line")
    uses "$folder" "$used" "$line"
  done < <(grep -rnE '^[[:space:]]*#include "[A-Za-z]+/' --include='*.cpp' --include='*.h' "$folder" || true)
  while IFS= read -r -d '' cmake; do
    links=$(tr '\n' ' ' <"$cmake" | grep -oE 'target_link_libraries\([^)]*\)' || true)
    for word in $links; do
      uses "$folder" "${word%)}" "$cmake links ${word%)}"
    done
  done < <(find "$folder" -name CMakeLists.txt -print0)
done
declare -A wing=([process]=0 [mainthread]=1 [jobthread]=2 [service]=3)
for own in "${!wing[@]}"; do
  while IFS= read -r line; do
    used=$(sed -E 's/.*#include "scheduler\/([A-Za-z]+)\/.*/\1/' <<<"$line")
    [ "$used" = "$own" ] && continue
    if [ -z "${wing[$used]+x}" ] || [ "${wing[$used]}" -ge "${wing[$own]}" ]; then
      echo "scheduler/$own uses scheduler/$used, which is not below it: $line"
      status=1
    fi
  done < <(grep -rnE '^[[:space:]]*#include "scheduler/[A-Za-z]+/' --include='*.cpp' --include='*.h' "scheduler/$own" || true)
done
for folder in scheduler/*/; do
  folder=${folder%/}
  [ -n "${wing[${folder#scheduler/}]+x}" ] || { echo "$folder is no known wing of scheduler"; status=1; }
done
exit $status
