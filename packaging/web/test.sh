#!/bin/bash
# Plays the web build (after build.sh) in Debian's headless Chromium, served on 127.0.0.1: every screen, with the
# menu's pixels checked against the Linux build's (which must be built, in build/ or $KELVORA_LINUX_BUILD). Then
# runs the engine's unit tests under node. Installs what it needs; never lets a tool download a browser.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${KELVORA_WEB_BUILD:-$root/build-web}
linux=${KELVORA_LINUX_BUILD:-$root/build}

"$here/../install-packages.sh" chromium xvfb xdotool python3-xlib imagemagick nodejs fonts-arphic-uming \
  fonts-arphic-ukai
if [ ! -x "$linux/kelvora" ]; then
  echo "test.sh: $linux/kelvora is missing: the menu is compared with the Linux build's, so build that first" >&2
  exit 1
fi
[ -f "$build/dist/index.html" ] || { echo "test.sh: no page in $build/dist: run packaging/web/build.sh" >&2; exit 1; }

status=0
ctest --test-dir "$build" --output-on-failure -j2 || status=1
# The same FreeType sources as the Linux build's library, but built for wasm32, whose 32-bit long rounds a few
# anti-aliased glyph edges one level apart (11 pixels of the menu, by 1 in one channel): that much is allowed.
/usr/bin/python3 -B "$root/tests/web/test_page.py" --dist "$build/dist" --source "$root/Source" \
  --linux-game "$linux/kelvora" --shots "$build/e2e-screenshots" --tolerance 1 || status=1
[ $status -eq 0 ] && echo "test.sh: the page plays in Chromium"
exit $status
