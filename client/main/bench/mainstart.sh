#!/bin/bash
# Start-up beside the least Direct3D 9 program, in paired runs on one display:
# mainstart_bench (one start per process, TEST = MainStartSaved.* by default,
# MainStart.* for a first start), then dx9_firstframe_bench, RUNS times
# (default 5). Wine's desktop is held for the whole run, as for the tests:
# without it each process's first window call starts Wine's desktop process
# (some 0.15 s), which a start of the program on a desktop does not wait for.
# Needs build/x86_64 (qv_build x86_64 mainstart_bench dx9_firstframe_bench).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)
runs=${1:-5}
test=${2:-MainStartSaved.*}
source "$root/tools/common.sh"
qv_wine_up >/dev/null 2>&1
cd "$root/build/x86_64"

echo "$(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg), $test"
printf '%9s %12s %12s %12s %7s\n' splash 'first frame' 'least window' 'least frame' ratio
for run in $(seq "$runs"); do
  start=$("$root/tools/wine-run.sh" testing/world/mainstart_bench.exe --gtest_filter="$test" 2>/dev/null)
  least=$("$root/tools/wine-run.sh" engine/gr/dx9/dx9_firstframe_bench.exe 2>/dev/null)
  splash=$(sed -n 's/^first window (splash) *\([0-9.]*\) ms/\1/p' <<<"$start")
  frame=$(sed -n 's/^first frame *\([0-9.]*\) ms/\1/p' <<<"$start")
  window=$(sed -n 's/^window shown *\([0-9.]*\) ms.*/\1/p' <<<"$least")
  floor=$(sed -n 's/.*first frame *\([0-9.]*\) ms (from main)/\1/p' <<<"$least")
  awk -v s="$splash" -v f="$frame" -v w="$window" -v l="$floor" \
    'BEGIN { printf "%6.1f ms %9.1f ms %9.1f ms %9.1f ms %6.2fx\n", s, f, w, l, f / l }'
done
echo "load average $(cut -d' ' -f1-3 /proc/loadavg)"
