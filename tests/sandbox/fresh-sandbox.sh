#!/usr/bin/env bash
# Gives the tests a sandbox of their own in a clean folder: SANDBOX_HOME DIR.
set -euo pipefail
sandbox=$1
dir=$2
[ -d "$dir" ] && "$sandbox/stop" "$dir" >/dev/null
rm -rf "$dir"
"$sandbox/start" "$dir"
