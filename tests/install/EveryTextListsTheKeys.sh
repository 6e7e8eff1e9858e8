#!/usr/bin/env bash
# Every text a player reads lists every key of play: vorpa --help, the manual page, the Windows
# README.txt, the web page and README.md. Each text's key list is cut out and its words looked
# for, so a key named only elsewhere in the text does not count.
# usage: EveryTextListsTheKeys.sh SOURCE_DIR VORPA
set -uo pipefail
source=$1 vorpa=$2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A key and the words it may be written as in a text.
keys=("F1" "F2" "F8" "Esc" "P" "Pause" "W" "A" "S" "D" "SPACE|Space" "Left|&larr;"
      "Right|&rarr;" "Up|&uarr;")

check() {
  local what=$1 list=$2 key
  [ -n "$list" ] || { fail "$what: no key list found"; return; }
  for key in "${keys[@]}"; do
    grep -q -E "(^|[^[:alnum:]&;])($key)([^[:alnum:]]|$)" <<<"$list" || fail "$what leaves out $key"
  done
}

check "vorpa --help" "$("$vorpa" --help | sed -n '/^Keys:/,/^$/p')"
# The manual's tags: the line after each .TP of its KEYS section.
check "vorpa(6)" "$(awk '/^\.SH/ { keys = $2 == "KEYS" } keys && tag { print } { tag = keys && /^\.TP/ }' \
  "$source/packaging/linux/vorpa.6.in")"
check "README.txt" "$(sed -n '/^Keys$/,/^Joysticks/p' "$source/tools/windows-dist/README.txt" | sed 1,2d)"
check "the web page" "$(sed -n '/<table>/,/<\/table>/p' "$source/game/web/index.html" |
  grep -o '<kbd>[^<]*</kbd>' | sed 's/<[^>]*>//g')"
check "README.md" "$(sed -n '/^| Key | In play |$/,/^$/p' "$source/README.md" | cut -d'|' -f2)"

[ "$failures" = 0 ] && echo "every text lists the ${#keys[@]} keys"
exit "$failures"
