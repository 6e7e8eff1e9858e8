#!/usr/bin/env bash
# Installs the Debian packages of tools/packages.txt that are missing, and nothing else.
# Usage: tools/install-deps.sh [GROUP...]   (build, deb, run, test, variants, windows, check;
# default: all)
set -euo pipefail
cd "$(dirname "$0")/.."

wanted=" $* "
# Names that installed packages provide count as installed (a nodejs from elsewhere brings npm).
provided=" $(dpkg-query -W -f='${Status}|${Provides}\n' 2>/dev/null |
  sed -n 's/^install ok installed|//p' | tr ',' '\n' | sed 's/(.*)//; s/ //g' | tr '\n' ' ') "
missing=()
group=""
while read -r line; do
  line=${line%%#*}
  line=${line//[[:space:]]/}
  case "$line" in
    '') continue ;;
    '['*']') group=${line:1:-1}; continue ;;
  esac
  [ $# -eq 0 ] || [[ "$wanted" == *" $group "* ]] || continue
  status=$(dpkg-query -W -f='${Status}' "$line" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || [[ "$provided" == *" $line "* ]] || missing+=("$line")
done < tools/packages.txt

[ ${#missing[@]} -eq 0 ] && exit 0
# Once each, in the order first named.
mapfile -t missing < <(printf '%s\n' "${missing[@]}" | awk '!seen[$0]++')

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq -o DPkg::Lock::Timeout=900 --no-install-recommends "${missing[@]}"
