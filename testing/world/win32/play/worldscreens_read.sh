#!/bin/bash
# What a player reads on the screens worldscreens_tests left in $1: each
# bitmap becomes NN-name.png, all of them one contact sheet (contact.png),
# and OCR must read every label screens.txt gives for a screen. Another
# test's screens in the same folder come with their own list and sheet, the
# names given as $2 and $3. A label is
# "[x0,y0,x1,y1]text" inside that control's rectangle (in pixels, from the
# top left), a plain one anywhere on the screen, and one marked "!" nowhere
# (what a page that left would show).
set -euo pipefail
dir=$1
list=$dir/${2:-screens.txt}
contact=$dir/${3:-contact.png}
[ -s "$list" ] || { echo "no screens in $list"; exit 1; }

# Lower case, letters, digits, "@", "%" and "." only; OCR's spaces do not
# count, nor which of the thin strokes "i", "l", "1" and "|" it took a small
# glyph for.
normal () { tr '[:upper:]' '[:lower:]' | tr 'l1|' 'iii' | tr -cd 'a-z0-9@%.'; }
# Light text on dark panels: grey, enlarged and inverted for OCR; a second
# reading cuts it to black and white, for small text on lit buttons.
readable () { convert "$1" "${@:3}" -colorspace Gray -resize "$2" -negate -normalize png:-; }
readable_hard () { convert "$1" "${@:3}" -colorspace Gray -resize "$2" -threshold 55% -negate png:-; }
# White titles on the lit cards of the 3D scene need a cut above the scene's
# own light greys.
readable_bright () { convert "$1" "${@:3}" -colorspace Gray -resize "$2" -threshold 70% -negate png:-; }
# The cards' titles are pure white; where a card's emblem lets the turning
# scene through, its lit greys (about 91%) touch the letters: a cut above
# them leaves the titles alone.
readable_white () { convert "$1" "${@:3}" -colorspace Gray -resize "$2" -threshold 93% -negate png:-; }
# One thread: its thread team spins on a busy machine and a reading then takes minutes.
ocr () { OMP_THREAD_LIMIT=1 tesseract stdin stdout --psm "$1" 2>/dev/null | tr '\n' ' '; }

passed=0 failed=0
pngs=()
while IFS=$'\t' read -r -u 3 -a fields; do
  [ ${#fields[@]} -gt 0 ] || continue
  name=${fields[0]}
  png=$dir/$name.png
  convert "$dir/$name.bmp" "$png"
  rm "$dir/$name.bmp"
  pngs+=("$png")
  screen= upright=
  bad=0
  for label in "${fields[@]:1}"; do
    if [[ "$label" =~ ^\[([0-9]+),([0-9]+),([0-9]+),([0-9]+)\](.*)$ ]]; then
      x0=${BASH_REMATCH[1]} y0=${BASH_REMATCH[2]} x1=${BASH_REMATCH[3]} y1=${BASH_REMATCH[4]}
      text=${BASH_REMATCH[5]}
      # A few pixels round the control: text may touch its edges.
      crop=$((x1 - x0 + 8))x$((y1 - y0 + 8))+$((x0 > 4 ? x0 - 4 : 0))+$((y0 > 4 ? y0 - 4 : 0))
      read="$(readable "$png" 300% -crop "$crop" +repage | ocr 6) $(readable_hard "$png" 500% -crop "$crop" +repage | ocr 6)"
    elif [ "${label:0:1}" = '^' ]; then
      # Anywhere on the screen turned a quarter clockwise: text that runs upwards.
      text=${label:1}
      [ -n "$upright" ] || upright="$(readable "$png" 300% -rotate 90 | ocr 11) $(readable_hard "$png" 300% -rotate 90 | ocr 11) $(readable_bright "$png" 300% -rotate 90 | ocr 11) $(readable_white "$png" 300% -rotate 90 | ocr 11)"
      read=$upright
    else
      text=$label
      [ -n "$screen" ] || screen="$(readable "$png" 300% | ocr 11) $(readable_hard "$png" 300% | ocr 11) $(readable_bright "$png" 300% | ocr 11)"
      read=$screen
    fi
    want=$(printf '%s' "${text#!}" | normal)
    got=$(printf '%s' "$read" | normal)
    if [ "${text:0:1}" = '!' ]; then
      if [[ "$got" == *"$want"* ]]; then echo "$name: read '${text:1}', which a page that left shows"; bad=1; fi
    elif [[ "$got" != *"$want"* ]]; then
      echo "$name: cannot read '$text' (read: $read)"
      bad=1
    fi
  done
  if [ $bad = 0 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
done 3<"$list"

montage -font DejaVu-Sans -label '%t' "${pngs[@]}" -tile 4x -geometry 400x320+6+6 -background '#202020' \
  -fill white -pointsize 14 "$contact"
echo "$passed passed, $failed failed"
[ $failed = 0 ]
