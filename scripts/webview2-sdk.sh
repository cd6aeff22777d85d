#!/usr/bin/env bash
# Restores the WebView2 SDK (the version pinned in cmake/webview2/webview2-sdk.csproj)
# with the machine's dotnet into a folder of the build: its headers and loader
# are used from there, never committed.
#   scripts/webview2-sdk.sh DIR      (the Windows CMake configure calls it when DIR lacks the SDK)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$(realpath -m "$1")
version=$(sed -n 's/.*Include="Microsoft.Web.WebView2" Version="\[\([^]]*\)\]".*/\1/p' cmake/webview2/webview2-sdk.csproj)
[ -n "$version" ] || { echo "webview2-sdk: no pinned version in cmake/webview2/webview2-sdk.csproj" >&2; exit 1; }
[ -f "$dir/microsoft.web.webview2/$version/build/native/include/WebView2.h" ] && exit 0
command -v dotnet >/dev/null || { echo "webview2-sdk: dotnet is needed to restore the WebView2 SDK" >&2; exit 1; }
# The restore writes its own bookkeeping beside the project: a copy in the build folder.
mkdir -p "$dir/restore"
cp cmake/webview2/webview2-sdk.csproj "$dir/restore/"
echo "webview2-sdk: restoring Microsoft.Web.WebView2 $version"
DOTNET_CLI_TELEMETRY_OPTOUT=1 DOTNET_NOLOGO=1 DOTNET_SKIP_FIRST_TIME_EXPERIENCE=1 \
  dotnet restore "$dir/restore/webview2-sdk.csproj" --packages "$dir" >"$dir/restore/restore.log" 2>&1 ||
  { cat "$dir/restore/restore.log" >&2; exit 1; }
[ -f "$dir/microsoft.web.webview2/$version/build/native/include/WebView2.h" ] ||
  { echo "webview2-sdk: the restore left no WebView2.h in $dir" >&2; exit 1; }
