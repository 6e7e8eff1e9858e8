#!/bin/sh
# Builds the contact sheet of every level as it starts (docs/images/levels.jpg): each level
# played one tick in vorpa-sim, so its enemies stand where they begin, labelled with its number
# and its name from the table in docs/levels.md, six to a row.
#
#   tools/level-sheet.sh [OUT]      (default: docs/images/levels.jpg)
#
# Needs the default build (vorpa-sim and the level file) and ImageMagick's montage.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/docs/images/levels.jpg}
game=$root/build/game

(cd "$root" && cmake --build --preset default --target vorpa-sim vorpa_levels >/dev/null)
command -v montage >/dev/null || { echo "level-sheet: montage (imagemagick) is missing" >&2; exit 1; }
# ImageMagick's own default face is often not installed; the toolkit's face is (fonts-liberation2).
font=/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf
command -v fc-match >/dev/null && font=$(fc-match -f '%{file}' 'Liberation Sans:bold')

# The level file holds 300 bytes a level.
count=$(($(wc -c <"$game/vorpa.dat") / 300))
[ "$count" -gt 0 ] || { echo "level-sheet: no level in $game/vorpa.dat" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One run of the game writes every frame.
script=$work/frames.vsim
echo "press F1" >"$script"
n=1
while [ "$n" -le "$count" ]; do
  printf 'goto %d\ntick\nframe %s/%02d.png\n' "$n" "$work" "$n" >>"$script"
  n=$((n + 1))
done
(cd "$game" && ./vorpa-sim "$script" >/dev/null)

# Names from the table rows "| N | Name | ..."; montage reads % in a label as an escape.
set --
n=1
while [ "$n" -le "$count" ]; do
  name=$(awk -F'|' -v n="$n" '$2 + 0 == n && $2 ~ /^ *[0-9]+ *$/ {
    gsub(/^ +| +$/, "", $3); gsub(/%/, "%%", $3); print $3; exit }' "$root/docs/levels.md")
  [ -f "$work/$(printf %02d "$n").png" ] || { echo "level-sheet: level $n was not drawn" >&2; exit 1; }
  set -- "$@" -label "$n ${name:-?}" "$work/$(printf %02d "$n").png"
  n=$((n + 1))
done

montage "$@" -tile 6x -geometry 224x168+4+4 -font "$font" -pointsize 13 -background '#202020' -fill white \
  -quality 78 "$out"
echo "level-sheet: $count levels in $out ($(wc -c <"$out") bytes)"
