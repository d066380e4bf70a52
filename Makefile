# Entry points: `make run` builds and starts the game, `make test` builds and runs
# every test, `make bench` builds and runs the benchmarks.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
RUN_ARGS ?=

.PHONY: all deps configure build run test test-sanitize bench gallery format clean

all: build

deps:
	@./tools/install-deps.sh

# Quiet when it works; CMake's whole output when it does not.
configure: deps
	@mkdir -p $(BUILD_DIR)
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DTULVANE_WERROR=ON \
		>$(BUILD_DIR)/configure.log 2>&1 || { cat $(BUILD_DIR)/configure.log; exit 1; }

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@./tools/run-game.sh $(BUILD_DIR) $(RUN_ARGS)

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# The whole suite under the address and undefined-behaviour sanitizers, in its own
# build folder (the fuzzer has its own sanitized run in `make test`).
SANITIZE_DIR ?= build-sanitize
test-sanitize: deps
	@mkdir -p $(SANITIZE_DIR)
	@cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTULVANE_WERROR=ON \
		-DTULVANE_SANITIZE=ON -DTULVANE_BENCH=OFF -DTULVANE_FUZZ=OFF \
		>$(SANITIZE_DIR)/configure.log 2>&1 || { cat $(SANITIZE_DIR)/configure.log; exit 1; }
	@LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan-suppressions.txt \
		cmake --build $(SANITIZE_DIR) -j $(JOBS)
	@cd $(SANITIZE_DIR) && ASAN_OPTIONS=abort_on_error=1 \
		LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan-suppressions.txt \
		UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)

bench: build
	@cmake --build $(BUILD_DIR) --target benchmarks -j $(JOBS)
	@failed=""; \
	for b in $(BUILD_DIR)/bin/bench_*; do \
		echo "== $$b"; "$$b" --benchmark_min_time=0.2 || failed="$$failed $${b##*/}"; \
	done; \
	if [ -n "$$failed" ]; then echo "make bench: failed:$$failed" >&2; exit 1; fi

# Every layout class drawn on a 640x960 stage into $(BUILD_DIR)/gallery/<class>.png and on
# a 920x1380 one into $(BUILD_DIR)/gallery/920x1380/<class>.png, and each size's layouts
# side by side in all.png of its folder; and every menu screen as the running game draws
# it, into $(BUILD_DIR)/gallery/menu/<screen>.png.
gallery: build
	@cmake --build $(BUILD_DIR) --target tulvane-gallery tulvane-menu-gallery -j $(JOBS)
	@$(BUILD_DIR)/bin/tulvane-gallery $(BUILD_DIR)/gallery
	@$(BUILD_DIR)/bin/tulvane-menu-gallery $(BUILD_DIR)/gallery/menu

format:
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	@rm -rf $(BUILD_DIR)
