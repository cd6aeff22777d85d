#!/usr/bin/env bash
# The Debian package of a built tree: built, checked with lintian, installed,
# its launcher started from the installed path under Xvfb, then removed without
# leaving anything behind. Installs system-wide: root only.
#   scripts/test-package.sh [build dir]   (default build/dev)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/dev}
name=kestrova-launcher
installed_files=(/usr/bin/kestrova-launcher /usr/bin/kestrova-sync /usr/share/applications/com.kestrova.launcher.desktop
  /usr/share/icons/hicolor/256x256/apps/com.kestrova.launcher.png /usr/share/doc/$name/copyright)

if [ "$(id -u)" -ne 0 ]; then
  echo "package test: needs root (dpkg -i); not run" >&2
  exit 1
fi
if dpkg-query -W -f='${Status}' $name 2>/dev/null | grep -q 'install ok installed'; then
  echo "package test: $name is already installed on this machine; remove it first" >&2
  exit 1
fi

home=""
# One check with no runner of its own: say the outcome in the summary form the other suites use.
trap 'status=$?; dpkg -r $name >/dev/null 2>&1 || true; rm -rf "$home"
      if [ $status -eq 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed"; fi' EXIT
deb=$(bash scripts/package-deb.sh "$build" "$build/packages")
echo "built $deb"
lintian --fail-on error --tag-display-limit 0 "$deb" 2>/dev/null
# Opened at run time, so only the control file keeps it installed.
dpkg-deb -f "$deb" Depends | grep -q 'libcurl4 (>= 7.85.0)' || { echo "the package does not depend on libcurl4" >&2; exit 1; }

home=$(mktemp -d)
dpkg -i "$deb" >/dev/null
for f in "${installed_files[@]}"; do
  [ -e "$f" ] || { echo "not installed: $f" >&2; exit 1; }
done
grep -qx 'MimeType=x-scheme-handler/kestrova;' /usr/share/applications/com.kestrova.launcher.desktop

# The installed launcher starts and shows its window.
HOME=$home xvfb-run -a -s '-screen 0 1920x1080x24' dbus-run-session -- bash -c '
  kestrova-launcher & pid=$!
  for _ in $(seq 120); do
    if xdotool search --name "^Kestrova Launcher$" >/dev/null 2>&1; then
      exe=$(readlink /proc/$pid/exe); kill $pid; wait $pid 2>/dev/null || true
      [ "$exe" = /usr/bin/kestrova-launcher ] || { echo "running from $exe" >&2; exit 1; }
      exit 0
    fi
    kill -0 $pid 2>/dev/null || { echo "the installed launcher ended at start" >&2; exit 1; }
    sleep 0.5
  done
  kill $pid; echo "no launcher window within a minute" >&2; exit 1'
echo "installed launcher started"

dpkg -r $name >/dev/null
if dpkg-query -W -f='${Status}' $name 2>/dev/null | grep -q installed; then
  echo "still known to dpkg after removal: $(dpkg-query -W -f='${Status}' $name)" >&2
  exit 1
fi
for f in "${installed_files[@]}"; do
  [ ! -e "$f" ] || { echo "left behind: $f" >&2; exit 1; }
done
[ ! -d /usr/share/doc/$name ] || { echo "left behind: /usr/share/doc/$name" >&2; exit 1; }
echo "package installed, started and removed cleanly"
