#!/bin/bash
# The Windows programs under Wine: their imports, the toolkit and backend checks, the music
# library with and without an audio device, the game on an X server (title screen, keys, music,
# full screen refused and granted, Alt+F4) and the uninstaller answered both ways.
# Usage: tests/windows/run-wine-tests.sh [build-mingw [build]]
# The second folder is the Linux build, whose vorpa-sim and toolkit-look give the frames that the
# Windows build must show pixel for pixel.
set -u
build=$(cd "${1:-build-mingw}" && pwd)
native=$(cd "${2:-$build/../build}" && pwd)
game="$build/game"
title_png="$build/game-build/assets/art/title.png"
work="$build/wine"
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

for tool in wine wineserver Xvfb xdotool import compare x86_64-w64-mingw32-objdump "$native/game/vorpa-sim" "$native/tests/toolkit/toolkit-look"; do
  command -v "$tool" >/dev/null || { echo "missing $tool (apt-get install mingw-w64 wine wine64 xvfb xdotool imagemagick)"; exit 2; }
done

rm -rf "$work"
mkdir -p "$work"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
source "$(dirname "$0")/../toolkit/xvfb.sh"

stop_display() {
  wineserver -k 2>/dev/null
  xvfb_stop
}
trap stop_display EXIT

# An X server of the given screen (e.g. 1024x768x24) on a free display, and a new Wine prefix
# of the given name for it: one wineserver serves one display.
start_display() {
  xvfb_start "$1" || exit 2
  export WINEPREFIX="$work/$2"
  wineboot -i >/dev/null 2>&1
  # Unmanaged windows: no window manager stalls each closing box.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  wineserver -p
}

start_display 1024x768x24 prefix

# The title screen as it should look: outside the line of the preview text the client is the
# title picture, pixel for pixel; on that line the text is drawn.
hide=(-fill black -draw "rectangle 0,330 200,358")
convert "$title_png" -crop 479x359+0+0 +repage "$work/title-expected.png"
convert "$work/title-expected.png" "${hide[@]}" "$work/b.png"

# Waits up to $2 seconds for a window whose name matches $1 exactly; prints its id.
wait_window() {
  local end=$((SECONDS + $2)) id
  while [ $SECONDS -le $end ]; do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.2
  done
  return 1
}

# The texts of the message boxes a run showed, one a line, from Wine's trace of them.
box_texts() { sed -n 's/.*MSGBOX_OnInit L"\(.*\)"$/\1/p' "$1"; }
# Checks that a run's boxes said exactly the given texts, in order.
expect_boxes() {
  local log=$1 what=$2 got want
  shift 2
  got=$(box_texts "$log")
  want=$(printf '%s\n' "$@")
  if [ "$got" = "$want" ]; then pass "$what: the boxes said $(echo "$got" | tr '\n' '|')"; else fail "$what: the boxes said [$got], not [$want]"; fi
}

# Waits up to $2 seconds for process $1 to end; its exit code in $exit_code.
wait_exit() {
  local end=$((SECONDS + $2))
  while kill -0 "$1" 2>/dev/null; do
    [ $SECONDS -le $end ] || { kill "$1"; exit_code=timeout; return 1; }
    sleep 0.2
  done
  wait "$1"
  exit_code=$?
}

# --- Only the system's own DLLs are imported.
for exe in "$game/vorpa.exe" "$game/uninstaller.exe" "$game/tonrix.dll"; do
  imports=$(x86_64-w64-mingw32-objdump -p "$exe" | awk '/DLL Name/ {print $3}' | sort | tr '\n' ' ')
  extra=$(echo "$imports" | tr ' ' '\n' | grep -v -i -x -E 'GDI32.dll|KERNEL32.dll|msvcrt.dll|USER32.dll|WINMM.dll|' )
  if [ -z "$extra" ]; then pass "$(basename "$exe") imports $imports"; else fail "$(basename "$exe") imports $extra"; fi
  case "$exe" in *.exe)
    x86_64-w64-mingw32-objdump -h "$exe" | grep -q '\.rsrc' || fail "$(basename "$exe") has no icon resource";;
  esac
