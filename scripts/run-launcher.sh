#!/usr/bin/env bash
# Starts the stand-in community service on port 3000 (unless something already
# answers there), then the launcher; stops the service when the launcher ends.
set -euo pipefail
cd "$(dirname "$0")/.."
launcher=$(realpath "$1")
service_pid=""
cleanup() { [ -n "$service_pid" ] && kill -- "-$service_pid" 2>/dev/null || true; }
trap cleanup EXIT
trap "exit 143" TERM INT

if [ -f devservice/package.json ] && ! curl -fsS -o /dev/null http://localhost:3000/health 2>/dev/null; then
  # Own process group, so that npm and the node process under it stop together.
  setsid bash -c 'cd devservice && exec npm start --silent' &
  service_pid=$!
  for _ in $(seq 1 100); do
    curl -fsS -o /dev/null http://localhost:3000/health 2>/dev/null && break
    sleep 0.2
  done
fi
"$launcher"
