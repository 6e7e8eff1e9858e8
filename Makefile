# make play: build and start the game.  make check: build and run the fast tests (the headless
# backend alone), for everyday work.  make test: build and run every test, also sanitized and
# the Windows programs under Wine.
# make deb: the Debian packages into build/deb.
# make windows: cross-build the Windows programs into build-mingw/game.  make windows-dist: the
# zip and the installer for players, in build-mingw/dist.  make windows-test: all of it under Wine.
# make fuzz [FUZZ_SECONDS=600]: every fuzz target for that long, all at once (clang build in build-fuzz).
# make bench: the game side by side with the packaged games of its kind; its figures go into docs/performance.md.
.PHONY: play check test deps deps-windows build build-asan build-tsan build-fuzz clean windows windows-dist windows-test fuzz deb web web-serve web-test bench
# make web: the browser build in build-web/site.  make web-serve: play it on localhost.  make web-test: test it in Chromium.

# What the presets build and run; tools/build-variants.sh installs its own group.
deps:
	@tools/install-deps.sh build run test

# The Windows build also builds and runs ./build's tools.
deps-windows:
	@tools/install-deps.sh build run test windows

build/CMakeCache.txt:
	cmake --preset default

build-asan/CMakeCache.txt:
	cmake --preset asan

build: deps build/CMakeCache.txt
	cmake --build --preset default

build-asan: deps build-asan/CMakeCache.txt
	cmake --build --preset asan

# ThreadSanitizer (clang): only the programs and tests that start threads.
build-tsan/CMakeCache.txt:
	cmake --preset tsan

build-tsan: deps build-tsan/CMakeCache.txt
	cmake --build --preset tsan

# The fuzz build runs ./build's asset tools; without clang it is left out.
build-fuzz: build
	@if command -v clang++ >/dev/null; then \
	  test -f build-fuzz/CMakeCache.txt || cmake --preset fuzz; \
	  cmake --build --preset fuzz; \
	else echo "no clang++: fuzz targets not built"; fi

play: build
	cd build/game && ./vorpa

# A test without a label would be left out of check unseen.
check: build
	@if ctest --test-dir build -N -LE . | grep 'Test *#'; then \
	  echo "make check: these tests have no label (tests/TestLabels.cmake)"; exit 1; fi
	ctest --preset check

# Every suite runs, even when one fails, so one run shows every failure; the Windows programs
# are tested under Wine as well.
test: build build-asan build-tsan build-fuzz web windows-dist
	@status=0; ctest --preset default || status=1; ctest --preset asan || status=1; \
	ctest --preset tsan || status=1; \
	if [ -f build-fuzz/CMakeCache.txt ]; then ctest --preset fuzz || status=1; fi; \
	tests/web/run.sh || status=1; \
	tests/windows/run-wine-tests.sh build-mingw build || status=1; exit $$status

FUZZ_SECONDS ?= 600
fuzz: build-fuzz
	tests/fuzz/run-fuzz.sh build-fuzz $(FUZZ_SECONDS)

# BENCH_ARGS="--windows --web" also measures the Windows build under Wine and the browser build.
bench: build
	tools/bench/side-by-side.sh --out docs/performance.md $(BENCH_ARGS)

clean:
	rm -rf build build-asan build-tsan build-fuzz build-web build-mingw

# The Debian packages, built from a copy of the sources into build/deb and checked by lintian:
# only the build dependencies and the Debian tools are installed for it.
deb:
	@tools/install-deps.sh build deb
	tools/build-deb.sh build/deb

# The Windows build runs this machine's artgen, levelc and modgen from ./build; its tests compare
# its frames with ./build's vorpa-sim and toolkit-look.
build-mingw/CMakeCache.txt:
	cmake --preset mingw

windows: deps-windows build/CMakeCache.txt build-mingw/CMakeCache.txt
	cmake --build --preset default --target artgen levelc modgen vorpa-sim toolkit-look
	cmake --build --preset mingw

windows-dist: windows
	cmake --build --preset mingw --target windows-dist

windows-test: windows-dist
	tests/windows/run-wine-tests.sh build-mingw build

# The browser build runs this machine's artgen, levelc, modgen and glyphtable from ./build.
build-web/CMakeCache.txt:
	NODE_PATH=/usr/share/nodejs cmake --preset web

web: deps build/CMakeCache.txt build-web/CMakeCache.txt
	cmake --build --preset default --target artgen levelc modgen glyphtable
	NODE_PATH=/usr/share/nodejs cmake --build --preset web

web-serve: web
	node tests/web/serve.js build-web/site $${PORT:-8016}

web-test: web build
	tests/web/run.sh
