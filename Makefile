# SPDX-License-Identifier: GPL-3.0-or-later
# Top-level commands. `make test` and `make demo` install missing packages first.
BUILD_DIR ?= build
JOBS ?= 2
CMAKE_FLAGS ?=

.PHONY: all build deps configure test demo sanitize tsan fuzz bench package package-test clean

all: build

deps:
	@scripts/install-deps.sh

configure:
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

test: deps build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

demo: deps build
	@scripts/run-demo.sh $(BUILD_DIR)

# The Debian package (build/braxel_*.deb), and its test: lintian, install, run on the demo data,
# desktop entry, AppStream, manual page, removal (PACKAGE_TEST_MODE=apt installs it on this machine).
package: deps build
	@cd $(BUILD_DIR) && cpack -G DEB

package-test: deps build
	@JOBS=$(JOBS) scripts/package-test.sh $(BUILD_DIR)

# AddressSanitizer + UndefinedBehaviorSanitizer build of everything, then the tests.
sanitize: deps
	@cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRAXEL_SANITIZE=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build build-asan -j $(JOBS)
	@cd build-asan && LSAN_OPTIONS="suppressions=$(CURDIR)/scripts/lsan-suppressions.txt $$LSAN_OPTIONS" \
		ctest --output-on-failure -j $(JOBS)

# ThreadSanitizer build of the program and of the suites that run files on several workers
# (engine, special processes, command line, end to end); any report fails the run.
TSAN_TESTS ?= engine_core_tests engine_lists_tests engine_conversion_tests special_tests cli_tests \
	app_tests format_matrix_tests parallel_e2e_tests
tsan: deps
	@cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRAXEL_TSAN=ON -DBRAXEL_GUI=OFF \
		$(CMAKE_FLAGS) >/dev/null
	@cmake --build build-tsan -j $(JOBS) --target braxel $(TSAN_TESTS)
	@cd build-tsan && for t in $(TSAN_TESTS); do \
		echo "tsan: $$t"; \
		BRAXEL_EXE=$$PWD/bin/braxel \
			TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$(CURDIR)/scripts/tsan-suppressions.txt $$TSAN_OPTIONS" \
			bin/$$t --gtest_brief=1 || exit 1; \
	done

# libFuzzer targets (clang); FUZZ_SECONDS per target.
FUZZ_SECONDS ?= 30
fuzz: deps
	@scripts/run-fuzz.sh $(FUZZ_SECONDS)

bench: deps
	@cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRAXEL_BENCH=ON >/dev/null
	@cmake --build build -j $(JOBS)
	@echo "benchmarks are in build/bench/"

clean:
	rm -rf $(BUILD_DIR) build-asan build-tsan build-fuzz
