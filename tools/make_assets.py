#!/usr/bin/python3
# Makes the game's shipped assets (Source/ and shell/icon/) from LXGW WenKai and Pillow drawing, byte for byte the same on every run.
#
# Run from anywhere:  /usr/bin/python3 tools/make_assets.py [--preview DIR]
# Needs the Debian packages python3-pil, python3-fonttools and fonts-lxgw-wenkai.
# The same bytes come out as long as those packages (and FreeType, zlib) are the same versions;
# after regenerating, put the new file sizes into the start-up's size table `record`.
import argparse
import hashlib
import random
from pathlib import Path

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

from asset_font import make_font, make_licence
from asset_preview import preview

ROOT = Path(__file__).resolve().parent.parent
SOURCE = ROOT / "Source"
ICON_DIR = ROOT / "shell" / "icon"
# Sizes of the icon besides 32 (kelvora.png) and 256, for the desktop's hicolor theme.
ICON_SIZES = (16, 24, 48, 64, 128)

# Colours shared by the pictures. The board and palette panels are plain PAPER, and the tiles' corners are PAPER too,
# because tiles are copied without transparency.
PAPER = (255, 253, 248)
INK = (44, 52, 112)


def save_png(image, path):
    # Pillow writes no time or text chunks unless asked to, so the bytes depend on the pixels only.
    image.save(path, "PNG", optimize=True)


def rounded(size, box, radius, fill, scale=4):
    """A supersampled rounded rectangle mask for smooth edges."""
    w, h = size
    mask = Image.new("L", (w * scale, h * scale), 0)
    x0, y0, x1, y1 = (v * scale for v in box)
    ImageDraw.Draw(mask).rounded_rectangle((x0, y0, x1 - 1, y1 - 1), radius * scale, fill=fill)
    return mask.resize(size, Image.LANCZOS)


def vertical_gradient(size, top, bottom):
    w, h = size
    column = Image.new("RGB", (1, h))
    for y in range(h):
        t = y / max(1, h - 1)
        column.putpixel((0, y), tuple(round(a + (b - a) * t) for a, b in zip(top, bottom)))
    return column.resize(size)


def diagonal_gradient(size, a, b, c):
    """Three colours blended from the top-left over the centre to the bottom-right corner."""
    w, h = size
    small = Image.new("RGB", (64, 48))
    for y in range(48):
        for x in range(64):
            t = (x / 63 + y / 47) / 2
            u, lo, hi = (t * 2, a, b) if t < 0.5 else (t * 2 - 1, b, c)
            small.putpixel((x, y), tuple(round(p + (q - p) * u) for p, q in zip(lo, hi)))
    return small.resize(size, Image.BICUBIC)


def draw_centered(draw, box, text, font, fill, stroke=0):
    x0, y0, x1, y1 = box
    l, t, r, b = draw.textbbox((0, 0), text, font=font, stroke_width=stroke)
    draw.text(((x0 + x1 - (r - l)) / 2 - l, (y0 + y1 - (b - t)) / 2 - t), text, font=font, fill=fill,
              stroke_width=stroke, stroke_fill=fill)


# Gentle tile colours, one hue per digit over a shared lightness, so that equal digits are easy to spot.
TILE_HUES = [(226, 232, 252), (222, 239, 250), (219, 242, 232), (234, 242, 217), (250, 240, 214),
             (252, 228, 218), (250, 224, 234), (237, 226, 250), (227, 228, 247)]


def make_tile(digit, font_path):
    s = 4
    size = 47 * s
    img = Image.new("RGB", (size, size), PAPER)
    base = TILE_HUES[digit - 1]
    top = tuple(min(255, round(c + (255 - c) * 0.45)) for c in base)
    face = vertical_gradient((size, size), top, base)
    edge = tuple(round(c * 0.82) for c in base)
    shadow = Image.new("L", (size, size), 0)
    ImageDraw.Draw(shadow).rounded_rectangle((1 * s, 2 * s, 46 * s - 1, 47 * s - 1), 10 * s, fill=60)
    img.paste(tuple(round(c * 0.8) for c in PAPER), (0, 0), shadow.filter(ImageFilter.GaussianBlur(s)))
    outer = Image.new("L", (size, size), 0)
    ImageDraw.Draw(outer).rounded_rectangle((1 * s, 1 * s, 46 * s - 1, 45 * s - 1), 10 * s, fill=255)
    img.paste(edge, (0, 0), outer)
    inner = Image.new("L", (size, size), 0)
    ImageDraw.Draw(inner).rounded_rectangle((1 * s + s, 1 * s + s, 46 * s - 1 - s, 45 * s - 1 - s), 9 * s, fill=255)
    img.paste(face, (0, 0), inner)
    draw = ImageDraw.Draw(img)
    font = ImageFont.truetype(str(font_path), 35 * s)
    draw_centered(draw, (0, 1 * s, size, 45 * s), str(digit), font, INK, stroke=3)
    return img.resize((47, 47), Image.LANCZOS)


