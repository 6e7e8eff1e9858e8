#!/bin/bash
# The game measured side by side with the packaged games of its kind and with the floor (the
# least such a program does: tools/bench/floor.cpp), in one run: time to the window and to the
# loop's first wait for input, peak memory, CPU on the title and in play, a busy level at 1x, 4x
# and 6x full screen, the close, tick pacing, the audio buffer, the busiest ticks against a bare
# frame copy, allocation-free play and the download sizes. Writes the tables in
# Markdown to the file given (default: standard output); the figures are read, never asserted.
#
# Usage: tools/bench/side-by-side.sh [--runs N] [--out FILE] [--windows] [--web] [--measure PATH]
#   --runs N      rounds; every program is measured once per round (default 5), medians kept
#   --out FILE    where the Markdown goes: between the figure markers of FILE when it has
#                 them, otherwise the whole file
#   --windows     also the Windows build under Wine (builds build-mingw when missing)
#   --web         also the browser build in headless Chromium (tests/web/bench.js; make web)
#   --measure P   the measuring tool (default: ../shared/tools/measure-window-app.sh)
# Peers are Debian's jumpnbump, alex4, pachi and supertux; those not installed are left out.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
runs=5
out=""
windows=0
web=0
measure="$root/../shared/tools/measure-window-app.sh"
[ -x "$measure" ] || measure="/work/shared/tools/measure-window-app.sh"
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --windows) windows=1; shift ;;
    --web) web=1; shift ;;
    --measure) measure=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
[ -x "$measure" ] || { echo "no measuring tool at $measure (use --measure)" >&2; exit 2; }
for tool in Xvfb xdotool strace awk; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run tools/install-deps.sh" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --build "$root/build" --target vorpa engine-bench play_allocation_test floor levelc >"$work/build.log" 2>&1 ||
  { cat "$work/build.log" >&2; exit 1; }
game="$root/build/game"
floor="$root/build/tools/bench/floor"
# The busy level: 100 walkers on platforms, the fireball and the cannon, as level 1.
mkdir -p "$work/busy"
"$root/build/tools/levelc/levelc" compile "$work/busy/vorpa.dat" "$root/tools/bench/busy-level.txt" >/dev/null ||
  { echo "the busy level does not compile" >&2; exit 1; }

sdl_env=(--env SDL_AUDIODRIVER=dummy --env SDL_RENDER_DRIVER=software --env SDL_FRAMEBUFFER_ACCELERATION=0)
# name | working folder | settle s | menu keys | play keys | screen | command
small=1024x768x24
large=3840x2160x24
programs=(
  "this game|$game|1|-|F1 sleep:0.5 down:Right|$small|./vorpa"
  "floor (tools/bench/floor)|/tmp|1|-|down:Right|$small|$floor"
)
# The busy level: at 1x, in a 4x window (the largest factor within two thirds of 3840 x 2160) and
# in full screen at 6x.
busylevel=(
  "busy level, 1x window|$work/busy|1|-|F1 sleep:0.5 down:Right|$small|$game/vorpa"
  "busy level, 4x window (3840 x 2160)|$work/busy|1|-|F1 sleep:0.5 down:Right|$large|$game/vorpa"
  "busy level, 6x full screen (3840 x 2160)|$work/busy|1|-|F1 sleep:0.5 down:Right|$large|$game/vorpa --fullscreen"
)
peer() { [ -x "$6" ] && programs+=("$1|$2|$3|$4|$5|$small|$6${7:+ $7}"); }
peer jumpnbump /tmp 2 - "down:Right" /usr/games/jumpnbump
peer alex4 /tmp 2 "Escape" "Return sleep:1 down:Right" /usr/games/alex4
peer pachi /tmp 3 - "Return sleep:1 down:Right" /usr/games/pachi
peer "supertux2 (--renderer sdl)" /tmp 3 - "Return sleep:1 down:Right" /usr/games/supertux2 "--renderer sdl"

