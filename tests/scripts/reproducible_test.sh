#!/bin/bash
# Tests the build scripts' shared pieces for reproducible packages: the time (packaging/source-date-epoch.sh), the
# zip and the checksums (packaging/reproducible.sh). The whole packages are compared by packaging/check-reproducible.sh.
# Usage: reproducible_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$(cd "$1" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/kelvora-reproducible-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }

# The time: set, else the history's, else git archive's, else fixed; never the clock; a bad value is refused.
tree=$work/tree
mkdir -p "$tree/packaging"
cp "$source_dir/packaging/source-date-epoch.sh" "$source_dir/packaging/source-date" "$tree/packaging/"
epoch() { env -u SOURCE_DATE_EPOCH "$@" "$tree/packaging/source-date-epoch.sh" 2>"$work/err"; }
[ "$(epoch)" = 315532800 ] || fail "a tree without history or archive time: $(epoch)"
[ "$(epoch SOURCE_DATE_EPOCH=1234567890)" = 1234567890 ] || fail "SOURCE_DATE_EPOCH is not taken first"
echo 1700000000 >"$tree/packaging/source-date"
[ "$(epoch)" = 1700000000 ] || fail "the time written by git archive is not taken"
git -C "$tree" init -q && git -C "$tree" add . &&
  GIT_COMMITTER_DATE=@1600000000 git -C "$tree" -c user.name=t -c user.email=t@t commit -qm t
[ "$(epoch)" = 1600000000 ] || fail "the last commit's time is not taken: $(epoch)"
if epoch SOURCE_DATE_EPOCH=yesterday >/dev/null; then
  fail "a SOURCE_DATE_EPOCH that is no number is taken"
fi
grep -q "must be a number" "$work/err" || fail "no clear message for a bad SOURCE_DATE_EPOCH"

# The zip: the same bytes from files with other times, modes, umask and time zone; sorted, dated, fixed modes.
# shellcheck source=packaging/reproducible.sh
export SOURCE_DATE_EPOCH=1600000000
. "$source_dir/packaging/reproducible.sh"
make_tree() {  # make_tree DIR: a package folder whose file times are now (a build's)
  mkdir -p "$1/Kelvora/Source" "$1/Kelvora/fonts"
  printf 'b' >"$1/Kelvora/Source/b.qel" && printf 'a' >"$1/Kelvora/Source/a.qel" && printf 'z' >"$1/Kelvora/A.txt"
  printf 'MZ' >"$1/Kelvora/kelvora.exe" && chmod 755 "$1/Kelvora/kelvora.exe"
}
make_tree "$work/one"
repro_zip "$work/one.zip" "$work/one" Kelvora
(umask 077 && make_tree "$work/two" && touch -d 2001-02-03 "$work/two/Kelvora/A.txt")
TZ=KVR-14 repro_zip "$work/two.zip" "$work/two" Kelvora
cmp -s "$work/one.zip" "$work/two.zip" || fail "two zips of the same files differ"
listing=$(/usr/bin/python3 - "$work/two.zip" <<'PYTHON'
import sys, zipfile
for i in zipfile.ZipFile(sys.argv[1]).infolist():
    print(i.filename, "%04d-%02d-%02d %02d:%02d" % i.date_time[:5], oct(i.external_attr >> 16), len(i.extra))
PYTHON
)
expected="Kelvora/ 2020-09-13 12:26 0o40755 0
Kelvora/A.txt 2020-09-13 12:26 0o100644 0
Kelvora/Source/ 2020-09-13 12:26 0o40755 0
Kelvora/Source/a.qel 2020-09-13 12:26 0o100644 0
Kelvora/Source/b.qel 2020-09-13 12:26 0o100644 0
Kelvora/fonts/ 2020-09-13 12:26 0o40755 0
Kelvora/kelvora.exe 2020-09-13 12:26 0o100755 0"
[ "$listing" = "$expected" ] || fail "the zip holds, in order:
$listing
instead of:
$expected"

# The checksums: every other file of the folder, in name order, as sha256sum -c reads them.
mkdir "$work/dist" && cp "$work/one.zip" "$work/dist/b.zip" && cp "$work/two.zip" "$work/dist/a.zip"
repro_sums "$work/dist" && repro_sums "$work/dist"
(cd "$work/dist" && sha256sum --quiet --strict -c SHA256SUMS) || fail "SHA256SUMS does not check"
[ "$(cut -c67- "$work/dist/SHA256SUMS" | tr '\n' ' ')" = "a.zip b.zip " ] || fail "SHA256SUMS lists: $(cat "$work/dist/SHA256SUMS")"
if repro_sums "$work/tree/nothing" 2>/dev/null; then
  fail "checksums of a folder that does not exist"
fi

[ $failures -eq 0 ] || exit 1
echo "reproducible_test: the time, the zip and the checksums are reproducible"
