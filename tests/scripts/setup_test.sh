#!/usr/bin/env bash
# scripts/setup.sh with the package tools stubbed, one package missing: both apt-get calls wait
# for the package manager's lock rather than fail when another one holds it, and say so first.
set -euo pipefail
repo="$(cd "$(dirname "$0")/../.." && pwd)"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT

mkdir -p "$tree/stubs"
# Every package is installed but polyglot.
printf '#!/bin/sh\n[ "$3" = polyglot ] || printf "install ok installed"\n' >"$tree/stubs/dpkg-query"
printf '#!/bin/sh\necho "apt-get $*" >>"%s/calls"\n' "$tree" >"$tree/stubs/apt-get"
printf '#!/bin/sh\nexec "$@"\n' >"$tree/stubs/sudo"
chmod +x "$tree/stubs/"*

output="$(PATH="$tree/stubs:$PATH" "$repo/scripts/setup.sh")"
grep -q 'waits up to 10 minutes' <<<"$output" || { echo "no line about the wait: $output"; exit 1; }
[ "$(grep -c -- '-o DPkg::Lock::Timeout=600 ' "$tree/calls")" -eq 2 ] || {
  echo "apt-get does not wait for the lock:"; cat "$tree/calls"; exit 1; }
grep -q 'install .*polyglot$' "$tree/calls" || { echo "polyglot not installed:"; cat "$tree/calls"; exit 1; }
