#!/bin/sh
# Installs the Debian packages that building, running and testing Kelvora need, when they are missing.
set -eu
exec "$(dirname "$0")/packaging/install-packages.sh" g++ cmake make pkg-config ccache \
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libfontconfig-dev libpng-dev zlib1g-dev \
  fonts-arphic-uming fonts-arphic-ukai python3-fonttools \
  libgtest-dev libbenchmark-dev \
  xvfb xdotool imagemagick python3-xlib openbox shellcheck \
  dpkg-dev lintian desktop-file-utils appstream
