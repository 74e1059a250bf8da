#!/usr/bin/env bash
# Builds the client, the local world and its content, starts the world on
# free ports of 127.0.0.1 and runs the client logged in as the world's demo
# account; further arguments go to the client. The terminal shows the
# world's milestones and the client's errors; the full transcripts go to the
# files named at the start. The world is stopped when the client ends. With
# QV_SECOND_CLIENT=1 a second client runs beside it, logged in as the
# world's second account, from a folder and a Wine prefix of its own (the
# program runs once per prefix), its window to the right of the first's,
# both on the screen.
source "$(dirname "$0")/common.sh"
qv_install_deps
qv_build x86_64 Qv QvWorld QvContent qv_portal_signed

# Two clients run in framed windows side by side, each in half the screen
# with room for its frame: 1024 x 768 where two fit, smaller and of the same
# shape on a narrower screen. A hidden display is made wide enough for two
# of full size.
first_window=()
second_window=()
window=()
window_frame=16
if [ -n "${QV_SECOND_CLIENT:-}" ]; then
  QV_XVFB_SCREEN=2080x1024x24
  window=(-windowed)
fi
own_display=${DISPLAY:-}

logs=$QV_BUILD/x86_64/run-logs
mkdir -p "$logs"
rm -f "$logs"/*.log
transcripts="world.log, client.log, wine.log"
[ -n "${QV_SECOND_CLIENT:-}" ] && transcripts+=", second-client.log"
echo "run: full transcripts in $logs: $transcripts"
qv_wine_up client >>"$logs/wine.log" 2>&1
if [ -n "$own_display" ]; then
  echo "run: display $DISPLAY"
else
  echo "run: display $DISPLAY (hidden: no DISPLAY was set; README.md, \"Seeing the game\", tells how to look)"
fi
if [ -n "${QV_SECOND_CLIENT:-}" ]; then
  read -r screen_width screen_height < <(xdpyinfo | sed -n 's/^ *dimensions: *\([0-9]*\)x\([0-9]*\) pixels.*/\1 \2/p') || true
  if [ -z "${screen_width:-}" ]; then
    echo "run: the display's size is unknown; the two windows take 1024 x 768 each" >&2
    screen_width=$((2 * (1024 + window_frame))) screen_height=1024
  fi
  width=$((screen_width / 2 - window_frame))
  [ "$width" -le 1024 ] || width=1024
  height=$((width * 3 / 4))
  if [ "$height" -gt $((screen_height - 4 * window_frame)) ]; then
    height=$((screen_height - 4 * window_frame)) width=$(((screen_height - 4 * window_frame) * 4 / 3))
  fi
  first_window=(-window "$((window_frame / 2)),$width,$height")
  second_window=(-window "$((screen_width / 2 + window_frame / 2)),$width,$height")
  echo "run: two windows of $width x $height side by side on the screen's $screen_width x $screen_height"
fi

world_src=$QV_ROOT/testing/world
world_bin=$QV_BUILD/x86_64/testing/world
run=$(mktemp -d "$QV_BUILD/x86_64/run.XXXXXX")
cp "$QV_BUILD/x86_64/client/main/Qv.exe" "$QV_BUILD/x86_64/client/main/PathEngine.dll" "$world_bin/QvWorld.exe" "$world_bin/QvContent.exe" \
   "$world_bin/worldglyphs.pack" "$world_bin/uiart.pack" "$QV_BUILD/x86_64/net/portal/QvLoginClient.signed" \
   "$world_src/world.ini" "$world_src/content/strings.txt" "$world_src/content/forms.txt" \
   "$world_src/content/models.txt" "$world_src/content/map.txt" \
   "$world_src/content/terrain.txt" "$run/"
cd "$run"
cp "$QV_BUILD/x86_64/world.kept" "$run/" 2>/dev/null || true

world_pid=
installed=
second_pid=
second_prefix=
# The run's folder and its installation go; what the world keeps of its
# accounts stays as build/x86_64/world.kept for the next run.
run_stop() {
  if [ -n "$world_pid" ]; then kill "$world_pid" 2>/dev/null || true; wait "$world_pid" 2>/dev/null || true; fi
  if [ -n "$installed" ]; then
    "$QV_WINE64" reg delete 'HKCU\Software\Kellomar\Quenmark' /v Path /f >/dev/null 2>&1 || true
  fi
  if [ -n "$second_prefix" ]; then
    WINEPREFIX=$second_prefix "$QV_WINE64" reg delete 'HKCU\Software\Kellomar\Quenmark' /v Path /f >/dev/null 2>&1 || true
    WINEPREFIX=$second_prefix "$QV_WINESERVER" -k >/dev/null 2>&1 || true
    wait "$second_pid" 2>/dev/null || true
  fi
  qv_wine_down
  cp "$run/world.kept" "$QV_BUILD/x86_64/world.kept" 2>/dev/null || true
  rm -rf "$run"
}
trap run_stop EXIT

