#!/bin/bash
# Builds SDL2, SDL2_image and SDL2_ttf with FreeType and HarfBuzz as static MinGW-w64 libraries from Debian's
# source packages, into a prefix kept between runs; prints the prefix's path on its last line.
#
# The prefix lives outside the clone (CI runs each time in a fresh one), under $KELVORA_MINGW_CACHE
# (default /var/cache/kelvora-mingw when writable, else ~/.cache/kelvora-mingw), in a folder named
# after a hash of this script, the toolchain file and the compiler's version: a change to any of
# them builds the libraries again. The cache is locked (packaging/cache.sh): runs started at once,
# from one checkout or several, each get a whole prefix.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=packaging/cache.sh
. "$here/../cache.sh"
toolchain=$here/mingw-toolchain.cmake
triplet=x86_64-w64-mingw32

# The versions of Debian 12's main suite. The security suite's newer uploads were not always
# available as sources, so these stay pinned rather than following the newest.
declare -A pinned=(
  [libsdl2]=2.26.5+dfsg-1
  [libsdl2-image]=2.6.3+dfsg-1
  [libsdl2-ttf]=2.20.1+dfsg-2
  [freetype]=2.12.1+dfsg-5+deb12u4
  [harfbuzz]=6.0.0+dfsg-3
)

"$here/../install-packages.sh" g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 \
  libz-mingw-w64-dev cmake make pkg-config dpkg-dev xz-utils

cache=${KELVORA_MINGW_CACHE:-$(cache_dir mingw)}
mkdir -p "$cache"
key=$( { cat "$0" "$toolchain"; $triplet-g++-posix --version; } | sha256sum | cut -c1-16)
prefix=$cache/$key
# One run builds a key at a time; a second one waits here and then finds the first one's prefix.
cache_lock "$cache" "$key" -x
cache_prune "$cache" "$key"
if [ -f "$prefix/.complete" ]; then
  echo "libraries: using the cached build in $prefix" >&2
  echo "$prefix"
  exit 0
fi

# apt-get source needs a deb-src entry, which a fresh machine lacks: mirror the existing deb entries.
has_src() {
  grep -Eqs '^[[:space:]]*deb-src[[:space:]]|^Types:.*deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
    /etc/apt/sources.list.d/*.sources
}
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
work=$(mktemp -d "${TMPDIR:-/tmp}/kelvora-mingw.XXXXXX")
stage=$(mktemp -d "$cache/.$key.XXXXXX")
trap 'rm -rf "$work" "$stage"' EXIT
# Staging folders of this key that a run killed midway left behind (this run holds the key's lock).
find "$cache" -mindepth 1 -maxdepth 1 -name ".$key.*" ! -path "$stage" -exec rm -rf {} +

put_source_list() {  # put_source_list FILE NAME: installs FILE as apt's NAME by a rename, never half-written
  local tmp
  tmp=$($sudo mktemp /etc/apt/sources.list.d/.kelvora.XXXXXX)
  $sudo install -m 644 "$1" "$tmp"
  $sudo mv -f "$tmp" "/etc/apt/sources.list.d/$2"
}
if ! has_src; then
  echo "libraries: adding deb-src entries for the configured Debian suites" >&2
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed -E 's/^Types:[[:space:]]*deb[[:space:]]*$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$work/src"
    put_source_list "$work/src" kelvora-deb-src.sources
  fi
  if [ -f /etc/apt/sources.list ]; then
    sed -nE 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list >"$work/src"
    put_source_list "$work/src" kelvora-deb-src.list
  fi
  $sudo apt-get update -qq -o DPkg::Lock::Timeout=600
fi

jobs=${KELVORA_JOBS:-2}

fetch() {  # fetch PACKAGE: unpacks the pinned source with Debian's patches applied; prints its folder
  local package=$1
  (cd "$work" && apt-get source -qq --only-source "$package=${pinned[$package]}" >&2)
  local upstream=${pinned[$package]%-*}
  upstream=${upstream%+dfsg}
  find "$work" -maxdepth 1 -type d -name "${package}-${upstream}*" | head -n1
}

cmake_build() {  # cmake_build SOURCE_DIR NAME CMAKE_ARGS...
  local source=$1 name=$2
  shift 2
  cmake -S "$source" -B "$work/build-$name" -G "Unix Makefiles" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DKELVORA_MINGW_PREFIX="$stage" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$stage" -DCMAKE_PREFIX_PATH="$stage" \
    -DBUILD_SHARED_LIBS=OFF "$@" >&2
  cmake --build "$work/build-$name" -j"$jobs" >&2
  cmake --install "$work/build-$name" >&2
}

# FreeType first without HarfBuzz (HarfBuzz needs FreeType; SDL2_ttf does the shaping with both).
src=$(fetch freetype)
cmake_build "$src" freetype -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_BROTLI=ON -DFT_REQUIRE_ZLIB=ON

src=$(fetch harfbuzz)
cmake_build "$src" harfbuzz -DHB_HAVE_FREETYPE=ON -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_HAVE_GRAPHITE2=OFF \
  -DHB_BUILD_UTILS=OFF -DHB_BUILD_SUBSET=OFF -DHB_HAVE_GOBJECT=OFF -DHB_HAVE_INTROSPECTION=OFF

src=$(fetch libsdl2)
cmake_build "$src" sdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_INSTALL=OFF

# SDL2_image's own decoders (stb_image) read PNG and JPEG, so no libpng or libjpeg is needed.
src=$(fetch libsdl2-image)
cmake_build "$src" sdl2-image -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_BACKEND_WIC=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF \
  -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF

src=$(fetch libsdl2-ttf)
cmake_build "$src" sdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=ON

# A static build of SDL2_image and SDL2_ttf installs no pkg-config file: write those that are missing.
pc=$stage/lib/pkgconfig
write_pc() {  # write_pc FILE NAME VERSION REQUIRES LIBS
  [ -f "$pc/$1" ] && return 0
  cat >"$pc/$1" <<PC
prefix=$stage
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $2
Description: $2 (static, MinGW-w64)
Version: $3
Requires: $4
Libs: -L\${libdir} $5
Cflags: -I\${includedir}/SDL2
PC
}
write_pc SDL2_image.pc SDL2_image 2.6.3 sdl2 -lSDL2_image
write_pc SDL2_ttf.pc SDL2_ttf 2.20.1 "sdl2 harfbuzz freetype2" -lSDL2_ttf
[ -f "$pc/freetype2.pc" ] || { echo "libraries: freetype2.pc is missing" >&2; exit 1; }
[ -f "$pc/harfbuzz.pc" ] || write_pc harfbuzz.pc harfbuzz 6.0.0 freetype2 -lharfbuzz
# The prefix path written into the .pc files is the staging one: point them at the final folder.
sed -i "s|$stage|$prefix|g" "$pc"/*.pc
find "$stage" -name '*.cmake' -exec sed -i "s|$stage|$prefix|g" {} +

cache_publish "$stage" "$cache" "$key"
echo "libraries: built into $prefix" >&2
echo "$prefix"
