# Reads the Windows programs' resources as Explorer does, with icoutils: the game's icon in every size that Windows
# asks for, its manifest, and each program's version record in Chinese (PRC) with Unicode texts.
import argparse
import re
import struct
import subprocess
import sys
import tempfile

ICON_SIZES = [16, 20, 24, 32, 40, 48, 64, 256]
KEYS = ["CompanyName", "FileDescription", "FileVersion", "LegalCopyright", "OriginalFilename", "ProductName",
        "ProductVersion"]


def resource(exe, kind):
    """The raw bytes of the first resource of this type (wrestool's numbers: 14 icon group, 16 version, 24 manifest)."""
    return subprocess.run(["wrestool", "-x", "--raw", "-t", str(kind), exe], capture_output=True, check=True).stdout


def strings_of(version):
    """Every node of a VS_VERSIONINFO resource as (key, text or None, binary value or None), depth first."""
    def walk(at, end, out):
        while at + 6 <= end:
            length, value_length, kind = struct.unpack_from("<HHH", version, at)
            if length == 0:
                break
            stop = at + 6
            while struct.unpack_from("<H", version, stop)[0] != 0:
                stop += 2
            key = version[at + 6:stop].decode("utf-16-le")
            body = (stop + 2 + 3) & ~3
            size = value_length * 2 if kind == 1 else value_length  # texts count UTF-16 units, binaries bytes
            value = version[body:body + size]
            out.append((key, value.decode("utf-16-le").rstrip("\0") if kind == 1 and size else None,
                        value if kind == 0 and size else None))
            walk((body + size + 3) & ~3, at + length, out)
            at = (at + length + 3) & ~3
        return out
    return walk(0, len(version), [])


def check(exe, name, manifest):
    problems = []
    records = strings_of(resource(exe, 16))
    blocks = [key for key, _, _ in records if re.fullmatch(r"[0-9A-Fa-f]{8}", key)]
    if [b.upper() for b in blocks] != ["080404B0"]:
        problems.append(f"string blocks {blocks}, not 080404B0 (Chinese (PRC), Unicode)")
    texts = {key: text for key, text, _ in records if text is not None}
    missing = [k for k in KEYS if not texts.get(k)]
    if missing:
        problems.append(f"no {missing} in the version record {texts}")
    if texts.get("OriginalFilename") != f"{name}.exe":
        problems.append(f"OriginalFilename is {texts.get('OriginalFilename')!r}")
    translation = [raw for key, _, raw in records if key == "Translation"]
    if not translation or struct.unpack("<HH", translation[0][:4]) != (0x0804, 1200):
        problems.append(f"the translation is {translation}, not 0x0804 with code page 1200")
    if manifest:
        text = resource(exe, 24).decode("utf-8")
        if "PerMonitorV2" not in text or "Microsoft.Windows.Common-Controls" not in text:
            problems.append("the manifest is not aware of each monitor's DPI or lacks the common controls")
        with tempfile.NamedTemporaryFile(suffix=".ico") as icon:
            subprocess.run(["wrestool", "-x", "-t", "14", "-o", icon.name, exe], check=True)
            listed = subprocess.run(["icotool", "-l", icon.name], capture_output=True, text=True, check=True).stdout
        sizes = sorted(int(w) for w in re.findall(r"--width=(\d+)", listed))
        if sizes != ICON_SIZES:
            problems.append(f"the icon has {sizes} pixel images, not {ICON_SIZES}")
    for p in problems:
        print(f"{exe}: {p}", flush=True)
    if not problems:
        print(f"{name}.exe: version record {texts.get('FileVersion')} in 080404B0"
              + (", manifest and icon of every size" if manifest else ""), flush=True)
    return not problems


def main():
    parser = argparse.ArgumentParser(description="Checks the Windows programs' resources.")
    parser.add_argument("--game", required=True, help="kelvora.exe")
    parser.add_argument("--tool", required=True, help="kelvora-sudoku.exe")
    args = parser.parse_args()
    ok = check(args.game, "kelvora", True)
    ok = check(args.tool, "kelvora-sudoku", False) and ok
    print("resources check: " + ("passed" if ok else "FAILED"), flush=True)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
