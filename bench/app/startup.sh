#!/usr/bin/env bash
# Start-up time of the game: starts `varnel` RUNS times in a hidden window (the offscreen video
# driver, Mesa's software renderer where there is no GPU) and reports the median, fastest and
# slowest time from the program's start to its first frame shown, as the game itself logs it
# ("first frame shown N ms after the start", measured from before main), and the median time
# of the whole process. With a second program after --vs, the two run in turn, A B A B ..., so
# that a drifting machine weighs on both alike.
#
#   bench/app/startup.sh [--runs N] VARNEL [--vs OTHER_VARNEL] [-- ARGS...]
#
# ARGS go to the game (default: `--quick-start two-player`, the table with a match under way).
# Pin it to fewer cores with taskset to see a small machine:
#   taskset -c 0,1 bench/app/startup.sh build/release/bin/varnel
set -euo pipefail

runs=10
programs=()
args=(--quick-start two-player)
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --vs) programs+=("$2"); shift 2 ;;
    --) shift; args=("$@"); break ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) programs=("$1" "${programs[@]}"); shift ;;
  esac
done
[ ${#programs[@]} -ge 1 ] || {
  echo "usage: $0 [--runs N] VARNEL [--vs OTHER_VARNEL] [-- ARGS...]" >&2
  exit 2
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_CONFIG_HOME=$scratch/config SDL_VIDEODRIVER=offscreen
for ((run = 0; run < runs; ++run)); do
  for ((p = 0; p < ${#programs[@]}; ++p)); do
    begin=$(date +%s%N)
    "${programs[$p]}" "${args[@]}" --screenshot "$scratch/shot.png" >"$scratch/log" 2>&1 || {
      echo "${programs[$p]} failed:" >&2
      cat "$scratch/log" >&2
      exit 1
    }
    end=$(date +%s%N)
    first=$(sed -n 's/.*first frame shown \([0-9]*\) ms after the start.*/\1/p' "$scratch/log")
    [ -n "$first" ] || { echo "${programs[$p]} logs no first frame" >&2; exit 1; }
    echo "$first $(((end - begin) / 1000000))" >>"$scratch/times.$p"
  done
done
for ((p = 0; p < ${#programs[@]}; ++p)); do
  whole=$(sort -n -k2 "$scratch/times.$p" | awk '{ w[NR] = $2 } END { print w[int((NR + 1) / 2)] }')
  sort -n "$scratch/times.$p" | awk -v who="${programs[$p]}" -v whole="$whole" '
    { first[NR] = $1 }
    END {
      printf "%s: first frame after %d ms (median of %d; %d to %d), whole process %d ms\n",
        who, first[int((NR + 1) / 2)], NR, first[1], first[NR], whole
    }'
done
