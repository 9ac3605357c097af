#!/usr/bin/env bash
# Sets up the machine, builds the optimised game (only the program it starts, not the tests and
# benchmarks) and starts it. Arguments are passed on to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target varnel
exec build/release/bin/varnel "$@"
