#!/usr/bin/env bash
# Configures and builds the project as packagers and other developers do, warnings as errors:
# Debug, RelWithDebInfo, Release and Debian's own flags (build type None with dpkg-buildflags),
# each with g++ and clang++; the programs alone (BUILD_TESTING off) where GoogleTest and Google
# Benchmark cannot be found; and the programs on the SDL2 backend, kept buildable beside the X11
# default. Build only; `make test` runs the tests.
# Usage: tools/build-variants.sh [NAME...]   (names as listed below; default: all)
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
all=(gcc-debug gcc-relwithdebinfo gcc-release gcc-debian
     clang-debug clang-relwithdebinfo clang-release clang-debian gcc-notests gcc-sdl)
names=("${@:-${all[@]}}")

tools/install-deps.sh build test variants
mkdir -p build-variants
failed=()
for name in "${names[@]}"; do
  compiler=${name%%-*}
  kind=${name#*-}
  case "$compiler" in
    gcc) cc=gcc cxx=g++ ;;
    clang) cc=clang cxx=clang++ ;;
    *) echo "unknown variant $name"; exit 2 ;;
  esac
  cflags="" cxxflags="" ldflags="" extra=()
  case "$kind" in
    debug) type=Debug ;;
    relwithdebinfo) type=RelWithDebInfo ;;
    release) type=Release ;;
    debian)
      # What a Debian package build passes; CMake reads no CPPFLAGS, so they join the others.
      type=None
      cppflags=$(dpkg-buildflags --get CPPFLAGS)
      cflags="$(dpkg-buildflags --get CFLAGS) $cppflags"
      cxxflags="$(dpkg-buildflags --get CXXFLAGS) $cppflags"
      ldflags=$(dpkg-buildflags --get LDFLAGS)
      ;;
    notests)
      type=RelWithDebInfo
      extra=(-DBUILD_TESTING=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
             -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON)
      ;;
    sdl)
      type=RelWithDebInfo
      extra=(-DVORPA_LINUX_BACKEND=sdl)
      ;;
    *) echo "unknown variant $name"; exit 2 ;;
  esac
  dir=build-variants/$name
  echo "== $name: $cxx, CMAKE_BUILD_TYPE=$type"
  rm -rf "$dir"
  if CC=$cc CXX=$cxx CFLAGS=$cflags CXXFLAGS=$cxxflags LDFLAGS=$ldflags \
       cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=$type -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
       "${extra[@]}" >"$dir.log" 2>&1 &&
     cmake --build "$dir" -j "$jobs" >>"$dir.log" 2>&1; then
    echo "   built; warnings: $(grep -c 'warning:' "$dir.log" || true)"
    rm -rf "$dir"  # only the log is kept: a build is large
  else
    echo "   FAILED, the end of $dir.log:"
    { grep -m 20 -E 'error|warning' "$dir.log" || true; } | sed 's/^/   /'
    tail -n 5 "$dir.log" | sed 's/^/   /' || true
    failed+=("$name")
  fi
done
[ ${#failed[@]} -eq 0 ] || { echo "failed: ${failed[*]}"; exit 1; }
echo "all ${#names[@]} variants built"
