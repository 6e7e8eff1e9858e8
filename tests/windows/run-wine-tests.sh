#!/bin/bash
# The Windows programs under Wine: their imports, the toolkit and backend checks, the music
# library with and without an audio device, the game on an X server (title screen, keys, music,
# full screen scaled and real, Alt+F4, one task-bar button, replays both ways), the uninstaller answered both
# ways, the download (zip, installer, install log, shortcut, uninstall), and a 3840 x 2160
# screen (the window and full screen scaled).
# Usage: tests/windows/run-wine-tests.sh [build-mingw [build]]
# The second folder is the Linux build, whose vorpa-sim and toolkit-look give the frames that the
# Windows build must show pixel for pixel.
set -u
build=$(cd "${1:-build-mingw}" && pwd)
native=$(cd "${2:-$build/../build}" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
game="$build/game"
title_png="$build/game-build/assets/art/title.png"
work="$build/wine"
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

for tool in wine wineserver Xvfb xdotool import compare x86_64-w64-mingw32-objdump unzip "$native/game/vorpa-sim" "$native/tests/toolkit/toolkit-look"; do
  command -v "$tool" >/dev/null || { echo "missing $tool (make windows-test installs it)"; exit 2; }
done

rm -rf "$work"
mkdir -p "$work"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Wine reads Unix file names in the locale's encoding: the install into a folder named with an
# "e" acute needs UTF-8 even where the environment names no locale (as CI's may not).
case "$(locale charmap 2>/dev/null)" in UTF-8) ;; *) export LC_ALL=C.UTF-8 ;; esac
source "$(dirname "$0")/../toolkit/xvfb.sh"

stop_display() {
  wineserver -k 2>/dev/null
  xvfb_stop
}
trap stop_display EXIT

# An X server of the given screen (e.g. 1024x768x24) on a free display. The one Wine prefix is
# made at the first and serves each in turn: one wineserver serves one display, and it is ended
# with the display before it.
start_display() {
  xvfb_start "$1" || exit 2
  export WINEPREFIX="$work/prefix"
  if [ ! -d "$WINEPREFIX" ]; then
    wineboot -i >/dev/null 2>&1
    # Unmanaged windows: no window manager stalls each closing box.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  fi
  wineserver -p
}

start_display 1024x768x24

# The title screen as it should look: outside the line of the preview text the client is the
# title picture, pixel for pixel; on that line the text is drawn.
hide=(-fill black -draw "rectangle 0,330 200,358")
convert "$title_png" -crop 479x359+0+0 +repage "$work/title-expected.png"
convert "$work/title-expected.png" "${hide[@]}" "$work/b.png"

# The brightest channel value in the given areas of a picture (0: all black).
brightest() {
  local file=$1 area max=0 v
  shift
  for area in "$@"; do
    v=$(convert "$file" -crop "$area" +repage -format '%[max]' info:)
    [ "${v%%.*}" -gt "$max" ] && max=${v%%.*}
  done
  echo "$max"
}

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

# Waits for the title-screen window of the game started as process $2 and leaves its id in $win;
# when none comes, a failure for $1 and the game stopped.
title_window() {
  win=$(wait_window "Murel Vorpa \\(preview version\\)" 20) && return 0
  fail "$1: no game window"
  kill "$2" 2>/dev/null
  return 1
}

