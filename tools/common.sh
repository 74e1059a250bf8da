# Shared by tools/run.sh and tools/test.sh: set-up, build and the Wine environment.
set -euo pipefail

QV_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
QV_BUILD=${QV_BUILD:-$QV_ROOT/build}
QV_JOBS=${QV_JOBS:-$(nproc)}
# One test more than there are jobs: tests wait on sockets, files and Wine's
# server part of the time; on 2 cores 3 at once ran the tests a tenth faster.
QV_TEST_JOBS=${QV_TEST_JOBS:-$((QV_JOBS + 1))}
export WINEPREFIX=${WINEPREFIX:-$HOME/.cache/qv/wine64}
export WINEDEBUG=${WINEDEBUG:--all}
# The menu builder reads every shortcut saved in a start menu or on a desktop,
# now and then while the test deletes it; and it has no business in a test.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}
# Wine's sound drivers only where there is a sound device: without one, each
# prints the sound library's errors at every program's start (nothing here
# plays sound).
if ! compgen -G '/dev/snd/pcm*' >/dev/null && [ ! -S "${XDG_RUNTIME_DIR:-/run/user/$(id -u)}/pulse/native" ]; then
  WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winealsa.drv,winepulse.drv,wineoss.drv=d"
fi
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/qv/ccache}

# The 64-bit loader by its full path: the wine wrapper prefers a 32-bit one.
qv_find_wine() {
  local f
  QV_WINE64= QV_WINESERVER=
  for f in /usr/lib/wine/wine64 /usr/lib/*/wine/wine64; do [ -x "$f" ] && { QV_WINE64=$f; break; }; done
  for f in /usr/lib/wine/wineserver /usr/lib/*/wine/wineserver; do [ -x "$f" ] && { QV_WINESERVER=$f; break; }; done
  return 0
}
qv_find_wine
QV_XVFB_PIDS=()
QV_DESKTOP_PREFIXES=()

qv_install_deps() {
  local packages=(g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix wine wine64 xvfb xauth x11-utils
                  cmake ninja-build googletest ccache libz-mingw-w64-dev libglm-dev python3
                  python3-aiosmtpd python3-scipy python3-pil python3-shapely python3-skimage clang libclang-rt-dev lld imagemagick
                  fonts-dejavu-core python3-freetype tesseract-ocr libdeflate-dev libsqlite3-dev zlib1g-dev libeigen3-dev)
  local missing=()
  for p in "${packages[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    apt-get update -q
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
  qv_find_wine
}

# The 32-bit build is compiled and linked, never run: the program's libraries
# and the program, without the tests, the benchmarks or the local world.
QV_I686_OPTIONS="-DQV_BUILD_TESTS=OFF -DQV_BUILD_BENCHMARKS=OFF -DQV_BUILD_WORLD=OFF"

# qv_configure <arch>: configure the build folder once.
# Extra configure options for a new build folder come from QV_CMAKE_OPTIONS.
qv_configure() {
  local dir=$QV_BUILD/$1
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$QV_ROOT" -B "$dir" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$QV_ROOT/cmake/toolchain-$1.cmake" \
      -DCMAKE_BUILD_TYPE=Release ${QV_CMAKE_OPTIONS:-}
  fi
}

# qv_build <arch> [targets...]: configure once, then build incrementally.
qv_build() {
  local arch=$1; shift
  qv_configure "$arch"
  cmake --build "$QV_BUILD/$arch" -j "$QV_JOBS" ${1:+--target "$@"}
}

# qv_side_builds_start: the 32-bit build (compiled and linked, not run: its
# tests are not built) and the sanitizer build of the fuzz targets, in the
# background at the lowest priority, their output in $QV_BUILD/side.log.
# They build while Wine starts; the test run waits for them: beside it they
# took no less time in all and slowed its Wine processes, some past what a
# test waits for. qv_side_builds_wait waits and shows the log on a failure.
qv_side_builds_start() {
  mkdir -p "$QV_BUILD"
  QV_SIDE_LOG=$QV_BUILD/side.log
  (
    renice -n 19 -p "$BASHPID" >/dev/null
    # Both at once: each ends in links that use one core.
    QV_CMAKE_OPTIONS=$QV_I686_OPTIONS qv_build i686 &
    i686=$!
    source "$QV_ROOT/testing/fuzz/fuzzcommon.sh"
    qv_fuzz_build || { wait "$i686" || true; exit 1; }
    wait "$i686"
  ) >"$QV_SIDE_LOG" 2>&1 &
  QV_SIDE_PID=$!
}

qv_side_builds_wait() {
  local status=0
  wait "$QV_SIDE_PID" || status=$?
  if [ "$status" != 0 ]; then
    cat "$QV_SIDE_LOG"
    echo "The 32-bit build or the fuzz build failed (exit $status): $QV_SIDE_LOG"
  fi
  return "$status"
}

# qv_wine_up [client]: the display, the Wine server and Wine's desktop for a
# test run, or for the client run by hand. With QV_DESKTOPS=n (a test run),
# n more desktops as well, each its own prefix, display and server, for the
# tests that need a desktop to themselves (qv_desktops_up).
qv_wine_up() {
  # The display comes first: Wine's desktop takes the display it finds when
  # its server starts, and windows need one for the whole run.
  if [ -z "${DISPLAY:-}" ]; then
    qv_xvfb
    QV_XVFB_PIDS+=("$QV_XVFB_PID")
    export DISPLAY=$QV_XVFB_DISPLAY
  fi
  trap qv_wine_down EXIT
  mkdir -p "$(dirname "$WINEPREFIX")"
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Creating the Wine prefix $WINEPREFIX"
    "$QV_WINE64" wineboot -i >/dev/null 2>&1 || true
    "$QV_WINESERVER" -w
  fi
  if [ "${1:-}" != client ] && [ "${QV_DESKTOPS:-0}" -gt 0 ]; then
    qv_desktops_up "$QV_DESKTOPS"
  fi
  qv_wine_prefix_up "${1:-}"
}

