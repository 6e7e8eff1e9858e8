#!/usr/bin/env bash
# make deb's packages: built with the Debian tools, no lintian error, the files of a packaged
# game. With VORPA_INSTALL_PACKAGE=1 (CI, as root) the package is then installed with dpkg -i,
# its game started from elsewhere like any installed one, and removed again.
# usage: DebPackage.sh SOURCE_DIR OUT_DIR VORPA_SIM
set -uo pipefail
source=$1 out=$2 sim=$3 install=${VORPA_INSTALL_PACKAGE:-}
here=$(dirname "$(realpath "$0")")
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

"$source/tools/build-deb.sh" "$out" >"$out.log" 2>&1 || { tail -40 "$out.log"; echo "FAIL: make deb"; exit 1; }
deb=$(ls "$out"/vorpa_*_*.deb | head -1)
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }')
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
"$here/CheckLayout.sh" "$unpacked" "$files" usr/ || failures=$((failures + 1))
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the package's section is not games"

if [ "$install" != 1 ]; then
  echo "not installed: set VORPA_INSTALL_PACKAGE=1 to install it with dpkg -i and start it"
  exit "$failures"
fi
dpkg -i "$deb" >/dev/null || { echo "FAIL: dpkg -i"; exit 1; }
printf 'press F1\nframe %s\n' "$unpacked/level1.png" |
  "$sim" --dir "$unpacked" --program-dir /usr/games - >/dev/null || fail "vorpa-sim"
"$here/InstalledGame.sh" /usr/games/vorpa "$unpacked/level1.png" \
  /usr/share/applications/org.murelvorpa.vorpa.desktop || failures=$((failures + 1))
dpkg -r vorpa >/dev/null || fail "dpkg -r"
[ ! -e /usr/games/vorpa ] || fail "dpkg -r left /usr/games/vorpa"
exit "$failures"
