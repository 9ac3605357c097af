#!/usr/bin/env bash
# The computer opponent's strength against Debian's stockfish package: varnel-uci at go movetime
# 100 against stockfish held to several UCI_Elo settings, then each Difficulty (a plain go, the
# game's own search) against stockfish's Skill Level 0. Installs stockfish for this benchmark
# when it is missing (it is no dependency of the game).
#
#   bench/chess/ai/strength.sh [GAMES] [PARALLEL]      (defaults 20 and 4)
#   VARNEL_UCI=OTHER/varnel-uci bench/chess/ai/strength.sh    (another build of the engine)
set -euo pipefail
cd "$(dirname "$0")/../../.."
games=${1:-20}
parallel=${2:-4}

stockfish=$(command -v stockfish || echo /usr/games/stockfish)
if [ ! -x "$stockfish" ]; then
    echo "strength.sh: installing Debian's stockfish package for this benchmark"
    sudo=$([ "$(id -u)" -eq 0 ] || echo sudo)
    $sudo apt-get install -y -o DPkg::Lock::Timeout=300 stockfish >/dev/null
fi

cmake --preset release >/dev/null
cmake --build --preset release --target varnel-uci varnel-strength-bench >/dev/null
bench=build/release/bin/varnel-strength-bench
uci=${VARNEL_UCI:-build/release/bin/varnel-uci}

for elo in 1350 1500 1700; do
    "$bench" --engine "$uci" --opponent "$stockfish" --games "$games" --parallel "$parallel" \
        --opponent-option UCI_LimitStrength=true --opponent-option UCI_Elo="$elo" | tail -n 1
done
for difficulty in 0 1 2 3; do
    "$bench" --engine "$uci" --engine-option Difficulty="$difficulty" --engine-go go \
        --opponent "$stockfish" --opponent-option "Skill Level=0" --games 10 \
        --parallel "$parallel" | tail -n 1
done
