#!/usr/bin/env bash
# Builds the x86_64 and i686 targets and runs every test of the x86_64 build under Wine.
source "$(dirname "$0")/common.sh"
# The seed of the shuffled tests' order (cmake/qv.cmake QV_TEST_SHUFFLED),
# the same for every program of the run; QV_TEST_SEED=<seed> repeats a run.
export GTEST_RANDOM_SEED=${QV_TEST_SEED:-$((RANDOM % 99999 + 1))}
echo "The interface's tests run shuffled with the seed $GTEST_RANDOM_SEED (QV_TEST_SEED=$GTEST_RANDOM_SEED repeats it)."
qv_install_deps
qv_build x86_64
# The 32-bit target and the fuzz targets build while Wine starts.
qv_side_builds_start
# A desktop for each test that may run at once: the tests that need one
# run side by side (tools/common.sh qv_desktops_up).
QV_DESKTOPS=${QV_DESKTOPS:-$QV_TEST_JOBS}
qv_wine_up
status=0
qv_side_builds_wait || status=1
(cd "$QV_BUILD/x86_64" && ctest --output-on-failure --timeout 600 -j "$QV_TEST_JOBS" \
                                --resource-spec-file "$QV_BUILD/desktops.json" "$@" | tee "$QV_BUILD/ctest.log") \
  || status=$?
# The parsers under the sanitizers: every fuzz target for a few seconds.
bash "$QV_ROOT/testing/fuzz/campaign.sh" --ci || status=1
# The test run's summary once more, as the last lines.
echo
sed -n '/tests passed, /,$p' "$QV_BUILD/ctest.log"
echo "Shuffled with the seed $GTEST_RANDOM_SEED."
exit "$status"
