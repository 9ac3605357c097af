#!/usr/bin/env bash
# Sets up the machine, builds Varnel with sanitizers and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# Builds and tests use every core of the machine; the tests that must run alone are marked so in
# their CMakeLists (RUN_SERIAL), and those that share a file or a screen take turns
# (RESOURCE_LOCK).
jobs=$(nproc)

# Formatting first: it takes a second and needs no build. Then clang-tidy's chosen checks, which
# need the build's configuration but not the build.
scripts/check-format
scripts/check-tidy "$jobs"

# Everything, under AddressSanitizer and UndefinedBehaviorSanitizer, warnings as errors.
cmake --preset ci >/dev/null
cmake --build --preset ci -j "$jobs"
ctest --preset ci -j "$jobs"

# The threaded parts again under ThreadSanitizer: the build preset builds only the test
# programs that hold tests labelled "tsan".
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs"
ctest --preset tsan -j "$jobs"

# The match tests once more in the optimised build, where real threads lag far behind simulated
# frames: a test that counts frames instead of waiting for the search fails here.
cmake --preset release >/dev/null
cmake --build --preset release-match -j "$jobs"
ctest --preset release-match -j "$jobs"
