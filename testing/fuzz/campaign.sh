#!/usr/bin/env bash
# Runs fuzz targets and prints executions, coverage and findings per target.
#   campaign.sh SECONDS [TARGET...]   a campaign: each target for SECONDS, its
#                                      corpus kept in build/fuzz/corpus/TARGET
#   campaign.sh --ci                   every target for a few seconds from its
#                                      seeds with a fixed random seed (CI)
# At most QV_JOBS targets (default 3) run at once. Inputs that crash, leak or
# trip a sanitizer land in build/fuzz/findings/TARGET; the exit status is 1
# when any target found one.
source "$(dirname "$0")/fuzzcommon.sh"

ci=0
if [ "${1:-}" = --ci ]; then
  ci=1
  seconds=3
  shift
else
  seconds=${1:?usage: campaign.sh SECONDS [TARGET...] | --ci}
  shift
fi
# libFuzzer counts whole seconds and stops once the count passes its limit:
# a limit of N runs a target for N + 1 seconds.
limit=$((seconds > 1 ? seconds - 1 : 1))
qv_fuzz_build
targets=("$@")
[ ${#targets[@]} -gt 0 ] || mapfile -t targets < <(qv_fuzz_targets)
parallel=$((QV_JOBS < 3 ? QV_JOBS : 3))

run_target() {
  local target=$1 corpus findings log
  findings=$QV_FUZZ/findings/$target
  log=$QV_FUZZ/logs/$target.log
  mkdir -p "$findings" "$QV_FUZZ/logs"
  if [ "$ci" = 1 ]; then
    corpus=$(mktemp -d)
    extra=(-seed=1)
  else
    corpus=$QV_FUZZ/corpus/$target
    extra=()
  fi
  mkdir -p "$corpus"
  local status=0
  # -rss_limit_mb: the probes accept chains up to 90 MB; ASan doubles that.
  "$QV_FUZZ/$target" "$corpus" "$QV_FUZZ/seeds/$target" -max_total_time="$limit" -timeout=20 \
    -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$findings/" "${extra[@]}" >"$log" 2>&1 || status=$?
  [ "$ci" = 1 ] && rm -rf "$corpus"
  local execs cov ft found slow
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  # Slow units are kept for a look but are no finding: a busy machine makes them.
  found=$(find "$findings" -type f ! -name 'slow-unit-*' | wc -l)
  slow=$(find "$findings" -type f -name 'slow-unit-*' | wc -l)
  printf '%-20s %6ss %10s execs  cov %5s  ft %6s  findings %s  slow %s%s\n' "$target" "$seconds" "${execs:-?}" \
    "${cov:-?}" "${ft:-?}" "$found" "$slow" "$([ $status = 0 ] || echo "  (exit $status, see $log)")"
  [ $status = 0 ] && [ "$found" = 0 ]
}
export -f run_target
export QV_FUZZ seconds limit ci

for target in "${targets[@]}"; do rm -rf "$QV_FUZZ/findings/$target"; done
printf '%s\n' "${targets[@]}" | xargs -P "$parallel" -I{} bash -c 'run_target "$@"' _ {}
