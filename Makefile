# make play: build and start the game.  make test: build and run every test, also sanitized.
# make windows: cross-build the Windows programs into build-mingw/game.  make windows-test: run them under Wine.
.PHONY: play test deps build build-asan clean windows windows-test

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

# Both suites run, even when the first fails, so one run shows every failure.
test: build build-asan
	@status=0; ctest --preset default || status=1; ctest --preset asan || status=1; exit $$status

clean:
	rm -rf build build-asan

# The Windows build runs this machine's artgen, levelc and modgen from ./build; its tests compare
# its frames with ./build's vorpa-sim and toolkit-look.
build-mingw/CMakeCache.txt:
	cmake --preset mingw

windows: build/CMakeCache.txt build-mingw/CMakeCache.txt
	cmake --build --preset default --target artgen levelc modgen vorpa-sim toolkit-look
	cmake --build --preset mingw

windows-test: windows
	tests/windows/run-wine-tests.sh build-mingw build
