#!/bin/bash
# Runs the built uninstaller on its own X display, bare of a window manager and X core fonts,
# and answers its message boxes with keys, as a user would: Return takes Yes or OK, Escape takes
# No. Each box takes the keyboard itself.
# Usage: EndToEnd.sh path/to/uninstaller
set -u
program=$(realpath "$1")
for tool in Xvfb xdotool xwininfo; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
source "$(dirname "$0")/../toolkit/xvfb.sh"
cleanup() {
  xvfb_stop
  rm -rf "$work"
}
trap cleanup EXIT

# A display of its own, as bare as a desktop can be: no window manager, no X core fonts.
xvfb_start 800x600x24 || exit 1
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
xwininfo -root >/dev/null 2>&1 || { echo "the display $DISPLAY does not answer"; exit 1; }
# Only for sanitized builds: leaks inside outside libraries are not ours to mend.
export LSAN_OPTIONS="suppressions=$(dirname "$0")/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The captions of the windows on the display, one a line.
captions() { xwininfo -root -tree 2>/dev/null | sed -n 's/^ *0x[0-9a-f]* "\(.*\)": .*/\1/p'; }

# Waits for the box with this caption, then presses the key in it. Any other box fails.
answer() {
  local caption=$1 key=$2
  for _ in $(seq 200); do
    local shown
    shown=$(captions)
    if [ -n "$shown" ]; then
      if [ "$shown" != "$caption" ]; then
        fail "expected the box \"$caption\", saw \"$shown\""
        return 1
      fi
      xvfb_wait_focus "$caption" || { fail "the box \"$caption\" did not take the keyboard"; return 1; }
      xdotool key "$key"
      # Until it has gone, so the next wait does not see it again.
      for _ in $(seq 200); do
        [ -z "$(captions | grep -Fx "$caption")" ] && return 0
        sleep 0.05
      done
      fail "the box \"$caption\" did not close on $key"
      return 1
    fi
    sleep 0.05
  done
  fail "the box \"$caption\" did not appear"
  return 1
}

# Starts a fresh copy of the program in install/, from the folder other/.
start() {
  rm -rf "$work/install" "$work/other"
  mkdir -p "$work/install" "$work/other"
  cp "$program" "$work/install/uninstaller"
  for f in a b kept; do echo "$f" >"$work/install/$f"; done
  echo here >"$work/other/rel"
}
launch() {
  (cd "$work/other" && exec "$work/install/uninstaller") &
  pid=$!
}
finish() {
  local what=$1
  for _ in $(seq 200); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  if kill -0 "$pid" 2>/dev/null; then
    fail "$what: the program did not end"
    kill "$pid"
  fi
  wait "$pid"
  local rc=$?
  [ "$rc" = 0 ] || fail "$what: exit code $rc"
  [ -z "$(captions)" ] || fail "$what: a box was left open: $(captions)"
}
present() { for f; do [ -e "$f" ] || fail "$f is gone"; done; }
absent() { for f; do [ -e "$f" ] && fail "$f is still there"; done; }

# Yes: the files of the log go, in any current directory; the log, the program and what the log
# does not name stay.
start
printf '\001%s\000\003\002%s\000\001rel\000\001%s\000\001%s\000' \
  "$work/install/a" "$work/install/b" "$work/install/_kelvap.log" "$work/install/uninstaller" \
  >"$work/install/_kelvap.log"
launch
answer "Program extermination" Return && answer "Finished" Return
finish "yes"
absent "$work/install/a" "$work/install/b" "$work/other/rel"
present "$work/install/kept" "$work/install/_kelvap.log" "$work/install/uninstaller"

# No: nothing is touched.
start
printf '\001%s\000' "$work/install/a" >"$work/install/_kelvap.log"
launch
answer "Program extermination" Escape
finish "no"
present "$work/install/a" "$work/install/_kelvap.log"

# No log beside the program: the error box, nothing deleted.
start
printf '\001%s\000' "$work/install/a" >"$work/other/_kelvap.log"
launch
answer "Program extermination" Return && answer "Error" Return
finish "log missing"
present "$work/install/a"

[ "$failures" = 0 ] && echo "all answered as expected"
[ "$failures" = 0 ]
