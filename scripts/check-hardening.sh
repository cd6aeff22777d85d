#!/usr/bin/env bash
# Checks that an executable carries the release hardening: position-independent
# (type DYN), read-only relocations resolved at load (GNU_RELRO and BIND_NOW),
# the stack protector and fortified libc calls. Prints what is missing.
set -uo pipefail
[ $# -ge 1 ] || { echo "usage: $0 EXECUTABLE..." >&2; exit 2; }
status=0
for binary in "$@"; do
  missing=()
  header=$(readelf -h "$binary") || { echo "$binary: not an ELF file" >&2; status=1; continue; }
  grep -Eq 'Type:[[:space:]]+DYN' <<<"$header" || missing+=("PIE (type DYN)")
  readelf -lW "$binary" | grep -q 'GNU_RELRO' || missing+=("GNU_RELRO")
  readelf -dW "$binary" | grep -Eq '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW|\(BIND_NOW\)' || missing+=("BIND_NOW")
  symbols=$(readelf --dyn-syms -W "$binary")
  grep -q '__stack_chk_fail' <<<"$symbols" || missing+=("stack protector (__stack_chk_fail)")
  grep -Eq '__[a-z_]+_chk(@|$| )' <<<"$symbols" || missing+=("fortified calls (__*_chk)")
  if [ ${#missing[@]} -gt 0 ]; then
    echo "$binary: missing ${missing[*]}" >&2
    status=1
  else
    echo "$binary: hardened"
  fi
done
exit $status
