#!/usr/bin/env bash
# Installs everything the launcher, its interface, the stand-in service and the
# tests need on a Debian 12 machine. Safe to run again: it only installs what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config git ca-certificates curl ccache
  # launcher
  libwebkit2gtk-4.1-dev libgtk-3-dev libdbusmenu-glib-dev libsecret-1-dev libnotify-dev
  libcurl4-openssl-dev libssl-dev libbrotli-dev libsodium-dev nlohmann-json3-dev libsimdjson-dev
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev libx11-dev
  xvfb xauth dbus dbus-x11 libglib2.0-bin gnome-keyring libsecret-tools webkit2gtk-driver minisign
  imagemagick xdotool x11-utils openbox xdg-utils desktop-file-utils chromium nginx-light
  # the Debian package and its checks
  dpkg-dev fakeroot lintian
  # benchmark peers and fuzzing
  aria2 clang libclang-rt-14-dev python3
  # the Windows build: cross-compiler, Wine to run its tests, and what the
  # cross-built libraries need to build from their Debian sources
  g++-mingw-w64-x86-64-posix mingw-w64-tools wine64 libz-mingw-w64-dev autoconf automake libtool
  # the Windows installer and its icon
  nsis icoutils
  # interface and stand-in service
  nodejs npm
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
# A newer Node.js from elsewhere (node already on PATH) is fine: don't pull Debian's over it.
if command -v node >/dev/null && command -v npm >/dev/null; then
  missing=("${missing[@]/nodejs/}"); missing=("${missing[@]/npm/}")
fi
read -r -a missing <<<"${missing[*]}"

if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# contracts first: the interface and the stand-in link to it and resolve its schema library from its folder.
for dir in contracts ui devservice e2e; do
  [ -f "$dir/package-lock.json" ] || continue
  # npm ci only when the lock file changed since the last install.
  stamp="$dir/node_modules/.kestrova-lock.sha256"
  want=$(sha256sum "$dir/package-lock.json" | cut -d' ' -f1)
  if [ "$(cat "$stamp" 2>/dev/null)" != "$want" ]; then
    (cd "$dir" && npm ci --no-audit --no-fund)
    echo "$want" >"$stamp"
  fi
done
