#!/usr/bin/env bash
# Builds the Debian package of a built tree: scripts/package-deb.sh <build dir> <output dir>
# Prints the package's path. Dependencies come from the shared libraries the
# executables actually link (dpkg-shlibdeps).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?build folder}" && pwd)
out=${2:?output folder}
mkdir -p "$out"
out=$(cd "$out" && pwd)

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "no project version in $build/CMakeCache.txt" >&2; exit 1; }
name=kestrova-launcher
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
pkg=$stage/pkg

install -d -m 0755 "$pkg/DEBIAN" "$pkg/usr/bin" "$pkg/usr/share/applications" "$pkg/usr/share/doc/$name"
install -m 0755 "$build/src/kestrova-launcher" "$build/src/cli/kestrova-sync" "$pkg/usr/bin/"
strip --strip-unneeded --remove-section=.comment --remove-section=.note "$pkg/usr/bin/"*
install -m 0644 "$root/packaging/com.kestrova.launcher.desktop" "$pkg/usr/share/applications/"
for size in 32 128 256; do
  install -d -m 0755 "$pkg/usr/share/icons/hicolor/${size}x${size}/apps"
  install -m 0644 "$root/packaging/icons/kestrova-$size.png" \
    "$pkg/usr/share/icons/hicolor/${size}x${size}/apps/com.kestrova.launcher.png"
done
install -m 0644 "$root/packaging/debian/copyright" "$pkg/usr/share/doc/$name/copyright"
install -d -m 0755 "$pkg/usr/share/man/man1"
for page in kestrova-launcher kestrova-sync; do
  gzip -9n <"$root/packaging/debian/$page.1" >"$pkg/usr/share/man/man1/$page.1.gz"
  chmod 0644 "$pkg/usr/share/man/man1/$page.1.gz"
done
{
  printf '%s (%s) stable; urgency=medium\n\n  * Release %s.\n\n' "$name" "$version" "$version"
  printf ' -- Kestrova <launcher@kestrova.fr>  %s\n' "$(date -R -u -d @"${SOURCE_DATE_EPOCH:-$(date +%s)}")"
} | gzip -9n >"$pkg/usr/share/doc/$name/changelog.gz"
chmod 0644 "$pkg/usr/share/doc/$name/changelog.gz"

# dpkg-shlibdeps reads the package list of a source tree: give it a minimal one.
mkdir -p "$stage/src/debian"
printf 'Source: %s\n\nPackage: %s\nArchitecture: amd64\n' "$name" "$name" >"$stage/src/debian/control"
depends=$(cd "$stage/src" && dpkg-shlibdeps -O "$pkg/usr/bin/kestrova-launcher" "$pkg/usr/bin/kestrova-sync" 2>/dev/null |
  sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || { echo "dpkg-shlibdeps found no dependencies" >&2; exit 1; }
# libcurl is opened at its first use, not linked: dpkg-shlibdeps cannot see it.
depends="$depends, libcurl4 (>= 7.85.0)"
size=$(du -sk --exclude=DEBIAN "$pkg" | cut -f1)
sed -e "s/@VERSION@/$version/" -e "s/@INSTALLED_SIZE@/$size/" -e "s/@DEPENDS@/$depends/" \
  "$root/packaging/debian/control.in" >"$pkg/DEBIAN/control"

deb=$out/${name}_${version}_amd64.deb
dpkg-deb --root-owner-group -Zxz --build "$pkg" "$deb" >/dev/null
echo "$deb"
