#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, run and test.
# Quiet when everything is already there. `setup.sh fuzz` adds clang and its
# libFuzzer runtime, which only `make fuzz` needs.
set -euo pipefail
packages=(
  g++ cmake ninja-build pkg-config make
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
  nlohmann-json3-dev libcairo2-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-lobster fonts-dejavu-core
  # The asset generator renders the music and effects with FluidSynth and
  # Debian's small General MIDI SoundFont.
  libfluidsynth-dev timgm6mb-soundfont
  # The browser build and its test: the compiler, Debian's source packages
  # of the libraries, a headless browser and a server for the page.
  emscripten dpkg-dev chromium-headless-shell python3
  # The page's smaller copies: Vorbis sounds, palette pictures, a cut-down
  # font, and the brotli copies a host sends.
  vorbis-tools pngquant python3-fonttools brotli
  # The real-window test: a virtual X server, clicks and screenshot checks.
  xvfb xdotool imagemagick
)
if [ "${1:-}" = fuzz ]; then packages+=(clang-14 libclang-rt-14-dev); fi
# Node and npm run the browser test; a machine that has them from elsewhere
# keeps its own (Debian's npm package conflicts with other installs).
command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    sudo apt-get update -qq && sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
    exit 0
  fi
  echo "Please run as root, or install them yourself:" >&2
  echo "  sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
