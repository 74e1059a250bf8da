#!/usr/bin/env bash
# Runs a target once over inputs, for reproducing a finding:
#   replay.sh TARGET FILE-OR-FOLDER...
# The sanitizers' report of the first failing input is printed.
source "$(dirname "$0")/fuzzcommon.sh"

target=${1:?usage: replay.sh TARGET FILE-OR-FOLDER...}
shift
[ $# -gt 0 ] || { echo "replay.sh: no inputs" >&2; exit 2; }
qv_fuzz_build >/dev/null
inputs=()
for path in "$@"; do
  if [ -d "$path" ]; then
    while IFS= read -r -d '' f; do inputs+=("$f"); done < <(find "$path" -type f -print0 | sort -z)
  else
    inputs+=("$path")
  fi
done
exec "$QV_FUZZ/$target" -runs=1 "${inputs[@]}"
