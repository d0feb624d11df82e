# Shared, locked caches of built libraries, for the cross-builds' scripts (sourced by bash, never run).
# shellcheck shell=bash
#
# A cache folder holds one folder per key (a hash of whatever decides the built bytes) and, beside each, the
# key's lock file <key>.lock. A run that builds a key holds that lock alone while it builds in a fresh staging
# folder (.<key>.XXXXXX, from mktemp) and renames the result into place, which is atomic on one file system: a
# second run of the same key waits and then uses the first one's result, and no reader ever sees half a folder.
# A run that uses a key holds the lock shared for as long as it reads the folder. Other keys' folders are removed
# only when their lock is free and they have not been used for a week, since several checkouts with different
# scripts may share a machine and each rebuild takes many minutes.
#
# Rejected: one lock for the whole cache (a build of one key would stall every other key's users for its whole
# length) and deleting every other key after a build (it removed folders that another run was building with).

# cache_dir NAME: prints the default cache folder, /var/cache/kelvora-NAME when it can be written, else
# ~/.cache/kelvora-NAME, and creates it.
cache_dir() {
  local dir=/var/cache/kelvora-$1
  if ! { mkdir -p "$dir" 2>/dev/null && [ -w "$dir" ]; }; then
    dir=$HOME/.cache/kelvora-$1
    mkdir -p "$dir"
  fi
  echo "$dir"
}

# cache_lock DIR KEY MODE: takes DIR/KEY.lock, MODE -x (to build) or -s (to use), on a file descriptor that stays
# open, so that the lock lasts until the process ends. Marks the key as used now.
cache_lock() {
  local lock=$1/$2.lock fd
  exec {fd}>>"$lock"
  flock "$3" "$fd"
  touch "$lock"
}

# cache_publish STAGE DIR KEY: moves a finished staging folder into place as DIR/KEY (the caller holds the key's
# lock exclusively). A folder left without its .complete mark by an interrupted older run is replaced.
cache_publish() {
  local stage=$1 prefix=$2/$3
  chmod 755 "$stage"  # mktemp made it private
  touch "$stage/.complete"
  if [ -e "$prefix" ]; then
    rm -rf "$prefix"
  fi
  mv -T "$stage" "$prefix"
}

# cache_prune DIR KEY: removes other keys' folders and leftover staging folders that no run holds and that have
# not been used for a week. Never waits for a lock.
cache_prune() {
  local dir=$1 keep=$2 lock other
  for lock in "$dir"/*.lock; do
    [ -e "$lock" ] || continue
    other=$(basename "$lock" .lock)
    [ "$other" != "$keep" ] || continue
    [ -n "$(find "$lock" -mtime +7)" ] || continue
    (
      flock -n -x 9 || exit 0
      rm -rf "${dir:?}/$other" "$dir/.$other".*
    ) 9>>"$lock"
  done
}
