# make play: build and start the game.  make test: build and run every test, also sanitized.
# make windows: cross-build the Windows programs into build-mingw/game.  make windows-test: run them under Wine.
# make web: the browser build in build-web/site.  make web-serve: play it on localhost.  make web-test: test it in Chromium.
.PHONY: play test deps build build-asan clean windows windows-test web web-serve web-test

deps:
	@tools/install-deps.sh

build/CMakeCache.txt:
	cmake --preset default

build-asan/CMakeCache.txt:
	cmake --preset asan

build: deps build/CMakeCache.txt
	cmake --build --preset default

build-asan: deps build-asan/CMakeCache.txt
	cmake --build --preset asan

play: build
	cd build/game && ./vorpa

# Every suite runs, even when one fails, so one run shows every failure.
test: build build-asan web
	@status=0; ctest --preset default || status=1; ctest --preset asan || status=1; \
	  tests/web/run.sh || status=1; exit $$status

clean:
	rm -rf build build-asan build-web

# The Windows build runs this machine's artgen, levelc and modgen from ./build; its tests compare
# its frames with ./build's vorpa-sim and toolkit-look.
build-mingw/CMakeCache.txt:
	cmake --preset mingw

windows: build/CMakeCache.txt build-mingw/CMakeCache.txt
	cmake --build --preset default --target artgen levelc modgen vorpa-sim toolkit-look
	cmake --build --preset mingw

windows-test: windows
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