if [ "$windows" = 1 ] && command -v wine >/dev/null; then
  if [ ! -x "$root/build-mingw/game/vorpa.exe" ]; then
    make -C "$root" windows >"$work/windows.log" 2>&1 || echo "the Windows build failed: see make windows" >&2
  fi
  if [ -x "$root/build-mingw/game/vorpa.exe" ]; then
    prefix="$root/build-mingw/bench-prefix"
    export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    [ -d "$prefix" ] || WINEPREFIX="$prefix" wineboot -i >/dev/null 2>&1
    # Unmanaged windows, as on a bare X server; the server kept running between the runs.
    WINEPREFIX="$prefix" wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    # Without a sound device the first window is "Cannot initialize Tonrix"; Return answers it.
    programs+=("this game, Windows build under Wine (first window: the no-sound box)|$root/build-mingw/game|2|Return|F1 sleep:0.5 down:Right|$small|env WINEPREFIX=$prefix wine vorpa.exe")
  fi
fi

# One measurement: prints the tool's key=value line.
measure_one() {
  local name=$1 dir=$2 settle=$3 menu=$4 play=$5 screen=$6 cmd=$7 extra=()
  [ "$menu" != "-" ] && extra+=(--menu-keys "$menu")
  # shellcheck disable=SC2086
  "$measure" "${sdl_env[@]}" "${extra[@]}" --screen "$screen" -k "$play" --play-idle 5 "$dir" "$settle" 5 $cmd 2>/dev/null | tail -1
}

# Exec to the loop's first wait for input, the first poll with a finite timeout of the main
# thread (Xlib's own waits for replies have none), traced from the exec on a private Xvfb.
ready_one() {
  local dir=$1 cmd=$2 trace="$work/ready.trace"
  (
    exec 3< <(Xvfb -displayfd 1 -screen 0 "$small" -nolisten tcp 2>/dev/null & echo "$!")
    read -r xvfb <&3
    read -r display <&3
    cd "$dir" || exit 1
    # shellcheck disable=SC2086
    DISPLAY=":$display" SDL_AUDIODRIVER=dummy timeout -s TERM 1.5 \
      strace --seccomp-bpf -f -ttt -e trace=execve,poll,ppoll -o "$trace" $cmd >/dev/null 2>&1
    kill "$xvfb" 2>/dev/null
  )
  awk 'NR == 1 { main = $1; start = $2 }
    $1 == main && $3 ~ /^poll\(/ && !/, -1\) *= / && !/, 0\) *= / { printf "%.1f\n", ($2 - start) * 1000; exit }' "$trace"
}

for round in $(seq "$runs"); do
  for i in "${!programs[@]}"; do
    IFS='|' read -r name dir settle menu play screen cmd <<<"${programs[$i]}"
    echo "round $round: $name" >&2
    echo "$i $(measure_one "$name" "$dir" "$settle" "$menu" "$play" "$screen" "$cmd")" >>"$work/figures"
  done
  for i in "${!busylevel[@]}"; do
    IFS='|' read -r name dir settle menu play screen cmd <<<"${busylevel[$i]}"
    echo "round $round: $name" >&2
    echo "b$i $(measure_one "$name" "$dir" "$settle" "$menu" "$play" "$screen" "$cmd")" >>"$work/figures"
  done
  echo "round $round: ready for input" >&2
  echo "r0 ready_ms=$(ready_one "$game" ./vorpa)" >>"$work/figures"
  echo "r1 ready_ms=$(ready_one /tmp "$floor")" >>"$work/figures"
done

# Median of one figure of one program over the rounds; "-" when the tool gave none.
median() {
  awk -v p="$1" -v key="$2" '$1 == p {
      for (i = 2; i <= NF; i++) { split($i, kv, "="); if (kv[1] == key && kv[2] != "") v[n++] = kv[2] + 0 }
    } END {
      if (n == 0) { print "-"; exit }
      for (i = 0; i < n; i++) for (j = i + 1; j < n; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
      m = (n % 2) ? v[(n - 1) / 2] : (v[n / 2 - 1] + v[n / 2]) / 2
      print m
    }' "$work/figures"
}