# Presses key $2 in window $1 once the window has the keyboard focus. A new window takes it by
# itself (there is no window manager), but a moment after it shows, and a key sent before that
# goes to the window it replaces. A box shown after another has gone may be left without it
# (Wine then has no foreground window): a click on its caption gives it, as a window manager
# would.
press_in() {
  local end=$((SECONDS + 2)) clicked=""
  until [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; do
    if [ $SECONDS -gt $end ]; then
      [ -n "$clicked" ] && { echo "window $1 never took the focus"; break; }
      xdotool mousemove --window "$1" 12 6 click 1
      clicked=yes
      end=$((SECONDS + 5))
    fi
    sleep 0.05
  done
  xdotool key "$2"
}
# Answers the box whose caption is $1 with key $2 when it comes, and waits for it to go;
# false when none came.
answer_box() {
  local id end
  id=$(wait_window "$1" 20) || return 1
  press_in "$id" "$2"
  end=$((SECONDS + 10))
  while xwininfo -id "$id" 2>/dev/null | grep -q IsViewable && [ $SECONDS -le $end ]; do sleep 0.05; done
}
# Answers each box in turn with the keys given ("caption=key" ...); $1 names the program in a
# failure.
answer_boxes() {
  local what=$1 step
  shift
  for step in "$@"; do
    answer_box "${step%%=*}" "${step#*=}" || fail "$what: no box \"${step%%=*}\""
  done
}

# Alt+F4 ends $1, started as $pid, with exit code 0.
alt_f4_ends() {
  xdotool key alt+F4
  if wait_exit "$pid" 10 && [ "$exit_code" = 0 ]; then pass "Alt+F4 ends $1"; else fail "$1 did not end on Alt+F4 ($exit_code)"; fi
}

# Looks at window $win up to ten times, half a second apart, until the condition $1 holds of
# its X, Y, WIDTH and HEIGHT, which it leaves set; false when it never did.
wait_geometry() {
  local look
  for look in 1 2 3 4 5 6 7 8 9 10; do
    sleep 0.5
    eval "$(xdotool getwindowgeometry --shell "$win")"
    eval "$1" && return 0
  done
  return 1
}

# Looks at the screen (into $1) up to ten times, half a second apart, until what convert's
# further arguments make of the shot, with the preview line hidden, is the title picture
# (b.png); title_fuzz (e.g. "-fuzz 4%") lets colours differ a little. Leaves the geometry of
# window $win in X, Y, WIDTH and HEIGHT, and the pixels that differ in diff_out.
look_for_title() {
  local shot=$1 look
  shift
  for look in 1 2 3 4 5 6 7 8 9 10; do
    sleep 0.5
    eval "$(xdotool getwindowgeometry --shell "$win")"
    import -window root "$shot"
    convert "$shot" "$@" "${hide[@]}" "$work/a.png"
    # shellcheck disable=SC2086 # the fuzz is two words
    diff_out=$(compare -metric AE ${title_fuzz:-} "$work/a.png" "$work/b.png" null: 2>&1)
    [ "$diff_out" = "0" ] && return 0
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

# --- Only the system's own DLLs are imported (the uninstaller's registry calls, for the list of
# apps, come from ADVAPI32; the game's network play from WS2_32).
for exe in "$game/vorpa.exe" "$game/uninstaller.exe" "$game/tonrix.dll"; do
  imports=$(x86_64-w64-mingw32-objdump -p "$exe" | awk '/DLL Name/ {print $3}' | sort | tr '\n' ' ')
  system='GDI32.dll|KERNEL32.dll|msvcrt.dll|USER32.dll|WINMM.dll|'
  case "$exe" in
    */uninstaller.exe) system="ADVAPI32.dll|$system";;
    */vorpa.exe) system="WS2_32.dll|$system";;
  esac
  extra=$(echo "$imports" | tr ' ' '\n' | grep -v -i -x -E "$system")
  if [ -z "$extra" ]; then pass "$(basename "$exe") imports $imports"; else fail "$(basename "$exe") imports $extra"; fi
  case "$exe" in *.exe)
    x86_64-w64-mingw32-objdump -h "$exe" | grep -q '\.rsrc' || fail "$(basename "$exe") has no icon resource";;
  esac
done
# The music library exports its functions by their plain names, and nothing else.
exports=$(x86_64-w64-mingw32-objdump -p "$game/tonrix.dll" |
  sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | awk '/\[/ && !/Table/ {print $NF}' | sort | tr '\n' ' ')
if [ "$exports" = "initTonrix playModule playSound setVolume shutdownTonrix " ]; then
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
# A user data folder that holds nothing: the title without a Continue line.
(cd "$game" && XDG_DATA_HOME="$work/no-user-data" "$native/game/vorpa-sim") >/dev/null 2>&1 <<SIM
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
  press_in "$box" Return
else
  fail "no box for the music library's failing start"
fi
if title_window "windowed start" "$pid"; then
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
  alt_f4_ends "the game"
  expect_boxes "$work/game.log" "windowed start" "Cannot initialize Tonrix"
fi

# --- A network game: the Windows build joins a Linux host (vorpa-sim) on the loopback. The host
# runs only when the Windows side's inputs come, and every 30 ticks both compare their states
# (a difference would end the game with a box); Right on the Windows side is player 2's.
netdir="$work/net"
mkdir -p "$netdir"
cp "$game/vorpa.dat" "$netdir/"
printf 'net 300\ndump\n' >"$netdir/host.txt"
port=$((20000 + RANDOM % 20000))
"$native/game/vorpa-sim" --dir "$netdir" --arg --host=$port "$netdir/host.txt" >"$netdir/host.out" 2>&1 &
host_pid=$!
(cd "$run" && WINEDEBUG=-all,trace+msgbox exec wine ./vorpa.exe --join=127.0.0.1:$port) >"$work/net-game.log" 2>&1 &
pid=$!
answer_box "Murel Vorpa" Return || fail "network game: no box for the music library's failing start"
if win=$(wait_window "Murel Vorpa" 30); then
  press_in "$win" Right
else
  fail "network game: the Windows side never started the game"
fi
if wait_exit "$host_pid" 60 && [ "$exit_code" = 0 ] && grep -q '"NetTick":300' "$netdir/host.out" &&
   ! grep -q messagebox "$netdir/host.out"; then
  pass "network game: a Linux host and the Windows build played 300 ticks and agreed"
