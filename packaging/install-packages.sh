#!/bin/sh
# Installs the named Debian packages that are missing (with sudo when not root): for setup.sh and the Windows build.
set -e
missing=""
for p in "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "${0##*/}: installing$missing"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
# Another apt run may hold the lock for a while: wait for it rather than fail.
$sudo apt-get update -qq -o DPkg::Lock::Timeout=600
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
  -o DPkg::Lock::Timeout=600 $missing
