#!/bin/bash
# The game on an X screen of 8-bit colour: it says what it needs and ends, with no black window.
# Usage: LowColourScreen.sh VORPA
set -u
vorpa=$1
here=$(cd "$(dirname "$0")" && pwd)
command -v Xvfb >/dev/null || { echo "no Xvfb"; exit 77; }
# shellcheck source=../toolkit/xvfb.sh
. "$here/../toolkit/xvfb.sh"
xvfb_start 1024x768x8 || exit 1
trap xvfb_stop EXIT
work=$(mktemp -d)
trap 'xvfb_stop; rm -rf "$work"' EXIT
status=0
(cd "$work" && timeout 20 "$vorpa" >"$work/out" 2>"$work/err") || status=$?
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
