#!/usr/bin/env bash
# Benchmarks of the synchroniser against its peers, measured in the same run:
#   sync (mixed, large)       vs curl --parallel-max 8 then openssl dgst (best of three each), and aria2c -j8 with checksums
#   check, cold index (large) vs openssl dgst -sha256 as two processes
#   check, full index (many)  vs find -printf '%s %T@' (a stat walk)
#   manifest decoding (many)  vs python3 json.load
#   peak memory of kestrova-sync during the large and many syncs
# Usage: bash bench/run.sh [BUILD_DIR]   (BENCH_QUICK=1 for small packs)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
sync_bin=$build/src/cli/kestrova-sync
helper=$build/bench/kestrova-bench
for tool in nginx curl openssl find python3; do
  command -v "$tool" >/dev/null || { echo "bench: $tool is needed" >&2; exit 2; }
done
[ -x "$sync_bin" ] && [ -x "$helper" ] || { echo "bench: build $build first (cmake --preset bench)" >&2; exit 2; }

if [ "${BENCH_QUICK:-0}" = 1 ]; then
  defaults=(200 67108864 8 134217728 20000)
else
  defaults=(2000 1073741824 64 2147483648 200000)
fi
mixed_files=${BENCH_MIXED_FILES:-${defaults[0]}}
mixed_bytes=${BENCH_MIXED_BYTES:-${defaults[1]}}
large_files=${BENCH_LARGE_FILES:-${defaults[2]}}
large_bytes=${BENCH_LARGE_BYTES:-${defaults[3]}}
many_files=${BENCH_MANY_FILES:-${defaults[4]}}

work=$(realpath -m "$build/bench-data")
fixtures=$work/fixtures
params="$mixed_files $mixed_bytes $large_files $large_bytes $many_files"
if [ "$(cat "$fixtures/params" 2>/dev/null)" != "$params" ]; then
  echo "generating fixtures ($params)…"
  rm -rf "$fixtures"
  "$helper" fixtures "$fixtures" $params
  echo "$params" >"$fixtures/params"
fi

token=bench-download-token
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
base=http://127.0.0.1:$port
run=$work/run
rm -rf "$run" && mkdir -p "$run/nginx"

# nginx on loopback, files only for the right bearer token.
user_line=""; [ "$(id -u)" = 0 ] && user_line="user root;"
cat >"$run/nginx/nginx.conf" <<CONF
$user_line
worker_processes 2;
daemon off;
pid $run/nginx/nginx.pid;
error_log $run/nginx/error.log warn;
events { worker_connections 1024; }
http {
  access_log off;
  sendfile on;
  tcp_nopush on;
  keepalive_requests 1000000;
  default_type application/octet-stream;
  client_body_temp_path $run/nginx/body;
  proxy_temp_path $run/nginx/proxy;
  fastcgi_temp_path $run/nginx/fastcgi;
  uwsgi_temp_path $run/nginx/uwsgi;
  scgi_temp_path $run/nginx/scgi;
  map \$http_authorization \$token_ok { "Bearer $token" 1; default 0; }
  server {
    listen 127.0.0.1:$port;
    location /manifests/ { alias $fixtures/manifests/; }
    location / {
      root $fixtures/packs;
      if (\$token_ok = 0) { return 401; }
    }
  }
}
CONF
nginx -c "$run/nginx/nginx.conf" -e "$run/nginx/error.log" &
nginx_pid=$!
trap 'kill "$nginx_pid" 2>/dev/null; wait "$nginx_pid" 2>/dev/null || true' EXIT
for _ in $(seq 50); do curl -s -o /dev/null "$base/manifests/many.json" && break; sleep 0.1; done

measure() { python3 bench/measure.py -- "$@"; }
# Short figures are noisy on a shared machine: best of five.
best() { for _ in 1 2 3 4 5; do measure "$@"; done | sort -n | head -n1; }
best_check() { for _ in 1 2 3 4 5; do "$helper" check "$@"; done | sort -n | head -n1; }
ratio() { python3 -c "import sys; print(f'{float(sys.argv[1]) / float(sys.argv[2]):.2f}')" "$1" "$2"; }
results=()
report() { # name ours peer ratio goal
  results+=("$(printf '%-38s %9ss %9ss %8s×   %s' "$1" "$2" "$3" "$4" "$5")")
  echo "${results[-1]}"
}

# Download lists for the peers (paths percent-encoded like the synchroniser does).
lists() { # pack dest
  python3 - "$fixtures/manifests/$1.json" "$base/$1" "$2" "$run/$1" "$token" <<'PY'
import json, sys, urllib.parse
manifest, base, dest, prefix, token = sys.argv[1:]
files = json.load(open(manifest))["files"]
q = lambda s: s.replace("\\", "\\\\").replace('"', '\\"')
with open(prefix + ".curl", "w") as curl, open(prefix + ".aria2", "w") as aria, open(prefix + ".list0", "wb") as paths:
    curl.write(f'header = "Authorization: Bearer {token}"\ncreate-dirs\nsilent\nfail\n')
    for path, size, digest in files:
        url = base + "/" + "/".join(urllib.parse.quote(p, safe="-._~") for p in path.split("/"))
        curl.write(f'url = "{q(url)}"\noutput = "{q(dest + "/" + path)}"\n')
        aria.write(f"{url}\n  out={path}\n  checksum=sha-256={digest}\n")
        paths.write((dest + "/" + path).encode() + b"\0")
PY
}

sync_pack() { # pack game_dir
  mkdir -p "$2" && touch "$2/NanosWorld.exe"
  XDG_DATA_HOME=$run/xdg-$1 measure "$sync_bin" sync --server bench --pack "$1" \
    --manifest "$base/manifests/$1.json" --base-url "$base" --game-dir "$2"
}

