#!/bin/sh
# Runs a Windows program under Wine as the tests need it: quiet, never fetching Wine's Mono or Gecko, and leaving no
# desktop entries on this machine (Wine's menu builder).
set -eu
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}"
export WINEDEBUG="${WINEDEBUG:--all}"
exec wine "$@"
