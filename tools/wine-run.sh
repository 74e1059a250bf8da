#!/usr/bin/env bash
# CTest's emulator: runs one Windows executable under the 64-bit Wine loader.
export WINEPREFIX=${WINEPREFIX:-$HOME/.cache/qv/wine64}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
wine64=$(ls /usr/lib/wine/wine64 /usr/lib/*/wine/wine64 2>/dev/null | head -n 1)
exec "$wine64" "$@"
