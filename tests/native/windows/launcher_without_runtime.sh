#!/usr/bin/env bash
# kestrova-launcher.exe where the WebView2 runtime is missing (as under Wine):
# one message box says so and nothing else opens, also when a second launch
# hands its link over meanwhile (that launch ends at once); the launcher ends
# with status 1 once the box is answered.
#   launcher_without_runtime.sh WINE_RUN PREFIX LAUNCHER   (on an X display)
set -uo pipefail
run=$1 prefix=$2 launcher=$3
# Wine's background programs keep whatever output they inherit open: never ours.
wine_log=$(realpath -m "$prefix").log
end_wine() { WINEPREFIX=$(realpath -m "$prefix") /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true; }
trap end_wine EXIT
passes=0
failures=0
check() { if eval "$2"; then echo "ok: $1"; passes=$((passes + 1)); else echo "FAIL: $1"; failures=$((failures + 1)); fi; }
visible() { xdotool search --onlyvisible --name 'Kestrova' 2>/dev/null; }

# A prefix made by this run finishes setting itself up first: until then a
# second program in it may wait for that. (An existing prefix's server may be
# a persistent one, which this wait would never see end.)
if [ ! -f "$prefix/system.reg" ]; then
  "$run" "$prefix" cmd.exe /c exit >>"$wine_log" 2>&1 </dev/null || true
  WINEPREFIX=$(realpath -m "$prefix") timeout 120 /usr/lib/wine/wineserver -w
fi

"$run" "$prefix" "$launcher" >>"$wine_log" 2>&1 </dev/null & first=$!
box=""
for _ in $(seq 1 480); do
  box=$(visible | head -1)
  [ -n "$box" ] && break
  sleep 0.5
done
check "a message box is shown" '[ -n "$box" ]'
sleep 2
check "nothing but the box is visible" '[ "$(visible | wc -l)" -eq 1 ]'

timeout 60 "$run" "$prefix" "$launcher" "kestrova://auth/callback?code=x&state=y" >>"$wine_log" 2>&1 </dev/null
second=$?
check "a second launch hands over and ends with status 0 (got $second)" '[ "$second" -eq 0 ]'
sleep 2
check "the hand-over brings no window up" '[ "$(visible | wc -l)" -eq 1 ]'
check "the first launcher still waits for the player" 'kill -0 $first 2>/dev/null'

xdotool key --window "$box" Return
status=""
for _ in $(seq 1 60); do
  if ! kill -0 $first 2>/dev/null; then wait $first; status=$?; break; fi
  sleep 0.5
done
check "answered, the launcher ends with status 1 (got ${status:-none})" '[ "${status:-x}" = 1 ]'
echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