def soft_blobs(img, blobs, blur):
    """Large, blurred pastel circles laid over the picture, each a plain colour through a blurred mask."""
    for (cx, cy, r, colour, alpha) in blobs:
        mask = Image.new("L", img.size, 0)
        ImageDraw.Draw(mask).ellipse((cx - r, cy - r, cx + r, cy + r), fill=alpha)
        img.paste(colour, (0, 0), mask.filter(ImageFilter.GaussianBlur(blur)))


def faint_digits(img, font_path, spots, colour, alpha):
    """Big, barely visible digits, as if written lightly in pencil at the edges of the page."""
    layer = Image.new("L", img.size, 0)
    for (x, y, size, digit, angle) in spots:
        font = ImageFont.truetype(str(font_path), size)
        glyph = Image.new("L", (size * 2, size * 2), 0)
        draw_centered(ImageDraw.Draw(glyph), (0, 0, size * 2, size * 2), str(digit), font, alpha)
        glyph = glyph.rotate(angle, resample=Image.BICUBIC)
        layer.paste(ImageChops.lighter(layer.crop((x - size, y - size, x + size, y + size)), glyph), (x - size, y - size))
    img.paste(colour, (0, 0), layer)


def faint_board(img, font_path, centre, cell, angle, colour, alpha, seed):
    """A barely visible, tilted sudoku board with a few pencilled digits, partly off the page."""
    n = 9 * cell
    layer = Image.new("L", (n + 8, n + 8), 0)
    d = ImageDraw.Draw(layer)
    for i in range(10):
        width = 3 if i % 3 == 0 else 1
        d.line((4, 4 + i * cell, 4 + n, 4 + i * cell), fill=alpha, width=width)
        d.line((4 + i * cell, 4, 4 + i * cell, 4 + n), fill=alpha, width=width)
    rnd = random.Random(seed)
    font = ImageFont.truetype(str(font_path), cell * 7 // 10)
    for _ in range(22):
        r, c = rnd.randrange(9), rnd.randrange(9)
        box = (4 + c * cell, 4 + r * cell, 4 + (c + 1) * cell, 4 + (r + 1) * cell)
        draw_centered(d, box, str(rnd.randrange(1, 10)), font, alpha)
    layer = layer.rotate(angle, resample=Image.BICUBIC, expand=True)
    x, y = centre[0] - layer.width // 2, centre[1] - layer.height // 2
    img.paste(colour, (x, y, x + layer.width, y + layer.height), layer)


def panel(img, box, radius, fill, alpha=255, shadow=40):
    """A rounded card with a soft shadow beneath it."""
    x0, y0, x1, y1 = box
    sh = Image.new("L", img.size, 0)
    ImageDraw.Draw(sh).rounded_rectangle((x0, y0 + 4, x1, y1 + 4), radius, fill=shadow)
    img.paste((120, 120, 170), (0, 0), sh.filter(ImageFilter.GaussianBlur(8)))
    m = rounded(img.size, box, radius, alpha)
    img.paste(fill, (0, 0), m)


def make_play_background(font_path):
    size = (1000, 720)
    img = diagonal_gradient(size, (232, 240, 252), (240, 238, 250), (248, 236, 244))
    soft_blobs(img, [(40, 60, 120, (214, 228, 250), 150), (960, 700, 160, (246, 222, 238), 150),
                     (30, 700, 110, (222, 240, 232), 120), (600, 20, 90, (236, 230, 252), 110)], 40)
    faint_digits(img, font_path, [(45, 330, 90, 3, 10), (50, 560, 70, 7, -8), (595, 690, 60, 5, 6)], (150, 160, 210), 34)
    panel(img, (616, 168, 992, 652), 22, (255, 255, 255), alpha=120, shadow=18)
    panel(img, (98, 100, 810, 168), 16, PAPER)
    panel(img, (84, 184, 566, 666), 20, PAPER)
    return img


def make_menu_background(font_path):
    size = (1000, 720)
    img = diagonal_gradient(size, (236, 243, 253), (244, 241, 252), (251, 239, 246))
    soft_blobs(img, [(60, 40, 150, (220, 232, 252), 150), (980, 40, 130, (240, 228, 250), 140),
                     (40, 700, 170, (226, 242, 236), 130), (930, 560, 150, (250, 228, 240), 120)], 50)
    faint_board(img, font_path, (90, 680), 34, 12, (150, 160, 215), 40, seed=3)
    faint_board(img, font_path, (940, 20), 30, -10, (190, 150, 210), 40, seed=5)
    faint_digits(img, font_path, [(945, 540, 80, 4, -6), (660, 650, 70, 8, -10)],
                 (160, 160, 215), 30)
    return img


def make_love(menu_bg):
    """A small heart on exactly the menu background it covers at (15, 35), since it is copied without transparency."""
    s = 8
    back = menu_bg.crop((15, 35, 63, 83)).resize((48 * s, 48 * s), Image.NEAREST)
    heart = Image.new("L", back.size, 0)
    d = ImageDraw.Draw(heart)
    r = 11 * s
    d.ellipse((5 * s, 8 * s, 5 * s + 2 * r, 8 * s + 2 * r), fill=255)
    d.ellipse((43 * s - 2 * r, 8 * s, 43 * s, 8 * s + 2 * r), fill=255)
    d.polygon([(5.8 * s, 23 * s), (42.2 * s, 23 * s), (24 * s, 42 * s)], fill=255)
    shade = vertical_gradient(back.size, (255, 150, 190), (232, 84, 150))
    shadow = heart.filter(ImageFilter.GaussianBlur(2 * s)).point(lambda v: v * 45 // 255)
    back.paste((150, 60, 110), (0, s), shadow)
    back.paste(shade, (0, 0), heart)
    shine = Image.new("L", back.size, 0)
    ImageDraw.Draw(shine).ellipse((11 * s, 13 * s, 19 * s, 19 * s), fill=150)
    back.paste((255, 255, 255), (0, 0), shine.filter(ImageFilter.GaussianBlur(s)))
    return back.resize((48, 48), Image.LANCZOS)


def make_icon(size):
    """A rounded indigo square holding a 3 x 3 board of white cells, the centre one pink."""
    s = size // 32
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    body = vertical_gradient((size, size), (104, 118, 226), (132, 96, 206))
    img.paste(body, (0, 0), rounded((size, size), (0, 0, size, size), 7 * s, 255))
    for row in range(3):
        for col in range(3):
            x, y = 3 * s + col * 9 * s, 3 * s + row * 9 * s
            colour = (236, 96, 172) if (row, col) == (1, 1) else (250, 250, 255)
            img.paste(colour, (0, 0), rounded((size, size), (x, y, x + 8 * s, y + 8 * s), 2 * s, 255))
    return img


def icon_at(size, icon256):
    """The icon at `size` pixels: an exact box average of a drawing on the 32-pixel grid (48 from 384), so edges stay
    crisp and free of ringing."""
    drawn = icon256 if 256 % size == 0 else make_icon(size * 8)
    return drawn.resize((size, size), Image.BOX)


def write_icon_include(icon, path):
    pixels = list(icon.getdata())
    lines = ["// The application icon, 32 x 32 pixels as 0xAARRGGBB row by row; made by tools/make_assets.py.",
             "#pragma once", "#include <cstdint>", "", "static const std::uint32_t kAppIcon[32 * 32] = {"]
    for i in range(0, len(pixels), 8):
        row = ", ".join(f"0x{a:02X}{r:02X}{g:02X}{b:02X}" for r, g, b, a in pixels[i:i + 8])
        lines.append(f"    {row},")
    lines.append("};")
    path.write_text("\n".join(lines) + "\n", encoding="ascii")


def main():
    parser = argparse.ArgumentParser(description="Makes Source/ and shell/icon/ from LXGW WenKai and Pillow drawing.")
    parser.add_argument("--preview", type=Path, help="also write mock-ups of the screens into this folder")
    args = parser.parse_args()
    SOURCE.mkdir(exist_ok=True)
    ICON_DIR.mkdir(parents=True, exist_ok=True)

    font_path = SOURCE / "qel.ttf"
    glyphs, mapped, missing = make_font(font_path)
    make_licence(SOURCE / "OFL.txt")
    tiles = {d: make_tile(d, font_path) for d in range(1, 10)}
    for d, tile in tiles.items():
        save_png(tile, SOURCE / f"ext{d}.qel")
    play_bg = make_play_background(font_path)
    menu_bg = make_menu_background(font_path)
    save_png(play_bg, SOURCE / "ext10.qel")
    save_png(menu_bg, SOURCE / "ext11.qel")
    love = make_love(menu_bg)
    save_png(love, SOURCE / "love.qel")
    icon256 = make_icon(256)
    icon32 = icon_at(32, icon256)
    save_png(icon256, ICON_DIR / "kelvora-256.png")
    save_png(icon32, ICON_DIR / "kelvora.png")
    write_icon_include(icon32, ICON_DIR / "AppIcon.inc")
    for size in ICON_SIZES:
        save_png(icon_at(size, icon256), ICON_DIR / f"kelvora-{size}.png")
    if args.preview:
        preview(args.preview, tiles, play_bg, menu_bg, love, font_path)

    print(f"font: {glyphs} glyphs, {mapped} characters; GB2312 characters the upstream font lacks: {''.join(missing) or 'none'}")
    order = [f"ext{i}.qel" for i in range(1, 12)] + ["qel.ttf", "love.qel"]
    for name in order:
        data = (SOURCE / name).read_bytes()
        print(f"{len(data):>9}  {hashlib.sha256(data).hexdigest()[:16]}  Source/{name}")
    print("record = {0, " + ", ".join(str((SOURCE / n).stat().st_size) for n in order) + "}")


if __name__ == "__main__":
    main()
