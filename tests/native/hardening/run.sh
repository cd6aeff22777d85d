#!/usr/bin/env bash
# Builds the probe in every build type and checks each with the release check.
# Also: test hooks must be refused by every build type but Debug.
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for type in Release RelWithDebInfo MinSizeRel Debug; do
  build="$work/$type"
  cmake -S "$source_dir/tests/native/hardening" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=$type \
        -DKESTROVA_SOURCE_DIR="$source_dir" >/dev/null
  cmake --build "$build" >/dev/null
  if [ "$type" = Debug ]; then
    if bash "$source_dir/scripts/check-hardening.sh" "$build/probe" 2>/dev/null; then
      echo "FAIL: the check passes an unhardened Debug build"; exit 1
    fi
  else
    bash "$source_dir/scripts/check-hardening.sh" "$build/probe" || { echo "FAIL: $type build not hardened"; exit 1; }
  fi
done

for type in Release RelWithDebInfo MinSizeRel ""; do
  if output=$(cmake -S "$source_dir" -B "$work/hooks-$type" -G Ninja -DCMAKE_BUILD_TYPE="$type" \
                    -DKESTROVA_TEST_HOOKS=ON -DKESTROVA_TESTS=OFF 2>&1); then
    echo "FAIL: test hooks accepted by build type '$type'"; exit 1
  fi
  grep -q "KESTROVA_TEST_HOOKS opens a remote-control port" <<<"$output" \
    || { echo "FAIL: build type '$type' failed for another reason:"; echo "$output"; exit 1; }
done
# A release build names an https update feed and the update-signing key.
for settings in "-DKESTROVA_UPDATE_PUBKEY=" "-DKESTROVA_UPDATE_PUBKEY=key -DKESTROVA_UPDATE_FEED_URL=http://localhost:3000/launcher/latest.json"; do
  # shellcheck disable=SC2086
  if output=$(cmake -S "$source_dir" -B "$work/feed" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTROVA_TESTS=OFF $settings 2>&1); then
    echo "FAIL: a release build configured with $settings"; exit 1
  fi
  grep -q "A release build needs an https KESTROVA_UPDATE_FEED_URL" <<<"$output" || { echo "FAIL: $settings refused for another reason:"; echo "$output"; exit 1; }
  rm -rf "$work/feed"
done
# ...and an https community API: the default is the local development service over plain http.
for api in "" "-DKESTROVA_API_BASE_URL=http://api.kestrova.fr" "-DKESTROVA_API_BASE_URL=https://"; do
  # shellcheck disable=SC2086
  if output=$(cmake -S "$source_dir" -B "$work/api" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTROVA_TESTS=OFF \
                    -DKESTROVA_UPDATE_PUBKEY=key $api 2>&1); then
    echo "FAIL: a release build configured with API '$api'"; exit 1
  fi
  grep -q "A release build needs an https KESTROVA_API_BASE_URL" <<<"$output" || { echo "FAIL: API '$api' refused for another reason:"; echo "$output"; exit 1; }
  rm -rf "$work/api"
done
echo "hardening: ok"
