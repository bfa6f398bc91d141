# Set-up and everyday commands. Every target installs what it needs first
# (scripts/install-deps.sh, one purpose per target).
#   make run      install, build the game and the server (release), start both
#   make test     install, build the debug preset (ASan + UBSan) and the browser build, run every
#                 test (the browser's in headless Chromium)
#   make build    install and build the release binaries into build/bin, without the tests
#   make package  install and build the Debian package into build/package
#   make web      install and build the browser version into build/web
#   make run-web  build both and serve the browser version with swerve-lb, for a phone
#   make bench    build the release binaries, swerve-bench and the browser version, run every benchmark
#   make fuzz     install clang and run the server's path-parser fuzz target for a minute

.PHONY: deps build build-game configure-release web web-test-packages test bench package run run-web fuzz clean

JOBS ?= $(shell nproc)
RUN_FRAMES ?= 600
# The release tree builds neither the tests nor the benchmarks unless `make bench` asks.
RELEASE_OPTIONS = -DSWERVE_TESTS=OFF -DSWERVE_BENCHMARKS=OFF

deps:
	@bash scripts/install-deps.sh run

configure-release:
	@cmake --preset release $(RELEASE_OPTIONS) >/dev/null

# Only what `make run` runs: the game and the server.
build-game: deps configure-release
	@cmake --build --preset release -j $(JOBS) --target swerve swerve-lb

build: deps configure-release
	@cmake --build --preset release -j $(JOBS)

package:
	@bash scripts/install-deps.sh package
	@cmake --preset release $(RELEASE_OPTIONS) >/dev/null
	@cmake --build --preset release -j $(JOBS)
	@cpack --config build/release/CPackConfig.cmake -B build/package
	@ls build/package/*.deb

web:
	@bash scripts/install-deps.sh web
	@bash scripts/web-sources.sh
	@cmake --preset web >/dev/null
	@cmake --build --preset web -j $(JOBS)

# The browser tests' packages (puppeteer-core, pngjs), at the versions package-lock.json names.
web-test-packages:
	@test -d tests/web/node_modules || npm ci --prefix tests/web --no-audit --no-fund --loglevel=error

test:
	@bash scripts/install-deps.sh test
	@$(MAKE) --no-print-directory web web-test-packages
	@cmake --preset debug >/dev/null
	@cmake --build --preset debug -j $(JOBS)
	@ctest --preset debug -j $(JOBS)

bench: RELEASE_OPTIONS = -DSWERVE_TESTS=OFF -DSWERVE_BENCHMARKS=ON
bench:
	@bash scripts/install-deps.sh bench
	@$(MAKE) --no-print-directory web web-test-packages
	@cmake --preset release $(RELEASE_OPTIONS) >/dev/null
	@cmake --build --preset release -j $(JOBS) --target swerve swerve-lb swerve-bench
	@build/bin/swerve-bench
	@node tests/web/bench.mjs

run: build-game
	@bash scripts/run-game.sh $(RUN_FRAMES)

run-web: build-game
	@$(MAKE) --no-print-directory web
	@bash scripts/run-web.sh

fuzz:
	@bash scripts/fuzz-server.sh

clean:
	@rm -rf build
