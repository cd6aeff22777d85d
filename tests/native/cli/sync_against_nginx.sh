#!/usr/bin/env bash
# kestrova-sync end to end against nginx serving a pack behind bearer tokens.
# Usage: sync_against_nginx.sh KESTROVA_SYNC NGINX [WINE_PREFIX]
# With a Wine prefix, KESTROVA_SYNC is the Windows program, run under Wine and
# given the Windows names of this machine's folders.
set -euo pipefail
program=$(realpath "$1")
nginx_bin=$2
wine_prefix=${3:+$(realpath -m "$3")}
runner=$(cd "$(dirname "$0")/../../.." && pwd)/scripts/wine-run
run_sync() {
  if [ -n "$wine_prefix" ]; then "$runner" "$wine_prefix" "$program" "$@"; else "$program" "$@"; fi
}
# The same, as this process: its id is the program's own.
exec_sync() {
  if [ -n "$wine_prefix" ]; then exec "$runner" "$wine_prefix" "$program" "$@"; else exec "$program" "$@"; fi
}
native() {
  if [ -n "$wine_prefix" ]; then
    WINEPREFIX=$wine_prefix WINEDEBUG=-all /usr/lib/wine/wine64 winepath -w "$1" 2>/dev/null | tr -d '\r'
  else
    printf '%s' "$1"
  fi
}
work=$(mktemp -d)
nginx_pid=""
cleanup() {
  if [ -n "$nginx_pid" ]; then kill "$nginx_pid" 2>/dev/null || true; wait "$nginx_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The pack, with a space and an accent in a folder name.
pack=$work/srv/packs/main
mkdir -p "$pack/dossier é" "$work/srv/manifests" "$work/game"
printf 'name = "main"\n' >"$pack/Assets.toml"
printf 'hello\n' >"$pack/a.txt"
head -c 1500000 /dev/urandom >"$pack/dossier é/b c.bin"
: >"$pack/empty.bin"
entry() { printf '["%s",%s,"%s"]' "$1" "$(stat -c %s "$pack/$1")" "$(sha256sum "$pack/$1" | cut -d' ' -f1)"; }
printf '{"pack":"main","version":"v1","files":[%s,%s,%s,%s]}' "$(entry Assets.toml)" "$(entry a.txt)" \
  "$(entry 'dossier é/b c.bin')" "$(entry empty.bin)" >"$work/srv/manifests/main.json"
touch "$work/game/NanosWorld.exe"

user_line=""; [ "$(id -u)" = 0 ] && user_line="user root;"
start_nginx() {
  local port=$1
  mkdir -p "$work/nginx"
  cat >"$work/nginx/nginx.conf" <<CONF
$user_line
worker_processes 1;
daemon off;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log warn;
events { worker_connections 64; }
http {
  access_log off;
  default_type application/octet-stream;
  client_body_temp_path $work/nginx/body;
  proxy_temp_path $work/nginx/proxy;
  fastcgi_temp_path $work/nginx/fastcgi;
  uwsgi_temp_path $work/nginx/uwsgi;
  scgi_temp_path $work/nginx/scgi;
  map \$http_authorization \$api_ok { "Bearer api-secret" 1; default 0; }
  map \$http_authorization \$files_ok { "Bearer download-secret" 1; default 0; }
  server {
    listen 127.0.0.1:$port;
    location /manifests/ { root $work/srv; if (\$api_ok = 0) { return 401; } }
    location /files/ { alias $work/srv/packs/; if (\$files_ok = 0) { return 403; } }
    # A slow file service, so that a run can be killed half-way.
    location /slow/ { alias $work/srv/packs/; limit_rate 256k; if (\$files_ok = 0) { return 403; } }
  }
}
CONF
  "$nginx_bin" -c "$work/nginx/nginx.conf" -e "$work/nginx/error.log" &
  nginx_pid=$!
  for _ in $(seq 50); do
    curl -s -o /dev/null "http://127.0.0.1:$port/" && return 0
    kill -0 "$nginx_pid" 2>/dev/null || { wait "$nginx_pid" || true; nginx_pid=""; return 1; }
    sleep 0.1
  done
  return 1
}
port=""
for _ in 1 2 3 4 5; do
  candidate=$((20000 + RANDOM % 40000))
  if start_nginx "$candidate"; then port=$candidate; break; fi
done
[ -n "$port" ] || fail "nginx did not start"
base=http://127.0.0.1:$port

export XDG_DATA_HOME=$work/xdg KESTROVA_API_TOKEN=api-secret KESTROVA_DOWNLOAD_TOKEN=download-secret
game=$(native "$work/game")
args=(--server srv-1 --pack main --manifest "$base/manifests/main.json" --base-url "$base/files/" --game-dir "$game")
installed=$work/game/Server/Assets/main

# A first sync installs everything and says so on its last line.
run_sync sync "${args[@]}" >"$work/out" 2>"$work/err" || fail "sync: $(cat "$work/err")"
[ "$(tail -n1 "$work/out")" = '{"version":"v1","downloadedFiles":4,"downloadedBytes":1500020}' ] ||
  fail "unexpected result: $(tail -n1 "$work/out")"
[ "$(head -n1 "$work/out")" = '{"phase":"checking","done":0,"total":4}' ] || fail "first event: $(head -n1 "$work/out")"
grep -q '^{"phase":"downloading","doneBytes":1500020,"totalBytes":1500020,"doneFiles":4,"totalFiles":4}$' "$work/out" ||
  fail "no final downloading event"
for f in Assets.toml a.txt "dossier é/b c.bin" empty.bin; do cmp -s "$pack/$f" "$installed/$f" || fail "$f differs"; done
[ -z "$(find "$installed" -name '*.kestrova-part')" ] || fail "temporary files left"
[ "$(run_sync installed-version --server srv-1 --pack main --game-dir "$game")" = '"v1"' ] ||
  fail "installed version"

# Nothing to do the second time; a damaged file is found and repaired.
[ "$(run_sync check "${args[@]}" | tail -n1)" = '{"version":"v1","downloadedFiles":0,"downloadedBytes":0}' ] ||
  fail "check after sync"
printf 'HELLO\n' >"$installed/a.txt"
[ "$(run_sync verify "${args[@]}" | tail -n1)" = '{"version":"v1","downloadedFiles":1,"downloadedBytes":6}' ] ||
  fail "verify did not see the damaged file"
run_sync sync "${args[@]}" >/dev/null || fail "repair"
cmp -s "$pack/a.txt" "$installed/a.txt" || fail "a.txt not repaired"

# Refused tokens: the exact error texts and a failure status.
rm "$installed/a.txt"
if KESTROVA_DOWNLOAD_TOKEN=stale run_sync sync "${args[@]}" >/dev/null 2>"$work/err"; then fail "stale token accepted"; fi
[ "$(cat "$work/err")" = "token_expired: accès aux fichiers refusé" ] || fail "download refusal: $(cat "$work/err")"
if KESTROVA_API_TOKEN=stale run_sync sync "${args[@]}" >/dev/null 2>"$work/err"; then fail "stale API token"; fi
[ "$(cat "$work/err")" = "unauthorized: session expirée" ] || fail "manifest refusal: $(cat "$work/err")"
[ "$(run_sync installed-version --server srv-1 --pack main --game-dir "$game")" = 'null' ] ||
  fail "a failed run must leave no version"
[ -z "$(find "$installed" -name '*.kestrova-part')" ] || fail "temporary files left after failures"

# Usage errors and the game folder query.
set +e
run_sync sync --server srv-1 >/dev/null 2>&1; [ $? -eq 2 ] || fail "usage error status"
set -e
[ "$(run_sync game-dir " $game ")" = "$(python3 -c 'import json, sys; print(json.dumps(sys.argv[1]))' "$game")" ] ||
  fail "game-dir"
run_sync --help | grep -q "installed-version" || fail "help"
# A pack of a few hundred files, the run killed half-way, then resumed: every
# file verified, no temporary file left behind.
many=$work/srv/packs/many
mkdir -p "$many/maps"
entries=""
for i in $(seq 1 300); do
  head -c 65536 /dev/urandom >"$many/maps/tile-$i.bin"
  entries+="${entries:+,}[\"maps/tile-$i.bin\",65536,\"$(sha256sum "$many/maps/tile-$i.bin" | cut -d' ' -f1)\"]"
done
printf '{"pack":"many","version":"v2","files":[%s]}' "$entries" >"$work/srv/manifests/many.json"
many_args=(--server srv-1 --pack many --manifest "$base/manifests/many.json" --game-dir "$game")
(exec_sync sync "${many_args[@]}" --base-url "$base/slow/" >"$work/killed.out" 2>&1) &
killed=$!
for _ in $(seq 600); do
  grep -q '"doneFiles":[4-9][0-9],' "$work/killed.out" 2>/dev/null && break
  sleep 0.05
done
kill -9 "$killed" 2>/dev/null || true
wait "$killed" 2>/dev/null || true
grep -q '"doneFiles":[4-9][0-9],' "$work/killed.out" || fail "the run to kill never got going: $(tail -n2 "$work/killed.out")"
[ "$(run_sync installed-version --server srv-1 --pack many --game-dir "$game")" = 'null' ] ||
  fail "a killed run must leave no version"
resumed=$(run_sync sync "${many_args[@]}" --base-url "$base/files/" | tail -n1)
case "$resumed" in
  '{"version":"v2","downloadedFiles":'*) ;;
  *) fail "resume: $resumed" ;;
esac
[ "$(echo "$resumed" | sed 's/.*"downloadedFiles":\([0-9]*\).*/\1/')" -lt 300 ] || fail "the resumed run started over: $resumed"
[ "$(run_sync verify "${many_args[@]}" --base-url "$base/files/" | tail -n1)" = '{"version":"v2","downloadedFiles":0,"downloadedBytes":0}' ] ||
  fail "the resumed pack does not verify"
diff -r "$many" "$work/game/Server/Assets/many" >/dev/null || fail "the resumed pack differs"
[ -z "$(find "$work/game/Server/Assets/many" -name '*.kestrova-part')" ] || fail "temporary files left after the resume"

echo "kestrova-sync against nginx: ok"
