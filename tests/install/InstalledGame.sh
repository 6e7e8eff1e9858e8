#!/usr/bin/env bash
# The installed game started from an empty folder on a private X server, as a menu starts it:
# it finds its level file and music without a word, shows level 1 after F1, carries the window
# class its desktop entry names, and ends with 0 on Alt+F4.
# usage: InstalledGame.sh PROGRAM LEVEL1_FRAME.png DESKTOP_ENTRY
set -uo pipefail
program=$1 frame=$2 desktop=$3

work=$(mktemp -d)
source "$(dirname "$0")/../toolkit/xvfb.sh"
game=
cleanup() {
  [ -n "$game" ] && kill -9 "$game" 2>/dev/null
  xvfb_stop
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

xvfb_start 1024x768x24 || exit 1

mkdir "$work/elsewhere"
cd "$work/elsewhere"
XDG_DATA_HOME="$work/user-data" SDL_VIDEODRIVER=x11 VORPA_AUDIO="file:$work/audio.raw" \
  "$program" >"$work/out" 2>"$work/err" &
game=$!

window() { xdotool search --name "^$1\$" 2>/dev/null | head -1; }
id=
for _ in $(seq 200); do id=$(window 'Murel Vorpa \(preview version\)'); [ -n "$id" ] && break; sleep 0.05; done
[ -n "$id" ] || { fail "no game window"; cat "$work/err"; exit 1; }
# Any box (missing level file, missing music) would come before the window.
said=$(cat "$work/err")
[ -z "$said" ] || fail "the game said: $said"

# Music: the title module plays from the installed folder into the library's output file.
heard=
for _ in $(seq 100); do
  [ -s "$work/audio.raw" ] && [ -n "$(head -c 2000000 "$work/audio.raw" | tr -d '\0' | head -c 1)" ] &&
    { heard=1; break; }
  sleep 0.05
done
[ -n "$heard" ] || fail "no music was played"

class=$(xprop -id "$id" WM_CLASS | sed -n 's/.*= "\([^"]*\)", "\([^"]*\)"/\2/p')
wanted=$(sed -n 's/^StartupWMClass=//p' "$desktop")
[ "$class" = "$wanted" ] || fail "window class '$class', the desktop entry says '$wanted'"

xdotool windowfocus "$id" key F1
playing=
for _ in $(seq 100); do playing=$(window 'Murel Vorpa'); [ -n "$playing" ] && break; sleep 0.05; done
[ -n "$playing" ] || fail "F1 did not start a game"

# The game's own tune follows, also from the installed folder: what is written from a quarter
# of a second on (the title's last buffers left behind).
nonzero_after() {
  local from=$(($1 + 44100))
  [ "$(stat -c %s "$work/audio.raw")" -gt $((from + 200000)) ] &&
    [ -n "$(tail -c +$((from + 1)) "$work/audio.raw" | head -c 200000 | tr -d '\0' | head -c 1)" ]
}
started=$(stat -c %s "$work/audio.raw")
heard=
for _ in $(seq 100); do nonzero_after "$started" && { heard=1; break; }; sleep 0.05; done
[ -n "$heard" ] || fail "no music in play"

# Level 1 as it starts; what moves in the first moments (enemies, the players) may differ.
differing=
for _ in $(seq 20); do
  sleep 0.1
  import -window "$id" "$work/shot.png" 2>/dev/null || continue
  differing=$(compare -metric AE "$frame" "$work/shot.png" null: 2>&1 | cut -d' ' -f1)
  [ "${differing%%.*}" -lt 3000 ] 2>/dev/null && break
done
[ "${differing%%.*}" -lt 3000 ] 2>/dev/null ||
  fail "the window does not show level 1: $differing of 171961 pixels differ"

xdotool windowfocus "$id" key alt+F4
code=
for _ in $(seq 100); do
  if ! kill -0 "$game" 2>/dev/null; then wait "$game"; code=$?; game=; break; fi
  sleep 0.05
done
[ "$code" = 0 ] || fail "the game did not end with 0 on Alt+F4 (${code:-still running})"

[ "$failures" = 0 ] && echo "the installed game found its files and played ($differing pixels differ)"
exit "$failures"