# Tick pacing and the audio buffer of the game in play, from the system calls of its two
# threads: the loop's waits that end at a tick, the audio thread's sleeps.
pacing() {
  (
    exec 3< <(Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp 2>/dev/null & echo "$!")
    read -r xvfb <&3
    read -r display <&3
    export DISPLAY=":$display" SDL_AUDIODRIVER=dummy
    cd "$game" || exit 1
    ./vorpa &
    pid=$!
    sleep 1.5
    xdotool key F1
    sleep 1
    audio=""
    for t in /proc/$pid/task/*; do
      [ "${t##*/}" != "$pid" ] && grep -qi audio "$t/comm" 2>/dev/null && audio=${t##*/}
    done
    tracers=()
    timeout 10 strace -ttt -e trace=poll,ppoll -p "$pid" -o "$work/loop.trace" 2>/dev/null &
    tracers+=($!)
    if [ -n "$audio" ]; then
      timeout 10 strace -ttt -e trace=clock_nanosleep,nanosleep,ppoll -p "$audio" -o "$work/audio.trace" 2>/dev/null &
      tracers+=($!)
    fi
    wait "${tracers[@]}"
    # The close as a player makes it (Alt+F4 takes the close button's way), to the exit.
    window=$(xdotool search --onlyvisible --name "Murel" 2>/dev/null | head -1)
    [ -n "$window" ] && xdotool key --delay 0 --window "$window" alt+F4
    start=$(date +%s%N)
    for _ in $(seq 300); do [ -e "/proc/$pid" ] && [ "$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null)" != Z ] || break; sleep 0.005; done
    echo $((($(date +%s%N) - start) / 1000000)) >"$work/close"
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    kill "$xvfb" 2>/dev/null
  )
  awk '/= 0 \(Timeout\)/ && !/, 0\) = 0/ {
      now = $1 * 1000
      if (last) { d = now - last; s += d; n++; dev[n] = (d > 30 ? d - 30 : 30 - d) }
      last = now
    } END {
      if (n < 10) { print "- - -"; exit }
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (dev[j] < dev[i]) { x = dev[i]; dev[i] = dev[j]; dev[j] = x }
      printf "%d %.2f %.2f\n", n, s / n, dev[int(n * 0.99)]
    }' "$work/loop.trace" 2>/dev/null || echo "- - -"
  awk '/tv_nsec=/ { match($0, /tv_nsec=[0-9]+/); v = substr($0, RSTART + 8, RLENGTH - 8) / 1e6; c[v]++ }
    END { best = "-"; for (k in c) if (best == "-" || c[k] > c[best]) best = k; print best }' "$work/audio.trace" 2>/dev/null || echo "-"
}
pacing >"$work/pacing"
read -r ticks tick_mean tick_p99 < <(head -1 "$work/pacing")
audio_ms=$(tail -1 "$work/pacing")
close_ms=$(cat "$work/close" 2>/dev/null || echo "-")

# The ticks against a bare frame copy, in one run of the benchmark.
"$root/build/tests/bench/engine-bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_format=json >"$work/engine.json" 2>/dev/null
# The median's time in microseconds (every benchmark here reports in them).
engine() {
  awk -v n="$1_median" '/"name":/ { name = $2; gsub(/[",]/, "", name) }
    /"real_time":/ && name == n { v = $2; gsub(/,/, "", v); printf "%.1f\n", v }' "$work/engine.json"
}
copy=$(engine BM_BareFrameCopy)
# Kilobytes as megabytes with one decimal; "-" stays.
mb() { awk -v k="$1" 'BEGIN { if (k == "-" || k == "") print "-"; else printf "%.1f", k / 1024 }'; }
# One row of the game against the floor: its figure, the floor's, the ratio.
row_vs_floor() {
  awk -v n="$1" -v a="$2" -v b="$3" -v u="$4" 'BEGIN {
      r = (a != "-" && b != "-" && b > 0) ? sprintf("%.1f", a / b) : "-"
      printf "| %s | %s %s | %s %s | %s |\n", n, a, u, b, u, r }'
}
ratio() { awk -v a="$1" -v b="$copy" 'BEGIN { if (b > 0 && a != "") printf "%.1f", a / b; else print "-" }'; }
busy=$(engine BM_BusyTick)
expiring=$(engine BM_BusyTickAllExpiring)
paint=$(engine BM_FormPaint)

