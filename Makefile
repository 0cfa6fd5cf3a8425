# Thin wrapper around CMake. `make demo`, `make check` and `make test` set everything up on a
# fresh Debian machine (packages through scripts/install-deps) before they run.
BUILD ?= build
JOBS ?= $(shell nproc)
# The sanitizer build (AddressSanitizer, UndefinedBehaviorSanitizer) that `make test` runs too.
ASAN_BUILD ?= build-asan
# The page that assembles in the browser: the core as WebAssembly (configured in WEB_BUILD with
# emcmake) and the page around it, put together in WEB_OUT; `make web-serve` serves it on
# 127.0.0.1. NODE_PATH: emscripten's optimiser needs Debian's acorn even when another node comes
# first on the path.
WEB_BUILD ?= build-web
WEB_OUT ?= $(BUILD)/web
WEB_PORT ?= 8000
# The libFuzzer build; `make fuzz` runs both fuzzers side by side for FUZZ_SECONDS each.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 600
# `make install`: where to, and the build it installs from (configured with that prefix, since the
# programs look for Brismoretab.so in PREFIX's library directory). DESTDIR is honoured too.
PREFIX ?= /usr/local
INSTALL_BUILD ?= build-install
INSTALL_OPTIONS ?=

.PHONY: all deps configure build check test format-check demo gui bench fuzz clean test-asan \
  web web-serve web-test web-bench web-screenshots fuzz-build install

all: build

deps:
	scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The quick loop: the normal build's tests.
check: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The full gate: the quick loop, the formatting, the sanitizer build's tests and the fuzzers
# (-o deps: the quick loop installed the packages already).
test: check format-check
	$(MAKE) --no-print-directory -o deps test-asan
	$(MAKE) --no-print-directory -o deps web-test
	$(MAKE) --no-print-directory -o deps fuzz FUZZ_SECONDS=60

format-check: deps
	scripts/check-format

demo: build
	scripts/demo $(BUILD)/bin/brismore

# The desktop program; it needs a display.
gui: build
	$(BUILD)/bin/Brismore_Asm

# Brismore against pasmo and z80asm: generates the workloads into $(BUILD)/bench, times them,
# runs the stage benchmarks and a callgrind profile, and rewrites bench/RESULTS.md and
# bench/results.png.
bench:
	scripts/install-deps python3-matplotlib time valgrind
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS) --target brismore Brismoretab brismore_bench
	/usr/bin/python3 bench/run_bench.py --build $(BUILD)

# Every test again under the sanitizers (the desktop program left out), with the instruction
# table linked into the core: the tests' shared directory then comes from the linked table, and
# the tests that load Brismoretab.so compare the two. The install test builds and checks a normal
# build, which the quick loop did already.
test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRISMORE_SANITIZE=ON -DBRISMORE_BUILD_GUI=OFF \
	  -DBRISMORE_LINKED_TABLE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS) -E make_install

web: deps
	NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DBRISMORE_BUILD_TESTS=OFF -DBRISMORE_BUILD_GUI=OFF -DBRISMORE_WEB_OUTPUT=$(abspath $(WEB_OUT))
	NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD) -j $(JOBS)
	@echo "make web: the page is $(WEB_OUT)/index.html; make web-serve serves it"

web-serve: web
	@echo "Serving $(WEB_OUT) at http://127.0.0.1:$(WEB_PORT)/ (Ctrl-C stops)"
	python3 -m http.server --bind 127.0.0.1 --directory $(WEB_OUT) $(WEB_PORT)

# The page in headless Chromium against the command-line tool of the normal build.
web-test: web build
	node tests/web/check_page.js $(abspath $(WEB_OUT)) $(abspath $(BUILD))/bin/brismore

# The page's speed figures in headless Chromium, written into their section of bench/RESULTS.md.
web-bench: web build
	node bench/web_bench.js $(abspath $(WEB_OUT)) $(abspath $(BUILD))

# The page's screenshots in docs/images, in the light and the dark theme.
web-screenshots: web
	node web/screenshots.js $(abspath $(WEB_OUT)) $(abspath docs/images)

fuzz-build: deps
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DBRISMORE_FUZZ=ON -DBRISMORE_BUILD_TESTS=OFF -DBRISMORE_BUILD_GUI=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_source_file fuzz_line_results

fuzz: fuzz-build
	fuzz/run $(FUZZ_SECONDS) $(FUZZ_BUILD)

install: deps
	cmake -S . -B $(INSTALL_BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=$(PREFIX) \
	  -DBRISMORE_BUILD_TESTS=OFF $(INSTALL_OPTIONS)
	cmake --build $(INSTALL_BUILD) -j $(JOBS)
	DESTDIR=$(DESTDIR) cmake --install $(INSTALL_BUILD)

clean:
	rm -rf $(BUILD) $(INSTALL_BUILD) $(WEB_BUILD)
