#!/usr/bin/env bash
# Builds the x86_64 and i686 targets and runs every test of the x86_64 build under Wine.
source "$(dirname "$0")/common.sh"
qv_install_deps
qv_build x86_64
qv_build i686
qv_wine_up
cd "$QV_BUILD/x86_64"
ctest --output-on-failure --timeout 600 -j "$QV_JOBS" "$@"
