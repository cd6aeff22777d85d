#!/usr/bin/env bash
# For information: kestrova-sync.exe under Wine against the Linux kestrova-sync
# on the same pack from the same nginx, as a ratio (median of three syncs each,
# into a fresh game folder every time). Under Wine the Windows program pays for
# Wine (its SHA-256 is Wine's own code): the figure measures Wine, not Windows.
# Usage: bash bench/windows-sync.sh [LINUX_BUILD] [WINDOWS_BUILD]
#   (after `cmake --preset bench && cmake --build --preset bench --target kestrova-sync`, and the same
#   target in the windows-release preset configured with -DKESTROVA_LAUNCHER=OFF, which needs no release
#   settings: a Debug build would measure its own checks)
set -euo pipefail
cd "$(dirname "$0")/.."
linux=$(realpath "${1:-build/bench}/src/cli/kestrova-sync")
windows=$(realpath "${2:-build/windows}/src/cli/kestrova-sync.exe")
prefix=$(realpath -m "${2:-build/windows}/wineprefix")
files=${BENCH_FILES:-400}
[ -x "$linux" ] && [ -f "$windows" ] || { echo "bench: build both programs first" >&2; exit 2; }

work=$(mktemp -d)
nginx_pid=""
cleanup() {
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/srv/main/maps" "$work/nginx"
entries=""
for i in $(seq 1 "$files"); do
  head -c $((64 * 1024 + i * 997)) /dev/urandom >"$work/srv/main/maps/tile-$i.bin"
  f=$work/srv/main/maps/tile-$i.bin
  entries+="${entries:+,}[\"maps/tile-$i.bin\",$(stat -c %s "$f"),\"$(sha256sum "$f" | cut -d' ' -f1)\"]"
done
printf '{"pack":"main","version":"v1","files":[%s]}' "$entries" >"$work/srv/manifest.json"
port=$((20000 + RANDOM % 40000))
user_line=""; [ "$(id -u)" = 0 ] && user_line="user root;"
cat >"$work/nginx/nginx.conf" <<CONF
$user_line
worker_processes 1; daemon off; pid $work/nginx/pid; error_log $work/nginx/error.log warn;
events { worker_connections 64; }
http { access_log off; client_body_temp_path $work/nginx/body; proxy_temp_path $work/nginx/proxy;
  fastcgi_temp_path $work/nginx/fcgi; uwsgi_temp_path $work/nginx/uwsgi; scgi_temp_path $work/nginx/scgi;
  server { listen 127.0.0.1:$port; root $work/srv; } }
CONF
nginx -c "$work/nginx/nginx.conf" -e "$work/nginx/error.log" & nginx_pid=$!
sleep 0.5
base=http://127.0.0.1:$port

winpath() { WINEPREFIX=$prefix WINEDEBUG=-all /usr/lib/wine/wine64 winepath -w "$1" 2>/dev/null | tr -d '\r'; }
one_run() { # $1: linux|windows, $2: round
  local game=$work/game-$1-$2
  mkdir -p "$game" && touch "$game/NanosWorld.exe"
  local started ended
  started=$(date +%s.%N)
  if [ "$1" = linux ]; then
    XDG_DATA_HOME=$work/xdg-$2 "$linux" sync --server bench --pack main --manifest "$base/manifest.json" \
      --base-url "$base/" --game-dir "$game" >/dev/null
  else
    scripts/wine-run "$prefix" "$windows" sync --server bench --pack main --manifest "$base/manifest.json" \
      --base-url "$base/" --game-dir "$(winpath "$game")" >/dev/null
  fi
  ended=$(date +%s.%N)
  rm -rf "$game"
  python3 -c "print($ended - $started)"
}
median() { sort -n | sed -n 2p; }
scripts/wine-run "$prefix" cmd.exe /c exit # the prefix and its services, outside the timings
linux_s=$(for r in 1 2 3; do one_run linux "$r"; done | median)
windows_s=$(for r in 1 2 3; do one_run windows "$r"; done | median)
printf 'sync of %s files: kestrova-sync.exe under Wine %.2f s, kestrova-sync on Linux %.2f s: %.2f × (for information)\n' \
  "$files" "$windows_s" "$linux_s" "$(python3 -c "print($windows_s / $linux_s)")"
