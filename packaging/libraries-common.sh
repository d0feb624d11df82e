# What the two library scripts share (packaging/windows/libraries.sh, packaging/web/libraries.sh; sourced, never run).
# shellcheck shell=bash
#
# The pinned Debian sources and how they are fetched, the locked cache that keeps the built prefix between runs
# (packaging/cache.sh), the compiler and archiver settings that keep this machine's folders out of the libraries, and
# the pkg-config files that a static build lacks. A script sources it, calls libraries_begin with its cache and key,
# builds into $stage with cmake_build (or by hand, with the exported CFLAGS and CXXFLAGS), and ends with
# libraries_end, which prints the prefix on the last line.
libraries_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=packaging/cache.sh
. "$libraries_here/cache.sh"

# The versions of Debian 12's main suite. The security suite's newer uploads were not always available as sources
# (zlib's has none), so these stay pinned rather than following the newest.
declare -A pinned=(
  [zlib]=1:1.2.13.dfsg-1
  [libsdl2]=2.26.5+dfsg-1
  [libsdl2-image]=2.6.3+dfsg-1
  [libsdl2-ttf]=2.20.1+dfsg-2
  [freetype]=2.12.1+dfsg-5+deb12u4
  [harfbuzz]=6.0.0+dfsg-3
)

# The SDL subsystems that the game never starts (it starts the video alone, with events, timers, files and URLs): left
# out, they cost neither compiling nor their configure checks.
# shellcheck disable=SC2034  # read by the scripts that source this file
sdl_unused=(-DSDL_AUDIO=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF
  -DSDL_LOCALE=OFF -DSDL_TEST=OFF)

# The command that configures a library (cmake_build): a script adds its toolchain (a file, or emcmake's wrapper).
libraries_cmake=(cmake)

# libraries_key FILE...: prints the cache key, a hash of this file, the calling script and the named files, and of
# the compiler version that follows on standard input.
libraries_key() {
  { cat "${BASH_SOURCE[0]}" "$0" "$@" -; } | sha256sum | cut -c1-16
}

# libraries_begin CACHE KEY LABEL: locks the key in the cache (packaging/cache.sh) and, when its prefix is complete,
# prints it and ends the script. Otherwise sets work (the sources and their builds), stage (the prefix being built,
# renamed into place by libraries_end) and prefix, adds deb-src entries where there are none, and exports the flags
# that every build compiles with. LABEL names the platform in the pkg-config files written.
libraries_begin() {
  cache=$1 key=$2 libraries_label=$3
  prefix=$cache/$key
  # One run builds a key at a time; a second one waits here and then finds the first one's prefix.
  cache_lock "$cache" "$key" -x
  cache_prune "$cache" "$key"
  if [ -f "$prefix/.complete" ]; then
    echo "libraries: using the cached build in $prefix" >&2
    echo "$prefix"
    exit 0
  fi
  work=$(mktemp -d "${TMPDIR:-/tmp}/kelvora-libraries.XXXXXX")
  stage=$(mktemp -d "$cache/.$key.XXXXXX")
  trap 'rm -rf "$work" "$stage"' EXIT
  # Staging folders of this key that a run killed midway left behind (this run holds the key's lock).
  find "$cache" -mindepth 1 -maxdepth 1 -name ".$key.*" ! -path "$stage" -exec rm -rf {} +
  jobs=${KELVORA_JOBS:-2}
  libraries_deb_src
  # The work and staging folders are new each time: every compile names them by fixed names instead, so that no
  # library holds them (assertions keep __FILE__, and the paths of the prefix's headers that they include). The
  # reproducible builds of the game rely on it; libraries_end checks it.
  local map="-ffile-prefix-map=$work=/kelvora-libraries/src -ffile-prefix-map=$stage=/kelvora-libraries/prefix"
  export CFLAGS="${CFLAGS:+$CFLAGS }$map" CXXFLAGS="${CXXFLAGS:+$CXXFLAGS }$map"
}

