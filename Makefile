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

test: build build-asan
	ctest --preset default
	ctest --preset asan

clean:
	rm -rf build build-asan
