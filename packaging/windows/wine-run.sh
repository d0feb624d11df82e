#!/bin/sh
# Runs a Windows program under Wine as the tests need it: quiet, and never fetching Wine's Mono or Gecko.
set -eu
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export WINEDEBUG="${WINEDEBUG:--all}"
exec wine "$@"
