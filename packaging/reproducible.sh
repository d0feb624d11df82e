# Packages that anyone can make again byte for byte: the build scripts' shared time, zip and checksums (sourced by
# bash, never run).
# shellcheck shell=bash
#
# Sourcing it exports SOURCE_DATE_EPOCH (packaging/source-date-epoch.sh: the value already set, else the last
# commit's time), which CMake, cpack, the font subsets and these functions take every date from. A build script:
#
#   . "$root/packaging/reproducible.sh"
#   repro_zip "$dist/$name.zip" "$stage_parent" "$name"   # the folder $stage_parent/$name, as $name/... in the zip
#   repro_sums "$dist"                                    # $dist/SHA256SUMS, last, once every package is there
#
# and packaging/check-reproducible.sh makes the packages a second time elsewhere and compares them.

SOURCE_DATE_EPOCH=$("$(dirname "${BASH_SOURCE[0]}")/source-date-epoch.sh")
export SOURCE_DATE_EPOCH

# repro_zip ZIP BASE ENTRY...: writes ZIP holding each ENTRY (a file or folder below BASE, with everything below
# it), named relative to BASE. Entries are sorted by name, dated SOURCE_DATE_EPOCH in UTC (a zip stores no time
# zone), with fixed modes (folders 755, files 644, 755 for those executable by their owner) and no extra fields,
# so the bytes depend on the files' names and contents alone. `zip -X` was rejected: it takes each file's time and
# its order from the file system, which would have to be touched and sorted first, and still stores the umask.
repro_zip() {
  /usr/bin/python3 - "$@" <<'PYTHON'
import os, stat, sys, time, zipfile
out, base, entries = sys.argv[1], sys.argv[2], sys.argv[3:]
date = time.gmtime(max(int(os.environ["SOURCE_DATE_EPOCH"]), 315532800))[:6]
names = []
for entry in entries:
    names.append(entry)
    for folder, dirs, files in os.walk(os.path.join(base, entry)):
        rel = os.path.relpath(folder, base)
        names += [os.path.join(rel, name) for name in dirs + files]
temporary = out + ".tmp%d" % os.getpid()
with zipfile.ZipFile(temporary, "w") as archive:
    for name in sorted(set(names)):
        path = os.path.join(base, name)
        is_dir = os.path.isdir(path)
        info = zipfile.ZipInfo(name.replace(os.sep, "/") + ("/" if is_dir else ""), date)
        info.create_system = 3  # Unix, whatever builds it, so that the modes below count
        executable = os.stat(path).st_mode & stat.S_IXUSR
        mode = 0o755 if is_dir or executable else 0o644
        info.external_attr = ((stat.S_IFDIR if is_dir else stat.S_IFREG) | mode) << 16 | (0x10 if is_dir else 0)
        if is_dir:
            archive.writestr(info, b"")
        else:
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(path, "rb") as data:
                archive.writestr(info, data.read(), compresslevel=9)
os.replace(temporary, out)
PYTHON
}

# repro_sums DIR: writes DIR/SHA256SUMS, the SHA-256 of each other file in DIR (`sha256sum -c SHA256SUMS` checks them).
repro_sums() {
  local dir=$1 packages
  mapfile -t packages < <(cd "$dir" && find . -maxdepth 1 -type f ! -name SHA256SUMS ! -name '*.tmp*' -printf '%f\n' |
    LC_ALL=C sort)
  [ ${#packages[@]} -gt 0 ] || { echo "repro_sums: no package in $dir" >&2; return 1; }
  (cd "$dir" && sha256sum -- "${packages[@]}" >SHA256SUMS.tmp$$ && mv -f SHA256SUMS.tmp$$ SHA256SUMS)
}

# touch_to_source_date DIR: dates every file and folder below DIR (and DIR) SOURCE_DATE_EPOCH, for packers that
# store each file's time, as NSIS's File does.
touch_to_source_date() {
  find "$1" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
}
