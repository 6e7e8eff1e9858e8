#!/usr/bin/env bash
# The files of an installed game under ROOT (a prefix, or / with usr/ in the paths) are those a
# packaged game has, no more; its desktop entry and metainfo pass their validators; its icons
# are drawn at 16, 32 and 48 pixels, the larger ones and the scalable one are the 64-pixel
# drawing.
# usage: CheckLayout.sh ROOT "FILE LIST, one a line, relative to ROOT" [PREFIX_IN_PATHS]
set -uo pipefail
root=$1 files=$2 p=${3:-}
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

expected="${p}games/vorpa
${p}lib/games/vorpa/libtonrix.so
${p}share/applications/org.murelvorpa.vorpa.desktop
${p}share/games/vorpa/music1.mod
${p}share/games/vorpa/music2.mod
${p}share/games/vorpa/music3.mod
${p}share/games/vorpa/music4.mod
${p}share/games/vorpa/music5.mod
${p}share/games/vorpa/title.mod
${p}share/games/vorpa/vorpa.dat
${p}share/metainfo/org.murelvorpa.vorpa.metainfo.xml"
for size in 16 32 48 64 128 256; do expected="$expected
${p}share/icons/hicolor/${size}x${size}/apps/vorpa.png"; done
expected="$expected
${p}share/icons/hicolor/scalable/apps/vorpa.svg"
# A package compresses the manual page and adds its copyright and changelog.
if [ -n "$p" ]; then
  expected="$expected
${p}share/man/man6/vorpa.6.gz
${p}share/doc/vorpa/changelog.gz
${p}share/doc/vorpa/copyright"
else
  expected="$expected
share/man/man6/vorpa.6"
fi
unexpected=$(comm -13 <(sort <<<"$expected") <(sort <<<"$files"))
missing=$(comm -23 <(sort <<<"$expected") <(sort <<<"$files"))
[ -z "$unexpected" ] || fail "installed but not expected: $unexpected"
[ -z "$missing" ] || fail "missing: $missing"

desktop-file-validate "$root/${p}share/applications/org.murelvorpa.vorpa.desktop" ||
  fail "desktop-file-validate"
appstreamcli validate --no-net "$root/${p}share/metainfo/org.murelvorpa.vorpa.metainfo.xml" \
  >/dev/null || fail "appstreamcli validate"
grep -q '^Categories=Game;ArcadeGame;$' "$root/${p}share/applications/org.murelvorpa.vorpa.desktop" ||
  fail "the desktop entry's categories"
# What a software centre and a man reader show of the game: who makes it and where it lives.
metainfo="$root/${p}share/metainfo/org.murelvorpa.vorpa.metainfo.xml"
for element in '<developer_name>[^<]' '<url type="homepage">https://' '<url type="bugtracker">https://' \
               '<icon type="stock">vorpa</icon>' '<image>https://'; do
  grep -q "$element" "$metainfo" || fail "the metainfo has no $element"
done
manual=$(if [ -n "$p" ]; then zcat "$root/${p}share/man/man6/vorpa.6.gz"; else cat "$root/share/man/man6/vorpa.6"; fi)
for section in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS FILES BUGS AUTHORS 'SEE ALSO'; do
  grep -q "^\.SH $section\$" <<<"$manual" || fail "vorpa(6) has no $section section"
done

icons="$root/${p}share/icons/hicolor"
scaled=$(mktemp --suffix=.png)
trap 'rm -f "$scaled"' EXIT
for size in 16 32 48 64 128 256; do
  got=$(identify -format '%w %h' "$icons/${size}x${size}/apps/vorpa.png" 2>/dev/null)
  [ "$got" = "$size $size" ] || fail "the ${size}x${size} icon is $got"
done
# Drawn at each small size: neither the 32 nor the 48 is the 16 scaled up.
for size in 32 48; do
  convert "$icons/16x16/apps/vorpa.png" -filter point -resize "${size}x${size}" "$scaled"
  differing=$(compare -metric AE "$icons/${size}x${size}/apps/vorpa.png" "$scaled" null: 2>&1)
  [ "${differing%% *}" -gt $((size * size / 20)) ] 2>/dev/null ||
    fail "the ${size}x${size} icon is the 16-pixel one scaled ($differing pixels differ)"
done
# The larger ones are the 64-pixel drawing with its edges smoothed, not its blocks: close to it
# scaled plainly, but not equal.
for size in 128 256; do
  convert "$icons/64x64/apps/vorpa.png" -filter point -resize "${size}x${size}" "$scaled"
  differing=$(compare -metric AE "$icons/${size}x${size}/apps/vorpa.png" "$scaled" null: 2>&1)
  [ "${differing%% *}" -gt 0 ] && [ "${differing%% *}" -lt $((size * size / 10)) ] 2>/dev/null ||
    fail "the ${size}x${size} icon is not the 64-pixel one smoothed ($differing pixels differ)"
done
# The scalable icon, its rectangles painted, is the 64-pixel picture: the opaque pixels and
# their colours alike.
svg="$icons/scalable/apps/vorpa.svg"
grep -q 'viewBox="0 0 64 64"' "$svg" || fail "the scalable icon's viewBox is not 64 x 64"
painted=$(sed -n 's/.*<rect x="\([0-9]*\)" y="\([0-9]*\)" width="\([0-9]*\)" height="1" fill="#\([0-9a-f]*\)".*/\1 \2 \3 \4/p' "$svg" |
  awk '{ for (i = 0; i < $3; i++) print $1 + i, $2, $4 }' | sort)
pixels=$(convert "$icons/64x64/apps/vorpa.png" txt:- |
  sed -n 's/^\([0-9]*\),\([0-9]*\): .* #\([0-9A-F]\{6\}\)FF .*/\1 \2 \3/p' | tr 'A-F' 'a-f' | sort)
[ -n "$pixels" ] && [ "$painted" = "$pixels" ] || fail "the scalable icon is not the 64-pixel picture"
exit "$failures"
