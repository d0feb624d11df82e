#!/bin/sh
# Installs the Debian packages that building, running and testing Kelvora need, when they are missing.
set -e
packages="g++ cmake make pkg-config
libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libfontconfig-dev libpng-dev
fonts-arphic-uming fonts-arphic-ukai
libgtest-dev libbenchmark-dev
xvfb xdotool imagemagick python3-xlib
dpkg-dev lintian desktop-file-utils appstream"
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "setup: installing$missing"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
