#!/usr/bin/python3
"""Makes the fonts that the game ships for "宋体" and "楷体" on systems without such faces: subsets of AR PL UMing and
UKai holding printable ASCII and every character of the given texts, with the Arphic Public License beside them.

Run by the build (cmake/StandInFonts.cmake); the texts are the string literals of a C++ file and configured values.
"""
import argparse
import datetime
import gzip
import logging
import os
import re
import sys
import tempfile
from pathlib import Path

from fontTools import subset
from fontTools.misc.timeTools import timestampSinceEpoch
from fontTools.ttLib import TTFont

# The two faces: what the subset is called, the upstream file and its face of simplified Chinese (index 0 in both).
FACES = {"uming-subset.ttf": "song", "ukai-subset.ttf": "kai"}
FACE_INDEX = 0
# AR PL UMing and UKai carry no hinting code, so FreeType hints them with its auto-hinter, which measures a font's
# Chinese stems on its standard characters and its blue zones on two strings of characters (FreeType 2.12's "hani"
# script, src/autofit/afscript.h and afblue.dat; the left and right strings are compiled out). A subset without
# them is hinted otherwise, and some glyphs come out a pixel apart from the full font's; with them, the same pixels.
AUTOHINTER_HANI = (
    "田囗"
    "他们你來們到和地对對就席我时時會来為能舰說说这這齊军同已愿既星是景民照现現理用置要軍那配里開雷露面顾"
    "个为人他以们你來個們到和大对對就我时時有来為要說说主些因它想意理生當看着置者自著裡过还进進過道還里面"
)
ESCAPES = {"n": "\n", "t": "\t", "\\": "\\", '"': '"', "'": "'", "0": "\0"}


def literals(source):
    """The string literals of C++ source text, comments skipped, simple escapes decoded."""
    out, i, n = [], 0, len(source)
    while i < n:
        if source.startswith("//", i):
            i = source.find("\n", i)
            i = n if i < 0 else i
        elif source.startswith("/*", i):
            end = source.find("*/", i + 2)
            i = n if end < 0 else end + 2
        elif source[i] == "'":  # a character literal: skipped, so that '"' opens no string
            match = re.compile(r"'(?:[^'\\\n]|\\.)*'").match(source, i)
            i = match.end() if match else i + 1
        elif source[i] == '"':
            match = re.compile(r'"((?:[^"\\\n]|\\.)*)"').match(source, i)
            if not match:
                raise ValueError(f"an unterminated string literal at offset {i}")
            body = match.group(1)
            out.append(re.sub(r"\\(.)", lambda m: ESCAPES.get(m.group(1), m.group(1)), body))
            i = match.end()
        else:
            i += 1
    return out


def build_date():
    """The day the files are made; SOURCE_DATE_EPOCH fixes it, so that a build can be made again byte for byte."""
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    now = datetime.datetime.fromtimestamp(int(epoch), datetime.timezone.utc) if epoch else datetime.datetime.now(
        datetime.timezone.utc)
    return now.date()


def make_subset(upstream, texts, out, day):
    # The glyphs keep the bounding boxes stored with them: AR PL's lie a few units off their outlines, and FreeType
    # places an outline by its box and side bearing, so boxes computed afresh would move glyphs by a pixel.
    font = TTFont(upstream, fontNumber=FACE_INDEX, recalcBBoxes=False, recalcTimestamp=False)
    cmap = font.getBestCmap()
    for text in texts:
        absent = sorted({c for c in text if c.isprintable()} - {chr(u) for u in cmap})
        if absent:
            sys.exit(f"make_stand_in_fonts: {upstream} has no glyph for {absent!r} of the text {text!r}")
    wanted = {ord(c) for text in texts for c in text if c.isprintable()} | set(range(0x20, 0x7F))
    wanted |= {ord(c) for c in AUTOHINTER_HANI}

    # Everything else that places or draws a glyph stays as it was, so that text lays out exactly as with the full
    # font: all layout features, the embedded bitmaps (the default drops them), and every name.
    bitmaps = ("EBDT", "EBLC", "EBSC")
    opts = subset.Options(layout_features=["*"], name_IDs=["*"], name_languages=["*"], name_legacy=True,
                          notdef_outline=True, legacy_kern=True, recalc_timestamp=False,
                          drop_tables=[t for t in subset.Options().drop_tables if t not in bitmaps])
    subsetter = subset.Subsetter(opts)
    subsetter.populate(unicodes=sorted(u for u in wanted if u in cmap))
    subsetter.subset(font)

    # The licence asks for a prominent notice of how and when the file was changed. The family names stay: the
    # licence reserves none, and the game asks for the face by the names that the full font has.
    family = font["name"].getDebugName(1)
    version = (font["name"].getDebugName(5) or "").strip()
    notice = (f"Modified on {day.isoformat()} by the build of the game Kelvora: a subset of {family} ({version}, "
              f"{Path(upstream).name} of Debian's fonts-arphic packages) made with fontTools, holding only printable "
              f"ASCII and the characters that the game draws in this face. Arphic Public License: ARPHICPL.TXT.")
    for record in list(font["name"].names):
        if record.nameID == 1:
            font["name"].setName(notice, 10, record.platformID, record.platEncID, record.langID)
    midnight = datetime.datetime.combine(day, datetime.time(), datetime.timezone.utc)
    font["head"].modified = timestampSinceEpoch(int(midnight.timestamp()))
    write_atomically(out, font.save)


def write_atomically(path, save):
    """Writes through a file of its own in the same folder, then renames it: a reader never sees half a file, and two
    builds at once each leave a whole one."""
    handle, temporary = tempfile.mkstemp(dir=path.parent, prefix=path.name + ".", suffix=".tmp")
    os.close(handle)
    try:
        save(temporary)
        os.chmod(temporary, 0o644)
        os.replace(temporary, path)
    finally:
        if os.path.exists(temporary):
            os.unlink(temporary)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", type=Path, required=True, help="the folder for the two fonts and the licence")
    parser.add_argument("--song", required=True, help="AR PL UMing (uming.ttc)")
    parser.add_argument("--kai", required=True, help="AR PL UKai (ukai.ttc)")
    parser.add_argument("--licence", type=Path, required=True, help="ARPHICPL.TXT, or ARPHICPL.TXT.gz")
    parser.add_argument("--texts-from", type=Path, action="append", default=[],
                        help="a C++ file whose string literals the game draws in those faces")
    parser.add_argument("--text", action="append", default=[], help="one more text drawn in those faces")
    args = parser.parse_args()
    # fontTools names each table that it drops (AR PL's FontForge and BDF tables, which nothing reads): not news.
    logging.getLogger("fontTools").setLevel(logging.ERROR)

    texts = list(args.text)
    for source in args.texts_from:
        try:
            texts += literals(source.read_text(encoding="utf-8"))
        except (OSError, UnicodeDecodeError, ValueError) as error:
            sys.exit(f"make_stand_in_fonts: cannot read the texts of {source}: {error}")
    args.out.mkdir(parents=True, exist_ok=True)
    day = build_date()
    upstream = {"song": args.song, "kai": args.kai}
    for name, face in FACES.items():
        make_subset(upstream[face], texts, args.out / name, day)
    opener = gzip.open if args.licence.suffix == ".gz" else open
    with opener(args.licence, "rb") as licence:
        text = licence.read()
    write_atomically(args.out / "ARPHICPL.TXT", lambda path: Path(path).write_bytes(text))


if __name__ == "__main__":
    main()
