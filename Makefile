# Thin wrapper around CMake. `make demo` and `make test` set everything up on a fresh Debian
# machine (packages through scripts/install-deps) before they run.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps configure build test demo gui bench fuzz clean

all: build

deps:
	scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

demo: build
	scripts/demo $(BUILD)/bin/brismore

clean:
	rm -rf $(BUILD)
