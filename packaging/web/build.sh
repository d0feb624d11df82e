#!/bin/bash
# Builds Kelvora as a web page with Debian's emscripten: build-web/dist/ gets index.html with its files and
# Kelvora-<version>-web.zip, the same files in one folder, with their SHA256SUMS. Installs what it needs, like
# setup.sh. Arguments are passed to CMake's configure step. The zip takes its dates from SOURCE_DATE_EPOCH
# (packaging/reproducible.sh), so that the same commit gives the same bytes anywhere.
# packaging/web/test.sh then plays the page in Chromium and runs the engine's tests under node.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${KELVORA_WEB_BUILD:-$root/build-web}
# shellcheck source=packaging/cache.sh
. "$here/../cache.sh"
# shellcheck source=packaging/reproducible.sh
. "$here/../reproducible.sh"

"$here/../install-packages.sh" emscripten nodejs cmake make pkg-config ccache python3-fonttools \
  fonts-arphic-uming fonts-arphic-ukai googletest
prefix=$("$here/libraries.sh" | tail -n 1)
# Held for the whole build, so that no run from another checkout removes the libraries meanwhile.
cache_lock "$(dirname "$prefix")" "$(basename "$prefix")" -s
[ -f "$prefix/.complete" ] || { echo "build.sh: the libraries in $prefix are gone" >&2; exit 1; }
# emcc's JavaScript tools need Debian's acorn and friends.
export NODE_PATH=/usr/share/nodejs

# The engine's tests are built too, for node (test.sh runs them). Further CMake settings may follow the command
# (CI's -DKELVORA_WERROR=ON).
emcmake cmake -S "$root" -B "$build" -DKELVORA_WEB_PREFIX="$prefix" -DKELVORA_BUILD_BENCH=OFF "$@"
cmake --build "$build" -j2

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name=Kelvora-$version-web
stage=$build/package/$name
dist=$build/dist
rm -rf "$build/package" "$dist" && mkdir -p "$build/package" "$dist"
cmake --install "$build" --prefix "$stage" --component game
# emcc's file packager names each build's data with a random UUID (the key of its optional cache in the browser):
# name it after the data's own hash instead, so that the same files give the same page and new files a new name.
uuid=$(sha256sum "$stage/kelvora.data" | sed -E 's/^(.{8})(.{4})(.{4})(.{4})(.{12}).*/\1-\2-\3-\4-\5/')
pattern='"package_uuid":"[0-9a-f-]{36}"'
[ "$(grep -Eo "$pattern" "$stage/kelvora.js" | wc -l)" -eq 1 ] ||
  { echo "build.sh: kelvora.js does not name its data once as expected" >&2; exit 1; }
sed -i -E "s/$pattern/\"package_uuid\":\"$uuid\"/" "$stage/kelvora.js"
cp -R "$stage/." "$dist/"
repro_zip "$dist/$name.zip" "$build/package" "$name"
repro_sums "$dist"

echo "build.sh: the page is in $dist (index.html), packed as $name.zip"
