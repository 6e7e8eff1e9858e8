#!/bin/bash
# The editor in the real program, on an X display of its own: started with "--editor",
# its menu opened with right clicks and chosen by accelerator keys, its shortcuts pressed, its
# restore question answered. What it did is read from the window's caption and the level file.
# Usage: SdlEditor.sh path/to/vorpa
set -u
program=$(realpath "$1")
for tool in Xvfb xdotool xwininfo cmp; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
source "$(dirname "$0")/../toolkit/xvfb.sh"
game_pid=
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  xvfb_stop
  rm -rf "$work"
}
trap cleanup EXIT

# No window manager and no X core fonts: the boxes must not need them.
xvfb_start 1024x768x24 || exit 1
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
export LSAN_OPTIONS="suppressions=$(dirname "$0")/../uninstaller/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
captions() { xwininfo -root -tree 2>/dev/null | sed -n 's/^ *0x[0-9a-f]* "\(.*\)": .*/\1/p'; }
# Waits until a window with this caption is there (or, with "gone", is not).
wait_for() {
  local caption=$1 want=${2:-there}
  for _ in $(seq 200); do
    if captions | grep -Fxq "$caption"; then [ "$want" = there ] && return 0
    else [ "$want" = gone ] && return 0; fi
    sleep 0.05
  done
  fail "waited in vain for \"$caption\" to be $want; windows: $(captions | tr '\n' '|')"
  return 1
}
window_of() { xwininfo -name "$1" 2>/dev/null | awk '/Window id/ {print $4}'; }
# Client pixel (x, y) of the game window on the screen: the window is drawn at a whole-number
# scale, found from its size.
point() {
  local id=$1 x=$2 y=$3 geometry scale
  geometry=$(xwininfo -id "$id")
  local left top width
  left=$(awk '/Absolute upper-left X/ {print $4}' <<<"$geometry")
  top=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$geometry")
  width=$(awk '/Width:/ {print $2}' <<<"$geometry")
  scale=$((width / 479))
  echo $((left + x * scale + scale / 2)) $((top + y * scale + scale / 2))
}

# Bytes of the level file: code at cell (col, row) of a level.
put() {
  local level=$1 col=$2 row=$3 code=$4
  printf "\\x$(printf %02x "$code")" |
    dd of="$work/vorpa.dat" bs=1 seek=$(((level - 1) * 300 + row * 20 + col)) conv=notrunc status=none
}
get() {
  local file=$1 level=$2 col=$3 row=$4
  od -An -tu1 -j $(((level - 1) * 300 + row * 20 + col)) -N1 "$file" | tr -d ' '
}

# Two levels: level 1 has a gem in cell (3, 1), another in (5, 1) and a door, so that a save
# without the first asks nothing.
head -c 600 /dev/zero >"$work/vorpa.dat"
for col in $(seq 0 19); do put 1 "$col" 0 1; put 1 "$col" 14 1; done
put 1 3 1 2
put 1 5 1 2
put 1 18 13 5
put 1 1 13 255
put 2 1 13 255
cp "$work/vorpa.dat" "$work/original.dat"

(cd "$work" && exec "$program" --editor) >"$work/out.txt" 2>&1 &
game_pid=$!
wait_for "Editing level 1" || { cat "$work/out.txt"; exit 1; }
game=$(window_of "Editing level 1")
xdotool windowfocus --sync "$game"

# The shortcuts step through the levels.
xdotool key ctrl+x
wait_for "Editing level 2"
xdotool key ctrl+z
wait_for "Editing level 1"

# Right click on the gem's cell, Clear; the restore question then puts the file's level back
# only with Yes. The file is untouched until Save.
read -r gx gy < <(point "$game" $((3 * 24 + 12)) $((1 * 24 + 12)))
menu() {
  xdotool mousemove "$gx" "$gy"
  sleep 0.2
  xdotool click 3
  sleep 0.4
  xdotool key "$1"
  sleep 0.3
}
menu c
menu r
if wait_for "Restore"; then
  # The box takes the keys, and gives them back to the game when it goes.
  xvfb_wait_focus Restore || fail "the box did not take the keyboard"
  xdotool key Escape  # No
  wait_for "Restore" gone
fi
cmp -s "$work/vorpa.dat" "$work/original.dat" || fail "the level file changed before Save"
menu s
[ "$(stat -c %s "$work/vorpa.dat")" = 600 ] && [ "$(get "$work/vorpa.dat" 1 3 1)" = 0 ] &&
  [ "$(get "$work/vorpa.dat" 1 0 0)" = 1 ] && [ "$(get "$work/vorpa.dat" 1 1 13)" = 255 ] ||
  fail "Save did not write level 1 without its gem"

# Restore with Yes reads the saved level; Save then writes the same bytes again.
cp "$work/vorpa.dat" "$work/saved.dat"
menu r
if wait_for "Restore"; then
  # The box takes the keys, and gives them back to the game when it goes.
  xvfb_wait_focus Restore || fail "the box did not take the keyboard"
  xdotool key Return  # Yes
  wait_for "Restore" gone
fi
menu s
cmp -s "$work/vorpa.dat" "$work/saved.dat" || fail "restore and save changed the level"

# F1 leaves the editor: the caption of play, and Ctrl+X no longer acts.
xdotool key F1
wait_for "Murel Vorpa"
xdotool key ctrl+x
sleep 0.3
captions | grep -Fxq "Murel Vorpa" || fail "after F1: windows $(captions | tr '\n' '|')"

xdotool key alt+F4
for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.05; done
if kill -0 "$game_pid" 2>/dev/null; then fail "the game did not end on Alt+F4"; else game_pid=; fi

[ "$failures" = 0 ] && echo "the editor answered as expected" || cat "$work/out.txt"
[ "$failures" = 0 ]
