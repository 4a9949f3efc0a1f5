# Strandfall: the commands a developer and CI use. Every target sets up what it needs.
JOBS ?= $(shell nproc)
PRESET ?= dev
BUILD := build/$(PRESET)

.PHONY: all deps build run test bench test-sanitize test-tsan fuzz format clean

all: build

deps:
	@scripts/install-deps

$(BUILD)/build.ninja: CMakeLists.txt CMakePresets.json
	cmake --preset $(PRESET) >/dev/null

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# Build and play (opens the window when a display is available).
run: build
	$(BUILD)/bin/strandfall play

# Build and pass every test.
test: build
	ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure --timeout 300

bench: deps
	cmake --preset release >/dev/null
	cmake --build build/release -j $(JOBS) --target strandfall_bench strandfall
	build/release/bin/strandfall_bench --benchmark_counters_tabular=true

# The whole suite under AddressSanitizer + UndefinedBehaviorSanitizer, then the threaded
# tests under ThreadSanitizer. Sanitizer builds keep line tables only (-g1: reports still give
# file:line) and leave out the desktop runtime, which the ci build compiles and tests; the
# ThreadSanitizer build compiles only the test folders with tests named for threads.
test-sanitize: deps
	cmake --preset asan >/dev/null
	cmake --build build/asan -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir build/asan -j $(JOBS) --output-on-failure --timeout 600
	$(MAKE) test-tsan

test-tsan: deps
	cmake --preset tsan >/dev/null
	cmake --build build/tsan -j $(JOBS) --target strandfall_thread_tests
	TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build/tsan -j $(JOBS) --output-on-failure --timeout 600 -R 'Thread'

# Every libFuzzer harness for SECONDS each (ASan + UBSan, clang); only the harnesses are built.
SECONDS ?= 30
fuzz: deps
	cmake --preset fuzz -DCMAKE_CXX_COMPILER_LAUNCHER=$(shell command -v ccache) >/dev/null
	cmake --build build/fuzz -j $(JOBS) --target strandfall_fuzzers
	tests/fuzz/run build/fuzz $(SECONDS)

format:
	find host game desktop tools tests bench -name '*.h' -o -name '*.cpp' | xargs clang-format -i

clean:
	rm -rf build
