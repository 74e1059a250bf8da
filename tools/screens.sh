#!/bin/bash
# The screen test (every screen from the splash to the loading screen, drawn
# by the real back end under Wine), then the README's two screens, half size,
# into docs/screens from its contact sheet's pictures in build/x86_64/screens.
source "$(dirname "$0")/common.sh"
qv_install_deps
qv_build x86_64
qv_wine_up
status=0
(cd "$QV_BUILD/x86_64" && ctest -R '^worldscreens_' --output-on-failure) || status=$?
screens=$QV_BUILD/x86_64/screens
mkdir -p "$QV_ROOT/docs/screens"
for name in login character-select; do
  shot=$(ls "$screens"/[0-9][0-9]-$name.png "$screens"/[0-9][0-9]-$name.bmp 2>/dev/null | head -1)
  [ -n "$shot" ] || { echo "no $name screen in $screens"; exit 1; }
  convert "$shot" -resize 50% -strip "$QV_ROOT/docs/screens/$name.png"
done
echo "docs/screens: login.png, character-select.png; contact sheet: $screens/contact.png"
exit $status
