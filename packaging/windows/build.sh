#!/bin/bash
# Cross-builds Kelvora for 64-bit Windows on Debian 12 and packs it: build-windows/dist/ gets
# Kelvora-<version>-win64.zip and Kelvora-<version>-win64-setup.exe. Installs what it needs, like setup.sh.
# The tests are built too; packaging/windows/test.sh runs them under Wine.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${KELVORA_WINDOWS_BUILD:-$root/build-windows}
# shellcheck source=packaging/cache.sh
. "$here/../cache.sh"

"$here/../install-packages.sh" cmake make pkg-config ccache g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix \
  binutils-mingw-w64-x86-64 libz-mingw-w64-dev googletest nsis python3-fonttools fonts-arphic-uming fonts-arphic-ukai
prefix=$("$here/libraries.sh" | tail -n 1)
# Held for the whole build, so that no run from another checkout removes the libraries meanwhile.
cache_lock "$(dirname "$prefix")" "$(basename "$prefix")" -s
[ -f "$prefix/.complete" ] || { echo "build.sh: the libraries in $prefix are gone" >&2; exit 1; }

cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$here/mingw-toolchain.cmake" -DKELVORA_MINGW_PREFIX="$prefix" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$here/wine-run.sh" -DKELVORA_BUILD_BENCH=OFF
cmake --build "$build" -j2

cached() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
version=$(cached CMAKE_PROJECT_VERSION)
# The uninstall entry's publisher and web address are the about screen's settings; "$" is NSIS's own sign there.
publisher=$(cached KELVORA_CREDIT_NAMES)
url=$(cached KELVORA_SITE_URL)
name=Kelvora-$version-win64
stage=$build/package/$name
dist=$build/dist
rm -rf "$build/package" && mkdir -p "$build/package" "$dist"
cmake --install "$build" --prefix "$stage" --component game --strip

# The zip: one folder, ready to start where it is unpacked.
rm -f "$dist/$name.zip"
(cd "$build/package" && cmake -E tar cf "$dist/$name.zip" --format=zip "$name")

# The installer lists every file it installs, so that the uninstaller removes exactly those.
files=$build/package/files.nsh
{
  echo '!ifdef INSTALL_FILES'
  (cd "$stage" && find . -type d | sort) | while read -r d; do
    rel=${d#.}
    echo "SetOutPath \"\$INSTDIR${rel//\//\\}\""
    find "$stage/$d" -maxdepth 1 -type f | sort | while read -r f; do echo "File \"$f\""; done
  done
  echo '!endif'
  echo '!ifdef UNINSTALL_FILES'
  (cd "$stage" && find . -type f | sort) | while read -r f; do
    rel=${f#.}
    echo "Delete \"\$INSTDIR${rel//\//\\}\""
  done
  (cd "$stage" && find . -mindepth 1 -type d | sort -r) | while read -r d; do
    rel=${d#.}
    echo "RMDir \"\$INSTDIR${rel//\//\\}\""
  done
  echo '!endif'
} >"$files"
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DICON="$root/shell/icon/kelvora.ico" -DFILES="$files" \
  -DPUBLISHER="${publisher//\$/\$\$}" -DURL="${url//\$/\$\$}" -DOUTFILE="$dist/$name-setup.exe" "$here/kelvora.nsi"

echo "build.sh: $name.zip $name-setup.exe in $dist"
