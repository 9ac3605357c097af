#!/usr/bin/env bash
# The layer check on a small tree of its own: silent and 0 while the tree keeps the README's
# table, 1 with the offending file and line once a forbidden include is planted.
set -euo pipefail
repo="$(cd "$(dirname "$0")/../.." && pwd)"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT

cp "$repo/README.md" "$tree/"
mkdir -p "$tree/chess/logic" "$tree/platform/core" "$tree/game/match"
printf '#pragma once\n' >"$tree/platform/core/scene.hpp"
printf '#pragma once\n#include <vector>\n' >"$tree/chess/logic/ktBoard.h"
printf '#include "chess/logic/ktBoard.h"\n#include "platform/core/scene.hpp"\n' \
  >"$tree/game/match/Game.cpp"

out="$("$repo/scripts/check-layers" "$tree")" || { echo "clean tree refused: $out"; exit 1; }
[ -z "$out" ] || { echo "clean tree gave output: $out"; exit 1; }

# The rules reaching up into the engine layer, and the game including SDL.
printf '#include "platform/core/scene.hpp"\n' >>"$tree/chess/logic/ktBoard.h"
printf '#include <SDL2/SDL.h>\n' >>"$tree/game/match/Game.cpp"
status=0
out="$("$repo/scripts/check-layers" "$tree")" || status=$?
[ "$status" -eq 1 ] || { echo "planted includes gave status $status: $out"; exit 1; }
grep -q '^chess/logic/ktBoard.h:3: includes platform/core/scene.hpp' <<<"$out" || { echo "$out"; exit 1; }
grep -q '^game/match/Game.cpp:3: includes SDL2/SDL.h' <<<"$out" || { echo "$out"; exit 1; }

# A file in a folder the table does not know is refused too.
mkdir -p "$tree/elsewhere" && printf '\n' >"$tree/elsewhere/a.cpp"
status=0
"$repo/scripts/check-layers" "$tree" >/dev/null || status=$?
[ "$status" -eq 2 ] || { echo "a folder without a row gave status $status"; exit 1; }
echo "ok"