done
# The music library exports its three functions by their plain names, and nothing else.
exports=$(x86_64-w64-mingw32-objdump -p "$game/tonrix.dll" |
  sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | awk '/\[/ && !/Table/ {print $NF}' | sort | tr '\n' ' ')
if [ "$exports" = "initTonrix playModule shutdownTonrix " ]; then
  pass "tonrix.dll exports $exports"
else
  fail "tonrix.dll exports [$exports]"
fi

# An ALSA configuration whose default device writes what it plays into a file: Wine then
# offers a sound device on a machine that has none, and the file shows what was heard.
# Usage, in a subshell (it becomes the command): with_audio FILE command...
with_audio() {
  local raw=$1
  shift
  printf 'pcm.!default {\n  type file\n  slave.pcm "null"\n  file "%s"\n  format "raw"\n}\n' "$raw" \
    >"$work/audio-$(basename "$raw").conf"
  rm -f "$raw"
  ALSA_CONFIG_PATH="/usr/share/alsa/alsa.conf:$work/audio-$(basename "$raw").conf" exec "$@"
}
# The share of nonzero bytes in a file, in percent; 0 when there is no file.
loud_percent() {
  [ -s "$1" ] || { echo 0; return; }
  python3 -c 'import sys; d=open(sys.argv[1],"rb").read(); print(100*sum(1 for b in d if b)//len(d))' "$1"
}

# --- The toolkit core, as a console program.
if wine "$build/tests/windows/toolkit-check.exe" "$(winepath -w "$work/popup-windows.ppm")"; then pass "toolkit-check"; else fail "toolkit-check"; fi
# The same open menu, drawn by the toolkit on both builds: the same pixels.
"$native/tests/toolkit/toolkit-look" "$work" >/dev/null
popup_diff=$(compare -metric AE "$work/popup.png" "$work/popup-windows.ppm" null: 2>&1)
if [ "$popup_diff" = 0 ]; then pass "the popup menu is the Linux build's, pixel for pixel"; else fail "the popup menu: $popup_diff pixels differ from the Linux build's"; fi
if wine "$build/tests/windows/level-file-check.exe"; then pass "level-file-check"; else fail "level-file-check"; fi

# --- The music library as the game binds it: with no sound device init fails and every call
# is harmless; with one the music is heard, unknown and broken modules are silent, and init
# works again after shutdown.
lib="$work/tonrix"
mkdir -p "$lib"
cp "$build/tests/windows/tonrix-check.exe" "$game/tonrix.dll" "$game/title.mod" "$game/music1.mod" "$lib/"
if (cd "$lib" && wine ./tonrix-check.exe none) >"$work/tonrix-none.log" 2>&1; then
  pass "tonrix-check without a sound device"
else
  fail "tonrix-check without a sound device: $(grep -v ^ALSA "$work/tonrix-none.log" | tr '\n' ' ')"
fi
if (cd "$lib" && with_audio "$work/tonrix.raw" wine ./tonrix-check.exe device "$(winepath -w "$work/tonrix.raw" 2>/dev/null)") \
    >"$work/tonrix-device.log" 2>&1; then
  pass "tonrix-check with a sound device"
else
  fail "tonrix-check with a sound device: $(grep -v ^ALSA "$work/tonrix-device.log" | tr '\n' ' ')"
fi

# --- The backend itself on this display.
if wine "$build/tests/windows/backend-check.exe" 1024x768; then pass "backend-check"; else fail "backend-check"; fi

# The frames the Linux build shows for the same input.
(cd "$game" && "$native/game/vorpa-sim") >/dev/null 2>&1 <<SIM
tick 5
frame $work/sim-title.png
press F2
tick 30
frame $work/sim-two-players.png
SIM

