#!/bin/sh
# Installs the named Debian packages that are missing (with sudo when not root): for setup.sh and the Windows build.
set -eu
# Keep only the missing names in the arguments: the list expands once, before the loop appends to it.
count=$#
for p in "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || set -- "$@" "$p"
done
shift "$count"
[ $# -eq 0 ] && exit 0
echo "${0##*/}: installing $*"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
# Another apt run may hold the lock for a while: wait for it rather than fail.
$sudo apt-get update -qq -o DPkg::Lock::Timeout=600
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
  -o DPkg::Lock::Timeout=600 "$@"
