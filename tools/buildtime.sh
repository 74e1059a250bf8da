#!/usr/bin/env bash
# Times what tools/test.sh does on a fresh machine, phase by phase: an empty
# build folder, the compiler cache off, the given number of parallel jobs.
# A benchmark, never a test. On a shared machine pin it for steady figures:
#   taskset -c 6,7 bash tools/buildtime.sh 2
# Usage: tools/buildtime.sh [jobs] [ctest arguments...]
# The build folder is build/cold (QV_BUILD overrides it); it is emptied first.
QV_BUILD=${QV_BUILD:-$(cd "$(dirname "$0")/.." && pwd)/build/cold}
QV_JOBS=${1:-2}
shift || true
source "$(dirname "$0")/common.sh"
export CCACHE_DISABLE=1
qv_install_deps
rm -rf "$QV_BUILD"

# Wall time depends on what else the machine runs; the processor time of
# the build's own processes much less.
bt_times=$(mktemp)
bt_cpu() {  # sets bt_cpu_now: processor seconds of the finished child processes
  times >"$bt_times"  # in the shell itself: a subshell would count only its own children
  bt_cpu_now=$(awk 'NR == 2 { split($1, u, /[ms]/); split($2, s, /[ms]/)
                              print u[1] * 60 + u[2] + s[1] * 60 + s[2] }' "$bt_times")
}
phases=()
bt_mark=$(date +%s.%N)
bt_start=$bt_mark
bt_cpu
bt_cpu_start=$bt_cpu_now
bt_cpu_mark=$bt_cpu_now
bt_phase() {  # bt_phase <name>: ends the phase that began at the last mark
  local now; now=$(date +%s.%N)
  bt_cpu
  phases+=("$(awk -v a="$bt_mark" -v b="$now" -v c="$bt_cpu_mark" -v d="$bt_cpu_now" -v n="$1" \
              'BEGIN { printf "%-20s %8.1f s %8.1f s", n, b - a, d - c }')")
  bt_mark=$now
  bt_cpu_mark=$bt_cpu_now
}

qv_configure x86_64
QV_CMAKE_OPTIONS=$QV_I686_OPTIONS qv_configure i686
bt_phase configure

# The program's libraries are what the i686 folder builds; the rest of the
# x86_64 folder is the test framework, the tests and the benchmarks.
mapfile -t libraries < <(ninja -C "$QV_BUILD/i686" -t targets all | sed -n 's/^\([^:]*\.a\): .*/\1/p')
cmake --build "$QV_BUILD/x86_64" -j "$QV_JOBS" --target "${libraries[@]}" Qv
bt_phase "x86_64 libraries"
cmake --build "$QV_BUILD/x86_64" -j "$QV_JOBS"
bt_phase "x86_64 tests"
# As tools/test.sh does: the 32-bit and the fuzz builds while Wine starts, at
# the lowest priority, and the test run after them.
qv_side_builds_start
side_start=$(date +%s.%N)
qv_wine_up
bt_phase "wine start"
status=0
qv_side_builds_wait || status=1
side_end=$(stat -c %Y "$QV_SIDE_LOG")
bt_phase "i686+fuzz build left"
(cd "$QV_BUILD/x86_64" && ctest --output-on-failure --timeout 600 -j "$QV_TEST_JOBS" "$@") \
  || status=$?
bt_phase "test run"
QV_BUILD=$QV_BUILD QV_JOBS=$QV_JOBS bash "$QV_ROOT/testing/fuzz/campaign.sh" --ci || status=1
bt_phase "fuzz run"

echo
echo "Cold build and test run, $QV_JOBS jobs, compiler cache off:"
printf '  %-20s %10s %10s\n' phase wall processor
printf '  %s\n' "${phases[@]}"
bt_cpu
rm -f "$bt_times"
awk -v a="$bt_start" -v b="$(date +%s.%N)" -v c="$bt_cpu_start" -v d="$bt_cpu_now" \
  'BEGIN { printf "  %-20s %8.1f s %8.1f s\n", "total", b - a, d - c }'
awk -v a="$side_start" -v b="$side_end" \
  'BEGIN { printf "The i686 and fuzz builds, Wine starting beside them, took %.0f s of wall time;\n", b - a }'
echo "their processor time counts in the phase they end in. The test run's leaves out the Wine"
echo "server and the processes tests start (death tests' children among them), which Wine detaches."
echo "Slowest translation units (compile time from the build logs):"
for arch in x86_64 i686 fuzz; do
  awk -v arch="$arch" -F'\t' '!/^#/ && $4 ~ /\.(obj|o|gch)$/ {
      unit = $4; sub(/CMakeFiles\//, "", unit); sub(/\.dir\//, "/", unit)
      printf "%8.1f s  %-6s %s\n", ($2 - $1) / 1000, arch, unit }' "$QV_BUILD/$arch/.ninja_log"
done | sort -rn | head -10
exit "$status"
