# The two commands: `make run` builds and starts the animation, `make test` builds and runs every test.
# `make dos` builds the DOS programs alone, into $(BUILD)/dos.
BUILD ?= build
CMAKE_FLAGS ?=

.PHONY: all build run test dos clean

all: build

$(BUILD)/CMakeCache.txt:
	@tools/need-packages cmake g++ libgtest-dev
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j

run: build
	$(BUILD)/attractor

test: build
	@tools/need-packages faketime ffmpeg dosbox xvfb xauth xdotool imagemagick
	ctest --test-dir $(BUILD) --output-on-failure -j4

dos:
	$(MAKE) -f platform/dos/Makefile OUT=$(BUILD)/dos

clean:
	rm -rf $(BUILD)
