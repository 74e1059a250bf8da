#!/bin/bash
# Start-up beside the least Direct3D 9 program, in paired runs on one display:
# mainstart_bench (one start per process, TEST = MainStartSaved.* by default,
# MainStart.* for a first start), then dx9_firstframe_bench, RUNS times
# (default 5), each timed from its launch by this script's clock (Wine's own
# start included), with the processor time each took to its first frame; the
# medians at the end, the cores and the load before and after (the machine
# may be shared). Wine's desktop is held for the whole run, as for the tests:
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

echo "$(nproc) cores, $(uptime), $test"
columns=('to call' splash 'first frame' processor 'least main' 'least frame' 'least proc' ratio 'proc ratio')
printf '%12s' "${columns[@]}"; echo '   (ms, ratios of first frame and processor)'
rows=()
for run in $(seq "$runs"); do
  start=$(QV_LAUNCH_NS=$(date +%s%N) "$root/tools/wine-run.sh" testing/world/mainstart_bench.exe \
            --gtest_filter="$test" 2>/dev/null)
  least=$(QV_LAUNCH_NS=$(date +%s%N) "$root/tools/wine-run.sh" engine/gr/dx9/dx9_firstframe_bench.exe 2>/dev/null)
  launched=$(sed -n 's/^from launch: set-up \([0-9.]*\) ms, splash \([0-9.]*\) ms, first frame \([0-9.]*\) ms, processor \([0-9.]*\) ms/\1 \2 \3 \4/p' <<<"$start")
  floor=$(sed -n 's/^main *\([0-9.]*\) ms  first frame *\([0-9.]*\) ms (from launch)  processor *\([0-9.]*\) ms/\1 \2 \3/p' <<<"$least")
  if [ -z "$launched" ] || [ -z "$floor" ]; then
    echo "run $run: no figures" >&2
    continue
  fi
  row=$(awk -v a="$launched" -v b="$floor" 'BEGIN {
    split(a, s, " "); split(b, l, " ")
    printf "%12.1f%12.1f%12.1f%12.1f%12.1f%12.1f%12.1f%12.2f%12.2f", s[1], s[2], s[3], s[4], l[1], l[2], l[3],
           s[3] / l[2], s[4] / l[3] }')
  echo "$row"
  rows+=("$row")
done
# The median of each column (the lower middle of an even count).
[ ${#rows[@]} -gt 0 ] && printf '%s\n' "${rows[@]}" | awk '{ for (i = 1; i <= NF; ++i) v[i, NR] = $i; n = NR; c = NF }
  END {
    for (i = 1; i <= c; ++i) {
      for (r = 1; r <= n; ++r) a[r] = v[i, r]
      for (r = 1; r <= n; ++r) for (q = r + 1; q <= n; ++q) if (a[q] + 0 < a[r] + 0) { t = a[r]; a[r] = a[q]; a[q] = t }
      printf "%12s", a[int((n + 1) / 2)]
    }
    printf "   median of %d runs\n", n }'
echo "after: $(uptime)"
