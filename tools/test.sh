#!/usr/bin/env bash
# Builds the x86_64 and i686 targets and runs every test of the x86_64 build under Wine.
source "$(dirname "$0")/common.sh"
qv_install_deps
qv_build x86_64
# The 32-bit target is compiled and linked, not run: its tests are not built.
QV_CMAKE_OPTIONS="-DQV_BUILD_TESTS=OFF -DQV_BUILD_BENCHMARKS=OFF" qv_build i686
# The parsers under the sanitizers: every fuzz target for a few seconds.
bash "$QV_ROOT/testing/fuzz/campaign.sh" --ci
qv_wine_up
cd "$QV_BUILD/x86_64"
ctest --output-on-failure --timeout 600 -j "$QV_JOBS" "$@"
