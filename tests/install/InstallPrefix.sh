#!/usr/bin/env bash
# cmake --install into two temporary prefixes, one with a space in its path: in each, exactly
# the files of a packaged game, valid desktop entry and metainfo, the icons; the desktop entry's
# command and the manual page's data folder name that prefix and no other; then the installed
# game started from elsewhere by the desktop entry's command.
# usage: InstallPrefix.sh BUILD_DIR VORPA_SIM
set -uo pipefail
build=$1 sim=$2
here=$(dirname "$(realpath "$0")")
top=$(mktemp -d)
trap 'rm -rf "$top"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

install_into() {
  local prefix=$1 other=$2 desktop exec program data
  cmake --install "$build" --prefix "$prefix" >/dev/null || { fail "cmake --install --prefix $prefix"; return; }

  "$here/CheckLayout.sh" "$prefix" "$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort)" ||
    failures=$((failures + 1))
  readelf -d "$prefix/games/vorpa" | grep -q 'RUNPATH.*\[\$ORIGIN/../lib/games/vorpa\]' ||
    fail "the program's RUNPATH does not lead to lib/games/vorpa"

  # The desktop entry's command line, unquoted as its quoting rules (a subset of the shell's)
  # say; every command and TryExec name this prefix's program.
  desktop="$prefix/share/applications/org.murelvorpa.vorpa.desktop"
  exec=$(sed -n 's/^Exec=//p' "$desktop" | head -1)
  eval "set -- $exec"
  program=${1:-}
  [ "$program" = "$prefix/games/vorpa" ] || fail "Exec=$exec is not $prefix/games/vorpa"
  [ "$(sed -n 's/^TryExec=//p' "$desktop")" = "$prefix/games/vorpa" ] || fail "TryExec in $desktop"
  [ "$(awk -v e="Exec=$exec" '$0 == e || $0 == e " --fullscreen" || $0 == e " --editor"' "$desktop" |
    wc -l)" = 3 ] || fail "the desktop actions start another program than $exec"
  # The manual's data folder is this prefix's, and holds the level file.
  data=$(sed -n '/^\.SH FILES/,/^\.SH/ s/^\.I "\(.*\)"$/\1/p' "$prefix/share/man/man6/vorpa.6")
  [ "$data" = "$prefix/share/games/vorpa" ] || fail "vorpa(6) names the data folder '$data'"
  [ -f "$data/vorpa.dat" ] || fail "no vorpa.dat in the manual's data folder $data"
  # Nothing names where the build was configured to go, or the other install.
  for stale in /usr/local "$other"; do
    ! grep -rlF "$stale" "$desktop" "$prefix/share/man" "$prefix/share/metainfo" ||
      fail "an installed text names $stale"
  done

  # Level 1 as the installed data has it, from the game's own code.
  printf 'press F1\nframe %s\n' "$prefix/level1.png" |
    "$sim" --dir "$prefix" --program-dir "$prefix/games" - >/dev/null || fail "vorpa-sim"
  "$here/InstalledGame.sh" "$program" "$prefix/level1.png" "$desktop" || failures=$((failures + 1))
  rm -f "$prefix/level1.png"
}

install_into "$top/one" "$top/second prefix"
install_into "$top/second prefix" "$top/one"
exit "$failures"
