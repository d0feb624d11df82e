#!/bin/bash
# Builds the Debian package: build/dist/ (or $KELVORA_DEBIAN_BUILD/dist/) gets kelvora_<version>_<arch>.deb and its
# SHA256SUMS. Arguments go to CMake's configure step. The package's dates are SOURCE_DATE_EPOCH's
# (packaging/reproducible.sh), so that the same commit gives the same bytes anywhere.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${KELVORA_DEBIAN_BUILD:-$root/build}
# shellcheck source=packaging/reproducible.sh
. "$here/../reproducible.sh"

"$root/setup.sh"
cmake -S "$root" -B "$build" "$@"
cmake --build "$build" -j2
dist=$build/dist
rm -rf "$dist" && mkdir -p "$dist"
# cpack gives the archive's own members (control.tar.gz, data.tar.gz) the modes of the files it wrote them from,
# which follow the umask: the usual one, whatever the caller's.
(umask 022 && cd "$dist" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$dist")
rm -rf "$dist/_CPack_Packages"
repro_sums "$dist"
echo "build.sh: $(cd "$dist" && echo *.deb) SHA256SUMS in $dist"