echo "== kestrova-sync against its peers (ratios > 1 mean kestrova-sync is faster unless stated)"
export KESTROVA_DOWNLOAD_TOKEN=$token

min() { python3 -c "import sys; print(min(sys.argv[1:], key=float))" "$@"; }
for pack in mixed large; do
  lists "$pack" "$run/curl-$pack"
  # Best of three rounds, the two sides taking turns so that both meet the
  # same disk and the same neighbours. A round starts from empty folders.
  ours_runs=() peer_runs=() durable_runs=() rss=0
  for _ in 1 2 3; do
    rm -rf "$run/game-$pack" "$run/xdg-$pack" "$run/curl-$pack"
    read -r ours_once rss_once < <(sync_pack "$pack" "$run/game-$pack")
    ours_runs+=("$ours_once")
    [ "$rss_once" -gt "$rss" ] && rss=$rss_once
    read -r peer_once _ < <(measure bash -c "curl -s --parallel --parallel-max 8 -K '$run/$pack.curl' 2>/dev/null &&
      xargs -0 openssl dgst -sha256 <'$run/$pack.list0' >/dev/null")
    peer_runs+=("$peer_once")
    # kestrova-sync flushes every file before installing it; the peer's data is
    # still in the page cache: also show the peer with its flush counted.
    read -r flush _ < <(measure sync -f "$run/curl-$pack")
    durable_runs+=("$(python3 -c "import sys; print(f'{float(sys.argv[1]) + float(sys.argv[2]):.4f}')" "$peer_once" "$flush")")
  done
  ours=$(min "${ours_runs[@]}") peer=$(min "${peer_runs[@]}") durable=$(min "${durable_runs[@]}")
  echo "  $pack rounds: ours ${ours_runs[*]}; peer ${peer_runs[*]}; peer + flush ${durable_runs[*]}"
  [ "$pack" = large ] && large_rss=$rss # the highest of the rounds
  report "sync $pack vs curl ×8 + openssl" "$ours" "$peer" "$(ratio "$peer" "$ours")" "throughput, goal ≥ 1.6"
  report "sync $pack vs curl ×8 + openssl + flush" "$ours" "$durable" "$(ratio "$durable" "$ours")" "throughput, same durability"
  rm -rf "$run/curl-$pack"
  if command -v aria2c >/dev/null; then
    read -r peer _ < <(measure aria2c -q -j8 -x1 --file-allocation=none --allow-overwrite=true \
      --auto-file-renaming=false --header="Authorization: Bearer $token" -d "$run/aria-$pack" -i "$run/$pack.aria2")
    report "sync $pack vs aria2c -j8 (checksums)" "$ours" "$peer" "$(ratio "$peer" "$ours")" "throughput, goal > 1"
    rm -rf "$run/aria-$pack"
  fi
done

# Check of "large" with no index: every byte hashed.
read -r ours _ < <(best_check "$fixtures/packs/large" "$fixtures/manifests/large.json" -)
python3 - "$fixtures/manifests/large.json" "$fixtures/packs/large" "$run/large-half" <<'PY'
import json, sys
files = [sys.argv[2] + "/" + f[0] for f in json.load(open(sys.argv[1]))["files"]]
for i, part in enumerate((files[0::2], files[1::2])):
    open(f"{sys.argv[3]}{i}", "wb").write(b"\0".join(p.encode() for p in part) + b"\0")
PY
read -r peer _ < <(best bash -c "xargs -0 openssl dgst -sha256 <'$run/large-half0' >/dev/null &
  xargs -0 openssl dgst -sha256 <'$run/large-half1' >/dev/null; wait")
report "check large, empty index vs openssl ×2" "$ours" "$peer" "$(ratio "$peer" "$ours")" "speed, goal ≥ 0.9"

# "many": sync once (memory), then check with the full index against a stat walk.
read -r many_time many_rss < <(sync_pack many "$run/game-many")
many_dir=$run/game-many/Server/Assets/many
index=$run/xdg-many/com.kestrova.launcher/assets/bench/many.json
read -r ours pending < <(best_check "$many_dir" "$fixtures/manifests/many.json" "$index")
[ "$pending" = 0 ] || echo "warning: $pending files pending after the many sync" >&2
read -r peer _ < <(best bash -c "find '$many_dir' -type f -printf '%s %T@\n' >/dev/null")
report "check many, full index vs find stat walk" "$ours" "$peer" "$(ratio "$ours" "$peer")" "time ratio, goal ≤ 1.5"
read -r whole _ < <(XDG_DATA_HOME=$run/xdg-many measure "$sync_bin" check --server bench --pack many \
  --manifest "$fixtures/manifests/many.json" --game-dir "$run/game-many")
report "  (whole 'kestrova-sync check' of many)" "$whole" "$peer" "$(ratio "$whole" "$peer")" "time ratio, for information"

read -r ours _ < <(best "$helper" manifest "$fixtures/manifests/many.json" many)
python=$(python3 -c 'import sys; print(sys.executable)') # the interpreter itself, not a launcher script
read -r peer _ < <(best "$python" -c 'import json,sys; json.load(open(sys.argv[1]))' "$fixtures/manifests/many.json")
report "manifest of many vs python3 json.load" "$ours" "$peer" "$(ratio "$ours" "$peer")" "time ratio, goal ≤ 0.5"

echo
echo "== peak resident memory of kestrova-sync"
echo "sync large: $((large_rss / 1024)) MiB (goal ≤ 64)   sync many: $((many_rss / 1024)) MiB (goal ≤ 160), many sync took ${many_time}s"
echo
echo "== summary ($params)"
printf '%-38s %10s %10s %9s   %s\n' "figure" "ours" "peer" "ratio" "meaning"
printf '%s\n' "${results[@]}"
