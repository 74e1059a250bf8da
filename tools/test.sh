#!/usr/bin/env bash
# Builds the x86_64 and i686 targets and runs every test of the x86_64 build under Wine.
source "$(dirname "$0")/common.sh"
qv_install_deps
qv_build x86_64
# The 32-bit target and the fuzz targets build while Wine starts.
qv_side_builds_start
qv_wine_up
status=0
qv_side_builds_wait || status=1
(cd "$QV_BUILD/x86_64" && ctest --output-on-failure --timeout 600 -j "$QV_TEST_JOBS" "$@" | tee "$QV_BUILD/ctest.log") \
  || status=$?
# The parsers under the sanitizers: every fuzz target for a few seconds.
bash "$QV_ROOT/testing/fuzz/campaign.sh" --ci || status=1
# The test run's summary once more, as the last lines.
echo
sed -n '/tests passed, /,$p' "$QV_BUILD/ctest.log"
exit "$status"
