#!/bin/bash
# Builds SDL2, SDL2_image and SDL2_ttf with FreeType and HarfBuzz as static MinGW-w64 libraries from Debian's
# source packages, into a prefix kept between runs; prints the prefix's path on its last line.
#
# The prefix lives outside the clone (CI runs each time in a fresh one), under $KELVORA_MINGW_CACHE
# (default /var/cache/kelvora-mingw when writable, else ~/.cache/kelvora-mingw), in a folder named
# after a hash of this script, packaging/libraries-common.sh, the toolchain file and the compiler's version: a change
# to any of them builds the libraries again. The cache is locked (packaging/cache.sh): runs started at once,
# from one checkout or several, each get a whole prefix.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=packaging/libraries-common.sh
. "$here/../libraries-common.sh"
toolchain=$here/mingw-toolchain.cmake
triplet=x86_64-w64-mingw32

"$here/../install-packages.sh" g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 \
  libz-mingw-w64-dev cmake make pkg-config dpkg-dev xz-utils binutils util-linux

cache=${KELVORA_MINGW_CACHE:-$(cache_dir mingw)}
mkdir -p "$cache"
libraries_begin "$cache" "$($triplet-g++-posix --version | libraries_key "$toolchain")" MinGW-w64
libraries_cmake=(cmake -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DKELVORA_MINGW_PREFIX="$stage")

# FreeType first without HarfBuzz (HarfBuzz needs FreeType; SDL2_ttf does the shaping with both). zlib is Debian's
# libz-mingw-w64-dev.
src=$(fetch freetype)
cmake_build "$src" freetype -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_BROTLI=ON -DFT_REQUIRE_ZLIB=ON

src=$(fetch harfbuzz)
cmake_build "$src" harfbuzz -DHB_HAVE_FREETYPE=ON -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_HAVE_GRAPHITE2=OFF \
  -DHB_BUILD_UTILS=OFF -DHB_BUILD_SUBSET=OFF -DHB_HAVE_GOBJECT=OFF -DHB_HAVE_INTROSPECTION=OFF

src=$(fetch libsdl2)
cmake_build "$src" sdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL2_DISABLE_INSTALL=OFF "${sdl_unused[@]}"

# SDL2_image's own decoders (stb_image) read PNG and JPEG, so no libpng or libjpeg is needed.
src=$(fetch libsdl2-image)
cmake_build "$src" sdl2-image -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_BACKEND_WIC=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF \
  -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF

src=$(fetch libsdl2-ttf)
cmake_build "$src" sdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=ON

libraries_end
