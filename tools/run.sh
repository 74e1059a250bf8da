#!/usr/bin/env bash
# Builds the x86_64 program and starts it under Wine; arguments go to the program.
source "$(dirname "$0")/common.sh"
qv_install_deps
qv_build x86_64 Qv
qv_wine_up
cd "$QV_BUILD/x86_64/client/main"
"$QV_WINE64" ./Qv.exe "$@"
