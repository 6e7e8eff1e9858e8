#!/usr/bin/env bash
# Builds the Debian packages from a copy of the sources (tracked and new files, not the build
# folders) in OUT, then checks them with lintian. The .deb files land in OUT.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build/deb}")
version=$(dpkg-parsechangelog -l debian/changelog -S Version)
source="$out/vorpa-$version"

rm -rf "$out"
mkdir -p "$source"
git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
  tar -cf - --null -T - | tar -xf - -C "$source"

(cd "$source" && dpkg-buildpackage -us -uc -b -j"$(nproc)")
lintian --fail-on error --suppress-tags-from-file /dev/null "$out"/vorpa_"$version"_*.changes
ls "$out"/*.deb
