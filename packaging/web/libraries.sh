#!/bin/bash
# Builds zlib, FreeType, HarfBuzz, SDL2, SDL2_image and SDL2_ttf as static WebAssembly libraries with Debian's
# emscripten, from Debian's source packages, into a prefix kept between runs; prints the prefix's path on its last line.
#
# The prefix lives outside the clone (CI runs each time in a fresh one), under $KELVORA_EMSCRIPTEN_CACHE (default
# /var/cache/kelvora-emscripten when writable, else ~/.cache/kelvora-emscripten), in a folder named after a hash of
# this script, SDL's patch and emcc's version: a change to any of them builds the libraries again. Runs at the same
# time wait for each other on a lock in the cache; a build is staged in a folder of its own and renamed into place
# whole, so a prefix that exists is complete.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

# The versions of Debian 12's main suite, as for the Windows build. zlib's security upload has no source package,
# so the main suite's version it is.
declare -A pinned=(
  [zlib]=1:1.2.13.dfsg-1
  [libsdl2]=2.26.5+dfsg-1
  [libsdl2-image]=2.6.3+dfsg-1
  [libsdl2-ttf]=2.20.1+dfsg-2
  [freetype]=2.12.1+dfsg-5+deb12u4
  [harfbuzz]=6.0.0+dfsg-3
)

"$here/../install-packages.sh" emscripten nodejs cmake make pkg-config dpkg-dev xz-utils patch util-linux
# emcc's JavaScript tools need Debian's acorn and friends.
export NODE_PATH=/usr/share/nodejs

if [ -z "${KELVORA_EMSCRIPTEN_CACHE:-}" ]; then
  if mkdir -p /var/cache/kelvora-emscripten 2>/dev/null && [ -w /var/cache/kelvora-emscripten ]; then
    KELVORA_EMSCRIPTEN_CACHE=/var/cache/kelvora-emscripten
  else
    KELVORA_EMSCRIPTEN_CACHE=$HOME/.cache/kelvora-emscripten
  fi
fi
mkdir -p "$KELVORA_EMSCRIPTEN_CACHE"
key=$( { cat "$0" "$here/sdl-keypad.patch"; emcc --version; } | sha256sum | cut -c1-16)
prefix=$KELVORA_EMSCRIPTEN_CACHE/$key

exec 9>"$KELVORA_EMSCRIPTEN_CACHE/.lock"
flock 9
if [ -d "$prefix" ]; then
  touch "$prefix"  # in use: see the clean-up at the end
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
if ! has_src; then
  echo "libraries: adding deb-src entries for the configured Debian suites" >&2
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed -E 's/^Types:[[:space:]]*deb[[:space:]]*$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      $sudo tee /etc/apt/sources.list.d/kelvora-deb-src.sources >/dev/null
  fi
  if [ -f /etc/apt/sources.list ]; then
    sed -nE 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list |
      $sudo tee /etc/apt/sources.list.d/kelvora-deb-src.list >/dev/null
  fi
  $sudo apt-get update -qq -o DPkg::Lock::Timeout=600
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/kelvora-emscripten.XXXXXX")
stage=$(mktemp -d "$prefix.partial.XXXXXX")
trap 'rm -rf "$work" "$stage"' EXIT
jobs=${KELVORA_JOBS:-2}

fetch() {  # fetch PACKAGE: unpacks the pinned source with Debian's patches applied; prints its folder
  local package=$1
  (cd "$work" && apt-get source -qq --only-source "$package=${pinned[$package]}" >&2)
  local upstream=${pinned[$package]#*:}
  upstream=${upstream%-*}
  upstream=${upstream%+dfsg}
  upstream=${upstream%.dfsg}
  find "$work" -maxdepth 1 -type d -name "${package}-${upstream}*" | head -n1
}

export EM_PKG_CONFIG_PATH=$stage/lib/pkgconfig
cmake_build() {  # cmake_build SOURCE_DIR NAME CMAKE_ARGS...
  local source=$1 name=$2
  shift 2
  emcmake cmake -S "$source" -B "$work/build-$name" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$stage" -DCMAKE_PREFIX_PATH="$stage" -DCMAKE_FIND_ROOT_PATH="$stage" \
    -DBUILD_SHARED_LIBS=OFF "$@" >&2
  cmake --build "$work/build-$name" -j"$jobs" >&2
  cmake --install "$work/build-$name" >&2
}

# zlib's CMake file wants win32/zlib1.rc, which the dfsg source lacks; its own configure script does without.
src=$(fetch zlib)
(cd "$src" && CFLAGS=-O2 emconfigure ./configure --static --prefix="$stage" >&2 &&
  emmake make -j"$jobs" libz.a >&2 && emmake make install >&2)
zlib=(-DZLIB_LIBRARY="$stage/lib/libz.a" -DZLIB_INCLUDE_DIR="$stage/include")

# FreeType first without HarfBuzz (HarfBuzz needs FreeType; SDL2_ttf does the shaping with both).
src=$(fetch freetype)
cmake_build "$src" freetype "${zlib[@]}" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_BROTLI=ON -DFT_REQUIRE_ZLIB=ON

src=$(fetch harfbuzz)
cmake_build "$src" harfbuzz -DHB_HAVE_FREETYPE=ON -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_HAVE_GRAPHITE2=OFF \
  -DHB_BUILD_UTILS=OFF -DHB_BUILD_SUBSET=OFF -DHB_HAVE_GOBJECT=OFF -DHB_HAVE_INTROSPECTION=OFF

# SDL without threads: the page runs on the browser's main thread alone (threads would need cross-origin isolation
# headers that a plain static server does not send).
src=$(fetch libsdl2)
patch -d "$src" -p1 <"$here/sdl-keypad.patch" >&2
cmake_build "$src" sdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_INSTALL=OFF -DSDL_THREADS=OFF

# SDL2_image's own decoders (stb_image) read PNG and JPEG, so no libpng or libjpeg is needed.
src=$(fetch libsdl2-image)
cmake_build "$src" sdl2-image -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF

src=$(fetch libsdl2-ttf)
cmake_build "$src" sdl2-ttf "${zlib[@]}" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=ON

# A static build of SDL2_image and SDL2_ttf installs no pkg-config file: write those that are missing.
pc=$stage/lib/pkgconfig
write_pc() {  # write_pc FILE NAME VERSION REQUIRES LIBS
  [ -f "$pc/$1" ] && return 0
  cat >"$pc/$1" <<PC
prefix=$stage
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $2
Description: $2 (static, WebAssembly)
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
# The prefix path written into the .pc and CMake files is the staging one: point them at the final folder.
grep -rlF --include='*.pc' --include='*.cmake' --include=sdl2-config "$stage" "$stage" | xargs -r sed -i "s|$stage|$prefix|g"

chmod 755 "$stage"
mv -T "$stage" "$prefix"
# Builds for older scripts or compilers that no run has used for 30 days are dropped.
find "$KELVORA_EMSCRIPTEN_CACHE" -mindepth 1 -maxdepth 1 -type d ! -name "$key" -mtime +30 -exec rm -rf {} +
echo "libraries: built into $prefix" >&2
echo "$prefix"