# qv_xvfb: a hidden display of the size the tests and the client expect
# (QV_XVFB_SCREEN, 1280x1024x24 unless set), on
# a number Xvfb picks itself (two runs at once never take the same one):
# QV_XVFB_DISPLAY and QV_XVFB_PID.
qv_xvfb() {
  local fifo number
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "${QV_XVFB_SCREEN:-1280x1024x24}" -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  QV_XVFB_PID=$!
  read -r -t 30 number <"$fifo" || true
  rm -f "$fifo"
  if [ -z "$number" ]; then
    echo "Xvfb did not start." >&2
    return 1
  fi
  QV_XVFB_DISPLAY=:$number
}

# qv_desktops_up n: desktops for the tests that activate windows or move the
# pointer (qv_test DESKTOP), so that they run side by side: each its own
# Wine prefix (a copy of $WINEPREFIX, made once), display and server, as
# CTest's resource "desktop" in $QV_BUILD/desktops.json, whose ids
# tools/wine-run.sh reads ("s<slot>_<display>").
qv_desktops_up() {
  local n=$1 i prefix ids=() pids=()
  for ((i = 0; i < n; i++)); do
    prefix=$WINEPREFIX-desk$i
    if [ ! -f "$prefix/system.reg" ]; then
      # The system folder's libraries, nine tenths of a fresh prefix, are
      # shared as hard links: Wine writes them only when it is itself
      # updated. The tests' temporary folders stay behind.
      rm -rf "$prefix" "$prefix.part"
      mkdir "$prefix.part"
      (cd "$WINEPREFIX" && tar --exclude=./drive_c/windows/system32 --exclude='./drive_c/users/*/Temp/*' -cf - .) \
        | tar -C "$prefix.part" -xf -
      cp -al "$WINEPREFIX/drive_c/windows/system32" "$prefix.part/drive_c/windows/"
      mv "$prefix.part" "$prefix"
    fi
    qv_xvfb
    QV_XVFB_PIDS+=("$QV_XVFB_PID")
    QV_DESKTOP_PREFIXES+=("$prefix")
    ids+=("{\"id\": \"s${i}_${QV_XVFB_DISPLAY#:}\", \"slots\": 1}")
    (export WINEPREFIX=$prefix DISPLAY=$QV_XVFB_DISPLAY; qv_wine_prefix_up) &
    pids+=($!)
  done
  for i in "${pids[@]}"; do wait "$i"; done
  mkdir -p "$QV_BUILD"
  local IFS=,
  printf '{"version": {"major": 1, "minor": 0}, "local": [{"desktop": [%s]}]}\n' "${ids[*]}" >"$QV_BUILD/desktops.json"
}

# qv_wine_prefix_up [client]: the Wine server of $WINEPREFIX for the run, its
# services, its settings and its desktop, on $DISPLAY.
qv_wine_prefix_up() {
  # Keep one Wine server for the whole run instead of one per test.
  "$QV_WINESERVER" -p 2>/dev/null || true  # already up is fine
  # Start Wine's own services now, away from CTest: started by a test they
  # would inherit its output pipe and CTest would wait for them to close it.
  "$QV_WINE64" wineboot </dev/null >/dev/null 2>&1 || true
  # Wine hides a window that has a frame by asking the window manager to
  # withdraw it and, on a display without one, waits 2 s for an answer that
  # never comes: on every window a test closes. Tests leave their windows to
  # Wine alone; the client run by hand keeps its frame.
  if [ "${1:-}" = client ]; then
    "$QV_WINE64" reg delete 'HKCU\Software\Wine\X11 Driver' /v Managed /f >/dev/null 2>&1 || true
    "$QV_WINE64" reg delete 'HKCU\Software\Wine\Direct3D' /v csmt /f >/dev/null 2>&1 || true
  else
    "$QV_WINE64" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    # Direct3D calls run on the calling thread, not handed to a worker that
    # the caller then spins on: with two cores and two test processes the
    # spinning took half the processor time of every device test.
    "$QV_WINE64" reg add 'HKCU\Software\Wine\Direct3D' /v csmt /t REG_DWORD /d 0 /f >/dev/null 2>&1
    # Mesa's software renderer draws on the calling thread: the tests' frames
    # are small, and the workers it would start for every device cost more.
    export LP_NUM_THREADS=0
  fi
  # Wine's desktop too, held for the whole run (see testing/win32/qvtestdesktop.cpp).
  local holder=$QV_BUILD/x86_64/testing/QvTestDesktop.exe ready
  if [ -f "$holder" ]; then
    ready=$(mktemp)
    "$QV_WINE64" "$holder" </dev/null >"$ready" 2>/dev/null &
    for _ in $(seq 300); do grep -q ready "$ready" && break; sleep 0.1; done
    rm -f "$ready"
  fi
}

qv_wine_down() {
  local prefix pid
  for prefix in "$WINEPREFIX" "${QV_DESKTOP_PREFIXES[@]}"; do
    WINEPREFIX=$prefix "$QV_WINESERVER" -k >/dev/null 2>&1 || true
  done
  for pid in "${QV_XVFB_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
}
