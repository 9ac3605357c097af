#!/bin/bash
# Starts one varnel-services and two headless varnel processes at the same moment, each pressing
# Play in an open match on the same frame, RUNS times (default 20), and counts the runs in which
# both ended in one match. A run where both found no lobby and hosted counts as "moved" when the
# younger host left its lobby for the older one.
#
#   scripts/open-match-pairing.sh [BIN_DIR] [RUNS]     (BIN_DIR: default build/ci/bin)
set -u
bin=${1:-build/ci/bin}
runs=${2:-20}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/play.script" <<'SCRIPT'
click DialogButton2
click OptionButton1
click OptionButton2
click PlayButton
expect Menu inactive within 25
quit
SCRIPT
paired=0
moved=0
for i in $(seq 1 "$runs"); do
    port=$((21000 + RANDOM % 9000))
    "$bin/varnel-services" --listen "127.0.0.1:$port" --relay-listen "127.0.0.1:$((port + 1))" \
        >"$work/services.log" 2>&1 &
    services=$!
    sleep 0.5
    for side in a b; do
        rm -rf "$work/config-$side" && mkdir -p "$work/config-$side"
        XDG_CONFIG_HOME="$work/config-$side" timeout 60 "$bin/varnel" --headless --fixed-step 0.02 \
            --services "http://127.0.0.1:$port" --script "$work/play.script" >"$work/$side.log" 2>&1 &
        eval "pid_$side=$!"
    done
    wait "$pid_a"; a=$?
    wait "$pid_b"; b=$?
    kill "$services"; wait "$services" 2>/dev/null
    grep -qh "older open lobby" "$work/a.log" "$work/b.log" && moved=$((moved + 1))
    if [ "$a" -eq 0 ] && [ "$b" -eq 0 ]; then
        paired=$((paired + 1))
    else
        echo "run $i: exit codes $a and $b"
    fi
done
echo "$paired of $runs runs paired; in $moved both had hosted and the younger host moved"
[ "$paired" -eq "$runs" ]
