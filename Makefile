# make run   - install what building and running need, build, start Vantrel
# make test  - install that and the test tools, build, run every C++ and UI test
# make bench - benchmarks, printed as tables
# make lint  - clang-format check, ESLint, Prettier, type check
# make install [PREFIX=~/.local], make uninstall, make package [UPDATE_SECRET_KEY=minisign.key]
# make windows-test - cross-build the Windows platform layer and its tests with MinGW-w64, run them under Wine
# make demo  - the release program beside a stand-in game under Wine that plays a recorded Battlegrounds
#              game into its logs, with the service double; no game, no network (DEMO_SPEED=N: N times faster)
# make screenshots - the demo fast on a private display, captured at chosen moments into build/screenshots/
.PHONY: run test bench lint deps deps-test build build-test test-cpp test-ui test-e2e format \
        install uninstall package windows-test demo demo-parts screenshots

JOBS ?= $(shell nproc)
RELEASE_DIR := build/release
TEST_DIR := build/test
BENCH_DIR := build/bench
WINDOWS_DIR := build/windows
CPP_SOURCES = $(shell git ls-files '*.cpp' '*.h')

# The project's own Node.js, put there by tools/install-node only when the system's is missing or too old
# for the UI build; an absent folder on PATH changes nothing.
export PATH := $(CURDIR)/.cache/node/bin:$(PATH)

deps:
	@./tools/install-deps

deps-test:
	@./tools/install-deps --test

$(RELEASE_DIR)/CMakeCache.txt:
	cmake -S . -B $(RELEASE_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_TESTS=OFF

$(TEST_DIR)/CMakeCache.txt:
	cmake -S . -B $(TEST_DIR) -DCMAKE_BUILD_TYPE=Debug -DVANTREL_SANITIZE=ON -DVANTREL_WERROR=ON

$(BENCH_DIR)/CMakeCache.txt:
	cmake -S . -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release -DVANTREL_TESTS=OFF -DVANTREL_BENCH=ON

build: deps $(RELEASE_DIR)/CMakeCache.txt
	cmake --build $(RELEASE_DIR) -j $(JOBS)

run: build
	GDK_BACKEND=x11 ./$(RELEASE_DIR)/vantrel

# Installing: one version folder staged by CMake, put under PREFIX by its own install script.
PREFIX ?= $(HOME)/.local
STAGE_DIR := build/stage
stage: build
	rm -rf $(STAGE_DIR)
	cmake --install $(RELEASE_DIR) --prefix $(STAGE_DIR)/vantrel-$$(cat $(RELEASE_DIR)/version.txt)

install: stage
	PREFIX="$(PREFIX)" $(STAGE_DIR)/vantrel-*/install

uninstall:
	PREFIX="$(PREFIX)" packaging/install --uninstall

# The release tarball (also the update package); signed with minisign when a secret key is given.
package: stage
	tar -czf build/vantrel-$$(cat $(RELEASE_DIR)/version.txt)-linux-x86_64.tar.gz -C $(STAGE_DIR) \
	    --owner=0 --group=0 --numeric-owner vantrel-$$(cat $(RELEASE_DIR)/version.txt)
	@if [ -n "$(UPDATE_SECRET_KEY)" ]; then \
	  minisign -S -s "$(UPDATE_SECRET_KEY)" -m build/vantrel-$$(cat $(RELEASE_DIR)/version.txt)-linux-x86_64.tar.gz; \
	fi
	@ls -l build/vantrel-*-linux-x86_64.tar.gz*

build-test: deps-test $(TEST_DIR)/CMakeCache.txt
	cmake --build $(TEST_DIR) -j $(JOBS)

test-cpp: build-test
	./tools/test-session ctest --test-dir $(TEST_DIR) --output-on-failure -j $(JOBS)

test-ui: deps-test
	npx vue-tsc --noEmit -p tsconfig.json
	./tools/test-session npx vitest run

test-e2e: build-test
	./tools/test-session npx vitest run --config tests/e2e/vitest.config.ts

test: test-cpp test-ui test-e2e windows-test

# The demo: the release program, and from the test build the stand-in game under Wine, the writer of the
# synthetic game's memory it holds, and the native stand-in window that hands the screenshots' game the
# keyboard focus (tools/demo).
DEMO_TEST_TARGETS := vantrel_memory_game_host vantrel_wine_game vantrel_stand_in_game

demo-parts: deps-test build $(TEST_DIR)/CMakeCache.txt
	cmake --build $(TEST_DIR) -j $(JOBS) --target $(DEMO_TEST_TARGETS)

demo: demo-parts
	npx tsx tools/demo/main.ts

screenshots: demo-parts
	VANTREL_TEST_SCREEN=1920x1080x24 ./tools/test-session npx tsx tools/demo/screenshots.ts

# The Windows build: its own CMake entry (cmake/windows), compiled by MinGW-w64, tested under Wine in a
# prefix made for the run; the window tests need the session's display.
$(WINDOWS_DIR)/CMakeCache.txt:
	cmake -S cmake/windows -B $(WINDOWS_DIR) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64.cmake \
	  -DCMAKE_BUILD_TYPE=Debug $(if $(shell command -v ccache),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

windows-test: deps-test $(WINDOWS_DIR)/CMakeCache.txt
	cmake --build $(WINDOWS_DIR) -j $(JOBS)
	./tools/test-session ./tools/wine-tests $(WINDOWS_DIR) -j $(JOBS)

bench: deps-test $(BENCH_DIR)/CMakeCache.txt
	cmake --build $(BENCH_DIR) -j $(JOBS)
	./tools/test-session ./tools/run-benchmarks $(BENCH_DIR)

lint: deps-test
	clang-format --dry-run --Werror $(CPP_SOURCES)
	npx eslint .
	npx prettier --check .
	npx vue-tsc --noEmit -p tsconfig.json

format: deps-test
	clang-format -i $(CPP_SOURCES)
	npx prettier --write .
