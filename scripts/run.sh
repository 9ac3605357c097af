#!/usr/bin/env bash
# Sets up the machine, builds the optimised programs and starts the game.
# Arguments are passed on to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
exec build/release/bin/varnel "$@"
