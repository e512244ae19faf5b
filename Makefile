# The two commands: `make run` builds and starts the animation, `make test` builds and runs every test.
BUILD ?= build
CMAKE_FLAGS ?=

.PHONY: all build run test clean

all: build

$(BUILD)/CMakeCache.txt:
	@tools/need-packages cmake g++ libgtest-dev libsdl2-dev
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j

run: build
	$(BUILD)/attractor

test: build
	@tools/need-packages faketime ffmpeg xvfb xdotool openbox
	ctest --test-dir $(BUILD) --output-on-failure -j4

clean:
	rm -rf $(BUILD)
