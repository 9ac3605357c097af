#!/usr/bin/env bash
# Processor use of the game left alone: starts `varnel` in real time, lets it settle, then
# reports the processor time all its threads used over a window, in core-seconds per second
# (1.00 = one core busy all the time). Under --xvfb the X server draws the game's frames into
# its screen on its own processor time, which is counted too, apart and in the sum.
#
#   bench/app/idle_cpu.sh [--seconds N] [--xvfb] [--settings FOLDER] VARNEL [ARGS...]
#
# ARGS go to the game: none for the start screen, `--quick-start one-player` for a match that
# waits for the player's move. A fresh player sees the privacy consent first; --settings starts
# from a copy of a settings folder instead (one with the consent given shows the main menu). Without --xvfb the offscreen video driver is used; with it, an X
# server without a screen (xvfb-run), both drawing with Mesa's software renderer.
set -euo pipefail

seconds=10
settle=3
xvfb=0
settings=
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    --xvfb) xvfb=1; shift ;;
    --settings) settings=$2; shift 2 ;;
    *) break ;;
  esac
done
[ $# -ge 1 ] || { echo "usage: $0 [--seconds N] [--xvfb] [--settings FOLDER] VARNEL [ARGS...]" >&2; exit 2; }

ticks() {  # user + system clock ticks of process $1, all threads
  awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"
}

config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
export XDG_CONFIG_HOME=$config  # a fresh player, or a copy: the run changes no saved settings
[ -z "$settings" ] || cp -r "$settings" "$config/varnel"
if [ "$xvfb" = 1 ]; then
  xvfb-run -a -s "-screen 0 1280x720x24" "$@" >"$config/log" 2>&1 &
else
  SDL_VIDEODRIVER=offscreen "$@" >"$config/log" 2>&1 &
fi
launcher=$!
sleep "$settle"
# The game itself: the launcher, or under xvfb-run the child running the program.
pid=$launcher
if [ "$xvfb" = 1 ]; then
  pid=$(pgrep -P "$launcher" -f -- "$1" | head -n 1 || true)
  [ -n "$pid" ] || pid=$(pgrep -f -n -- "^$1" || true)
fi
[ -n "$pid" ] && [ -r "/proc/$pid/stat" ] || { echo "the game did not start:" >&2; cat "$config/log" >&2; exit 1; }
server=
if [ "$xvfb" = 1 ]; then
  server=$(pgrep -P "$launcher" -x Xvfb | head -n 1 || true)
  [ -n "$server" ] || { echo "no X server found under xvfb-run" >&2; kill "$pid"; exit 1; }
fi
hz=$(getconf CLK_TCK)
before=$(ticks "$pid")
serverBefore=$([ -z "$server" ] || ticks "$server")
start=$(date +%s.%N)
sleep "$seconds"
after=$(ticks "$pid")
serverAfter=$([ -z "$server" ] || ticks "$server")
end=$(date +%s.%N)
kill "$pid" 2>/dev/null || true
wait "$launcher" 2>/dev/null || true
from=$([ -n "$settings" ] && echo "settings copied from $settings" || echo "a fresh player's settings")
awk -v a="$after" -v b="$before" -v sa="${serverAfter:-0}" -v sb="${serverBefore:-0}" \
  -v xvfb="$xvfb" -v hz="$hz" -v s="$start" -v e="$end" -v what="$*" -v from="$from" '
  BEGIN {
    game = (a - b) / hz / (e - s)
    printf "%.3f core-seconds per second over %.1f s: %s (%s)\n", game, e - s, what, from
    if (xvfb) {
      server = (sa - sb) / hz / (e - s)
      printf "%.3f for the X server; %.3f in all\n", server, game + server
    }
  }'
