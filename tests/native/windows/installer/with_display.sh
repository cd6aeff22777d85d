#!/usr/bin/env bash
# Runs a Windows program under Wine with this run's display (xvfb-run): the
# prefix's Wine server keeps the display it started with, so it is started
# afresh here and ended after.   with_display.sh WINE_RUN PREFIX PROGRAM [ARGS...]
set -uo pipefail
wine_run=$1 prefix=$(realpath -m "$2"); shift 2
export WINEPREFIX=$prefix
/usr/lib/wine/wineserver -k 2>/dev/null || true
"$wine_run" "$prefix" "$@"
status=$?
/usr/lib/wine/wineserver -k 2>/dev/null || true
exit $status
