#!/usr/bin/env bash
# The Windows build, cross-compiled here, and its suites under Wine: the
# libraries (cached), `cmake --preset windows`, the build, then ctest with the
# Wine runner as the test emulator, and a real sync of kestrova-sync.exe.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$(date +%s)
bash scripts/windows-deps.sh
cmake --preset windows >/dev/null
cmake --build --preset windows
# The Wine prefix, made once before the suites list their tests (about 20 s).
scripts/wine-run build/windows/wineprefix cmd.exe /c exit >/dev/null 2>&1 </dev/null
status=0
ctest --preset windows -j2 || status=$?
echo "windows suites: $(( $(date +%s) - started )) s"
exit $status
