# Two commands set the project up on a fresh Debian machine: `make run` and `make test`.
BUILD      ?= build
SAN_BUILD  ?= build-san
BENCH_BUILD ?= build-bench
GENERATOR  ?= Ninja
FUZZ_SECONDS ?= 15

.PHONY: all deps configure build run test test-main test-san bench clean

all: build

deps:
	@scripts/install-deps.sh

# The everyday build is lightly optimised: it compiles much faster than -O2 and runs the
# programs and tests well. Benchmarks get their own fully optimised build.
configure: deps
	@cmake -S . -B $(BUILD) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O1 -DNDEBUG" >/dev/null

build: configure
	@cmake --build $(BUILD)

run: build
	@if [ -x $(BUILD)/bin/kvx2 ]; then exec $(BUILD)/bin/kvx2; \
	else echo "Everything is built; the IDE (kvx2) is not built yet."; fi

# The main build and its tests, then the plain C++ libraries again under
# AddressSanitizer and UndefinedBehaviorSanitizer with their fuzz targets.
test: build
	@scripts/run-tests.sh $(BUILD)
	@cmake -S . -B $(SAN_BUILD) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" -DCMAKE_C_FLAGS_DEBUG="-O1 -gline-tables-only" \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DVELBRIC_GUI=OFF -DVELBRIC_SANITIZE=ON -DVELBRIC_FUZZ=ON -DVELBRIC_BENCH=OFF \
	  -DVELBRIC_FUZZ_SECONDS=$(FUZZ_SECONDS) >/dev/null
	@cmake --build $(SAN_BUILD)
	@scripts/run-tests.sh $(SAN_BUILD)

bench: deps
	@cmake -S . -B $(BENCH_BUILD) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BENCH_BUILD)
	@scripts/run-bench.sh $(BENCH_BUILD)

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(BENCH_BUILD)
