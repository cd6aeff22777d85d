#!/usr/bin/env bash
# Cross-builds the third-party libraries of the Windows build from Debian's own
# source packages into a prefix: libcurl (Schannel TLS, HTTP and HTTPS only),
# brotli, libsodium, GoogleTest, plus the header-only and amalgamated sources
# the core compiles itself (simdjson, cpp-httplib, nlohmann-json).
#
# The built prefix is cached outside the clone, keyed by the source versions and
# this script, and copied into the build folder: a second run does nothing.
#   scripts/windows-deps.sh [prefix]      (default build/windows-deps)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
prefix=$(realpath -m "${1:-build/windows-deps}")
host=x86_64-w64-mingw32
sources=(curl brotli libsodium simdjson cpp-httplib)
cache_root=${KESTROVA_CROSS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kestrova-launcher/mingw}
jobs=$(nproc)

sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"

# `apt-get source` needs a deb-src entry for bookworm (the security archive's
# sources are not served by every mirror: the point releases carry its fixes).
if ! apt-get indextargets --format '$(TARGET_OF)' 2>/dev/null | grep -qx deb-src; then
  echo "windows-deps: adding a deb-src entry for bookworm"
  $sudo tee /etc/apt/sources.list.d/kestrova-deb-src.sources >/dev/null <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  $sudo apt-get update -qq
fi

# The versions apt would fetch, plus GoogleTest's and zlib's installed packages.
versions=""
for src in "${sources[@]}"; do
  v=$(apt-cache showsrc "$src" | awk '/^Version:/ {print $2}' | sort -V | tail -1)
  [ -n "$v" ] || { echo "windows-deps: no source package $src" >&2; exit 1; }
  versions+="$src=$v "
done
versions+="googletest=$(dpkg-query -W -f '${Version}' googletest) "
versions+="zlib=$(dpkg-query -W -f '${Version}' libz-mingw-w64-dev) "
versions+="gcc=$($host-g++-posix -dumpversion) "
key=$( (echo "$versions"; cat "$0") | sha256sum | cut -c1-16)
cached=$cache_root/$key

if [ "$(cat "$prefix/.stamp" 2>/dev/null)" = "$key" ]; then
  bash "$root/scripts/webview2-sdk.sh" "$prefix/webview2"
  exit 0
fi

if [ ! -f "$cached/.stamp" ]; then
  echo "windows-deps: cross-building ($versions)"
  started=$(date +%s)
  work=$(mktemp -d "${TMPDIR:-/tmp}/kestrova-windows-deps.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  out=$work/prefix
  mkdir -p "$out/include" "$out/lib" "$out/src"
  cd "$work"
  for src in "${sources[@]}"; do
    mkdir "$src.d"
    (cd "$src.d" && apt-get source -qq "$src" >/dev/null 2>&1) || { echo "windows-deps: apt-get source $src failed" >&2; exit 1; }
  done
  srcdir() { find "$work/$1.d" -mindepth 1 -maxdepth 1 -type d | head -1; }

  toolchain=$root/cmake/mingw-w64-x86_64.cmake
  cmake_cross() {
    cmake -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$out" -DKESTROVA_WINDOWS_PREFIX="$out" "$@" >/dev/null
  }

  # zlib: Debian's mingw-w64 package, copied so the prefix is whole.
  cp /usr/$host/include/zlib.h /usr/$host/include/zconf.h "$out/include/"
  cp /usr/$host/lib/libz.a "$out/lib/"

  # brotli (static only: the shared targets are not installed)
  echo "windows-deps: brotli"
  cmake_cross -S "$(srcdir brotli)" -B brotli.b -DBUILD_SHARED_LIBS=OFF -DBROTLI_DISABLE_TESTS=ON
  cmake --build brotli.b -j"$jobs" --target brotlicommon-static brotlidec-static brotlienc-static >/dev/null
  for lib in common dec enc; do cp "brotli.b/libbrotli$lib-static.a" "$out/lib/libbrotli$lib.a"; done
  cp -r "$(srcdir brotli)/c/include/brotli" "$out/include/"

  # libsodium: only what minisign needs (Ed25519, BLAKE2b) is in the minimal build.
  echo "windows-deps: libsodium"
  (cd "$(srcdir libsodium)" && { [ -x configure ] || autoreconf -fi >/dev/null 2>&1; } && ./configure -q --host=$host --prefix="$out" --disable-shared --enable-static \
     --enable-minimal --disable-pie CFLAGS="-O2" >/dev/null && make -s -j"$jobs" >/dev/null 2>&1 && make -s install >/dev/null)

  # libcurl over Schannel, HTTP(S) only, with zlib and brotli content decoding.
  echo "windows-deps: curl"
  cmake_cross -S "$(srcdir curl)" -B curl.b -DBUILD_SHARED_LIBS=OFF -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF \
    -DHTTP_ONLY=ON -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBPSL=OFF \
    -DUSE_LIBIDN2=OFF -DUSE_NGHTTP2=OFF -DCURL_DISABLE_LDAP=ON -DENABLE_MANUAL=OFF -DCURL_ZLIB=ON \
    -DZLIB_INCLUDE_DIR="$out/include" -DZLIB_LIBRARY="$out/lib/libz.a" -DCURL_BROTLI=ON \
    -DBROTLIDEC_INCLUDE_DIR="$out/include" -DBROTLIDEC_LIBRARY="$out/lib/libbrotlidec.a" \
    -DBROTLICOMMON_LIBRARY="$out/lib/libbrotlicommon.a" -DBROTLI_INCLUDE_DIR="$out/include" \
    -DCMAKE_C_FLAGS="-DCURL_STATICLIB"
  cmake --build curl.b -j"$jobs" >/dev/null
  cmake --install curl.b >/dev/null

  # GoogleTest from the installed source.
  echo "windows-deps: googletest"
  cmake_cross -S /usr/src/googletest -B gtest.b -DBUILD_SHARED_LIBS=OFF -Dgtest_disable_pthreads=OFF
  cmake --build gtest.b -j"$jobs" >/dev/null
  cmake --install gtest.b >/dev/null

  # Sources the core compiles itself.
  cp "$(srcdir simdjson)/singleheader/simdjson.h" "$(srcdir simdjson)/singleheader/simdjson.cpp" "$out/src/"
  cp "$(srcdir cpp-httplib)/httplib.h" "$out/include/"
  cp -r /usr/include/nlohmann "$out/include/"

  echo "$versions" >"$out/VERSIONS"
  echo "$key" >"$out/.stamp"
  mkdir -p "$cache_root"
  rm -rf "$cached.tmp" && cp -r "$out" "$cached.tmp" && mv "$cached.tmp" "$cached"
  echo "windows-deps: built in $(( $(date +%s) - started )) s"
  cd "$root"
fi

rm -rf "$prefix" && mkdir -p "$(dirname "$prefix")" && cp -r "$cached" "$prefix"
# The WebView2 SDK (headers and loader of the launcher window), restored beside the libraries.
bash "$root/scripts/webview2-sdk.sh" "$prefix/webview2"
