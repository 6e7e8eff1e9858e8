#!/bin/bash
# The Windows download: the game folder from stripped programs, zipped, and the installer.
# Usage: tools/windows-dist/make-dist.sh GAME_FOLDER ICON VERSION OUT_FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
game=$1 icon=$2 version=$3 out=$4

for tool in x86_64-w64-mingw32-strip zip makensis; do
  command -v "$tool" >/dev/null || { echo "missing $tool (make windows-dist installs it)"; exit 2; }
done

# What a player gets, and nothing of the build.
files=(vorpa.exe uninstaller.exe tonrix.dll vorpa.dat title.mod music1.mod music2.mod music3.mod
       music4.mod music5.mod)
folder="$out/Murel Vorpa"
rm -rf "$out"
mkdir -p "$folder"
for f in "${files[@]}"; do
  [ -f "$game/$f" ] || { echo "missing $game/$f"; exit 1; }
  cp "$game/$f" "$folder/"
done
# Symbols off; the resources (icons, manifest, version) stay.
x86_64-w64-mingw32-strip --strip-all "$folder"/*.exe "$folder"/*.dll
# Notepad wants CRLF. The licence goes with every copy, as it asks.
sed -e "s/@VERSION@/$version/" -e 's/$/\r/' "$here/README.txt" >"$folder/README.txt"
sed -e 's/$/\r/' "$here/../../LICENSE" >"$folder/LICENSE.txt"
copyright=$(grep -m1 '^Copyright ' "$here/../../LICENSE")
touch -d '2000-01-01 00:00:00 UTC' "$folder"/*

zip_file="$out/murel-vorpa-$version-windows.zip"
(cd "$out" && TZ=UTC zip -q -X -r "$(basename "$zip_file")" "Murel Vorpa")

makensis -V2 -NOCD -DVERSION="$version" -DSOURCE="$folder" -DICON="$icon" -DCOPYRIGHT="$copyright" \
  -DOUTFILE="$out/murel-vorpa-$version-setup.exe" "$here/installer.nsi"

echo "$zip_file"
echo "$out/murel-vorpa-$version-setup.exe"