# quiet COMMAND...: its output into wine.log; shown only when it fails.
quiet() {
  local mark status=0
  mark=$(wc -l <"$logs/wine.log")
  "$@" >>"$logs/wine.log" 2>&1 || status=$?
  if [ "$status" != 0 ]; then
    tail -n "+$((mark + 1))" "$logs/wine.log" | tail -n 20 >&2
    echo "run: failed ($status): $*" >&2
  fi
  return "$status"
}

# show FILE PREFIX PATTERN: the lines of the growing file that match, with
# the prefix, until this script ends.
show() {
  tail -n +1 -F --pid=$$ "$1" 2>/dev/null | grep --line-buffered -E "$3" | sed -u "s/^/$2/" &
}

quiet "$QV_WINE64" QvContent.exe -build content.dat -strings strings.txt -glyphs worldglyphs.pack \
  -forms forms.txt -portal QvLoginClient.signed -art uiart.pack -models models.txt -map map.txt -terrain terrain.txt
# The world takes ports of the system's choice and names them first.
"$QV_WINE64" QvWorld.exe -config world.ini -content content.dat >"$logs/world.log" 2>&1 </dev/null &
world_pid=$!
# Its milestones: start, logins and logouts, characters, the map, players
# coming and going and what they say; not every file request, move or message.
show "$logs/world.log" "" '^world: |^portal: (login|.*refused)|^auth: (login of|logout of|character selected|.*(login|matrix).*refused)|^game: (character created|creation|travel|map loaded|player|.* says |.* left the map|.*failed)'
ports=
loopback='127\.0\.0\.1'
for _ in $(seq 300); do
  ports=$(sed -n "s/^world: listening on $loopback:\([0-9]*\), portal on $loopback:\([0-9]*\).*/\1 \2/p" "$logs/world.log")
  [ -n "$ports" ] && break
  kill -0 "$world_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$ports" ]; then
  echo "run: the world did not start: $logs/world.log" >&2
  exit 1
fi
read -r client_port portal_port <<<"$ports"
quiet "$QV_WINE64" QvContent.exe -client Qv.dat -from content.dat -port "$client_port" "${first_window[@]}"

# This copy is the installed one: it runs here and updates nothing.
exe_path=$("$QV_WINE64" winepath -w "$run/Qv.exe" 2>>"$logs/wine.log" | tr -d '\r')
quiet "$QV_WINE64" reg add 'HKCU\Software\Kellomar\Quenmark' /v Path /t REG_SZ /d "$exe_path" /f
installed=1

# The credentials go in a response file of this run, not on the command line:
# login_args SECTION FILE, for the account of world.ini's section.
setting() { sed -n "/^\[$1\]/,/^\[/s/^$2=//p" world.ini | head -n 1 | tr -d '\r'; }
login_args() {
  (umask 077
   printf -- '-authsrv 127.0.0.1:%s -portal 127.0.0.1:%s\n-email "%s"\n-password "%s"\n-character "%s"\n' \
     "$client_port" "$portal_port" "$(setting "$1" Email)" "$(setting "$1" Password)" \
     "$(setting "$1" Characters | cut -d, -f1)" >"$2")
}
# The client's errors: its log's error lines, assertions and crashes.
client_errors='[Ee]rror|ERROR|[Ff]ail|Assertion|[Cc]rash|[Ee]xception'
login_args Account login.args
if [ -n "${QV_SECOND_CLIENT:-}" ]; then
  second_prefix=$WINEPREFIX-second
  mkdir "$run/second"
  cp Qv.exe PathEngine.dll "$run/second/"
  quiet "$QV_WINE64" QvContent.exe -client 'second\Qv.dat' -from content.dat -port "$client_port" "${second_window[@]}"
  login_args Account2 second/login.args
  (export WINEPREFIX=$second_prefix
   cd "$run/second"
   qv_wine_up client
   second_exe=$("$QV_WINE64" winepath -w "$run/second/Qv.exe" | tr -d '\r')
   "$QV_WINE64" reg add 'HKCU\Software\Kellomar\Quenmark' /v Path /t REG_SZ /d "$second_exe" /f
   "$QV_WINE64" Qv.exe @login.args "${window[@]}" || true) >"$logs/second-client.log" 2>&1 &
  second_pid=$!
  show "$logs/second-client.log" "second client: " "$client_errors"
fi
: >"$logs/client.log"
show "$logs/client.log" "client: " "$client_errors"
"$QV_WINE64" Qv.exe @login.args "${window[@]}" "$@" >>"$logs/client.log" 2>&1 || true
