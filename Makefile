# QZR: the two commands are `make run` and `make test`; see README.md.
SHELL := /bin/bash
NATIVE := build/native
WIN32 := build/win32
JOBS ?= $(shell nproc)

.PHONY: all deps build native win32 test unit e2e stress run dist bench clean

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

# Unit tests natively, then the Windows tests under Wine in a virtual X server.
test: build
	ctest --test-dir $(NATIVE) --output-on-failure -j $(JOBS)
	bash tools/with-wine.sh ctest --test-dir $(WIN32) --output-on-failure

unit: deps native
	ctest --test-dir $(NATIVE) --output-on-failure -j $(JOBS)

e2e: deps win32
	bash tools/with-wine.sh ctest --test-dir $(WIN32) --output-on-failure

# The Wine suites, two copies at once on two loaded cores, RUNS rounds (tools/stress.sh).
RUNS ?= 10
CPUS ?= 0,1
stress: deps win32
	RUNS=$(RUNS) CPUS=$(CPUS) bash tools/stress.sh

run: build dist
	bash tools/run.sh

dist: build
	bash tools/dist.sh $(WIN32)

# QUICK=1: shorter runs, the same closing table.
bench: build
	QUICK=$(QUICK) bash tools/bench.sh

clean:
	rm -rf build dist
