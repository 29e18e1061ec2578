#!/usr/bin/env bash
# Builds the libraries of the browser build (SDL2, SDL2_image, SDL2_mixer,
# SDL2_ttf, FreeType) for WebAssembly from Debian's own source packages, at
# the versions the desktop build uses, into a cache shared by every clone on
# this machine, and points LINK at it.
#
#   scripts/web-deps.sh LINK    (LINK: e.g. build/web-deps, made a symbolic link)
#
# The cache lives under ${XDG_CACHE_HOME:-~/.cache}/morvane/web-deps (or
# MORVANE_WEB_DEPS_CACHE), one folder per key: the library versions, this
# script and the compiler. A fresh clone with the same key links to the
# folder already built; a different key builds its own beside it.
#
# The machine's apt set-up is untouched: the deb-src entries (made from the
# machine's own apt sources), the package lists and apt's cache all live
# under the key's apt/. Emscripten's own cache is frozen on Debian, so a
# writable copy of it lives under the key's em-cache/.
set -euo pipefail
link=${1:?usage: web-deps.sh LINK}
jobs=${JOBS:-$(nproc)}
here=$(cd "$(dirname "$0")" && pwd)

# Debian source package and the installed -dev package that gives its version.
sources=(
  "libsdl2 libsdl2-dev"
  "libsdl2-image libsdl2-image-dev"
  "libsdl2-mixer libsdl2-mixer-dev"
  "libsdl2-ttf libsdl2-ttf-dev"
  "freetype libfreetype-dev"
)
versionOf() { dpkg-query -W -f='${source:Version}' "$1" 2>/dev/null || true; }

key=$(
  for entry in "${sources[@]}"; do
    set -- $entry
    echo "$1=$(versionOf "$2")"
  done
  sha256sum "$here/web-deps.sh" | cut -d' ' -f1
  emcc --version 2>/dev/null | head -1
)
cache_root=${MORVANE_WEB_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/morvane/web-deps}
out=$cache_root/$(echo "$key" | sha256sum | cut -c1-16)
mkdir -p "$out" "$(dirname "$link")"
# A clone's own folder from before the shared cache gives way to the link.
if [ -d "$link" ] && [ ! -L "$link" ]; then rm -rf "$link"; fi
ln -sfn "$out" "$link"
prefix=$out/prefix
built() { [ -f "$prefix/.key" ] && [ "$(cat "$prefix/.key")" = "$key" ]; }
if built; then exit 0; fi
# Two clones building the same key at once: the second waits for the first.
exec 9>"$out/.lock"
flock 9
if built; then exit 0; fi

echo "Building the browser build's libraries from Debian sources into $out"
system_cache=$(em-config CACHE 2>/dev/null || echo /usr/share/emscripten/cache)
export EM_CACHE=$out/em-cache
export EM_FROZEN_CACHE= # empty: the copied cache is writable (any text, even 0, reads as frozen)
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
if [ ! -f "$EM_CACHE/sysroot_install.stamp" ]; then
  rm -rf "$EM_CACHE.tmp"
  cp -a "$system_cache" "$EM_CACHE.tmp"
  rm -rf "$EM_CACHE" && mv "$EM_CACHE.tmp" "$EM_CACHE"
fi

# A private apt: our deb-src entry, lists and cache; the system's untouched.
apt_dir=$out/apt
mkdir -p "$apt_dir/sources" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
# The source entries mirror the machine's own binary ones, so the sources
# come from wherever its packages do.
python3 "$here/apt_src_entries.py" >"$apt_dir/sources/machine-src.sources"
[ -s "$apt_dir/sources/machine-src.sources" ] || {
  echo "web-deps: no deb entry in the machine's apt sources to take the source packages from" >&2
  exit 1
}
apt_opts=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt_dir/sources"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o Debug::NoLocking=1 -qq)
# As root apt hands downloads to its _apt user, who cannot write here.
[ "$(id -u)" -eq 0 ] && apt_opts+=(-o APT::Sandbox::User=root)
apt-get "${apt_opts[@]}" update

src=$out/src
rm -rf "$src" "$prefix" "$out/work"
mkdir -p "$src" "$prefix" "$out/work"
for entry in "${sources[@]}"; do
  set -- $entry
  version=$(versionOf "$2")
  # The installed version when the archive still has it, else its current one.
  (cd "$src" && { apt-get "${apt_opts[@]}" source "$1${version:+=$version}" >/dev/null 2>&1 ||
                  apt-get "${apt_opts[@]}" source "$1" >/dev/null; })
done
srcdir() { find "$src" -maxdepth 1 -mindepth 1 -type d -name "$1-[0-9]*" | head -1; }

build() { # name source-folder cmake-options...
  local name=$1 dir=$2
  shift 2
  emcmake cmake -S "$dir" -B "$out/work/$name" -G Ninja -Wno-dev \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    "$@" >"$out/work/$name.log" 2>&1 || { cat "$out/work/$name.log"; exit 1; }
  cmake --build "$out/work/$name" -j "$jobs" >>"$out/work/$name.log" 2>&1 || { tail -40 "$out/work/$name.log"; exit 1; }
  cmake --install "$out/work/$name" >>"$out/work/$name.log" 2>&1
}

# Only what the game uses of SDL: video with its renderer, events, audio,
# timers, locale, file system and URLs; no joysticks, haptics or sensors.
# SDL's own text conversion (UTF-8, UTF-16/32, Latin-1: all the mixer asks
# for) rather than the C library's iconv, whose tables of Asian and EBCDIC
# charsets were an eighth of the wasm.
build sdl2 "$(srcdir libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
  -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF \
  -DSDL_SYSTEM_ICONV=OFF
build freetype "$(srcdir freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build sdl2-image "$(srcdir libsdl2-image)" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON \
  -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_TIF=OFF \
  -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_JXL=OFF
build sdl2-ttf "$(srcdir libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
# Sounds in the page are Ogg Vorbis, decoded by the mixer's own stb_vorbis.
build sdl2-mixer "$(srcdir libsdl2-mixer)" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
  -DSDL2MIXER_MP3=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_WAVE=ON

rm -rf "$out/work" "$src"
echo "$key" >"$prefix/.key"