# The browser build has no X window to measure: its page's own figures, from the same run.
web_line=""
if [ "$web" = 1 ]; then
  # The test driver is the one make web-test fetched into tests/web.
  if make -C "$root" web >"$work/web.log" 2>&1 && [ -d "$root/tests/web/node_modules/puppeteer-core" ]; then
    NODE_PATH=/usr/share/nodejs node "$root/tests/web/bench.js" >"$work/web.txt" 2>&1 || true
    gz=$(awk '/^page in all/ { print $6 }' "$work/web.txt")
    first=$(awk '/^title frame after/ { print $4 }' "$work/web.txt")
    tick=$(awk '/^one tick every/ { print $4 }' "$work/web.txt")
    [ -n "$first" ] && web_line="| this game, browser build (headless Chromium, \`tests/web/bench.js\`) | $first ms | $((${gz:-0} / 1024)) KB | $tick ms |"
  fi
  [ -n "$web_line" ] || echo "the browser build could not be measured: run make web-test once, see tests/web/bench.js" >&2
fi

# The downloads, as built: the browser build's module and whole site, the Windows program.
kb() { awk -v b="$1" 'BEGIN { printf "%d KB", b / 1024 }'; }
downloads=""
wasm="$root/build-web/site/vorpa.wasm"
if [ -f "$wasm" ]; then
  downloads+="| browser build: vorpa.wasm | $(kb "$(stat -c %s "$wasm")") | $(kb "$(gzip -9c "$wasm" | wc -c)") |"$'\n'
  site=$(find "$root/build-web/site" -type f -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }')
  site_gz=$(find "$root/build-web/site" -type f -exec sh -c 'gzip -9c "$1" | wc -c' _ {} \; | awk '{ s += $1 } END { print s + 0 }')
  downloads+="| browser build: the whole site, each file alone | $(kb "$site") | $(kb "$site_gz") |"$'\n'
fi
# The shipped program is the distribution's (stripped); the build's own carries its symbols.
exe="$root/build-mingw/dist/Murel Vorpa/vorpa.exe"
[ -f "$exe" ] || exe="$root/build-mingw/game/vorpa.exe"
[ -f "$exe" ] && downloads+="| Windows build: ${exe#"$root"/} | $(kb "$(stat -c %s "$exe")") | $(kb "$(gzip -9c "$exe" | wc -c)") |"$'\n'

alloc="failed"
"$root/build/tests/play/play_allocation_test" >"$work/alloc.log" 2>&1 && alloc="none (play_allocation_test passes)"

