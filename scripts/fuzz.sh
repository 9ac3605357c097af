#!/usr/bin/env bash
# Builds the fuzz targets (the `fuzz` preset: clang, libFuzzer, AddressSanitizer) and runs each
# for SECONDS (default 60) from its committed corpus, all at once, one core each. The inputs a
# run finds that reach code the corpus does not are merged into the corpus folder (only those:
# the corpus stays minimal), ready to commit. A target that crashes, leaks, times out or runs out
# of memory is named at the end with the input that did it; the script then exits with 1. Each
# target's output is in build/fuzz/logs, the inputs that failed in build/fuzz/artifacts.
#
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
[[ "$seconds" =~ ^[1-9][0-9]*$ ]] || { echo "usage: scripts/fuzz.sh [SECONDS]" >&2; exit 2; }

cmake --preset fuzz >/dev/null
nice cmake --build --preset fuzz -j "$(nproc)"
logs=build/fuzz/logs artifacts=build/fuzz/artifacts
rm -rf "$logs"
mkdir -p "$logs" "$artifacts"
limits=(-timeout=10 -rss_limit_mb=2048)

# One target: fuzz into a scratch folder (a crash leaves the corpus as it was), then merge.
fuzz() {
  local name="$1" corpus="$2" found
  found="$(mktemp -d)"
  local status=0
  nice "build/fuzz/bin/$name" -max_total_time="$seconds" "${limits[@]}" -print_final_stats=1 \
    -artifact_prefix="$artifacts/$name-" "$found" "$corpus" >"$logs/$name.log" 2>&1 || status=1
  local before
  before=$(find "$corpus" -type f | wc -l)
  # Counting edges only, not how often each runs, keeps what is added to the corpus few.
  nice "build/fuzz/bin/$name" -merge=1 -use_counters=0 "${limits[@]}" "$corpus" "$found" \
    >>"$logs/$name.log" 2>&1 ||
    status=1
  echo "$name: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$logs/$name.log" |
    grep -o '[0-9]*$') runs, $(($(find "$corpus" -type f | wc -l) - before)) new inputs in $corpus"
  rm -rf "$found"
  return $status
}

pids=() names=()
while read -r name corpus; do
  fuzz "$name" "$corpus" &
  pids+=($!) names+=("$name")
done <build/fuzz/fuzz_targets.txt
failed=()
for i in "${!pids[@]}"; do wait "${pids[$i]}" || failed+=("${names[$i]}"); done

if [ ${#failed[@]} -gt 0 ]; then
  echo "failed: ${failed[*]} (see $logs and $artifacts)" >&2
  exit 1
fi
echo "every target ran $seconds s clean"
