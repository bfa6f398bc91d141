# Set-up and everyday commands. Every target installs what it needs first.
#   make run      install, build the release binaries and start the game
#   make test     install, build the debug preset (ASan + UBSan) and the browser build, run every
#                 test (the browser's in headless Chromium)
#   make build    install and build the release binaries into build/bin
#   make web      install and build the browser version into build/web
#   make run-web  build both and serve the browser version with swerve-lb, for a phone
#   make bench    build the release binaries and the browser version, run every benchmark

.PHONY: deps deps-browser build web web-test-packages test bench run run-web clean

JOBS ?= $(shell nproc)
RUN_FRAMES ?= 600

deps:
	@bash scripts/install-deps.sh

deps-browser:
	@bash scripts/install-deps.sh browser

build: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

web: deps-browser
	@bash scripts/web-sources.sh
	@cmake --preset web >/dev/null
	@cmake --build --preset web -j $(JOBS)

# The browser tests' packages (puppeteer-core, pngjs), at the versions package-lock.json names.
web-test-packages: deps-browser
	@test -d tests/web/node_modules || npm ci --prefix tests/web --no-audit --no-fund --loglevel=error

test: deps-browser web web-test-packages
	@cmake --preset debug >/dev/null
	@cmake --build --preset debug -j $(JOBS)
	@ctest --preset debug -j $(JOBS)

bench: build web web-test-packages
	@build/bin/swerve-bench
	@node tests/web/bench.mjs

run: build
	@bash scripts/run-game.sh $(RUN_FRAMES)

run-web: build web
	@bash scripts/run-web.sh

clean:
	@rm -rf build
