# Developer entry points. On a fresh machine use `scripts/dev run|test`, which
# installs the dependencies first.
PRESET ?= dev
BUILD_DIR := build/$(PRESET)
LAUNCHER := $(BUILD_DIR)/src/kestrova-launcher

.PHONY: all build run test test-native test-desktop test-ui test-devservice test-e2e bench package windows-installer clean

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

# The Debian package of the release build. A release build needs the community
# API's base URL (https), the feed URL (https) and the update-signing public key
# (base64 of the minisign .pub file):
#   make package API_BASE_URL=https://api.… UPDATE_PUBKEY="$$(base64 -w0 release.pub)" \
#     [UPDATE_FEED_URL=https://…/launcher/latest.json]
# PACKAGE_PRESET=dev packages the development build instead (tests).
PACKAGE_PRESET ?= release
package:
	$(if $(or $(API_BASE_URL),$(filter-out release,$(PACKAGE_PRESET))),,$(error make package needs API_BASE_URL=https://… (the community API)))
	cmake --preset $(PACKAGE_PRESET) $(if $(UPDATE_PUBKEY),-DKESTROVA_UPDATE_PUBKEY=$(UPDATE_PUBKEY)) \
	  $(if $(API_BASE_URL),-DKESTROVA_API_BASE_URL=$(API_BASE_URL)) \
	  $(if $(UPDATE_FEED_URL),-DKESTROVA_UPDATE_FEED_URL=$(UPDATE_FEED_URL)) >/dev/null
	cmake --build --preset $(PACKAGE_PRESET)
	bash scripts/package-deb.sh build/$(PACKAGE_PRESET) build/packages
	lintian --fail-on error build/packages/kestrova-launcher_*_amd64.deb

# The Windows installer, cross-built: build/windows-release/KestrovaLauncher-<version>-setup.exe.
# Takes the same settings as `make package`; WINDOWS_PRESET=windows builds the
# development one (updates from the stand-in service) in build/windows.
WINDOWS_PRESET ?= windows-release
windows-installer:
	bash scripts/windows-deps.sh
	cmake --preset $(WINDOWS_PRESET) $(if $(UPDATE_PUBKEY),-DKESTROVA_UPDATE_PUBKEY=$(UPDATE_PUBKEY)) \
	  $(if $(API_BASE_URL),-DKESTROVA_API_BASE_URL=$(API_BASE_URL)) \
	  $(if $(UPDATE_FEED_URL),-DKESTROVA_UPDATE_FEED_URL=$(UPDATE_FEED_URL)) >/dev/null
	cmake --build --preset $(WINDOWS_PRESET) --target windows-installer

clean:
	rm -rf build
