#!/bin/bash
# The screen test (every screen from the splash to the loading screen, drawn
# by the real back end under Wine) and its reading, which also makes the
# contact sheet build/x86_64/screens/contact.png; then the README's two
# screens, half size, into docs/screens.
source "$(dirname "$0")/common.sh"
qv_install_deps
qv_build x86_64
qv_wine_up
screens=$QV_BUILD/x86_64/screens
status=0
(cd "$QV_BUILD/x86_64" && ctest -R '^worldscreens_tests$' --output-on-failure) || status=$?
# Read even after a failure: the sheet shows what failed.
bash "$QV_ROOT/testing/world/win32/play/worldscreens_read.sh" "$screens" || status=$?
mkdir -p "$QV_ROOT/docs/screens"
for name in login character-select; do
  shot=$(ls "$screens"/[0-9][0-9]-$name.png)
  convert "$shot" -resize 50% -strip "$QV_ROOT/docs/screens/$name.png"
done
echo "contact sheet: $screens/contact.png; README screens: docs/screens"
exit $status
