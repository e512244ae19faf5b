# The two commands: `make run` builds and starts the animation, `make test` builds and runs every test.
# `make dos` builds the DOS programs alone, into $(BUILD)/dos.
# `make web` builds the web page into $(BUILD)/web, `make serve-web` serves it on 127.0.0.1.
# `make bench` builds and runs the benchmarks (docs/performance.md); BENCH_FLAGS go to the benchmark program.
BUILD ?= build
CMAKE_FLAGS ?=
PORT ?= 8000
BENCH_FLAGS ?=

.PHONY: all build run test dos web serve-web bench clean

all: build

$(BUILD)/CMakeCache.txt:
	@tools/need-packages cmake g++ libgtest-dev libsdl2-dev libx11-dev libxrandr-dev
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j

run: build
	$(BUILD)/attractor

test: build
	@tools/need-packages faketime ffmpeg python3 dosbox xvfb xauth xdotool openbox imagemagick xscreensaver man-db mandoc desktop-file-utils libxml2-utils
	@tools/need-npm-modules tests/web
	ctest --test-dir $(BUILD) --output-on-failure -j$$(nproc)

# Configured again so that a newly installed emcc is found.
web: $(BUILD)/CMakeCache.txt
	@tools/need-packages emscripten node-acorn
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD) --target web

serve-web: web
	@echo "The animation is at http://127.0.0.1:$(PORT)/ (Ctrl-C stops the server)"
	python3 -m http.server --bind 127.0.0.1 --directory $(BUILD)/web $(PORT)

dos:
	$(MAKE) -f platform/dos/Makefile OUT=$(BUILD)/dos

# Configured again so that a newly installed Google Benchmark is found.
bench: build
	@tools/need-packages libbenchmark-dev faketime
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD) -j --target attractor_bench
	$(BUILD)/attractor_bench $(BENCH_FLAGS)

clean:
	rm -rf $(BUILD)
