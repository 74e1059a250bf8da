#!/usr/bin/env bash
# Usage (gcc's -wrapper): qvlldlink.sh <ld.lld> <helper program> <arguments...>
# The compiler driver runs its helper programs through this script. The link
# step, collect2, is replaced by ld.lld, whose arguments are the GNU linker's
# own: collect2 passes them on as they are, plus the link-time optimisation
# plugin, which we never use. Every other helper runs as it was called.
lld=$1
shift
if [ "${1##*/}" != collect2 ]; then
  exec "$@"
fi
shift
args=()
skip=
for arg; do
  if [ -n "$skip" ]; then
    skip=
  elif [ "$arg" = -plugin ]; then
    skip=1
  elif [[ $arg != -plugin-opt=* ]]; then
    args+=("$arg")
  fi
done
exec "$lld" "${args[@]}"
