#!/bin/sh
# Prints the time, in seconds since 1970 (SOURCE_DATE_EPOCH), from which every package of Kelvora takes its dates.
# In order: SOURCE_DATE_EPOCH when it is set; the last commit's time in a git checkout of this tree; the commit time
# that `git archive` wrote into packaging/source-date; else 315532800 (1980-01-01 00:00 UTC, the earliest time that
# a zip entry can hold). Never the clock, so that any copy of one commit gives the same packages; a copy without
# its history and not made by `git archive` needs SOURCE_DATE_EPOCH set to the release commit's time to match it.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd -P)
value=${SOURCE_DATE_EPOCH:-}
# The tree's own history only: a copy that lies inside another checkout must not take that one's last commit.
if [ -z "$value" ] && top=$(git -C "$root" rev-parse --show-toplevel 2>/dev/null) &&
   [ "$(cd "$top" && pwd -P)" = "$root" ]; then
  value=$(git -C "$root" log -1 --format=%ct)
fi
if [ -z "$value" ]; then
  value=$(cat "$root/packaging/source-date")
  case $value in "\$Format"*) value=315532800 ;; esac
fi
case $value in
  '' | *[!0-9]*)
    echo "source-date-epoch.sh: SOURCE_DATE_EPOCH must be a number of seconds, not '$value'" >&2
    exit 1
    ;;
esac
echo "$value"
