#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks to build, play and test the game.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang
  libsdl1.2-dev libsdl-mixer1.2-dev libpng-dev zlib1g-dev
  timgm6mb-soundfont  # the General MIDI instruments the mixer plays MIDI with
  libgtest-dev libgmock-dev libbenchmark-dev libpixman-1-dev libgc-dev
  xvfb x11-apps xdotool  # xdotool: real key presses and clicks on the virtual X screen
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
