#!/usr/bin/env bash
# Screenshot of the launcher window under Xvfb, against the stand-in service:
#   bash scripts/screenshot.sh [out.png] [seconds to wait] [launcher arguments…]
# Uses the dev build (make build) and a throwaway HOME.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = "--inside-display" ]; then
  shift
  out=$1 wait_seconds=$2 launcher=$3
  shift 3
  HOME=$(mktemp -d)
  export HOME
  unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME
  setsid bash scripts/run-launcher.sh "$launcher" "$@" >/dev/null 2>&1 &
  pid=$!
  sleep "$wait_seconds"
  import -window root "$out"
  kill -- "-$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  exit 0
fi

out=$(realpath -m "${1:-screenshot.png}")
wait_seconds=${2:-12}
shift $(( $# > 2 ? 2 : $# ))
xvfb-run -a -s '-screen 0 1920x1080x24' dbus-run-session -- \
  bash "$0" --inside-display "$out" "$wait_seconds" "$(realpath build/dev/src/kestrova-launcher)" "$@"
echo "$out"
