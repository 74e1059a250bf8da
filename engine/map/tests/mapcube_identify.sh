#!/bin/bash
# ImageMagick's reading of the cube map map_tests wrote to $1: a 4 x 4 DDS
# whose faces hold the colours the test gave them.
set -euo pipefail
file=$1/cube.dds
fail=0
got=$(identify -format '%m %w %h' "$file[0]")
if [ "$got" != "DDS 4 4" ]; then echo "cube.dds: '$got', want 'DDS 4 4'"; fail=1; fi
for face in 0 5; do
  read -r r g b < <(convert "$file[$face]" -format '%[fx:int(255*p{1,1}.r+0.5)] %[fx:int(255*p{1,1}.g+0.5)] %[fx:int(255*p{1,1}.b+0.5)]\n' info:)
  if [ "$r $g $b" != "255 0 $face" ]; then echo "face $face: $r $g $b"; fail=1; fi
done
[ $fail = 0 ] && echo "1 passed, 0 failed" || { echo "0 passed, 1 failed"; exit 1; }
