#!/bin/bash
# What a player reads on the screens worldscreens_tests left in $1: each
# bitmap becomes NN-name.png, all of them one contact sheet (contact.png),
# and OCR must read every label screens.txt gives for a screen (and must not
# read those marked "!", what a page that left would show).
set -euo pipefail
dir=$1
list=$dir/screens.txt
[ -s "$list" ] || { echo "no screens in $list"; exit 1; }

# Lower case, letters, digits, "@" and "." only, runs of anything else one space.
normal () { tr '[:upper:]' '[:lower:]' | tr -c 'a-z0-9@.\n' ' ' | tr -s ' \n' '  '; }

passed=0 failed=0
pngs=()
while IFS=$'\t' read -r -u 3 -a fields; do
  name=${fields[0]}
  convert "$dir/$name.bmp" "$dir/$name.png"
  rm "$dir/$name.bmp"
  pngs+=("$dir/$name.png")
  # Twice the size in grey: the small labels read as well as the titles.
  text=$(convert "$dir/$name.png" -colorspace Gray -resize 200% png:- | tesseract stdin stdout --psm 11 2>/dev/null | normal)
  bad=0
  for label in "${fields[@]:1}"; do
    if [ "${label:0:1}" = '!' ]; then
      want=$(printf '%s' "${label:1}" | normal)
      if [[ " $text " == *" $want "* ]]; then echo "$name: read '${label:1}', which a page that left shows"; bad=1; fi
    else
      want=$(printf '%s' "$label" | normal)
      if [[ " $text " != *" $want "* ]]; then echo "$name: cannot read '$label'"; bad=1; fi
    fi
  done
  if [ $bad = 0 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "$name: read: $text"; fi
done 3<"$list"

montage -label '%t' "${pngs[@]}" -tile 4x -geometry 400x320+6+6 -background '#202020' \
  -fill white -pointsize 14 "$dir/contact.png"
echo "$passed passed, $failed failed"
[ $failed = 0 ]
