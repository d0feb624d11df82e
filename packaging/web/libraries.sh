#!/bin/bash
# Builds zlib, FreeType, HarfBuzz, SDL2, SDL2_image and SDL2_ttf as static WebAssembly libraries with Debian's
# emscripten, from Debian's source packages, into a prefix kept between runs; prints the prefix's path on its last line.
#
# The prefix lives outside the clone (CI runs each time in a fresh one), under $KELVORA_EMSCRIPTEN_CACHE (default
# /var/cache/kelvora-emscripten when writable, else ~/.cache/kelvora-emscripten), in a folder named after a hash of
# this script, packaging/libraries-common.sh, SDL's patch and emcc's version: a change to any of them builds the
# libraries again. The cache is locked as the Windows libraries' is (packaging/cache.sh).
#
# The page runs on the browser's main thread alone: SDL and HarfBuzz are built without threads, which would make the
# page need cross-origin isolation headers that a plain static server does not send.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=packaging/libraries-common.sh
. "$here/../libraries-common.sh"

"$here/../install-packages.sh" emscripten nodejs cmake make pkg-config dpkg-dev xz-utils patch binutils util-linux
# emcc's JavaScript tools need Debian's acorn and friends.
export NODE_PATH=/usr/share/nodejs

cache=${KELVORA_EMSCRIPTEN_CACHE:-$(cache_dir emscripten)}
mkdir -p "$cache"
libraries_begin "$cache" "$(emcc --version | libraries_key "$here/sdl-keypad.patch")" WebAssembly
libraries_cmake=(emcmake cmake -DCMAKE_FIND_ROOT_PATH="$stage")
export EM_PKG_CONFIG_PATH=$stage/lib/pkgconfig

# zlib's CMake file wants win32/zlib1.rc, which the dfsg source lacks; its own configure script does without.
src=$(fetch zlib)
(cd "$src" && CFLAGS="-O2 $CFLAGS" emconfigure ./configure --static --prefix="$stage" >&2 &&
  emmake make -j"$jobs" libz.a >&2 && emmake make install >&2)
zlib=(-DZLIB_LIBRARY="$stage/lib/libz.a" -DZLIB_INCLUDE_DIR="$stage/include")

# FreeType first without HarfBuzz (HarfBuzz needs FreeType; SDL2_ttf does the shaping with both).
src=$(fetch freetype)
cmake_build "$src" freetype "${zlib[@]}" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_BROTLI=ON -DFT_REQUIRE_ZLIB=ON

# Without threads: no -pthread in its pkg-config file, and its own single-threaded mode (HB_NO_MT) instead of
# locks that could never be contended.
src=$(fetch harfbuzz)
CXXFLAGS="$CXXFLAGS -DHB_NO_MT" cmake_build "$src" harfbuzz -DCMAKE_DISABLE_FIND_PACKAGE_Threads=ON \
  -DHB_HAVE_FREETYPE=ON -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_HAVE_GRAPHITE2=OFF -DHB_BUILD_UTILS=OFF \
  -DHB_BUILD_SUBSET=OFF -DHB_HAVE_GOBJECT=OFF -DHB_HAVE_INTROSPECTION=OFF

# SDL without threads, and with the keypad's keys let through (the patch says why).
src=$(fetch libsdl2)
patch -d "$src" -p1 <"$here/sdl-keypad.patch" >&2
cmake_build "$src" sdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL2_DISABLE_INSTALL=OFF -DSDL_THREADS=OFF \
  "${sdl_unused[@]}"

# SDL2_image's own decoders (stb_image) read PNG and JPEG, so no libpng or libjpeg is needed.
src=$(fetch libsdl2-image)
cmake_build "$src" sdl2-image -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF

src=$(fetch libsdl2-ttf)
cmake_build "$src" sdl2-ttf "${zlib[@]}" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=ON

libraries_end
