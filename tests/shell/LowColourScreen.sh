#!/bin/bash
# The game on an X screen of 8-bit colour: it says what it needs in a box and on stderr, and
# ends, with no black window.
# Usage: LowColourScreen.sh VORPA
set -u
vorpa=$1
here=$(cd "$(dirname "$0")" && pwd)
for tool in Xvfb xdotool; do command -v $tool >/dev/null || { echo "no $tool"; exit 77; }; done
# shellcheck source=../toolkit/xvfb.sh
. "$here/../toolkit/xvfb.sh"
xvfb_start 1024x768x8 || exit 1
work=$(mktemp -d)
trap 'xvfb_stop; rm -rf "$work"' EXIT
(cd "$work" && exec timeout 20 "$vorpa" >"$work/out" 2>"$work/err") &
game=$!
box=
for _ in $(seq 100); do
  box=$(xdotool search --name 'Murel Vorpa' 2>/dev/null | head -n 1)
  [ -n "$box" ] && break
  sleep 0.1
done
if [ -z "$box" ]; then
  echo "no box named Murel Vorpa"
  kill "$game" 2>/dev/null
  exit 1
fi
# The box waits for its answer: the game has not ended before it.
sleep 0.3
if ! kill -0 "$game" 2>/dev/null; then
  echo "the game ended before the box was answered"
  exit 1
fi
xdotool key --window "$box" Return 2>/dev/null
status=0
wait "$game" || status=$?
if [ "$status" -ne 1 ]; then
  echo "exit status $status, expected 1"
  cat "$work/err"
  exit 1
fi
if ! grep -q "needs a screen of 15-bit colour or more; this one has 8-bit colour" "$work/err"; then
  echo "stderr does not say what the game needs:"
  cat "$work/err"
  exit 1
fi
echo "ok"
