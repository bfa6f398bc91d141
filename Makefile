# Set-up and everyday commands. Every target installs what it needs first.
#   make run    install, build the release binaries and start the game
#   make test   install, build the debug preset (ASan + UBSan) and run every test
#   make build  install and build the release binaries into build/bin
#   make bench  build the release binaries and run every benchmark

.PHONY: deps build test bench run clean

JOBS ?= $(shell nproc)
RUN_FRAMES ?= 600

deps:
	@bash scripts/install-deps.sh

build: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

test: deps
	@cmake --preset debug >/dev/null
	@cmake --build --preset debug -j $(JOBS)
	@ctest --preset debug -j $(JOBS)

bench: build
	@build/bin/swerve-bench

run: build
	@bash scripts/run-game.sh $(RUN_FRAMES)

clean:
	@rm -rf build
