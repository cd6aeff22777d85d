#!/usr/bin/env bash
# The launcher window against a bare web view, measured in the same run under Xvfb:
#   start   process start to the sign-in screen's Discord button on screen, against the
#           bare web view painting a box of that colour at the same place (median of 8 each,
#           alternating which side starts first)
#   frames  the colours the launcher's window shows before the button: the first one must
#           already be the interface's background
#   memory  proportional set size of the process and its WebKit processes, signed in
#           (stand-in service) and idle for 20 s, against the bare web view (median of 3)
#   bundle  gzip -9 size of the interface's script
# Usage: bash bench/launcher.sh [BUILD_DIR]   (BUILD_DIR from the bench-launcher preset)
#   BENCH_LAUNCHER_ONLY=memory skips the start rounds (and the start and frame figures);
#   BENCH_LAUNCHER_ONLY=start measures only the start; BENCH_START_ROUNDS (default 8)
#   sets the number of start rounds.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build/bench-launcher}")
launcher=$build/src/kestrova-launcher
probe=$build/bench/kestrova-screen-probe
bare=$build/bench/kestrova-bare-webview
for file in "$launcher" "$probe" "$bare"; do
  [ -x "$file" ] || { echo "bench: build $file first (cmake --preset bench-launcher)" >&2; exit 2; }
done
for tool in xvfb-run dbus-run-session gnome-keyring-daemon secret-tool import node python3; do
  command -v "$tool" >/dev/null || { echo "bench: $tool is needed" >&2; exit 2; }
done

# Everything below runs on its own X display (white root, so that any light
# frame shows) and its own session bus.
if [ -z "${KESTROVA_BENCH_DISPLAY:-}" ]; then
  exec xvfb-run -a -s '-screen 0 1920x1080x24 -wr' env KESTROVA_BENCH_DISPLAY=1 dbus-run-session -- bash "$0" "$build"
fi

screen_w=1920 screen_h=1080 window_w=1500 window_h=900
origin_x=$(((screen_w - window_w) / 2)) origin_y=$(((screen_h - window_h) / 2))
button=5865f2 # the Discord button of the sign-in screen
canvas=$(grep -m1 -oE -- '--color-canvas: *#[0-9a-fA-F]{6}' ui/styles.css | grep -oE '[0-9a-fA-F]{6}$' | tr 'A-F' 'a-f')
api_port=$(grep -oE 'localhost:[0-9]+' "$build/CMakeCache.txt" | grep -m1 -oE '[0-9]+$')

home=$(mktemp -d /tmp/kestrova-bench-home.XXXXXX)
export HOME=$home
unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$home"
}
trap cleanup EXIT

echo '' | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner org.freedesktop.secrets 2>/dev/null | grep -q true && break
  sleep 0.1
done

median() { python3 -c "import statistics, sys; print(f'{statistics.median(map(float, sys.argv[1:])):.4f}')" "$@"; }
ratio() { python3 -c "import sys; print(f'{float(sys.argv[1]) / float(sys.argv[2]):.2f}')" "$1" "$2"; }
field() { awk -v k="$1" '$1 == k { print $2 }' <<<"$2"; } # field NAME PROBE_OUTPUT
run_probe() { "$probe" "$@" 2>/dev/null || true; }

