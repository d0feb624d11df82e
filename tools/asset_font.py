#!/usr/bin/python3
# The game's font for make_assets.py: a subset of LXGW WenKai renamed to "方正喵呜体", its licence, and every text the game draws.
import sys
from pathlib import Path

from fontTools import subset
from fontTools.ttLib import TTFont

UPSTREAM_FONT = Path("/usr/share/fonts/truetype/lxgw-wenkai/LXGWWenKai-Regular.ttf")
UPSTREAM_COPYRIGHT = Path("/usr/share/doc/fonts-lxgw-wenkai/copyright")

FAMILY = "方正喵呜体"
POSTSCRIPT = "FangZhengMiaoWuTi"
# 2024-01-01 00:00:00 in the font's epoch (seconds since 1904-01-01), so that the font's bytes never carry the build time.
FIXED_FONT_TIME = 3786912000

# The rules page's body lines, with their left edges and colours (the preview draws them).
RULES = [
    "数独是一种运用纸、笔进行演算的逻辑游戏", "数独盘面是个九宫，每一宫又分为九个小格",
    "玩家需要根据9×9盘面上的已知数字推理出所有剩余空格的数字",
    "满足每一行 每一列 每一个粗线宫内的数字均含1 - 9且不重复",
    "电脑求解数独：玩家输入数独题目，电脑进行求解", "数独大闯关：电脑生成数独题目，玩家进行求解",
]
RULES_X = [240, 240, 80, 100, 200, 230]

# Every text the game draws (the digits that formats fill in come with ASCII). Each of their characters must be in the font.
TEXTS = [
    "Kelvora", "Kelvora 开发组", "Kelvora V2.0  图形界面版", "1.0.0.68",
    "电脑求解数独", "数独大闯关", "游戏规则介绍", "关于开发者", "退出游戏", "返回主菜单",
    "拖拽输入题目，求解答案(*^_^*)", "鼠标拖拽输入数字(*^_^*)", "清空所有数字", "点此求解",
    "电脑求解", "生成题目", "验证正误",
    "o(*￣▽￣*)解出来了！\n求解时长为%.4f秒", "(￣_￣|||)无解%d次！",
    "你已成功做出%d道题\n继续加油哦！", "o(*￣▽￣*)\n题目已经生成了哦！",
    "o(*￣▽￣*)太棒了！\n成功解出这个数独！", "o(*￣▽￣*)下次加油哦\n你的答案是错误的！",
    *RULES,
    "开发者信息", "本游戏由                     开发", "获取更多信息请访问：", "o(*￣▽￣*)你点了%d次",
    "×", "，。、：；！？（）《》“”‘’…—～·", "0123456789",
]


def gb2312(first_lead=0xA1):
    """The characters of GB2312 with lead bytes from first_lead on, found by decoding every two-byte code.
    From 0xA1 that is the whole set; from 0xB0 it is the 6763 Chinese characters."""
    chars = set()
    for lead in range(first_lead, 0xF8):
        for trail in range(0xA1, 0xFF):
            try:
                chars.add(bytes([lead, trail]).decode("gb2312"))
            except UnicodeDecodeError:
                pass
    return chars


def make_font(path):
    wanted = set(chr(c) for c in range(0x20, 0x7F)) | gb2312()
    for text in TEXTS:
        wanted |= set(text) - {"\n"}
    font = TTFont(UPSTREAM_FONT)
    have = set(font.getBestCmap())
    missing_gb = sorted(c for c in wanted if ord(c) not in have)

    opts = subset.Options()
    opts.name_IDs = ["*"]
    opts.name_languages = ["*"]
    opts.name_legacy = True
    opts.glyph_names = False
    opts.notdef_outline = True
    opts.recalc_timestamp = False
    sub = subset.Subsetter(opts)
    sub.populate(unicodes=[ord(c) for c in wanted if ord(c) in have])
    sub.subset(font)

    # The licence reserves "LXGW" and "霞鹜" for the unmodified font, so every name that presents the font gets replaced;
    # the copyright, licence, trademark and designer records stay.
    name = font["name"]
    keep = {0, 7, 8, 9, 11, 12, 13, 14}
    name.names = [r for r in name.names if r.nameID in keep and r.platformID == 3]
    version = "Version 1.250"
    records = {
        1: FAMILY, 2: "Regular", 3: f"{POSTSCRIPT}:{version}", 4: FAMILY, 5: version, 6: POSTSCRIPT,
        10: "A subset of LXGW WenKai Regular 1.250 (SIL OFL 1.1), renamed for the game Kelvora.",
        16: FAMILY, 17: "Regular",
    }
    for lang in (0x409, 0x804):
        for name_id, text in records.items():
            name.setName(text, name_id, 3, 1, lang)
    for r in list(name.names):
        if r.nameID in keep and r.langID == 0x409:
            name.setName(r.toUnicode(), r.nameID, 3, 1, 0x804)
    font["head"].created = FIXED_FONT_TIME
    font["head"].modified = FIXED_FONT_TIME
    font.recalcTimestamp = False
    font.save(path)

    check = TTFont(path)
    cmap = check.getBestCmap()
    for text in TEXTS:
        absent = sorted(set(text) - {"\n"} - {chr(c) for c in cmap})
        if absent:
            sys.exit(f"make_assets: the font lacks {absent!r} of the text {text!r}")
    absent = sorted(c for c in gb2312(0xB0) if ord(c) not in cmap)
    if absent:
        sys.exit(f"make_assets: the font lacks {len(absent)} GB2312 Chinese characters, e.g. {absent[:10]!r}")
    return check["maxp"].numGlyphs, len(cmap), missing_gb


def make_licence(path):
    """The OFL text as the Debian package states it, headed by the font's copyright and reserved names."""
    text = UPSTREAM_COPYRIGHT.read_text(encoding="utf-8")
    block = text.split("License: OFL-1.1\n", 2)[2].split("\n\nLicense:")[0]
    body = []
    for line in block.splitlines():
        line = line[1:] if line.startswith(" ") else line
        body.append("" if line == "." else line)
    head = (
        "Source/qel.ttf is a subset of LXGW WenKai Regular 1.250 (Debian package fonts-lxgw-wenkai),\n"
        "renamed to \"方正喵呜体\" as the licence asks of modified versions. It is licensed under the\n"
        "SIL Open Font License 1.1 below.\n\n"
        "Copyright 2021-2023 LXGW (https://github.com/lxgw/LxgwWenKai)\n"
        "Copyright 2020 The Klee Project Authors (https://github.com/fontworks-fonts/Klee)\n"
        "With Reserved Font Names \"霞鹜\" and \"LXGW\".\n\n"
    )
    path.write_text(head + "\n".join(body).strip("\n") + "\n", encoding="utf-8")
