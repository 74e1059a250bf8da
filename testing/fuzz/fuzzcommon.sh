# Shared by campaign.sh and replay.sh: builds the sanitizer and fuzzing build
# (clang, ASan + UBSan, libFuzzer) in $QV_BUILD/fuzz and writes the seeds.
set -euo pipefail

QV_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
QV_BUILD=${QV_BUILD:-$QV_ROOT/build}
QV_JOBS=${QV_JOBS:-$(nproc)}
QV_FUZZ=$QV_BUILD/fuzz
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/qv/ccache}
# Findings abort at once, with the sanitizers' reports symbolized.
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1:allocator_may_return_null=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

qv_fuzz_build() {
  if [ ! -f "$QV_FUZZ/build.ninja" ]; then
    cmake -S "$QV_ROOT/testing/fuzz" -B "$QV_FUZZ" -G Ninja -DCMAKE_CXX_COMPILER=clang++
  fi
  cmake --build "$QV_FUZZ" -j "$QV_JOBS"
  rm -rf "$QV_FUZZ/seeds"
  "$QV_FUZZ/fuzzseed" "$QV_FUZZ/seeds"
}

# Every target name, from the executables the build made.
qv_fuzz_targets() {
  local f
  for f in "$QV_FUZZ"/fuzz_*; do
    [ -x "$f" ] && basename "$f"
  done
}