{
  echo "Measured $(date -u '+%Y-%m-%d %H:%M UTC') on $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg), by \`tools/bench/side-by-side.sh --runs $runs\`."
  echo "Xvfb 1024 x 768 (the busy level at 4x and 6x: 3840 x 2160), software rendering, \`SDL_AUDIODRIVER=dummy\`; medians of $runs rounds, each program once a round."
  echo
  echo "| | time to window | peak memory (RSS) | CPU on the title | CPU in play | SIGTERM to exit (the tool's figure) |"
  echo "|---|---|---|---|---|---|"
  for i in "${!programs[@]}"; do
    IFS='|' read -r name _ <<<"${programs[$i]}"
    rss=$(median "$i" rss_peak_kb)
    [ "$rss" != "-" ] && rss=$(awk -v k="$rss" 'BEGIN { printf "%.1f MB", k / 1024 }')
    printf '| %s | %s ms | %s | %s %% | %s %% | %s ms |\n' "$name" "$(median "$i" ms_to_window)" "$rss" \
      "$(median "$i" cpu_pct_idle)" "$(median "$i" cpu_pct_play)" "$(median "$i" close_ms)"
  done
  echo
  echo "| against the floor | this game | floor | ratio |"
  echo "|---|---|---|---|"
  row_vs_floor "exec to the window" "$(median 0 ms_to_window)" "$(median 1 ms_to_window)" ms
  row_vs_floor "exec to the loop's first wait for input (traced)" "$(median r0 ready_ms)" "$(median r1 ready_ms)" ms
  row_vs_floor "peak memory (RSS)" "$(mb "$(median 0 rss_peak_kb)")" "$(mb "$(median 1 rss_peak_kb)")" MB
  echo
  echo "| busy level (100 walkers), in play | CPU: game | CPU: X server | both | against 1x | peak memory (RSS) |"
  echo "|---|---|---|---|---|---|"
  base=""
  for i in "${!busylevel[@]}"; do
    IFS='|' read -r name _ <<<"${busylevel[$i]}"
    game_cpu=$(median "b$i" cpu_pct_play)
    x_cpu=$(median "b$i" xvfb_cpu_pct_play)
    both=$(awk -v a="$game_cpu" -v b="$x_cpu" 'BEGIN { if (a == "-" || b == "-") print "-"; else printf "%.2f", a + b }')
    [ -z "$base" ] && base=$both
    printf '| %s | %s %% | %s %% | %s %% | %s | %s MB |\n' "$name" "$game_cpu" "$x_cpu" "$both" \
      "$(awk -v a="$both" -v b="$base" 'BEGIN { if (b > 0 && a != "-") printf "%.1f", a / b; else print "-" }')" \
      "$(mb "$(median "b$i" rss_peak_kb)")"
  done
  if [ -n "$downloads" ]; then
    echo
    echo "| downloads | size | gzip |"
    echo "|---|---|---|"
    echo -n "$downloads"
  fi
  if [ -n "$web_line" ]; then
    echo
    echo "| | page open to the title frame (median of 7) | all the page loads, gzip | mean tick in play |"
    echo "|---|---|---|---|"
    echo "$web_line"
  fi
  echo
  echo "| the game's own work (engine-bench, medians of 5) | time | times a bare frame copy |"
  echo "|---|---|---|"
  echo "| bare 479 x 359 frame copy | $copy us | 1 |"
  echo "| busiest tick: 100 enemies, 1000 particles, fireball, bullet, two players walking | $busy us | $(ratio "$busy") |"
  echo "| the same tick with all 1000 particles expiring in it | $expiring us | $(ratio "$expiring") |"
  echo "| full repaint (level start, death) | $paint us | $(ratio "$paint") |"
  echo
  echo "| in play | |"
  echo "|---|---|"
  echo "| ticks: count, mean interval, p99 deviation from 30 ms (traced) | $ticks ticks, $tick_mean ms, $tick_p99 ms |"
  echo "| audio buffer (the dummy driver's sleep per buffer) | $audio_ms ms |"
  echo "| from Alt+F4 sent in play to the end of the process (polled every 5 ms) | $close_ms ms |"
  echo "| heap allocations during play | $alloc |"
} >"$work/report.md"

# Into the file between its two figure markers when it has them, so the text around stays.
begin='<!-- figures: written by tools/bench/side-by-side.sh -->'
end='<!-- end of figures -->'
if [ -z "$out" ]; then
  cat "$work/report.md"
elif [ -f "$out" ] && grep -qF "$begin" "$out" && grep -qF "$end" "$out"; then
  awk -v b="$begin" -v e="$end" -v r="$work/report.md" '
    $0 == b { print; while ((getline line < r) > 0) print line; skip = 1; next }
    $0 == e { skip = 0 }
    !skip { print }' "$out" >"$work/out.md" && cp "$work/out.md" "$out"
else
  cp "$work/report.md" "$out"
fi
