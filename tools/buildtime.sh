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

phases=()
bt_mark=$(date +%s.%N)
bt_start=$bt_mark
bt_phase() {  # bt_phase <name>: ends the phase that began at the last mark
  local now; now=$(date +%s.%N)
  phases+=("$(awk -v a="$bt_mark" -v b="$now" -v n="$1" 'BEGIN { printf "%-20s %8.1f s", n, b - a }')")
  bt_mark=$now
}

qv_configure x86_64
QV_CMAKE_OPTIONS="-DQV_BUILD_TESTS=OFF -DQV_BUILD_BENCHMARKS=OFF" qv_configure i686
bt_phase configure

# The program's libraries are what the i686 folder builds; the rest of the
# x86_64 folder is the test framework, the tests and the benchmarks.
mapfile -t libraries < <(ninja -C "$QV_BUILD/i686" -t targets all | sed -n 's/^\([^:]*\.a\): .*/\1/p')
cmake --build "$QV_BUILD/x86_64" -j "$QV_JOBS" --target "${libraries[@]}" Qv
bt_phase "x86_64 libraries"
cmake --build "$QV_BUILD/x86_64" -j "$QV_JOBS"
bt_phase "x86_64 tests"
cmake --build "$QV_BUILD/i686" -j "$QV_JOBS"
bt_phase i686

qv_wine_up
bt_phase "wine start"
(cd "$QV_BUILD/x86_64" && ctest --output-on-failure --timeout 600 -j "$QV_JOBS" "$@") && status=0 || status=$?
bt_phase "test run"

echo
echo "Cold build and test run, $QV_JOBS jobs, compiler cache off:"
printf '  %s\n' "${phases[@]}"
awk -v a="$bt_start" -v b="$(date +%s.%N)" 'BEGIN { printf "  %-20s %8.1f s\n", "total", b - a }'
echo "Slowest translation units (compile time from the build logs):"
for arch in x86_64 i686; do
  awk -v arch="$arch" -F'\t' '!/^#/ && $4 ~ /\.(obj|gch)$/ {
      unit = $4; sub(/CMakeFiles\//, "", unit); sub(/\.dir\//, "/", unit)
      printf "%8.1f s  %-6s %s\n", ($2 - $1) / 1000, arch, unit }' "$QV_BUILD/$arch/.ninja_log"
done | sort -rn | head -10
exit "$status"
