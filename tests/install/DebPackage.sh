#!/usr/bin/env bash
# make deb's packages: built with the Debian tools, no lintian error, the files of a packaged
# game, a dependency list of what the game loads and nothing else, and what make deb installs
# for it: the Build-Depends and the Debian tools. With VORPA_INSTALL_PACKAGE=1 (CI, as root)
# the package is then installed with dpkg -i, its game started from elsewhere like any
# installed one, and removed again.
# usage: DebPackage.sh SOURCE_DIR OUT_DIR VORPA_SIM
set -uo pipefail
source=$1 out=$2 sim=$3 install=${VORPA_INSTALL_PACKAGE:-}
here=$(dirname "$(realpath "$0")")
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The packages of some groups of tools/packages.txt, one a line, sorted.
group() {
  awk -v want=" $* " '{ sub(/#.*/, ""); gsub(/[ \t]/, "") } /^\[.*\]$/ { g = substr($0, 2, length($0) - 2); next }
    $0 != "" && index(want, " " g " ") { print }' "$source/tools/packages.txt" | sort -u
}
# A dependency field as package names, one a line, sorted (versions and alternatives dropped).
names() { tr ',|' '\n\n' | sed 's/([^)]*)//; s/\[[^]]*\]//; s/[[:space:]]//g; s/:any$//' | grep -v '^$' | sort -u; }

# make deb installs the build and deb groups: the Build-Depends (debhelper-compat is debhelper)
# and the tools that build and check the package, no more.
build_depends=$(sed -n '/^Build-Depends:/,/^[^ ]/ { /^Build-Depends:/ s/^[^:]*://p; /^ / p }' \
  "$source/debian/control" | names | sed 's/^debhelper-compat$/debhelper/')
tools=$(printf '%s\n' build-essential dpkg-dev debhelper lintian | sort)
installed_for_deb=$(group build deb)
missing=$(comm -23 <(echo "$build_depends") <(echo "$installed_for_deb"))
extra=$(comm -13 <(sort -u <(echo "$build_depends"; echo "$tools")) <(echo "$installed_for_deb"))
[ -z "$missing" ] || fail "Build-Depends that make deb does not install: $missing"
[ -z "$extra" ] || fail "make deb installs what no Build-Depends names: $extra"

"$source/tools/build-deb.sh" "$out" >"$out.log" 2>&1 || { tail -40 "$out.log"; echo "FAIL: make deb"; exit 1; }
deb=$(ls "$out"/vorpa_*_*.deb | head -1)
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }')
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
"$here/CheckLayout.sh" "$unpacked" "$files" usr/ || failures=$((failures + 1))
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the package's section is not games"

# The dependencies: the packages of the libraries the programs link (the loader's NEEDED
# entries, found by dpkg -S here) and what they load at run time (the run group: fontconfig,
# the faces); nothing recommended or suggested, so no sound server comes along.
for field in Recommends Suggests Enhances Pre-Depends; do
  [ -z "$(dpkg-deb -f "$deb" "$field")" ] || fail "the package has $field: $(dpkg-deb -f "$deb" "$field")"
done
depends=$(dpkg-deb -f "$deb" Depends | names)
needed=$(find "$unpacked" -type f -exec sh -c 'file -b "$1" | grep -q "^ELF"' _ {} \; -print |
  xargs -r readelf -d | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort -u | grep -v '^libtonrix\.so$')
# Each library as this machine's loader finds it for the package's architecture.
multiarch=$(dpkg-architecture -q DEB_HOST_MULTIARCH)
owner() {
  local path
  path=$(ldconfig -p | awk -v l="$1" -v m="/$multiarch/" '$1 == l && index($NF, m) { print $NF; exit }')
  [ -n "$path" ] && { dpkg -S "$path" 2>/dev/null || dpkg -S "$(realpath "$path")"; } | sed 's/:.*//' | head -1
}
linked=$(for lib in $needed; do owner "$lib"; done | sort -u)
[ -n "$linked" ] || fail "no package found for the libraries linked: $needed"
unexplained=$(comm -23 <(echo "$depends") <(sort -u <(echo "$linked"; group run)))
not_depended=$(comm -13 <(echo "$depends") <(echo "$linked"))
[ -z "$unexplained" ] || fail "Depends names what the game neither links nor loads: $unexplained"
[ -z "$not_depended" ] || fail "Depends leaves out the linked $not_depended"
echo "Depends: $(dpkg-deb -f "$deb" Depends)"
# What apt would install with the package here is of those dependencies' own (hard ones):
# on a minimal system, the libraries and faces the game loads and theirs.
closure=$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
  --no-replaces --no-enhances $depends 2>/dev/null | sed -n 's/^\([^ <]\S*\)$/\1/p' | sed 's/:.*//' | sort -u)
brought=$(apt-get install --simulate -o Debug::NoLocking=1 "$deb" 2>/dev/null |
  sed -n 's/^Inst \([^ :]*\).*/\1/p' | grep -v '^vorpa$' | sort -u)
stray=$(comm -23 <(echo "$brought") <(echo "$closure"))
[ -z "$stray" ] || fail "apt-get install would also bring: $stray"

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
