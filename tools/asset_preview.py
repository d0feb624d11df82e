#!/usr/bin/python3
# Mock-ups of the four screens from the made pictures, for make_assets.py --preview: a look at the pictures in place.
import random
import re
from pathlib import Path

from PIL import ImageDraw, ImageFont

from asset_font import RULES, RULES_X


def configured_defaults():
    """The about screen's configured texts as the build sets them by default (screens/CMakeLists.txt), so that the
    mock-up shows what the game shows; a copy of them here once disagreed with the build."""
    text = (Path(__file__).resolve().parent.parent / "screens" / "CMakeLists.txt").read_text(encoding="utf-8")
    return dict(re.findall(r'^set\((KELVORA_\w+) "([^"]*)" CACHE STRING', text, re.MULTILINE))


def save_png(image, path):
    image.save(path, "PNG")


def preview(out, tiles, play_bg, menu_bg, love, font_path):
    """Mock-ups of the playing screen and the menu, for looking at the pictures in place."""
    out.mkdir(parents=True, exist_ok=True)
    shot = play_bg.copy()
    d = ImageDraw.Draw(shot)
    for k in range(1, 10):
        shot.paste(tiles[k], (k * 80 + 30, 110))
    for i in range(10):
        d.line((100, 200 + 50 * i, 550, 200 + 50 * i), fill=(255, 0, 255), width=3)
        d.line((100 + 50 * i, 200, 100 + 50 * i, 650), fill=(255, 0, 255), width=3)
    for i in range(4):
        d.line((100, 200 + 150 * i, 550, 200 + 150 * i), fill=(0, 0, 255), width=5)
        d.line((100 + 150 * i, 200, 100 + 150 * i, 650), fill=(0, 0, 255), width=5)
    rnd = random.Random(7)
    for _ in range(30):
        r, c = rnd.randrange(9), rnd.randrange(9)
        shot.paste(tiles[rnd.randrange(1, 10)], (c * 50 + 102, r * 50 + 202))
    f38 = ImageFont.truetype(str(font_path), 32)
    d.text((280, 50), "鼠标拖拽输入数字(*^_^*)", font=f38, fill=(0, 0, 255))
    d.text((680, 20), "你已成功做出3道题\n继续加油哦！", font=f38, fill=(0, 0, 255))
    d.text((630, 180), "o(*￣▽￣*)太棒了！\n成功解出这个数独！", font=f38, fill=(0, 0, 255))
    for y, t in [(580, "返回主菜单"), (510, "清空所有数字"), (440, "电脑求解"), (370, "生成题目"), (300, "验证正误")]:
        d.text((695, y), t, font=f38, fill=(0, 0, 255))
    save_png(shot, out / "play.png")

    menu = menu_bg.copy()
    d = ImageDraw.Draw(menu)
    d.text((380, 50), "Kelvora", font=ImageFont.truetype(str(font_path), 56), fill=(0, 0, 255))
    f44 = ImageFont.truetype(str(font_path), 38)
    for y, t in zip((170, 250, 330, 410, 490), ("电脑求解数独", "数独大闯关", "游戏规则介绍", "关于开发者", "退出游戏")):
        d.text((410, y), t, font=f44, fill=(255, 0, 255))
    save_png(menu, out / "menu.png")

    rules = menu_bg.copy()
    d = ImageDraw.Draw(rules)
    f36 = ImageFont.truetype(str(font_path), 31)
    d.text((800, 620), "返回主菜单", font=ImageFont.truetype(str(font_path), 26), fill=(0, 0, 255))
    d.text((380, 50), "游戏规则介绍", font=ImageFont.truetype(str(font_path), 52), fill=(0, 0, 255))
    for i, (x, text) in enumerate(zip(RULES_X, RULES)):
        d.text((x, 150 + 60 * i), text, font=f36, fill=(255, 0, 255) if i < 4 else (0, 0, 255))
    save_png(rules, out / "rules.png")

    about = menu_bg.copy()
    d = ImageDraw.Draw(about)
    d.text((55, 50), "o(*￣▽￣*)你点了3次", font=ImageFont.truetype(str(font_path), 26), fill=(40, 160, 90))
    about.paste(love, (15, 35))
    settings = configured_defaults()
    d.text((220, 150), f"本游戏由 {settings['KELVORA_CREDIT_NAMES']} 开发", font=f36, fill=(255, 0, 255))
    d.text((100, 410), "获取更多信息请访问：", font=f36, fill=(0, 0, 255))
    d.text((300, 490), f"{settings['KELVORA_SITE_URL']}\n\n{settings['KELVORA_CODE_URL']}", font=f36, fill=(0, 0, 255))
    save_png(about, out / "about.png")
