#!/bin/bash
# The archive's bulk writes beside SQLite's, in paired runs on one machine:
# archive_bench --bulk under Wine, then the native archive_sqlite_bench, RUNS
# times (default 3). Each line gives the medians of one pair and the ratio of
# SQLite's time to the archive's (above 1: the archive is faster), for the
# archive's streams compressed as downloads store them and raw.
# Needs build/x86_64 (qv_build x86_64 archive_bench) and build/native
# (cmake -S testing/nativebench -B build/native && cmake --build build/native).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../../.." && pwd)
runs=${1:-3}
archive=$root/build/x86_64/base/rtl/exe/archive_bench.exe
sqlite=$root/build/native/archive_sqlite_bench

echo "$(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-14s %12s %12s %12s %9s %9s\n' set archive raw sqlite compr. raw
for run in $(seq "$runs"); do
  a=$("$root/tools/wine-run.sh" "$archive" --bulk)
  s=$("$sqlite")
  for set in "3000 x 4 KiB" "4 x 16 MiB"; do
    packed=$(grep "^bulk $set *[0-9]" <<<"$a" | awk '{print $(NF-1)}')
    raw=$(grep "^bulk $set *raw" <<<"$a" | awk '{print $(NF-1)}')
    base=$(grep "^bulk $set " <<<"$s" | awk '{print $(NF-1)}')
    awk -v n="$set" -v p="$packed" -v r="$raw" -v b="$base" \
      'BEGIN { printf "%-14s %9.1f ms %9.1f ms %9.1f ms %8.2fx %8.2fx\n", n, p, r, b, b / p, b / r }'
  done
done
