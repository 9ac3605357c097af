#!/usr/bin/env bash
# scripts/run.sh in a scratch copy of the tree, with set-up, cmake and the game stubbed: it
# builds only the program it starts (not the tests and benchmarks) and passes the arguments on.
set -euo pipefail
repo="$(cd "$(dirname "$0")/../.." && pwd)"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT

mkdir -p "$tree/scripts" "$tree/stubs" "$tree/build/release/bin"
cp "$repo/scripts/run.sh" "$tree/scripts/"
printf '#!/bin/sh\n' >"$tree/scripts/setup.sh"
printf '#!/bin/sh\necho "cmake $*" >>"%s/calls"\n' "$tree" >"$tree/stubs/cmake"
printf '#!/bin/sh\necho "varnel $*" >>"%s/calls"\n' "$tree" >"$tree/build/release/bin/varnel"
chmod +x "$tree/scripts/setup.sh" "$tree/stubs/cmake" "$tree/build/release/bin/varnel"

PATH="$tree/stubs:$PATH" "$tree/scripts/run.sh" --quick-start one-player
builds="$(grep '^cmake --build' "$tree/calls")"
grep -Eq -- '--target varnel( |$)' <<<"$builds" || { echo "builds more than the game: $builds"; exit 1; }
[ "$(wc -l <<<"$builds")" -eq 1 ] || { echo "more than one build: $builds"; exit 1; }
[ "$(tail -n 1 "$tree/calls")" = "varnel --quick-start one-player" ] || {
  echo "the game was not started last with the arguments:"; cat "$tree/calls"; exit 1; }
