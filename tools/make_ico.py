#!/usr/bin/python3
"""Makes shell/icon/kelvora.ico, the Windows program's icon, in the sizes Windows asks for at every display scale.

16, 20 and 24 pixels serve the caption bar and small lists at 100 %, 125 % and 150 %; 32, 40, 48 and 64 the taskbar,
Alt+Tab and Explorer's views; 256 the largest views. Each is drawn as make_assets.py draws the desktop's icons (the
32 x 32 one is the exact pixels of AppIcon.inc, which the window shows) and goes in as a 32-bit bitmap, the form
every Windows version reads for small icons; 256 goes in as its PNG file, the form Windows takes for that size.
Run from anywhere with /usr/bin/python3 (python3-pil, python3-fonttools); the same inputs give the same bytes."""
import re
import struct
from pathlib import Path

from make_assets import ICON_DIR, icon_at, make_icon

SIZES = (16, 20, 24, 32, 40, 48, 64, 256)


def bitmap_entry(argb, size):
    # BITMAPINFOHEADER with twice the height (colour rows, then the AND mask), rows bottom-up, BGRA.
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    rows = []
    for y in reversed(range(size)):
        row = argb[y * size:(y + 1) * size]
        rows.append(b"".join(struct.pack("<BBBB", p & 0xFF, (p >> 8) & 0xFF, (p >> 16) & 0xFF, p >> 24) for p in row))
    mask_row = b"\0" * (((size + 31) // 32) * 4)  # the alpha channel decides; the mask shows every pixel
    return header + b"".join(rows) + mask_row * size


def argb_of(image):
    return [a << 24 | r << 16 | g << 8 | b for r, g, b, a in image.getdata()]


def main():
    icon256 = make_icon(256)
    window_icon = [int(v, 16) for v in re.findall(r"0x([0-9A-Fa-f]{8})", (ICON_DIR / "AppIcon.inc").read_text("ascii"))]
    images = []
    for size in SIZES:
        if size == 256:
            images.append((size, (ICON_DIR / "kelvora-256.png").read_bytes()))
            continue
        argb = argb_of(icon_at(size, icon256))
        if size == 32 and argb != window_icon:
            raise SystemExit("AppIcon.inc is not the icon drawn at 32 pixels: run make_assets.py first")
        images.append((size, bitmap_entry(argb, size)))
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b"".join(data for _, data in images)
    (ICON_DIR / "kelvora.ico").write_bytes(out)
    print(f"{ICON_DIR / 'kelvora.ico'}: {len(out)} bytes, {', '.join(str(s) for s in SIZES)} pixels")


if __name__ == "__main__":
    main()
