#!/bin/bash
# Checks that every package can be made again byte for byte: makes the .deb, the Windows zip and installer (and the
# web zip, where packaging/web/build.sh exists) in this tree, then again from a copy of the tree in another folder,
# under another umask, locale and time zone, and compares them; where they differ, diffoscope names the files inside
# that do. Run by .ci/run after the builds, whose folders it reuses (build/, build-windows/, build-web/).
#
# The second build compiles the project's own code without ccache: ccache's base_dir hands the compiler paths
# relative to the source folder, so two ccache builds would agree even if the compiler's own path maps were gone,
# and a cache hit would give the second build the first one's objects. The Windows libraries come from their
# shared cache in both builds (their scripts decide their bytes, and ship path-free). Set KELVORA_KEEP_REBUILD=1 to
# keep the copy and its packages.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
# shellcheck source=packaging/reproducible.sh
. "$here/reproducible.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/kelvora-rebuild.XXXXXX")
if [ "${KELVORA_KEEP_REBUILD:-0}" = 1 ]; then
  echo "check-reproducible: the copy stays in $work"
else
  trap 'rm -rf "$work"' EXIT
fi
copy=$work/other-folder
mkdir "$copy"

# The first build: the packages of this tree, with what its build folders already hold.
kinds=(debian windows)
if [ -f "$here/web/build.sh" ]; then
  kinds+=(web)
else
  echo "check-reproducible: no packaging/web/build.sh yet, so no web zip to compare"
fi
declare -A first second
first[debian]=$root/build/dist second[debian]=$copy/out-debian/dist
first[windows]=$root/build-windows/dist second[windows]=$copy/out-windows/dist
first[web]=$root/build-web/dist second[web]=$copy/out-web/dist
for kind in "${kinds[@]}"; do
  "$here/$kind/build.sh"
done

# The copy: the tree as it is (uncommitted changes too), without its history and build folders, made and built
# under umask 077, in another locale and time zone (UTC+14 against the usual UTC), and another build folder name.
tar -C "$root" --exclude=./.git --exclude='./build*' --exclude=__pycache__ -cf - . |
  (umask 077 && tar -C "$copy" --no-same-permissions -xf -)
case $(LC_ALL=${LC_ALL:-${LANG:-C}} locale charmap 2>/dev/null) in
  UTF-8) other_locale=POSIX ;;
  *) other_locale=C.UTF-8 ;;
esac
other_tz=KVR-14
[ "${TZ:-}" != "$other_tz" ] || other_tz=KVR+11
started=$(date +%s)
(
  umask 077
  export LC_ALL=$other_locale LANGUAGE=zh_CN:fr TZ=$other_tz CCACHE_DISABLE=1 SOURCE_DATE_EPOCH
  no_cache=(-DKELVORA_CCACHE=OFF -DKELVORA_BUILD_TESTS=OFF -DKELVORA_BUILD_BENCH=OFF)
  # Chained: set -e does not stop a subshell whose status is tested.
  KELVORA_DEBIAN_BUILD=$copy/out-debian "$copy/packaging/debian/build.sh" "${no_cache[@]}" &&
    KELVORA_WINDOWS_BUILD=$copy/out-windows "$copy/packaging/windows/build.sh" "${no_cache[@]}" &&
    if [ -f "$copy/packaging/web/build.sh" ]; then
      KELVORA_WEB_BUILD=$copy/out-web "$copy/packaging/web/build.sh" "${no_cache[@]}"
    fi
) >"$work/second-build.log" 2>&1 || {
  tail -n 40 "$work/second-build.log" >&2
  echo "check-reproducible: the second build failed (its log's end above)" >&2
  exit 1
}
echo "check-reproducible: the second build ($other_locale, TZ=$other_tz, umask 077, $copy) took" \
  "$(($(date +%s) - started)) s"

# Compare: the same packages, byte for byte, each listed in its folder's SHA256SUMS.
differ=()
for kind in "${kinds[@]}"; do
  a=${first[$kind]} b=${second[$kind]}
  (cd "$a" && sha256sum --quiet --strict -c SHA256SUMS) ||
    { echo "check-reproducible: $a/SHA256SUMS does not match its packages" >&2; exit 1; }
  if ! diff <(cd "$a" && ls) <(cd "$b" && ls) >&2; then
    echo "check-reproducible: $a and $b hold different files (above)" >&2
    exit 1
  fi
  for file in "$a"/*; do
    name=${file##*/}
    # The page's dist/ also holds a folder (its licences), compared file by file.
    if { [ -d "$file" ] && diff -rq "$file" "$b/$name" >/dev/null; } || cmp -s "$file" "$b/$name"; then
      echo "check-reproducible: same bytes: $kind/$name"
    else
      differ+=("$file" "$b/$name")
    fi
  done
done
[ ${#differ[@]} -eq 0 ] && { echo "check-reproducible: every package is the same in both builds"; exit 0; }

# Name what differs inside each package that does.
"$here/install-packages.sh" diffoscope-minimal binutils binutils-mingw-w64-x86-64 xz-utils
for ((i = 0; i < ${#differ[@]}; i += 2)); do
  echo "check-reproducible: DIFFERENT: ${differ[i]} and ${differ[i + 1]}" >&2
  # The report's start, then every file inside that differs: an installer's hex dump would run to megabytes.
  report=$work/diffoscope-$((i / 2)).txt
  diffoscope --no-progress --text "$report" "${differ[i]}" "${differ[i + 1]}" >&2 || true
  head -n 200 "$report" >&2
  echo "check-reproducible: the files that differ inside ${differ[i]##*/}:" >&2
  grep -E '^(│ )*├── ' "$report" | grep -Ev '├── (readelf|objdump|strings|zipinfo|file list|encoding)' >&2 || true
done
echo "check-reproducible: $((${#differ[@]} / 2)) package(s) differ between the two builds (diffoscope above)" >&2
exit 1
