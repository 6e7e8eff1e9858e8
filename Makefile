# make play: build and start the game.  make test: build and run every test, also sanitized.
.PHONY: play test deps build build-asan clean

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
