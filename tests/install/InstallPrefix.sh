#!/usr/bin/env bash
# cmake --install into a temporary prefix: exactly the files of a packaged game, valid desktop
# entry and metainfo, crisp icons; then the installed game started from elsewhere.
# usage: InstallPrefix.sh BUILD_DIR VORPA_SIM
set -uo pipefail
build=$1 sim=$2
here=$(dirname "$(realpath "$0")")
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "FAIL: cmake --install"; exit 1; }

"$here/CheckLayout.sh" "$prefix" "$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort)" ||
  failures=$((failures + 1))
readelf -d "$prefix/games/vorpa" | grep -q 'RUNPATH.*\[\$ORIGIN/../lib/games/vorpa\]' ||
  fail "the program's RUNPATH does not lead to lib/games/vorpa"

# Level 1 as the installed data has it, from the game's own code.
printf 'press F1\nframe %s\n' "$prefix/level1.png" |
  "$sim" --dir "$prefix" --program-dir "$prefix/games" - >/dev/null || fail "vorpa-sim"
"$here/InstalledGame.sh" "$prefix/games/vorpa" "$prefix/level1.png" \
  "$prefix/share/applications/org.murelvorpa.vorpa.desktop" || failures=$((failures + 1))
exit "$failures"
