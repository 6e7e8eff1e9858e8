#!/usr/bin/env bash
# clang-tidy over the whole tree (.clang-tidy), clang-format over the lines changed since BASE
# (default: where this branch left main, else the previous commit), and no include with "../".
#   tools/check-code.sh [BASE]
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh check

base=${1:-}
if [ -z "$base" ]; then
  base=$(git merge-base HEAD main 2>/dev/null || git merge-base HEAD origin/main 2>/dev/null ||
         git rev-parse HEAD~1 2>/dev/null || true)
fi

status=0
if [ -n "$base" ]; then
  out=$(git clang-format --diff "$base" -- '*.cpp' '*.h' 2>&1 || true)
  case "$out" in
    ""|"no modified files to format"*|"clang-format did not modify any files"*) ;;
    *) echo "$out"; echo "check-code: lines changed since $base are not formatted (git clang-format $base)"; status=1 ;;
  esac
fi

# An include names its header from the top of the tree, so that the include views decide what
# each library sees; a path that climbs out of its folder goes around them.
if climbing=$(git grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]\.\./' -- '*.cpp' '*.h'); then
  echo "$climbing"
  echo "check-code: an include climbs with ../ (name it from the top of the tree)"
  status=1
fi

[ -f build/compile_commands.json ] || cmake --preset default >/dev/null
if ! run-clang-tidy -p build -quiet -j "$(nproc)" \
     "$(pwd)/(game|toolkit|tonrix|tools|uninstaller|tests)/" > build/clang-tidy.log 2>&1; then
  grep -E '(warning|error):' build/clang-tidy.log | sort -u
  echo "check-code: clang-tidy found faults (build/clang-tidy.log)"
  status=1
fi
exit $status
