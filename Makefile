# Two commands for a newcomer: `make run` and `make test`.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)

.PHONY: deps configure build run test test-asan package bench reliability fuzz format format-check layers clean

deps:
	@bash scripts/install-deps.sh

$(BUILD_DIR)/build.ninja:
	@bash scripts/install-deps.sh
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

configure: deps $(BUILD_DIR)/build.ninja

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@bash scripts/run.sh $(BUILD_DIR)

# The format and the include order are checked before the tests run.
test: build
	@$(MAKE) --no-print-directory format-check layers
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# Each long operation killed at random moments, 20 times (the suite runs 3 of each).
TRIALS ?= 20
reliability: build
	$(BUILD_DIR)/orva01-provas-queda --tentativas $(TRIALS)

# The Debian package (build/orva01_VERSION_ARCH.deb) of the two programs; `make test` checks it.
package: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target orva01 orva01-cli
	cd $(BUILD_DIR) && cpack -G DEB

# The program, the command line and every test built with AddressSanitizer and
# UndefinedBehaviorSanitizer in a build folder of their own; any report fails the run.
ASAN_DIR ?= build-asan
# LeakSanitizer stays off: its tracer crashes at exit in the programs that keep Firebird's
# engine threads (importa_tests), and what it found was libfbclient's own (scripts/lsan.supp,
# for a run with detect_leaks=1).
ASAN_OPTIONS_TESTS ?= detect_leaks=0
SANITIZE_FLAGS = -O1 -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all

test-asan: deps
	cmake -S . -B $(ASAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	    -DCMAKE_CXX_FLAGS="$(SANITIZE_FLAGS)" \
	    -DCMAKE_EXE_LINKER_FLAGS="$(SANITIZE_FLAGS)" -DCMAKE_SHARED_LINKER_FLAGS="$(SANITIZE_FLAGS)"
	cmake --build $(ASAN_DIR) -j $(JOBS)
	cd $(ASAN_DIR) && ASAN_OPTIONS=$(ASAN_OPTIONS_TESTS) UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	    LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0 \
	    ctest --output-on-failure -j $(JOBS)

# Figures are measured on a release build of their own.
BENCH_DIR ?= build-bench

bench: deps
	cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BENCH_DIR) -j $(JOBS) --target orva01-bench
	$(BENCH_DIR)/bench/orva01-bench

# The format is Debian 12's clang-format 14 (.clang-format); other versions lay out some
# constructs differently.
CLANG_FORMAT ?= $(shell command -v clang-format-14 || command -v clang-format)

# The readers of outside files under libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer (clang): each target runs FUZZ_SECONDS, one at a time.
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?=

fuzz:
	@bash scripts/install-deps.sh --fuzz
	CC=clang-14 CXX=clang++-14 cmake -S . -B $(FUZZ_DIR) -G Ninja \
		-DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVA_FUZZ=ON
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target orva-fuzz
	bash scripts/fuzz.sh $(FUZZ_DIR) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

format:
	git ls-files '*.cpp' '*.h' | xargs $(CLANG_FORMAT) -i

format-check:
	@$(CLANG_FORMAT) --version | grep -q 'version 14\.' || \
	    echo "aviso: o formato do projeto é o do clang-format 14 (pacote clang-format-14)"
	git ls-files '*.cpp' '*.h' | xargs $(CLANG_FORMAT) --dry-run --Werror

layers:
	bash scripts/check-layers.sh

clean:
	rm -rf $(BUILD_DIR) $(FUZZ_DIR)
