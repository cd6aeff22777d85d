#!/usr/bin/env bash
# kestrova-sync end to end against nginx serving a pack behind bearer tokens.
# Usage: sync_against_nginx.sh KESTROVA_SYNC NGINX
set -euo pipefail
sync_bin=$1
nginx_bin=$2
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
args=(--server srv-1 --pack main --manifest "$base/manifests/main.json" --base-url "$base/files/" --game-dir "$work/game")
installed=$work/game/Server/Assets/main

# A first sync installs everything and says so on its last line.
"$sync_bin" sync "${args[@]}" >"$work/out" 2>"$work/err" || fail "sync: $(cat "$work/err")"
[ "$(tail -n1 "$work/out")" = '{"version":"v1","downloadedFiles":4,"downloadedBytes":1500020}' ] ||
  fail "unexpected result: $(tail -n1 "$work/out")"
[ "$(head -n1 "$work/out")" = '{"phase":"checking","done":0,"total":4}' ] || fail "first event: $(head -n1 "$work/out")"
grep -q '^{"phase":"downloading","doneBytes":1500020,"totalBytes":1500020,"doneFiles":4,"totalFiles":4}$' "$work/out" ||
  fail "no final downloading event"
for f in Assets.toml a.txt "dossier é/b c.bin" empty.bin; do cmp -s "$pack/$f" "$installed/$f" || fail "$f differs"; done
[ -z "$(find "$installed" -name '*.kestrova-part')" ] || fail "temporary files left"
[ "$("$sync_bin" installed-version --server srv-1 --pack main --game-dir "$work/game")" = '"v1"' ] ||
  fail "installed version"

# Nothing to do the second time; a damaged file is found and repaired.
[ "$("$sync_bin" check "${args[@]}" | tail -n1)" = '{"version":"v1","downloadedFiles":0,"downloadedBytes":0}' ] ||
  fail "check after sync"
printf 'HELLO\n' >"$installed/a.txt"
[ "$("$sync_bin" verify "${args[@]}" | tail -n1)" = '{"version":"v1","downloadedFiles":1,"downloadedBytes":6}' ] ||
  fail "verify did not see the damaged file"
"$sync_bin" sync "${args[@]}" >/dev/null || fail "repair"
cmp -s "$pack/a.txt" "$installed/a.txt" || fail "a.txt not repaired"

# Refused tokens: the exact error texts and a failure status.
rm "$installed/a.txt"
if KESTROVA_DOWNLOAD_TOKEN=stale "$sync_bin" sync "${args[@]}" >/dev/null 2>"$work/err"; then fail "stale token accepted"; fi
[ "$(cat "$work/err")" = "token_expired: accès aux fichiers refusé" ] || fail "download refusal: $(cat "$work/err")"
if KESTROVA_API_TOKEN=stale "$sync_bin" sync "${args[@]}" >/dev/null 2>"$work/err"; then fail "stale API token"; fi
[ "$(cat "$work/err")" = "unauthorized: session expirée" ] || fail "manifest refusal: $(cat "$work/err")"
[ "$("$sync_bin" installed-version --server srv-1 --pack main --game-dir "$work/game")" = 'null' ] ||
  fail "a failed run must leave no version"
[ -z "$(find "$installed" -name '*.kestrova-part')" ] || fail "temporary files left after failures"

# Usage errors and the game folder query.
set +e
"$sync_bin" sync --server srv-1 >/dev/null 2>&1; [ $? -eq 2 ] || fail "usage error status"
set -e
[ "$("$sync_bin" game-dir " $work/game ")" = "\"$work/game\"" ] || fail "game-dir"
"$sync_bin" --help | grep -q "installed-version" || fail "help"
echo "kestrova-sync against nginx: ok"
