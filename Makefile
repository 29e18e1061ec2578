# The two commands of the README. Everything else is a helper target.
RELEASE := build/release
SANITIZE := build/sanitize
FUZZ := build/fuzz
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc)

# The browser build: its libraries' cache, its CMake tree and the page.
WEB_DEPS := build/web-deps
WEB_CMAKE := build/web-cmake
WEB := build/web
WEB_ENV := EM_CACHE=$(abspath $(WEB_DEPS))/em-cache EM_FROZEN_CACHE= NODE_PATH=/usr/share/nodejs
HOST ?= 127.0.0.1
PORT ?= 8080

.PHONY: run test setup build build-sanitize unit sanitize e2e window soak soak-kills fuzz clean web serve web-test web-bench web-tour

run: build
	./$(RELEASE)/morvane $(ARGS)

test: build unit sanitize e2e window web-test
	@echo "All tests passed."

setup:
	@scripts/setup.sh

build: setup
	@cmake -S . -B $(RELEASE) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(RELEASE) -j $(JOBS)

unit: build
	ctest --test-dir $(RELEASE) --output-on-failure -j $(JOBS)

build-sanitize: build
	@cmake -S . -B $(SANITIZE) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
	  -DMORVANE_SANITIZE=ON -DMORVANE_BENCHMARKS=OFF -DMORVANE_ASSETS_ROOT=$(abspath $(RELEASE)) >/dev/null
	@cmake --build $(SANITIZE) -j $(JOBS)

sanitize: build-sanitize
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(SANITIZE) --output-on-failure -j $(JOBS)

# The soak's long run (part of `make soak`): SOAK_ROUNDS on each of the four
# machines, each machine split over SOAK_SHARDS players of their own seeds,
# SOAK_JOBS processes at once, then their figures.
SOAK_ROUNDS ?= 25000
SOAK_SHARDS ?= 1
SOAK_JOBS ?= 4
.PHONY: soak-rounds
soak: soak-rounds
soak-rounds: build
	tests/soak/run_shards.sh $(RELEASE) $(SOAK_ROUNDS) $(SOAK_SHARDS) $(SOAK_JOBS)

e2e: build
	tests/e2e/run.sh $(RELEASE)/morvane

# The real window under Xvfb, driven by clicks, on both renderer paths.
window: build
	tests/window/run.sh $(RELEASE)/morvane

# Long runs, outside `make test`: `make soak` runs every soak-* part.
soak: soak-kills
soak-kills: build
	MORVANE_KILLS=1000 $(RELEASE)/tests/reliability/reliability_tests --gtest_filter='KillTest.*' --gtest_brief=1

# libFuzzer (clang) on the profile, settings, script and machine-catalog readers, FUZZ_SECONDS each.
fuzz:
	@scripts/setup.sh fuzz
	@CC=clang-14 CXX=clang++-14 cmake -S . -B $(FUZZ) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DMORVANE_FUZZ=ON -DMORVANE_TESTS=OFF -DMORVANE_BENCHMARKS=OFF >/dev/null
	@cmake --build $(FUZZ) -j $(JOBS) --target fuzz_profile fuzz_settings fuzz_script fuzz_catalog
	tests/fuzz/run.sh $(FUZZ) $(FUZZ_SECONDS)

# The game as a static page in $(WEB): the desktop build draws the assets.
web: build
	@JOBS=$(JOBS) scripts/web-deps.sh $(WEB_DEPS)
	@env $(WEB_ENV) emcmake cmake -S . -B $(WEB_CMAKE) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DMORVANE_WEB_DEPS=$(abspath $(WEB_DEPS))/prefix -DMORVANE_WEB_OUT=$(abspath $(WEB)) \
	  -DMORVANE_WEB_ASSETS=$(abspath $(RELEASE)) -DMORVANE_ASSETGEN=$(abspath $(RELEASE))/tools/assetgen/assetgen \
	  >$(WEB_CMAKE).log 2>&1 || { cat $(WEB_CMAKE).log; exit 1; }
	@env $(WEB_ENV) cmake --build $(WEB_CMAKE) -j $(JOBS) --target morvane_page

# Serves the page; HOST=0.0.0.0 lets a phone on the same network play it.
serve: web
	@scripts/serve.py --host $(HOST) --port $(PORT) $(WEB)

# The page in a real headless browser at a phone's size.
web-test: web
	@tests/web/run.sh $(WEB)
	@tests/web/run.sh $(WEB) storage.test.mjs
	@tests/web/run.sh $(WEB) resume.test.mjs

# Outside `make test`: the page's figures, and a walk through the whole game.
web-bench: web
	@tests/web/run.sh $(WEB) bench.mjs

web-tour: web
	@tests/web/run.sh $(WEB) tour.mjs

clean:
	rm -rf build
