#!/usr/bin/env bash
# CTest's emulator: runs one Windows executable under the 64-bit Wine loader.
export WINEPREFIX=${WINEPREFIX:-$HOME/.cache/qv/wine64}
export WINEDEBUG=${WINEDEBUG:--all}
# The menu builder reads every shortcut saved in a start menu or on a desktop,
# now and then while the test deletes it; and it has no business in a test.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}
# Without address randomisation, which the processes the test starts inherit:
# a randomised program break may start just below the page Wine maps at a
# fixed address for every process (0x7ffe0000), and the process then ends
# before it runs ("failed to map the shared user data: c0000018"), about once
# in a few thousand starts.
# A test that needs a desktop to itself (qv_test DESKTOP) runs on the one
# CTest gave it from tools/common.sh's qv_desktops_up, id "s<slot>_<display>";
# run without them (ctest without --resource-spec-file), such tests take
# turns on the one desktop.
turn=()
if [ -n "${CTEST_RESOURCE_GROUP_0_DESKTOP:-}" ]; then
  slot=${CTEST_RESOURCE_GROUP_0_DESKTOP#id:s}
  slot=${slot%%,*}
  export WINEPREFIX=$WINEPREFIX-desk${slot%%_*} DISPLAY=:${slot#*_}
elif [ -n "${QV_DESKTOP_TEST:-}" ]; then
  turn=(flock "$WINEPREFIX.desktop-turn")
fi
norandom=()
setarch "$(uname -m)" -R true 2>/dev/null && norandom=(setarch "$(uname -m)" -R)
# The program writes to files, shown once it ends: a console host that Wine
# starts for its hidden console programs may outlive it holding the output
# it inherited, and CTest waits for that output to close, past its own
# timeout, however long the host lives.
# A test program leaves its result in a file as well (testing/qvtestmain.cpp):
# Wine's server kills a process whose exit takes over half a second after its
# last thread ended, which a loaded machine sees now and then, and the kill
# then stands for a result the program had already given.
for wine64 in /usr/lib/wine/wine64 /usr/lib/*/wine/wine64; do
  [ -x "$wine64" ] || continue
  out=$(mktemp) err=$(mktemp) result=$(mktemp)
  trap 'cat "$out"; cat "$err" >&2; rm -f "$out" "$err" "$result"' EXIT
  status=0
  QV_TEST_RESULT_FILE=Z:$result "${turn[@]}" "${norandom[@]}" "$wine64" "$@" >"$out" 2>"$err" || status=$?
  if [ "$status" = 137 ] && [ -s "$result" ]; then
    status=$(tr -cd 0-9 <"$result")
    echo "wine-run: Wine killed the program as it exited; its result was $status" >>"$err"
  fi
  exit "$status"
done
echo "wine64 is not installed" >&2
exit 127