else
  fail "network game: the host ended with $exit_code: $(grep -o '"text":"[^"]*"' "$netdir/host.out" | head -3)"
fi
grep -q '"players":\[[0-9]*,2\]' "$netdir/host.out" && pass "network game: Right on Windows walked player 2" ||
  fail "network game: the Windows side's Right never reached the host"
# The host has left: the Windows side plays what it had, then says so.
end=$((SECONDS + 15))
until box_texts "$work/net-game.log" | grep -q "The connection to the other player was lost." || [ $SECONDS -gt $end ]; do sleep 0.2; done
expect_boxes "$work/net-game.log" "network game" "Cannot initialize Tonrix" "The connection to the other player was lost."
kill "$pid" 2>/dev/null
wait_exit "$pid" 10

# --- The window's scale from the settings file: 2 on this desktop, where the game would take 1
# by itself; the client is then the title screen at twice the size.
appdata=$(winepath -u "$(wine cmd /c 'echo %APPDATA%' 2>/dev/null | tr -d '\r')" 2>/dev/null)
mkdir -p "$appdata/Murel Vorpa"
printf '[window]\nscale = 2\n' >"$appdata/Murel Vorpa/settings.ini"
(cd "$run" && exec wine ./vorpa.exe) >"$work/game-scale.log" 2>&1 &
pid=$!
if box=$(wait_window "Murel Vorpa" 20); then press_in "$box" Return; fi
if win=$(wait_window "Murel Vorpa \\(preview version\\)" 20); then
  if wait_geometry '[ "$WIDTH" -ge 958 ] && [ "$WIDTH" -le 990 ]'; then
    pass "scale 2 from the settings file: the window is ${WIDTH}x$HEIGHT"
    expect_frame "$win" "$work/sim-title.png" "title screen at scale 2"
  else
    fail "scale 2 from the settings file: the window is ${WIDTH}x$HEIGHT"
  fi
  alt_f4_ends "the game at scale 2"
else
  fail "scale 2 from the settings file: no game window"
  kill "$pid" 2>/dev/null
fi
rm -f "$appdata/Murel Vorpa/settings.ini"

# --- Replays: a game vorpa-sim recorded on Linux, watched by the Windows build (--replay=FILE),
# ends in the state and the last frame recorded, as the game says on its standard error; a game
# played on Windows is recorded into %APPDATA%\Murel Vorpa\replays\ and watched by vorpa-sim
# to the state it ended in.
replaydir="$work/replay"
mkdir -p "$replaydir"
cp "$game/vorpa.dat" "$replaydir/"
XDG_DATA_HOME="$replaydir/user" "$native/game/vorpa-sim" --dir "$replaydir" >/dev/null 2>&1 <<SIM
press F1
tick 3
down RIGHT
tick 45
up RIGHT
press UP
tick 25
down LEFT
tick 30
up LEFT
tick 20
SIM
recorded="$replaydir/user/vorpa/replays/last.vrep"
(cd "$run" && exec wine ./vorpa.exe "--replay=$(winepath -w "$recorded")") >"$work/game-replay.log" 2>&1 &
pid=$!
answer_box "Murel Vorpa" Return || fail "replay: no box for the music library's failing start"
end=$((SECONDS + 30))
until grep -q "vorpa: replay of" "$work/game-replay.log" || [ $SECONDS -gt $end ]; do sleep 0.2; done
if grep -q "vorpa: replay of [0-9]* ticks: state agrees, last frame agrees" "$work/game-replay.log"; then
  pass "replay: vorpa-sim's game watched on Windows ends in its state and last frame"
else
  fail "replay: vorpa-sim's game on Windows: $(grep "vorpa: replay" "$work/game-replay.log" || echo "no end")"
fi
if win=$(wait_window "Murel Vorpa" 10); then
  press_in "$win" F1
  sleep 0.3
  xdotool keydown Right
  sleep 1.2
  xdotool keyup Right key Up
  sleep 1
  alt_f4_ends "the game after a replay"
  played="$appdata/Murel Vorpa/replays/last.vrep"
  if [ -s "$played" ] &&
     XDG_DATA_HOME="$replaydir/watcher" "$native/game/vorpa-sim" --dir "$replaydir" --arg "--replay=$played" <<<$'tick 1000\ndump' 2>&1 |
       grep -q '"Checked":true,"RulesAgree":true'; then
    pass "replay: a game played on Windows, from %APPDATA%, watched by vorpa-sim to its state"
  else
    fail "replay: the game played on Windows was not recorded, or its replay differs"
  fi
else
  fail "replay: no game window after the replay"
  kill "$pid" 2>/dev/null
fi

# --- The game with a sound device: no box, the title music plays, and the game's music after F1.
(cd "$run" && with_audio "$work/game.raw" env WINEDEBUG=-all,trace+msgbox wine ./vorpa.exe) \
  >"$work/game-music.log" 2>&1 &
pid=$!
if title_window "with a sound device" "$pid"; then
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
  alt_f4_ends "the game with music"
  expect_boxes "$work/game-music.log" "start with a sound device"
fi

# --- Full screen at start on a screen without the 480 x 360 mode, in a folder without the
# music library: the missing library is reported, and full screen is the desktop filled with
# the picture scaled by the largest whole factor (2 here) and centred on black.
nolib="$work/game-nolib"
mkdir -p "$nolib"
cp "$game/vorpa.exe" "$game/vorpa.dat" "$nolib/"
(cd "$nolib" && WINEDEBUG=-all,trace+msgbox exec wine ./vorpa.exe --fullscreen) >"$work/game-scaled.log" 2>&1 &
pid=$!
answer_box "Murel Vorpa" Return
if title_window "--fullscreen without the mode" "$pid"; then
  # The mode's 480 x 360 at twice the size from (32, 24); the game window covers 479 x 359.
  look_for_title "$work/scaled-shot.png" -crop 958x718+32+24 +repage -sample 479x359
  # Blocks of 2 x 2: the picture sampled down and up again is the picture.
  convert "$work/scaled-shot.png" -crop 958x718+32+24 +repage "$work/scaled-client.png"
  convert "$work/scaled-client.png" -sample 479x359 -sample 958x718 "$work/scaled-blocks.png"
  blocks=$(compare -metric AE "$work/scaled-client.png" "$work/scaled-blocks.png" null: 2>&1)
  black=$(brightest "$work/scaled-shot.png" 32x768+0+0 34x768+990+0 1024x24+0+0 1024x26+0+742)
  if [ "$X,$Y,$WIDTH,$HEIGHT" = "32,24,958,718" ] && [ "$diff_out" = "0" ] && [ "$blocks" = "0" ] && [ "$black" = "0" ]; then
    pass "--fullscreen without the mode: the title at twice its size, centred on black"
  else
    fail "--fullscreen without the mode: window at $X,$Y ${WIDTH}x$HEIGHT, $diff_out pixels off the title, $blocks off 2 x 2 blocks, black bars' brightest $black"
  fi
  program_check_taskbar=$(wine "$build/tests/windows/program-check.exe" taskbar "Murel Vorpa (preview version)" 2>&1) &&
    pass "one task-bar button: the background window is a tool window" || fail "task-bar buttons: $program_check_taskbar"
  xdotool key F8
  wait_geometry '[ "$WIDTH" -gt 479 ] && [ "$WIDTH" -lt 958 ]'
  [ "$WIDTH" -gt 479 ] && [ "$WIDTH" -lt 958 ] && [ $((X + WIDTH / 2)) -ge 510 ] && [ $((X + WIDTH / 2)) -le 514 ] &&
    pass "F8 leaves it for the centred window" || fail "F8 after the scaled full screen: window at $X,$Y ${WIDTH}x$HEIGHT"
  xdotool key alt+F4
  wait_exit "$pid" 10 || fail "the game did not end"
  expect_boxes "$work/game-scaled.log" "--fullscreen without the mode" "Cannot find tonrix.dll! No music..."
fi

# --- The uninstaller: the log beside it, whatever the current folder.
uninst="$work/uninstall"
# Starts the uninstaller from the folder above its own, answers each box in turn with the
# keys given ("caption=key" ...), and checks that every box came.
run_uninstaller() {
  (cd "$work" && WINEDEBUG=-all,trace+msgbox exec wine uninstall/app/uninstaller.exe) >"$work/uninstaller.log" 2>&1 &
  local p=$!
  answer_boxes uninstaller "$@"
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

# --- The download (make windows-dist): the zip holds the game folder and nothing of the
# build, its programs stripped and carrying their manifest, icons and version.
dist="$build/dist"
zip_file=$(ls "$dist"/murel-vorpa-*-windows.zip 2>/dev/null | head -1)
setup=$(ls "$dist"/murel-vorpa-*-setup.exe 2>/dev/null | head -1)
version=${zip_file##*/murel-vorpa-}
version=${version%-windows.zip}
shipped=(uninstaller.exe vorpa.exe tonrix.dll vorpa.dat title.mod music1.mod music2.mod music3.mod
         music4.mod music5.mod README.txt LICENSE.txt)
unpacked="$work/unpacked"
rm -rf "$unpacked"
mkdir -p "$unpacked"
if [ -f "$zip_file" ] && [ -f "$setup" ] && (cd "$unpacked" && unzip -q "$zip_file"); then
  got=$(unzip -Z1 "$zip_file" | sort | tr '\n' '|')
  want=$( (echo "Murel Vorpa/"; printf 'Murel Vorpa/%s\n' "${shipped[@]}") | sort | tr '\n' '|')
  [ "$got" = "$want" ] && pass "the zip holds the game folder: $got" || fail "the zip holds [$got], not [$want]"
  folder="$unpacked/Murel Vorpa"
  for f in vorpa.dat title.mod music1.mod music5.mod; do
    cmp -s "$folder/$f" "$game/$f" || fail "the zip's $f is not the build's"
  done
  for f in vorpa.exe uninstaller.exe tonrix.dll; do
    sections=$(x86_64-w64-mingw32-objdump -h "$folder/$f" | awk '$2 ~ /^\.debug/ {print $2}' | tr '\n' ' ')
    built=$(stat -c %s "$game/$f") packed=$(stat -c %s "$folder/$f")
    if [ -z "$sections" ] && [ "$packed" -lt "$built" ]; then
      pass "$f is stripped ($built -> $packed bytes)"
    else
      fail "$f is not stripped ($packed bytes, debug sections: $sections)"
    fi
  done
  for f in vorpa.exe uninstaller.exe; do
    if wine "$build/tests/windows/program-check.exe" resources "$(winepath -w "$folder/$f" 2>/dev/null)" "$version"; then
      pass "$f: per-monitor DPI aware manifest, common controls 6, asInvoker, icons 16-256, version $version"
    else
      fail "$f: manifest, icons or version"
    fi
  done
  # The music library carries its version and copyright too, as does the installer.
  for f in "$folder/tonrix.dll" "$setup"; do
    if wine "$build/tests/windows/program-check.exe" version "$(winepath -w "$f" 2>/dev/null)" "$version"; then
      pass "$(basename "$f"): version $version and the licence's copyright line"
    else
      fail "$(basename "$f"): version information"
    fi
  done
  # The licence's notice goes with the copy: LICENSE.txt is the licence, in CRLF lines.
  if [ "$(tr -d '\r' <"$folder/LICENSE.txt")" = "$(cat "$source_dir/LICENSE")" ] &&
     [ "$(grep -c $'\r$' "$folder/LICENSE.txt")" = "$(wc -l <"$source_dir/LICENSE")" ]; then
    pass "LICENSE.txt is the licence, in CRLF lines"
  else
    fail "LICENSE.txt is not the licence in CRLF lines"
  fi
  grep -q 'F1 ' "$folder/README.txt" && grep -q 'uninstaller.exe' "$folder/README.txt" &&
    [ "$(head -c 200 "$folder/README.txt" | grep -c $'\r$')" -gt 0 ] &&
    pass "README.txt gives the keys and how to uninstall, in CRLF lines" || fail "README.txt"
else
  fail "no download in $dist (make windows-dist)"
fi

# The game started by a command in a folder, shown reaching play with level 1: after F1 its
# client is the headless game's first frame of level 1 but for what moves (an empty level
# differs in about a third of the picture). The music library is found (no sound device
# here: its start fails, which is the one box).
# Usage: reaches_play WHAT command...
sim="$native/game/vorpa-sim"
sim_frames="$work/sim"
mkdir -p "$sim_frames/level" "$sim_frames/empty"
cp "$game/vorpa.dat" "$sim_frames/level/"
for d in level empty; do
  printf 'press F1\ntick 1\nframe f1.png\n' | "$sim" --dir "$sim_frames/$d" --music-init-fails - >/dev/null 2>&1
done
empty_diff=$(compare -metric AE "$sim_frames/level/f1.png" "$sim_frames/empty/f1.png" null: 2>&1)
reaches_play() {
  local what=$1 log="$work/play.log" p
  shift
  (WINEDEBUG=-all,trace+msgbox exec "$@") >"$log" 2>&1 &
  p=$!
  answer_box "Murel Vorpa" Return
  title_window "$what" "$p" || return
  press_in "$win" F1
  wait_window "Murel Vorpa" 10 >/dev/null
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$win")"
  local border=$(( (WIDTH - 479) / 2 ))
  import -window root "$work/play-shot.png"
  convert "$work/play-shot.png" -crop "479x359+$((X + border))+$((Y + HEIGHT - 359 - border))" +repage "$work/play-client.png"
  local d
  d=$(compare -metric AE "$work/play-client.png" "$sim_frames/level/f1.png" null: 2>&1)
  if [ "${d%%.*}" -lt 8000 ] 2>/dev/null && [ "${empty_diff%%.*}" -gt 40000 ] 2>/dev/null; then
    pass "$what: level 1 in play ($d pixels off its first frame; an empty level: $empty_diff)"
  else
    fail "$what: $d pixels off level 1's first frame (an empty level: $empty_diff)"
  fi
  xdotool key alt+F4
  wait_exit "$p" 10 || fail "$what: the game did not end"
  expect_boxes "$log" "$what" "Cannot initialize Tonrix"
}

# --- The installer shown: its first page is the licence.
if [ -f "$setup" ]; then
  (cd "$work" && exec wine "$setup") >/dev/null 2>&1 &
  p=$!
  if wait_window "Murel Vorpa $version Setup: License Agreement" 30 >/dev/null; then
    sleep 1
    if wine "$build/tests/windows/program-check.exe" shows "Murel Vorpa $version Setup: License Agreement" \
         "Permission is hereby granted, free of charge"; then
      pass "the installer's first page shows the licence"
    else
      fail "the installer's first page does not show the licence"
    fi
  else
    fail "the installer shows no window"
  fi
  wine taskkill /f /im "$(basename "$setup")" >/dev/null 2>&1
  wait_exit "$p" 10
fi

# --- The installer, silent, into a folder of its own: the game folder, a Start-menu shortcut
# for the game and one for the uninstaller in the menu itself (no folder, no desktop one unless
# chosen), an install log naming exactly those files, byte for byte as the uninstaller reads
# it, and the entry of the list of apps. Folders named beyond ASCII (Latin, Cyrillic, CJK): the
# log holds the names in UTF-8, and the game started from elsewhere and the uninstaller both
# find their folder.
install_into() {
top="$work/$1"
installed="$top/Murel Vorpa"
rm -rf "$top"
programs_win=$(wine cmd /c 'echo %APPDATA%' 2>/dev/null | tr -d '\r')'\Microsoft\Windows\Start Menu\Programs'
desktop_win=$(wine cmd /c 'echo %USERPROFILE%' 2>/dev/null | tr -d '\r')'\Desktop'
programs=$(winepath -u "$programs_win" 2>/dev/null)
menu="$programs/Murel Vorpa"
desktop=$(winepath -u "$desktop_win" 2>/dev/null)
rm -rf "$menu" "$programs/Murel Vorpa.lnk" "$programs/Uninstall Murel Vorpa.lnk"
apps_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Murel Vorpa'
wine reg delete "$apps_key" /f >/dev/null 2>&1
# One value of the apps entry ("" when there is none), read from an export of the key, which
# holds every character of a path (reg query prints them in the console's code page).
apps_value() {
  rm -f "$work/apps.reg"
  wine reg export "$apps_key" "$(winepath -w "$work/apps.reg" 2>/dev/null)" /y >/dev/null 2>&1 || return 0
  python3 - "$work/apps.reg" "$1" <<'PY'
import re, sys
for line in open(sys.argv[1], encoding="utf-16").read().splitlines():
    m = re.match(r'"%s"=(.*)$' % re.escape(sys.argv[2]), line)
    if m and m.group(1).startswith("dword:"):
        print("0x" + m.group(1)[6:])
    elif m and m.group(1).startswith('"'):
        print(m.group(1)[1:-1].replace('\\"', '"').replace("\\\\", "\\"))
PY
}
# /D= takes the rest of the command line as it stands, spaces and all, so cmd passes it on
# unquoted; the installer is waited for by its process.
if [ -f "$setup" ]; then
  wine cmd /c "$(winepath -w "$setup" 2>/dev/null) /S /D=$(winepath -w "$installed" 2>/dev/null)" >/dev/null 2>&1
  end=$((SECONDS + 60))
  while pgrep -f 'murel-vorpa-.*-setup' >/dev/null && [ $SECONDS -le $end ]; do sleep 0.2; done
fi
if [ -f "$installed/_kelvap.log" ]; then
  got=$(cd "$installed" && ls -A | sort | tr '\n' ' ')
  want=$( (echo _kelvap.log; printf '%s\n' "${shipped[@]}") | sort | tr '\n' ' ')
  [ "$got" = "$want" ] && pass "$1: installed: $got" || fail "installed [$got], not [$want]"
  for f in "${shipped[@]}"; do
    cmp -s "$installed/$f" "$unpacked/Murel Vorpa/$f" || fail "the installed $f is not the zip's"
  done
  links=$(cd "$programs" && ls -A -- *Murel\ Vorpa* 2>/dev/null | tr '\n' '|')
  [ "$links" = "Murel Vorpa.lnk|Uninstall Murel Vorpa.lnk|" ] && [ ! -e "$menu" ] &&
    pass "Start menu: $links" || fail "Start menu: [$links]$([ -e "$menu" ] && echo ", a folder")"
  [ ! -e "$desktop/Murel Vorpa.lnk" ] && pass "no desktop shortcut unless chosen" || fail "a desktop shortcut nobody chose"
  dir_win=$(winepath -w "$installed" 2>/dev/null)
  {
    for f in "${shipped[@]}"; do
      printf '\001%s\000' "$dir_win\\$f"
    done
    printf '\001%s\000\001%s\000' "$programs_win\\Murel Vorpa.lnk" \
      "$programs_win\\Uninstall Murel Vorpa.lnk"
  } >"$work/expected.log"
  if cmp -s "$installed/_kelvap.log" "$work/expected.log"; then
    pass "$1: _kelvap.log names each installed file and shortcut, type 1, in UTF-8, NUL-ended ($(stat -c %s "$work/expected.log") bytes)"
  else
    fail "_kelvap.log: $(cmp "$installed/_kelvap.log" "$work/expected.log" 2>&1)"
  fi

  # The entry of Settings' "Apps": name, version, publisher, icon, size, and the installed
  # uninstaller as the command.
  size_kb=$(du -sk --apparent-size "$installed" | cut -f1)
  estimated=$(apps_value EstimatedSize)
  if [ "$(apps_value DisplayName)" = "Murel Vorpa" ] && [ "$(apps_value DisplayVersion)" = "$version" ] &&
     [ "$(apps_value Publisher)" = "Murel Vorpa developers" ] &&
     [ "$(apps_value DisplayIcon)" = "$dir_win\\vorpa.exe,0" ] &&
     [ "$(apps_value UninstallString)" = "\"$dir_win\\uninstaller.exe\"" ] &&
     [ $((estimated)) -gt $((size_kb / 2)) ] && [ $((estimated)) -le $((size_kb + 64)) ]; then
    pass "the list of apps names Murel Vorpa $version, its publisher, icon, size ($((estimated)) KB) and uninstaller"
  else
    fail "the apps entry: $(wine reg query "$apps_key" 2>&1 | tr -d '\r' | tr '\n' '|') (files: $size_kb KB)"
  fi
  # Another install's uninstaller (here with an empty log) leaves this install's entry alone.
  mkdir -p "$work/other"
  cp "$installed/uninstaller.exe" "$work/other/"
  : >"$work/other/_kelvap.log"
  (cd "$work" && exec wine "$work/other/uninstaller.exe") >/dev/null 2>&1 &
  p=$!
  for step in "Program extermination=y" "Finished=Return"; do
    answer_box "${step%%=*}" "${step#*=}" || fail "other uninstaller: no box \"${step%%=*}\""
  done
  wait_exit "$p" 10 || fail "the other uninstaller did not end"
  [ "$(apps_value DisplayName)" = "Murel Vorpa" ] && pass "another install's uninstaller leaves the apps entry" ||
    fail "another install's uninstaller removed the apps entry"

  # The shortcut starts the game in its folder, from wherever it is opened.
  # Wine's shortcuts resolve their target through its code-page path, so only a folder
  # within the code page is reached that way there.
  if printf '%s' "$1" | iconv -f UTF-8 -t CP1252 >/dev/null 2>&1; then
    reaches_play "$1: the Start-menu shortcut" sh -c "cd / && exec wine start /wait /unix \"$programs/Murel Vorpa.lnk\""
  else
    echo "skip: $1: the Start-menu shortcut (Wine keeps its target in code page 1252)"
  fi
  # A shortcut without a working folder: the game finds its level and music beside itself.
  reaches_play "$1: started from another folder" sh -c "cd \"$work\" && exec wine \"$installed/vorpa.exe\""

  # The installed uninstaller, answered Yes: the game is gone, the shortcuts and the apps entry
  # too; only the game folder, the log and the uninstaller itself stay.
  (cd "$work" && WINEDEBUG=-all,trace+msgbox exec wine "$installed/uninstaller.exe") >"$work/uninstall-installed.log" 2>&1 &
  p=$!
  answer_boxes "installed uninstaller" "Program extermination=y" "Finished=Return"
  wait_exit "$p" 10 || fail "installed uninstaller did not end"
  left=$(cd "$top" && find . -mindepth 1 | sort | tr '\n' ' ')
  left_in_menu=$(cd "$programs" && ls -A -- *Murel\ Vorpa* 2>/dev/null | tr '\n' ' ')
  want_left=$( (echo "./Murel Vorpa"; echo "./Murel Vorpa/_kelvap.log"; echo "./Murel Vorpa/uninstaller.exe") | sort | tr '\n' ' ')
  if wine reg query "$apps_key" >/dev/null 2>&1; then
    fail "$1: the uninstaller left the apps entry"
  else
    pass "$1: the uninstaller removed the apps entry"
  fi
  if [ "$left" = "$want_left" ] && [ -z "$left_in_menu" ]; then
    pass "$1: uninstalled: only the game folder, the log and the uninstaller are left, nothing in the Start menu"
  else
    fail "$1: uninstalled, left: [$left], in the Start menu: [$left_in_menu]"
  fi
else
  fail "the installer did not install into $installed"
fi
}
for name in "installé" "Игры" "ゲーム フォルダ"; do install_into "$name"; done

# --- Full screen for real, on a screen that is 480 x 360 in 16 bits (the music library's
# failing start is the one box): the game window covers the corner without a border, F8 brings the border back, and Alt+F4 ends the program.
stop_display
start_display 480x360x16
(cd "$run" && exec wine ./vorpa.exe --fullscreen) >"$work/game-fullscreen.log" 2>&1 &
pid=$!
answer_box "Murel Vorpa" Return
if title_window "--fullscreen" "$pid"; then
  # 16-bit colours: each channel within a few steps of the picture's.
  title_fuzz="-fuzz 4%" look_for_title "$work/fullscreen-shot.png" -crop 479x359+0+0 +repage
  if [ "$X,$Y,$WIDTH,$HEIGHT" = "0,0,479,359" ] && [ "$diff_out" = "0" ]; then
    pass "--fullscreen: the title screen borderless in the corner"
  else
    fail "--fullscreen: window at $X,$Y ${WIDTH}x$HEIGHT, $diff_out pixels off the title picture"
  fi
  xdotool key F1
  wait_window "Murel Vorpa" 10 >/dev/null
  xdotool key F8
  wait_geometry '[ "$WIDTH" -gt 479 ]' && pass "F8 leaves full screen with the border back" || fail "F8: window ${WIDTH}x$HEIGHT"
  alt_f4_ends "the game"
fi

# --- A screen smaller than 480 x 360: neither the mode nor the scaled picture can be had, so
# --fullscreen says so once (after the music library's failing start) and the game goes on.
stop_display
start_display 400x300x24
(cd "$run" && WINEDEBUG=-all,trace+msgbox exec wine ./vorpa.exe --fullscreen) >"$work/game-small.log" 2>&1 &
pid=$!
for i in 1 2; do
  answer_box "Murel Vorpa" Return
done
if title_window "on a small screen" "$pid"; then
  press_in "$win" alt+F4
  wait_exit "$pid" 10 || fail "the game on a small screen did not end"
fi
expect_boxes "$work/game-small.log" "--fullscreen on a 400 x 300 screen" "Cannot initialize Tonrix" \
  "Cannot switch to 480x360 resolution in 16 bits"

# --- A 3840 x 2160 screen: the window shows the picture at 4 times its size, crisp and
# centred, and the pointer is mapped back (backend-check); full screen without the mode is
# the picture at 6 times its size in the middle of the screen, black on either side.
stop_display
start_display 3840x2160x24
if wine "$build/tests/windows/backend-check.exe" 3840x2160 scaled; then pass "backend-check at 3840 x 2160"; else fail "backend-check at 3840 x 2160"; fi
(cd "$run" && exec wine ./vorpa.exe) >"$work/game-4k.log" 2>&1 &
pid=$!
answer_box "Murel Vorpa" Return
if title_window "at 3840 x 2160" "$pid"; then
  for look in 1 2 3 4 5 6 7 8 9 10; do
    sleep 0.5
    eval "$(xdotool getwindowgeometry --shell "$win")"
    border=$(( (WIDTH - 1916) / 2 ))
    cx=$((X + border)) cy=$((Y + HEIGHT - 1436 - border))
    import -window root "$work/4k-shot.png"
    convert "$work/4k-shot.png" -crop "1916x1436+$cx+$cy" +repage "$work/4k-client.png"
    convert "$work/4k-client.png" -sample 479x359 "${hide[@]}" "$work/a.png"
    diff_out=$(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1)
    [ "$diff_out" = "0" ] && break
  done
  convert "$work/4k-client.png" -sample 479x359 -sample 1916x1436 "$work/4k-blocks.png"
  blocks=$(compare -metric AE "$work/4k-client.png" "$work/4k-blocks.png" null: 2>&1)
  if [ "$diff_out" = "0" ] && [ "$blocks" = "0" ] && [ $((cx + 958 - 1920)) -ge -4 ] && [ $((cx + 958 - 1920)) -le 4 ]; then
    pass "the window at 4 times: the title picture in 4 x 4 blocks, centred at x $((cx + 958))"
  else
    fail "the window at 3840 x 2160: client at ($cx, $cy), $diff_out pixels off the title, $blocks off 4 x 4 blocks"
  fi
  xdotool key F8
  look_for_title "$work/4k-full.png" -crop 2874x2154+480+0 +repage -sample 479x359
  black=$(brightest "$work/4k-full.png" 480x2160+0+0 480x2160+3360+0 6x2160+3354+0 2880x6+480+2154)
  if [ "$X,$Y,$WIDTH,$HEIGHT" = "480,0,2874,2154" ] && [ "$diff_out" = "0" ] && [ "$black" = "0" ]; then
    pass "F8 without the mode: the title at 6 times from (480, 0), black around it"
  else
    fail "F8 at 3840 x 2160: window at $X,$Y ${WIDTH}x$HEIGHT, $diff_out pixels off the title, black bars' brightest $black"
  fi
  xdotool key F8
  wait_geometry '[ "$WIDTH" = $((1916 + 2 * border)) ]' && pass "F8 again: the window at 4 times" || fail "F8 again: window ${WIDTH}x$HEIGHT"
  alt_f4_ends "the game"
fi

echo "windows tests: $failures failure(s)"
[ "$failures" -eq 0 ]
