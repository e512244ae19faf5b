# The two commands: `make run` builds and starts the animation, `make test` builds and runs every test.
# `make bench` builds and runs the benchmarks (docs/performance.md); BENCH_FLAGS go to the benchmark program.
BUILD ?= build
CMAKE_FLAGS ?=
BENCH_FLAGS ?=

.PHONY: all build run test bench clean

all: build

$(BUILD)/CMakeCache.txt:
	@tools/need-packages cmake g++ libgtest-dev
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j

run: build
	$(BUILD)/attractor

test: build
	@tools/need-packages faketime ffmpeg
	ctest --test-dir $(BUILD) --output-on-failure -j4

bench: build
	@tools/need-packages libbenchmark-dev faketime
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD) -j --target attractor_bench
	$(BUILD)/attractor_bench $(BENCH_FLAGS)

clean:
	rm -rf $(BUILD)
