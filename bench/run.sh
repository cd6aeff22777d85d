#!/usr/bin/env bash
# Benchmarks of the synchroniser against its peers, measured in the same run:
#   sync (mixed, large, many) vs its floor: the slower of curl alone and a flushed copy (median of five; many: three)
#   check, cold index (large) vs openssl dgst -sha256 as two processes
#   check, full index (many)  vs find -printf '%s %T@' (a stat walk)
#   manifest decoding (many)  vs python3 json.load
#   peak memory of kestrova-sync during the large and many syncs
# Usage: bash bench/run.sh [BUILD_DIR]   (BENCH_QUICK=1 for small packs; BENCH_PACKS="mixed large" for only those)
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

# The floor of a sync: a synchroniser must at least move the bytes over the
# network and put them on disk durably. These can overlap, so the floor is the
# slower of the two peers:
#   network: curl alone, no verification (mixed, large: one curl --parallel-max 8;
#            many: eight curl processes, each an eighth of the files in order
#            over one kept-alive connection, since one curl slows down as its
#            transfer list grows)
#   disk:    a plain copy of the pack from the page cache, then sync -f
# Every round measures the three from empty folders, taking turns so that they
# meet the same disk and the same neighbours, and each starts with nothing
# dirty left by the one before.
curl_lists() { # pack dest processes
  python3 - "$fixtures/manifests/$1.json" "$base/$1" "$2" "$run/$1" "$token" "$3" <<'PY'
import json, sys, urllib.parse
manifest, base, dest, prefix, token, processes = sys.argv[1:]
files = json.load(open(manifest))["files"]
q = lambda s: s.replace("\\", "\\\\").replace('"', '\\"')
processes = int(processes)
for k in range(processes):
    with open(f"{prefix}.curl{k}", "w") as curl:
        curl.write(f'header = "Authorization: Bearer {token}"\ncreate-dirs\nsilent\nfail\n')
        for path, size, digest in files[k * len(files) // processes:(k + 1) * len(files) // processes]:
            url = base + "/" + "/".join(urllib.parse.quote(p, safe="-._~") for p in path.split("/"))
            curl.write(f'url = "{q(url)}"\noutput = "{q(dest + "/" + path)}"\n')
PY
}

sync_pack() { # pack game_dir
  mkdir -p "$2" && touch "$2/NanosWorld.exe"
  XDG_DATA_HOME=$run/xdg-$1 measure "$sync_bin" sync --server bench --pack "$1" \
    --manifest "$base/manifests/$1.json" --base-url "$base" --game-dir "$2"
}

halves() { # pack: its files in two lists, for two hashing processes
  python3 - "$fixtures/manifests/$1.json" "$fixtures/packs/$1" "$run/$1-half" <<'PY'
import json, sys
files = [sys.argv[2] + "/" + f[0] for f in json.load(open(sys.argv[1]))["files"]]
for i, part in enumerate((files[0::2], files[1::2])):
    open(f"{sys.argv[3]}{i}", "wb").write(b"\0".join(p.encode() for p in part) + b"\0")
PY
}

median() { python3 -c "import statistics, sys; print(statistics.median(map(float, sys.argv[1:])))" "$@"; }
settle() { rm -rf "$@"; sync -f "$run"; } # nothing dirty carried into the next measure

echo "== kestrova-sync against the floor (ratio = floor time / our time)"
export KESTROVA_DOWNLOAD_TOKEN=$token

floor_rounds=${BENCH_ROUNDS:-5}
packs=" ${BENCH_PACKS:-mixed large many} " # BENCH_PACKS="mixed large": only those syncs, and the figures that need them
for pack in $packs; do
  rounds=$floor_rounds processes=1 curl_args="--no-progress-meter --parallel --parallel-max 8"
  if [ "$pack" = many ]; then
    rounds=${BENCH_MANY_ROUNDS:-3} processes=8 curl_args="--silent"
  fi
  curl_lists "$pack" "$run/curl-$pack" "$processes"
  ours_runs=() net_runs=() disk_runs=() rss=0
  for _ in $(seq "$rounds"); do
    settle "$run/game-$pack" "$run/xdg-$pack"
    read -r once rss_once < <(sync_pack "$pack" "$run/game-$pack")
    ours_runs+=("$once")
    [ "$rss_once" -gt "$rss" ] && rss=$rss_once
    [ "$pack" = many ] || settle "$run/game-$pack" "$run/xdg-$pack" # "many" stays for the checks below
    settle "$run/curl-$pack"
    read -r once _ < <(measure bash -c 'args=$1; shift; for list; do curl $args -K "$list" & done; wait' \
      _ "$curl_args" "$run/$pack".curl*)
    net_runs+=("$once")
    settle "$run/curl-$pack" "$run/copy-$pack"
    read -r once _ < <(measure bash -c "cp -r '$fixtures/packs/$pack' '$run/copy-$pack' && sync -f '$run/copy-$pack'")
    disk_runs+=("$once")
    settle "$run/copy-$pack"
  done
  ours=$(median "${ours_runs[@]}") net=$(median "${net_runs[@]}") disk=$(median "${disk_runs[@]}")
  floor=$(python3 -c "import sys; print(max(map(float, sys.argv[1:])))" "$net" "$disk")
  echo "  $pack rounds: ours ${ours_runs[*]}; curl ${net_runs[*]}; copy + flush ${disk_runs[*]}"
  report "sync $pack vs curl alone" "$ours" "$net" "$(ratio "$net" "$ours")" "network peer, for information"
  report "sync $pack vs copy + flush" "$ours" "$disk" "$(ratio "$disk" "$ours")" "disk peer, for information"
  report "sync $pack vs its floor" "$ours" "$floor" "$(ratio "$floor" "$ours")" "floor / ours, goal ≥ 0.8"
  if [ "$pack" != many ]; then
    # Every byte is hashed before it is installed: on a CPU without SHA
    # instructions this, not the network or the disk, bounds a sync.
    halves "$pack"
    read -r hashing _ < <(measure bash -c "xargs -0 openssl dgst -sha256 <'$run/$pack-half0' >/dev/null &
      xargs -0 openssl dgst -sha256 <'$run/$pack-half1' >/dev/null; wait")
    report "sync $pack vs openssl ×2 alone" "$ours" "$hashing" "$(ratio "$hashing" "$ours")" "hashing peer, for information"
  fi
  case $pack in
    large) large_rss=$rss ;; # the highest of the rounds
    many) many_rss=$rss many_time=$ours ;;
  esac