# The client area of window $1, brought back to 479 x 359 whatever whole scale it is shown at.
client_shot() {
  local win=$1 out=$2 scale border cx cy
  eval "$(xdotool getwindowgeometry --shell "$win")"
  # The window's own frame is the same on every side but the caption's.
  for scale in 4 3 2 1; do
    border=$(( (WIDTH - 479 * scale) / 2 ))
    [ "$border" -ge 0 ] && [ "$border" -le 16 ] && break
  done
  cx=$((X + border)) cy=$((Y + HEIGHT - 359 * scale - border))
  import -window root "$work/shot.png"
  convert "$work/shot.png" -crop "$((479 * scale))x$((359 * scale))+$cx+$cy" +repage \
    -sample 479x359 "$out"
}

# Passes when window $1 shows the picture $2 within a few looks (the first frame may take a
# moment on a busy machine).
expect_frame() {
  local win=$1 want=$2 what=$3 look diff_px
  for look in 1 2 3 4 5 6 7 8 9 10; do
    sleep 0.5
    client_shot "$win" "$work/client.png"
    diff_px=$(compare -metric AE "$work/client.png" "$want" null: 2>&1)
    [ "$diff_px" = 0 ] && break
  done
  if [ "$diff_px" = 0 ]; then
    pass "$what: the Linux build's frame, pixel for pixel"
  else
    cp "$work/client.png" "$work/differs-$(basename "$want")"
    fail "$what: $diff_px pixels differ from the Linux build's frame"
    return 1
  fi
}

