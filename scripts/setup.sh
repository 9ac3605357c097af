#!/usr/bin/env bash
# Installs the Debian packages Varnel builds and runs with, skipping those already present.
# Safe to run repeatedly; uses sudo only when not already root.
set -euo pipefail

packages=(
  # toolchain and test frameworks
  build-essential cmake ninja-build pkg-config git clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # the format check (clang-format), the static checks (clang-tidy) and the layer check (python3)
  clang-format clang-tidy python3
  # window, input, audio, text, rendering
  libsdl2-dev libsdl2-ttf-dev libfribidi-dev libfreetype-dev libharfbuzz-dev
  libepoxy-dev libglm-dev libstb-dev libgl1-mesa-dri libegl-mesa0
  fonts-noto-core fonts-noto-cjk fonts-noto-color-emoji fonts-dejavu-core
  # Unicode's character data: where a character ends (scripts/make-character-table) and its tests
  unicode-data
  # online play
  libcpp-httplib-dev nlohmann-json3-dev libasio-dev libssl-dev
  # the services: Boost.Asio and Boost.Beast for the relay and the HTTP front on one event loop
  libboost-dev
  # the services scaled out over several instances
  libhiredis-dev redis-server
  # an X server without a screen, for the idle CPU benchmark under a real windowing system
  xvfb xauth
  # checking the installed desktop entry and software metadata
  desktop-file-utils appstream
  # a game of the UCI engine through polyglot, the UCI-to-xboard adapter chess GUIs use
  polyglot
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
# A fresh desktop often runs its updater at boot, holding the package manager's lock: apt waits
# for it (saying whose it is) instead of failing at once.
lock_wait=600
echo "If another package manager is running, this waits up to $((lock_wait / 60)) minutes for it to finish."
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get -o DPkg::Lock::Timeout=$lock_wait update -q
$sudo apt-get -o DPkg::Lock::Timeout=$lock_wait install -y -q --no-install-recommends "${missing[@]}"
