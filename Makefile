# Entry points for humans and CI. Each target installs and configures what it needs.
BUILD       ?= build
ASAN_BUILD  ?= build-asan
BENCH_BUILD ?= build-bench
FUZZ_BUILD  ?= build-fuzz
WEB_BUILD   ?= build-web
JOBS        ?= $(shell nproc)
FUZZ_SECONDS ?= 60
CTEST_FLAGS ?= --output-on-failure -j $(JOBS)

.PHONY: all deps build play run test test-normal test-asan bench lint format fuzz fuzz-ci clean chapter-maps screenshots \
        web test-web serve-web

all: build

deps:
	@scripts/install-deps

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

$(ASAN_BUILD)/build.ninja: | deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DREACH_SANITIZE=ON

$(BENCH_BUILD)/build.ninja: | deps
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DREACH_BUILD_BENCH=ON -DREACH_BUILD_TESTS=OFF

$(FUZZ_BUILD)/build.ninja: | deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DREACH_FUZZ=ON -DREACH_BUILD_TESTS=OFF

build: $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

play: $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target reach
	@scripts/play $(BUILD)/bin/reach $(ARGS)

test: test-normal test-asan

test-normal: $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest $(CTEST_FLAGS)

test-asan: $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 ctest $(CTEST_FLAGS)

bench: $(BENCH_BUILD)/build.ninja
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	@for b in $(BENCH_BUILD)/bench/bench_*; do echo "== $$b"; $$b --benchmark_counters_tabular=true || exit 1; done

# The content checks, the includes against the layering, and the sources
# against .clang-format.
lint: $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target reach
	$(BUILD)/bin/reach lint content
	@scripts/check-includes
	@find src tests bench -name '*.h' -o -name '*.cpp' | xargs clang-format --dry-run -Werror
	@echo "lint: sources follow .clang-format"

# docs/chapters/chapter_N.png, each chapter's floor from above, by the game's renderer.
chapter-maps: $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target reach
	@scripts/chapter-maps $(BUILD)/bin/reach

# The pictures in docs/screenshots/, made again from the game as it is.
screenshots: $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target reach
	@scripts/screenshots $(BUILD)/bin/reach docs/screenshots

# The WebAssembly build (docs/web.md), apart from `make test`: installs
# emscripten and Chromium first, builds the libraries once into
# $(WEB_BUILD)/deps, then the game for node and for the browser.
web:
	@JOBS=$(JOBS) scripts/web/build $(WEB_BUILD)

# The scenario suite on the WebAssembly reach under node, and the page in
# headless Chromium (pictures in docs/screenshots/web/).
test-web: web $(BUILD)/build.ninja
	@JOBS=$(JOBS) scripts/web/test $(WEB_BUILD) $(BUILD)

# The page on http://HOST:PORT/; HOST=0.0.0.0 for a phone on the same network.
HOST ?= 127.0.0.1
PORT ?= 8080
serve-web: web
	@scripts/web/serve.js $(WEB_BUILD)/bin --host $(HOST) --port $(PORT)

format:
	find src tests bench -name '*.h' -o -name '*.cpp' | xargs clang-format -i

# Every fuzz target for FUZZ_SECONDS each: the scene loader, the fast YAML
# reader against yaml-cpp, the build list, the deployment settings, input
# scripts, prefab and asset files, and a whole lint. Findings stop the run.
# `make fuzz-ci` is the short run of the suite's seeds and a few seconds each.
FUZZ_TARGETS = fuzz_scene_loader fuzz_yaml_reader fuzz_build_list fuzz_deploy_settings \
               fuzz_input_script fuzz_content_files fuzz_lint
FUZZ_FLAGS ?= -timeout=5 -rss_limit_mb=4096 -max_len=65536
# The lint-shaped targets reach thousands of features an input: libFuzzer's
# entropic schedule spent most of their time on its own bookkeeping (without
# it, about 1.5 times the runs and as much coverage in the same time).
FUZZ_PLAIN_SCHEDULE = fuzz_lint fuzz_content_files

fuzz: $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(FUZZ_TARGETS)
	@for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$t; \
	  echo "== $$t"; \
	  extra=; case " $(FUZZ_PLAIN_SCHEDULE) " in *" $$t "*) extra=-entropic=0;; esac; \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 $(FUZZ_BUILD)/fuzz/$$t \
	    -max_total_time=$(FUZZ_SECONDS) $(FUZZ_FLAGS) $$extra -print_final_stats=1 \
	    $(FUZZ_BUILD)/corpus/$$t tests/fuzz/seeds || exit 1; \
	done

fuzz-ci:
	$(MAKE) fuzz FUZZ_SECONDS=5

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD)