# apt-get source needs a deb-src entry, which a fresh machine lacks: mirror the existing deb entries.
libraries_deb_src() {
  if grep -Eqs '^[[:space:]]*deb-src[[:space:]]|^Types:.*deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
    /etc/apt/sources.list.d/*.sources; then
    return 0
  fi
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "libraries: adding deb-src entries for the configured Debian suites" >&2
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed -E 's/^Types:[[:space:]]*deb[[:space:]]*$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$work/src"
    libraries_source_list "$work/src" kelvora-deb-src.sources
  fi
  if [ -f /etc/apt/sources.list ]; then
    sed -nE 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list >"$work/src"
    libraries_source_list "$work/src" kelvora-deb-src.list
  fi
  $sudo apt-get update -qq -o DPkg::Lock::Timeout=600
}

# libraries_source_list FILE NAME: installs FILE as apt's NAME by a rename, never half-written (runs side by side
# may both add it).
libraries_source_list() {
  local sudo="" tmp
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  tmp=$($sudo mktemp /etc/apt/sources.list.d/.kelvora.XXXXXX)
  $sudo install -m 644 "$1" "$tmp"
  $sudo mv -f "$tmp" "/etc/apt/sources.list.d/$2"
}

# fetch PACKAGE: unpacks the pinned source with Debian's patches applied into the work folder; prints its folder.
fetch() {
  local package=$1 upstream
  (cd "$work" && apt-get source -qq --only-source "$package=${pinned[$package]}" >&2)
  upstream=${pinned[$package]#*:}
  upstream=${upstream%-*}
  upstream=${upstream%+dfsg}
  upstream=${upstream%.dfsg}
  find "$work" -maxdepth 1 -type d -name "${package}-${upstream}*" | head -n1
}

# cmake_build SOURCE NAME CMAKE_ARGS...: configures, builds and installs one library into the staging prefix with the
# configure command in the array libraries_cmake (cmake with a toolchain file, or emcmake cmake).
cmake_build() {
  local source=$1 name=$2
  shift 2
  "${libraries_cmake[@]}" -S "$source" -B "$work/build-$name" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$stage" -DCMAKE_PREFIX_PATH="$stage" -DBUILD_SHARED_LIBS=OFF "$@" >&2
  cmake --build "$work/build-$name" -j"$jobs" >&2
  cmake --install "$work/build-$name" >&2
}

# write_pc FILE NAME VERSION REQUIRES LIBS: a pkg-config file that a static build of SDL2_image or SDL2_ttf does not
# install, unless it did.
write_pc() {
  local pc=$stage/lib/pkgconfig
  mkdir -p "$pc"
  [ -f "$pc/$1" ] && return 0
  cat >"$pc/$1" <<PC
prefix=$stage
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $2
Description: $2 (static, $libraries_label)
Version: $3
Requires: $4
Libs: -L\${libdir} $5
Cflags: -I\${includedir}/SDL2
PC
}

# libraries_end: writes the pkg-config files that are missing, points every file that names the staging folder at the
# final one, checks that no library holds the work or staging folder, and renames the prefix into place.
libraries_end() {
  write_pc SDL2_image.pc SDL2_image 2.6.3 sdl2 -lSDL2_image
  write_pc SDL2_ttf.pc SDL2_ttf 2.20.1 "sdl2 harfbuzz freetype2" -lSDL2_ttf
  [ -f "$stage/lib/pkgconfig/freetype2.pc" ] || { echo "libraries: freetype2.pc is missing" >&2; exit 1; }
  write_pc harfbuzz.pc harfbuzz 6.0.0 freetype2 -lharfbuzz
  grep -rlF --include='*.pc' --include='*.cmake' --include=sdl2-config "$stage" "$stage" |
    xargs -r sed -i "s|$stage|$prefix|g"
  # The archivers here (binutils' for MinGW-w64, LLVM's under emcc) leave out dates, owners and modes by default
  # (their D): the check holds them to it, since CMake's Windows rules give no place to ask for it.
  local archive found=0
  while IFS= read -r -d '' archive; do
    if strings -a "$archive" | grep -F -e "$work" -e "$stage" >&2; then
      echo "libraries: $archive names the build's folders (above)" >&2
      found=1
    fi
    if ar tv "$archive" | grep -v '^rw-r--r-- 0/0 .* Jan  1 00:00 1970 ' >&2; then
      echo "libraries: $archive keeps dates or owners (above)" >&2
      found=1
    fi
  done < <(find "$stage" -name '*.a' -print0)
  [ "$found" -eq 0 ] || exit 1
  cache_publish "$stage" "$cache" "$key"
  echo "libraries: built into $prefix" >&2
  echo "$prefix"
}