done

if [[ $packs == *" large "* ]]; then
  # Check of "large" with no index: every byte hashed.
  read -r ours _ < <(best_check "$fixtures/packs/large" "$fixtures/manifests/large.json" -)
  read -r peer _ < <(best bash -c "xargs -0 openssl dgst -sha256 <'$run/large-half0' >/dev/null &
    xargs -0 openssl dgst -sha256 <'$run/large-half1' >/dev/null; wait")
  report "check large, empty index vs openssl ×2" "$ours" "$peer" "$(ratio "$peer" "$ours")" "speed, goal ≥ 0.9"
fi

if [[ $packs == *" many "* ]]; then
  # "many", as the last floor round left it: check with the full index against a stat walk.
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
fi

echo
echo "== peak resident memory of kestrova-sync"
# Only the syncs this run measured.
if [ -n "${large_rss:-}" ]; then echo "sync large: $((large_rss / 1024)) MiB (goal ≤ 64)"; fi
if [ -n "${many_rss:-}" ]; then echo "sync many: $((many_rss / 1024)) MiB (goal ≤ 160), many sync took ${many_time:-–}s (median)"; fi
echo
echo "== summary ($params)"
printf '%-38s %10s %10s %9s   %s\n' "figure" "ours" "peer" "ratio" "meaning"
printf '%s\n' "${results[@]}"
