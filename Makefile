# Developer entry points. On a fresh machine use `scripts/dev run|test`, which
# installs the dependencies first.
PRESET ?= dev
BUILD_DIR := build/$(PRESET)
LAUNCHER := $(BUILD_DIR)/src/kestrova-launcher

.PHONY: all build run test test-native test-desktop test-ui test-devservice test-e2e bench package clean

all: build

build:
	cmake --preset $(PRESET) >/dev/null
	cmake --build --preset $(PRESET)

# Runs the launcher against the local stand-in community service.
run: build
	bash scripts/run-launcher.sh $(LAUNCHER)

test: build
	bash scripts/test-all.sh $(BUILD_DIR)

test-native: build
	ctest --test-dir $(BUILD_DIR) -LE desktop --output-on-failure

test-desktop: build
	xvfb-run -a -s '-screen 0 1920x1080x24' dbus-run-session -- ctest --test-dir $(BUILD_DIR) -L desktop --output-on-failure

test-ui:
	cd ui && npm test

bench:
	cmake --preset bench >/dev/null
	cmake --build --preset bench
	bash bench/run.sh build/bench
	cmake --preset bench-launcher >/dev/null
	cmake --build --preset bench-launcher
	bash bench/launcher.sh build/bench-launcher

clean:
	rm -rf build
