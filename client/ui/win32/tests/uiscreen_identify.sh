#!/bin/bash
# ImageMagick's reading of the screenshots ui_win32_tests left in $1: a JPEG
# and a 24-bit bitmap of the test's size, filled with its colour.
set -euo pipefail
dir=$1/Screens
fail=0
check () {
  local file=$1 format=$2 got
  got=$(identify -format '%m %w %h %[channels] %[bit-depth]' "$dir/$file")
  if [ "$got" != "$format" ]; then echo "$file: '$got', want '$format'"; fail=1; fi
  # The centre pixel, within a few steps of 0x2060c0 (JPEG rounds).
  read -r r g b < <(convert "$dir/$file" -format '%[fx:int(255*p{32,24}.r)] %[fx:int(255*p{32,24}.g)] %[fx:int(255*p{32,24}.b)]\n' info:)
  for pair in "$r 32" "$g 96" "$b 192"; do
    set -- $pair
    if [ $(( $1 > $2 ? $1 - $2 : $2 - $1 )) -gt 8 ]; then echo "$file: pixel $r $g $b"; fail=1; fi
  done
}
check qv001.jpg "JPEG 64 48 srgb 8"
check qv002.bmp "BMP3 64 48 srgb 8"
[ $fail = 0 ] && echo "1 passed, 0 failed" || { echo "0 passed, 1 failed"; exit 1; }