# Where the button is: one launch, a screenshot, the box of the button's colour.
# This first launch also warms the caches that both sides use.
"$launcher" >/dev/null 2>&1 &
warm=$!
pids+=("$warm")
find_button() { import -window root -depth 8 ppm:- | python3 -c '
import re, sys
data = sys.stdin.buffer.read()
header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", data)
width, height, pixels = int(header[1]), int(header[2]), data[header.end():]
target = bytes.fromhex(sys.argv[1])
xs, ys = [], []
for y in range(height):
    row = pixels[y * width * 3:(y + 1) * width * 3]
    x = row.find(target)
    while x != -1:
        if x % 3 == 0:
            xs.append(x // 3); ys.append(y)
        x = row.find(target, x + 1)
if xs:
    print(min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)
' "$button"; }
found=""
for _ in $(seq 30); do
  sleep 1
  found=$(find_button)
  [ -z "$found" ] || break
done
kill "$warm"; wait "$warm" 2>/dev/null || true
[ -n "$found" ] || { echo "bench: the sign-in screen's Discord button did not show within 30 s" >&2; exit 1; }
read -r bx by bw bh <<<"$found"
# A point of the button away from its logo and label.
px=$((bx + 6)) py=$((by + bh / 2))
box=("$((bx - origin_x))" "$((by - origin_y))" "$bw" "$bh" "$button")
echo "== launcher window against a bare web view (button at $bx,$by ${bw}×$bh; load: $(cut -d' ' -f1-3 /proc/loadavg))"

# Start: the two sides take turns, and which of them goes first alternates
# from round to round (the second start of a round is often the slower one).
ours_runs=() bare_runs=() first_frames=() ours_first=() ours_second=() bare_first=() bare_second=()
start_rounds=${BENCH_START_ROUNDS:-8}
[ "${BENCH_LAUNCHER_ONLY:-}" != memory ] || start_rounds=0
start_bare() {
  local out
  out=$(run_probe --at "$px,$py" --expect "$button" -- "$bare" "${box[@]}" "$home/bare")
  bare_runs+=("$(field painted "$out")")
}
start_ours() {
  local out
  out=$(run_probe --at "$px,$py" --expect "$button" -- "$launcher")
  ours_runs+=("$(field painted "$out")")
  # The first colour after the screen's own is the window's first frame.
  first_frames+=("$(awk '$1 == "colour" { n++; if (n == 2) print $3 }' <<<"$out")")
  [ -n "${trace:-}" ] || trace=$(awk '$1 == "colour" { printf "%s@%sms ", $3, $2 }' <<<"$out")
}
for round in $(seq "$start_rounds"); do
  if ((round % 2)); then
    start_bare; start_ours
    bare_first+=("${bare_runs[-1]}") ours_second+=("${ours_runs[-1]}")
  else
    start_ours; start_bare
    ours_first+=("${ours_runs[-1]}") bare_second+=("${bare_runs[-1]}")
  fi
  sleep 1
done
if [ "$start_rounds" -gt 0 ]; then
  echo "  start rounds: launcher ${ours_runs[*]}; bare web view ${bare_runs[*]}"
  if [ "$start_rounds" -gt 1 ]; then
    echo "  medians when started first: launcher $(median "${ours_first[@]}") s, bare web view $(median "${bare_first[@]}") s;" \
      "second: launcher $(median "${ours_second[@]}") s, bare web view $(median "${bare_second[@]}") s"
  fi
  echo "  colours at the button before it showed (first round): $trace"
  ours_start=$(median "${ours_runs[@]}") bare_start=$(median "${bare_runs[@]}")
fi
if [ "${BENCH_LAUNCHER_ONLY:-}" = start ]; then
  printf '%-44s %9ss %9ss %7s×   %s\n' "start to the sign-in button vs bare view" "$ours_start" "$bare_start" \
    "$(ratio "$ours_start" "$bare_start")" "≤ 1.4"
  exit 0
fi

# Memory: signed in against the stand-in service on the port the build names.
(cd devservice && exec node --import tsx src/main.ts --port "$api_port" --no-state >/dev/null 2>&1) &
pids+=($!)
for _ in $(seq 150); do curl -sf -o /dev/null "http://localhost:$api_port/health" && break; sleep 0.2; done
token=$(python3 bench/standin_sign_in.py "http://localhost:$api_port" usr-lina)
printf %s "$token" | secret-tool store --label=bench service com.kestrova.launcher user refresh-token
ours_pss=() bare_pss=() renewed=yes
# "name PSS (anonymous / file / shared memory)" per process, in MiB.
breakdown() { awk '$1 == "process" { printf "%s %.0f (%.0f/%.0f/%.0f), ", $3, $4 / 1024, $6 / 1024, $8 / 1024, $10 / 1024 }' <<<"$1"; }
for _ in 1 2 3; do
  out=$(run_probe --at "$px,$py" --expect "$button" --hold 25 -- "$bare" "${box[@]}" "$home/bare")
  bare_pss+=("$(field pss "$out")")
  [ -n "${bare_processes:-}" ] || bare_processes=$(breakdown "$out")
  before=$(secret-tool lookup service com.kestrova.launcher user refresh-token)
  # The window's first frame is the interface's background; then 25 s, signed in.
  out=$(run_probe --at "$((origin_x + 700)),$((origin_y + 450))" --expect "$canvas" --hold 25 -- "$launcher")
  ours_pss+=("$(field pss "$out")")
  [ -n "${processes:-}" ] || processes=$(breakdown "$out")
  # A signed-in start renews the session, which replaces the stored token.
  [ "$(secret-tool lookup service com.kestrova.launcher user refresh-token)" != "$before" ] || renewed=no
  sleep 1
done
echo "  memory rounds (KiB): launcher ${ours_pss[*]}; bare web view ${bare_pss[*]}; session renewed each time: $renewed"
echo "  PSS per process in MiB (anonymous/file/shmem), first round:"
echo "    launcher: $processes"
echo "    bare web view: $bare_processes"
ours_mem=$(median "${ours_pss[@]}") bare_mem=$(median "${bare_pss[@]}")

script=$(ls "$build"/ui-dist/assets/index-*.js)
bundle=$(gzip -9c "$script" | wc -c)

flash=ok
for frame in "${first_frames[@]}"; do [ "$frame" = "$canvas" ] || flash="light frame ($frame)"; done
echo
printf '%-44s %10s %10s %8s   %s\n' "figure" "launcher" "peer" "ratio" "goal"
if [ "$start_rounds" -gt 0 ]; then
  printf '%-44s %9ss %9ss %7s×   %s\n' "start to the sign-in button vs bare view" "$ours_start" "$bare_start" \
    "$(ratio "$ours_start" "$bare_start")" "≤ 1.4"
  printf '%-44s %10s %10s %8s   %s\n' "first frame of the window ($start_rounds starts)" "${first_frames[0]}" "$canvas" "$flash" \
    "the interface's background"
fi
printf '%-44s %7s MiB %6s MiB %7s×   %s\n' "PSS signed in, idle 20 s vs bare view" "$((${ours_mem%.*} / 1024))" \
  "$((${bare_mem%.*} / 1024))" "$(ratio "$ours_mem" "$bare_mem")" "≤ 1.25"
printf '%-44s %10s %10s %8s   %s\n' "interface script, gzip -9 (bytes)" "$bundle" "350000" \
  "$(ratio "$bundle" 350000)" "≤ 1"
