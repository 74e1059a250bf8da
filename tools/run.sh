#!/usr/bin/env bash
# Builds the client, the local world and its content, starts the world on
# free ports of 127.0.0.1 and runs the client logged in as the world's demo
# account; further arguments go to the client. The world's milestones are
# printed as they happen; the world is stopped when the client ends. With
# QV_SECOND_CLIENT=1 a second client runs beside it, logged in as the
# world's second account, from a folder and a Wine prefix of its own: the
# program runs once per prefix.
source "$(dirname "$0")/common.sh"
qv_install_deps
qv_build x86_64 Qv QvWorld QvContent qv_portal_signed
qv_wine_up client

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
tail_pid=
installed=
second_pid=
second_prefix=
# The run's folder and its installation go; its transcript stays as
# build/x86_64/world.log, and what the world keeps of its account as
# build/x86_64/world.kept for the next run.
run_stop() {
  if [ -n "$world_pid" ]; then kill "$world_pid" 2>/dev/null || true; wait "$world_pid" 2>/dev/null || true; fi
  if [ -n "$tail_pid" ]; then kill "$tail_pid" 2>/dev/null || true; fi
  if [ -n "$installed" ]; then
    "$QV_WINE64" reg delete 'HKCU\Software\Kellomar\Quenmark' /v Path /f >/dev/null 2>&1 || true
  fi
  if [ -n "$second_prefix" ]; then
    WINEPREFIX=$second_prefix "$QV_WINE64" reg delete 'HKCU\Software\Kellomar\Quenmark' /v Path /f >/dev/null 2>&1 || true
    WINEPREFIX=$second_prefix "$QV_WINESERVER" -k >/dev/null 2>&1 || true
    wait "$second_pid" 2>/dev/null || true
  fi
  qv_wine_down
  cp "$run/world.log" "$QV_BUILD/x86_64/world.log" 2>/dev/null || true
  cp "$run/world.kept" "$QV_BUILD/x86_64/world.kept" 2>/dev/null || true
  rm -rf "$run"
}
trap run_stop EXIT

"$QV_WINE64" QvContent.exe -build content.dat -strings strings.txt -glyphs worldglyphs.pack \
  -forms forms.txt -portal QvLoginClient.signed -art uiart.pack -models models.txt -map map.txt -terrain terrain.txt
# The world takes ports of the system's choice and names them first.
"$QV_WINE64" QvWorld.exe -config world.ini -content content.dat >world.log 2>&1 </dev/null &
world_pid=$!
ports=
loopback='127\.0\.0\.1'
for _ in $(seq 300); do
  ports=$(sed -n "s/^world: listening on $loopback:\([0-9]*\), portal on $loopback:\([0-9]*\).*/\1 \2/p" world.log)
  [ -n "$ports" ] && break
  kill -0 "$world_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$ports" ]; then
  cat world.log
  echo "The world did not start." >&2
  exit 1
fi
read -r client_port portal_port <<<"$ports"
"$QV_WINE64" QvContent.exe -client Qv.dat -from content.dat -port "$client_port"

# This copy is the installed one: it runs here and updates nothing.
exe_path=$("$QV_WINE64" winepath -w "$run/Qv.exe" | tr -d '\r')
"$QV_WINE64" reg add 'HKCU\Software\Kellomar\Quenmark' /v Path /t REG_SZ /d "$exe_path" /f >/dev/null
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
login_args Account login.args
if [ -n "${QV_SECOND_CLIENT:-}" ]; then
  second_prefix=$WINEPREFIX-second
  mkdir "$run/second"
  cp Qv.exe PathEngine.dll "$run/second/"
  "$QV_WINE64" QvContent.exe -client 'second\Qv.dat' -from content.dat -port "$client_port"
  login_args Account2 second/login.args
  (export WINEPREFIX=$second_prefix
   cd "$run/second"
   qv_wine_up client
   second_exe=$("$QV_WINE64" winepath -w "$run/second/Qv.exe" | tr -d '\r')
   "$QV_WINE64" reg add 'HKCU\Software\Kellomar\Quenmark' /v Path /t REG_SZ /d "$second_exe" /f >/dev/null
   "$QV_WINE64" Qv.exe @login.args || true) &
  second_pid=$!
fi
tail -n +1 -f world.log &
tail_pid=$!
"$QV_WINE64" Qv.exe @login.args "$@" || true
