# Two commands for a newcomer: `make run` and `make test`.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)

.PHONY: deps configure build run test package bench reliability format format-check clean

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

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# Each long operation killed at random moments, 20 times (the suite runs 3 of each).
TRIALS ?= 20
reliability: build
	$(BUILD_DIR)/orva01-provas-queda --tentativas $(TRIALS)

# The Debian package (build/orva01_VERSION_ARCH.deb) of the two programs; `make test` checks it.
package: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target orva01 orva01-cli
	cd $(BUILD_DIR) && cpack -G DEB

# Figures are measured on a release build of their own.
BENCH_DIR ?= build-bench

bench: deps
	cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BENCH_DIR) -j $(JOBS) --target orva01-bench
	$(BENCH_DIR)/bench/orva01-bench

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

format-check:
	git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

clean:
	rm -rf $(BUILD_DIR)