# --- The game: with no sound device the music library cannot start, which is reported; the
# title screen shows, F2 starts a two-player game and Alt+F4 ends the program.
run="$work/game"
mkdir -p "$run"
cp "$game/vorpa.exe" "$game/vorpa.dat" "$game/tonrix.dll" "$game"/*.mod "$run/"
(cd "$run" && WINEDEBUG=-all,trace+msgbox exec wine ./vorpa.exe) >"$work/game.log" 2>&1 &
pid=$!
if box=$(wait_window "Murel Vorpa" 20); then
  pass "the music library's failing start is reported"
  # A new window takes the focus by itself (there is no window manager): keys go to it.
  xdotool key Return
else
  fail "no box for the music library's failing start"
fi
if win=$(wait_window "Murel Vorpa \\(preview version\\)" 20); then
  # The title screen and a two-player game are vorpa-sim's frames, pixel for pixel.
  if expect_frame "$win" "$work/sim-title.png" "title screen"; then
    compare -metric AE "$work/sim-title.png" "$work/title-expected.png" null: >/dev/null 2>&1 &&
      fail "title screen: the preview text is missing"
  fi
  xdotool key F2
  # The game's caption replaces the title screen's.
  if wait_window "Murel Vorpa" 10 >/dev/null; then
    pass "F2 starts a game"
    expect_frame "$win" "$work/sim-two-players.png" "two-player game"
  else
    fail "F2 did not start a game"
  fi
  xdotool key alt+F4
  if wait_exit "$pid" 10 && [ "$exit_code" = 0 ]; then pass "Alt+F4 ends the game"; else fail "the game did not end on Alt+F4 ($exit_code)"; fi
  expect_boxes "$work/game.log" "windowed start" "Cannot initialize Tonrix"
else
  fail "no game window"
  kill "$pid" 2>/dev/null
fi

# --- The game with a sound device: no box, the title music plays, and the game's music after F1.
(cd "$run" && with_audio "$work/game.raw" env WINEDEBUG=-all,trace+msgbox wine ./vorpa.exe) \
  >"$work/game-music.log" 2>&1 &
pid=$!
if win=$(wait_window "Murel Vorpa \\(preview version\\)" 20); then
  sleep 1.5
  title_loud=$(loud_percent "$work/game.raw")
  xdotool key F1
  wait_window "Murel Vorpa" 10 >/dev/null
  before=$(stat -c %s "$work/game.raw" 2>/dev/null || echo 0)
  sleep 1.5
  tail -c +$((before + 1)) "$work/game.raw" >"$work/game-f1.raw" 2>/dev/null
  game_loud=$(loud_percent "$work/game-f1.raw")
  if [ "$title_loud" -ge 50 ] && [ "$game_loud" -ge 50 ]; then
    pass "music plays: title screen $title_loud%, after F1 $game_loud% of the sound's bytes nonzero"
  else
    fail "music: title screen $title_loud%, after F1 $game_loud% of the sound's bytes nonzero"
  fi
  xdotool key alt+F4
  if wait_exit "$pid" 10 && [ "$exit_code" = 0 ]; then pass "Alt+F4 ends the game with music"; else fail "the game with music did not end on Alt+F4 ($exit_code)"; fi
  expect_boxes "$work/game-music.log" "start with a sound device"
else
  fail "with a sound device: no game window"
  kill "$pid" 2>/dev/null
fi

# --- Full screen at start on a screen without the 480 x 360 mode, in a folder without the
# music library: the missing library and the refused mode are reported, and the game comes up
# in its centred window.
nolib="$work/game-nolib"
mkdir -p "$nolib"
cp "$game/vorpa.exe" "$game/vorpa.dat" "$nolib/"
(cd "$nolib" && WINEDEBUG=-all,trace+msgbox exec wine ./vorpa.exe --fullscreen) >"$work/game-refused.log" 2>&1 &
pid=$!
boxes=0
for i in 1 2; do
  if wait_window "Murel Vorpa" 20 >/dev/null; then
    boxes=$((boxes + 1))
    sleep 0.3
    xdotool key Return
    sleep 0.5
  fi
done
if win=$(wait_window "Murel Vorpa \\(preview version\\)" 20); then
  eval "$(xdotool getwindowgeometry --shell "$win")"
  if [ "$boxes" = 2 ] && [ "$WIDTH" -gt 479 ] && [ $((X + WIDTH / 2)) -ge 510 ] && [ $((X + WIDTH / 2)) -le 514 ]; then
    pass "--fullscreen refused by this screen: two boxes, then a centred window"
  else
    fail "--fullscreen refused: $boxes boxes, window at $X,$Y ${WIDTH}x$HEIGHT"
  fi
  xdotool key alt+F4
  wait_exit "$pid" 10 || fail "the game did not end"
  expect_boxes "$work/game-refused.log" "--fullscreen refused" "Cannot find tonrix.dll! No music..." \
    "Cannot switch to 480x360 resolution in 16 bits"
else
  fail "--fullscreen refused: no game window ($boxes boxes)"
  kill "$pid" 2>/dev/null
fi

# --- The uninstaller: the log beside it, whatever the current folder.
uninst="$work/uninstall"
# Starts the uninstaller from the folder above its own, answers each box in turn with the
# keys given ("caption=key" ...), and checks that every box came.
run_uninstaller() {
  (cd "$work" && WINEDEBUG=-all,trace+msgbox exec wine uninstall/app/uninstaller.exe) >"$work/uninstaller.log" 2>&1 &
  local p=$! step id
  for step in "$@"; do
    if id=$(wait_window "${step%%=*}" 20); then
      sleep 0.3
      xdotool key "${step#*=}"
    else
      fail "uninstaller: no box \"${step%%=*}\""
    fi
  done
  wait_exit "$p" 10 && [ "$exit_code" = 0 ] || fail "uninstaller exit code $exit_code"
}
make_install() {
  rm -rf "$uninst"
  mkdir -p "$uninst/app" "$uninst/data"
  cp "$game/uninstaller.exe" "$uninst/app/"
  echo one >"$uninst/data/one.txt"
  echo two >"$uninst/data/two.txt"
  echo kept >"$uninst/data/kept.txt"
  local one two
  one=$(winepath -w "$uninst/data/one.txt" 2>/dev/null)
  two=$(winepath -w "$uninst/data/two.txt" 2>/dev/null)
  # Type 1, an unknown byte, type 2: both paths named are deleted.
  printf '\001%s\000\003\002%s\000' "$one" "$two" >"$uninst/app/_kelvap.log"
}

make_install
run_uninstaller "Program extermination=n"
if [ -e "$uninst/data/one.txt" ] && [ -e "$uninst/data/two.txt" ]; then
  pass "uninstaller answered No touches nothing"
else
  fail "uninstaller answered No deleted files"
fi
expect_boxes "$work/uninstaller.log" "uninstaller answered No" "Do you want to remove this program from your computer?"

make_install
run_uninstaller "Program extermination=y" "Finished=Return"
if [ ! -e "$uninst/data/one.txt" ] && [ ! -e "$uninst/data/two.txt" ] &&
   [ -e "$uninst/data/kept.txt" ] && [ -e "$uninst/app/_kelvap.log" ] &&
   [ -e "$uninst/app/uninstaller.exe" ]; then
  pass "uninstaller answered Yes deletes what the log names, and nothing else"
else
  fail "uninstaller answered Yes: $(ls "$uninst/data" "$uninst/app" | tr '\n' ' ')"
fi
# The closing text has a line break: Wine's trace writes it as \n.
expect_boxes "$work/uninstaller.log" "uninstaller answered Yes" "Do you want to remove this program from your computer?" \
  'The program has been removed. However, maybe some files are still here.\nIn order to remove all files, delete the folders that the installer and the program made.'

make_install
rm "$uninst/app/_kelvap.log"
run_uninstaller "Program extermination=y" "Error=Return"
[ -e "$uninst/data/one.txt" ] && pass "uninstaller without a log deletes nothing" || fail "uninstaller without a log deleted files"
expect_boxes "$work/uninstaller.log" "uninstaller without a log" "Do you want to remove this program from your computer?" \
  "Cannot open _kelvap.log! Aborting..."

# --- Full screen for real, on a screen that is 480 x 360 in 16 bits (the music library's
# failing start is the one box): the game window covers the corner without a border, F8 brings the border back, and Alt+F4 ends the program.
stop_display
start_display 480x360x16 prefix16
(cd "$run" && exec wine ./vorpa.exe --fullscreen) >"$work/game-fullscreen.log" 2>&1 &
pid=$!
wait_window "Murel Vorpa" 20 >/dev/null && { sleep 0.3; xdotool key Return; }
if win=$(wait_window "Murel Vorpa \\(preview version\\)" 20); then
  for look in 1 2 3 4 5 6 7 8 9 10; do
    sleep 0.5
    eval "$(xdotool getwindowgeometry --shell "$win")"
    import -window root "$work/fullscreen-shot.png"
    convert "$work/fullscreen-shot.png" -crop 479x359+0+0 +repage "${hide[@]}" "$work/a.png"
    # 16-bit colours: each channel within a few steps of the picture's.
    diff_out=$(compare -metric AE -fuzz 4% "$work/a.png" "$work/b.png" null: 2>&1)
    [ "$diff_out" = "0" ] && break
  done
  if [ "$X,$Y,$WIDTH,$HEIGHT" = "0,0,479,359" ] && [ "$diff_out" = "0" ]; then
    pass "--fullscreen: the title screen borderless in the corner"
  else
    fail "--fullscreen: window at $X,$Y ${WIDTH}x$HEIGHT, $diff_out pixels off the title picture"
  fi
  xdotool key F1
  wait_window "Murel Vorpa" 10 >/dev/null
  xdotool key F8
  for look in 1 2 3 4 5 6 7 8 9 10; do
    sleep 0.5
    eval "$(xdotool getwindowgeometry --shell "$win")"
    [ "$WIDTH" -gt 479 ] && break
  done
  [ "$WIDTH" -gt 479 ] && pass "F8 leaves full screen with the border back" || fail "F8: window ${WIDTH}x$HEIGHT"
  xdotool key alt+F4
  if wait_exit "$pid" 10 && [ "$exit_code" = 0 ]; then pass "Alt+F4 ends the game"; else fail "the game did not end on Alt+F4 ($exit_code)"; fi
else
  fail "--fullscreen: no game window"
  kill "$pid" 2>/dev/null
fi

echo "windows tests: $failures failure(s)"
[ "$failures" -eq 0 ]
