#!/usr/bin/python3
"""Makes fonts named as Windows' own Song and Kai faces name themselves, for the Windows build's font tests: simsun.ttc
with the faces "SimSun"/"宋体" and "NSimSun"/"新宋体", and simkai.ttf with "KaiTi"/"楷体". They are small subsets of
Debian's AR PL UMing and UKai (Arphic Public License), holding the characters that the tests look for.

    /usr/bin/python3 make_windows_fonts.py OUT_DIR"""
import logging
import sys
from pathlib import Path

from fontTools import subset
from fontTools.ttLib import TTCollection, TTFont

ARPHIC = Path("/usr/share/fonts/truetype/arphic")
TEXT = "中数独游宋体楷新开发本游戏由KelvoraSimSunKaiTi 0123456789"
WINDOWS_ENGLISH, WINDOWS_CHINESE = 0x409, 0x804


def windows_face(source, index, english, chinese):
    """Face `index` of `source`, cut down to TEXT and named as Windows names its face, in English and in Chinese."""
    font = TTFont(source, fontNumber=index)
    options = subset.Options()
    options.name_IDs = []  # the names are written anew below
    options.layout_features = []
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=TEXT)
    subsetter.subset(font)
    name = font["name"]
    name.names = []
    for language, family in ((WINDOWS_ENGLISH, english), (WINDOWS_CHINESE, chinese)):
        for name_id, text in ((1, family), (2, "Regular"), (4, family), (6, english)):
            name.setName(text, name_id, 3, 1, language)
    return font


def main():
    logging.getLogger("fontTools.subset").setLevel(logging.ERROR)  # the bitmap tables it drops are of no account
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    collection = TTCollection()
    collection.fonts = [windows_face(ARPHIC / "uming.ttc", 0, "SimSun", "宋体"),
                        windows_face(ARPHIC / "uming.ttc", 1, "NSimSun", "新宋体")]
    collection.save(out / "simsun.ttc")
    windows_face(ARPHIC / "ukai.ttc", 0, "KaiTi", "楷体").save(out / "simkai.ttf")
    print(f"{out}: simsun.ttc, simkai.ttf")


if __name__ == "__main__":
    main()
