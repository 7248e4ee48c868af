# QZR: the two commands are `make run` and `make test`; see README.md.
SHELL := /bin/bash
NATIVE := build/native
WIN32 := build/win32
JOBS ?= $(shell nproc)
FUZZ := build/fuzz
# Seconds per fuzz target: `make fuzz` runs each this long, `make test` for FUZZ_TEST_SECONDS.
FUZZ_SECONDS ?= 60
FUZZ_TEST_SECONDS ?= 10

.PHONY: all deps build native win32 fuzz-build test unit e2e fuzz stress run dist bench clean

all: build

deps:
	@bash tools/install-deps.sh

build: deps native win32

native:
	cmake -S . -B $(NATIVE) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(NATIVE) -j $(JOBS)

win32:
	cmake -S . -B $(WIN32) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-i686.cmake >/dev/null
	cmake --build $(WIN32) -j $(JOBS)

# The fuzz targets: clang with libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer.
fuzz-build:
	cmake -S tests/fuzz -B $(FUZZ) -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
	cmake --build $(FUZZ) -j $(JOBS)

# Unit tests natively, a short run of every fuzz target, then the Windows tests under Wine in a
# virtual X server; ends with the tests that were skipped (tools/test.sh).
test: build fuzz-build
	bash tools/test.sh $(NATIVE) $(WIN32) $(FUZZ) $(FUZZ_TEST_SECONDS) $(JOBS)

fuzz: deps fuzz-build
	bash tools/fuzz.sh $(FUZZ) $(FUZZ_SECONDS)

unit: deps native
	ctest --test-dir $(NATIVE) --output-on-failure -j $(JOBS)

e2e: deps win32
	bash tools/with-wine.sh ctest --test-dir $(WIN32) --output-on-failure

# The Wine suites, two copies at once on two loaded cores, RUNS rounds (tools/stress.sh);
# SUITES and FILTER narrow them to some suites and tests.
RUNS ?= 10
CPUS ?= 0,1
stress: deps win32
	RUNS=$(RUNS) CPUS=$(CPUS) SUITES="$(SUITES)" FILTER="$(FILTER)" bash tools/stress.sh

run: build dist
	bash tools/run.sh

dist: build
	bash tools/dist.sh $(WIN32)

# QUICK=1: shorter runs, the same closing table.
bench: build
	QUICK=$(QUICK) bash tools/bench.sh

clean:
	rm -rf build dist
