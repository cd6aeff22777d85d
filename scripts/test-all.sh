#!/usr/bin/env bash
# Runs every suite, keeps going after a failure, and ends with one summary line.
set -uo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build/dev}
passed=0; failed=0; failed_names=()

suite() {
  local name=$1; shift
  echo "=== $name"
  if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); failed_names+=("$name"); fi
}

graphical() { xvfb-run -a -s '-screen 0 1920x1080x24' dbus-run-session -- "$@"; }

suite "native unit" ctest --test-dir "$build_dir" -LE desktop --output-on-failure -j2
suite "native desktop" graphical ctest --test-dir "$build_dir" -L desktop --output-on-failure
# Installs the package system-wide and removes it again: root only (the test machines run as root).
[ "$(id -u)" -eq 0 ] && suite "package" bash scripts/test-package.sh "$build_dir"
suite "windows (Wine)" bash scripts/test-windows.sh
[ -f ui/package.json ] && suite "interface unit" bash -c 'cd ui && npm test --silent'
[ -f devservice/package.json ] && suite "stand-in service" bash -c 'cd devservice && npm test --silent'
[ -f e2e/package.json ] && suite "end to end" graphical bash -c "cd e2e && KESTROVA_BUILD_DIR=../$build_dir npm test --silent"

echo
echo "suites: $passed passed, $failed failed${failed_names:+ (${failed_names[*]})}"
[ "$failed" -eq 0 ]
