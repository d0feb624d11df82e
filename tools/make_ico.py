#!/usr/bin/env python3
"""Makes shell/icon/kelvora.ico, the Windows program's icon, from the icon pictures that make_assets.py writes.

The 32 x 32 picture (taken from AppIcon.inc, the exact pixels the window shows) goes in as a 32-bit bitmap, the form
every Windows version reads for small icons; the 256 x 256 one goes in as its PNG file, the form Windows takes for
that size. Standard library only, so the same inputs always give the same bytes."""
import re
import struct
from pathlib import Path

ICON_DIR = Path(__file__).resolve().parent.parent / "shell" / "icon"


def bitmap_entry(argb, size):
    # BITMAPINFOHEADER with twice the height (colour rows, then the AND mask), rows bottom-up, BGRA.
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    rows = []
    for y in reversed(range(size)):
        row = argb[y * size:(y + 1) * size]
        rows.append(b"".join(struct.pack("<BBBB", p & 0xFF, (p >> 8) & 0xFF, (p >> 16) & 0xFF, p >> 24) for p in row))
    mask_row = b"\0" * (((size + 31) // 32) * 4)  # the alpha channel decides; the mask shows every pixel
    return header + b"".join(rows) + mask_row * size


def main():
    text = (ICON_DIR / "AppIcon.inc").read_text(encoding="ascii")
    argb = [int(v, 16) for v in re.findall(r"0x([0-9A-Fa-f]{8})", text)]
    assert len(argb) == 32 * 32, len(argb)
    images = [(32, bitmap_entry(argb, 32)), (256, (ICON_DIR / "kelvora-256.png").read_bytes())]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b"".join(data for _, data in images)
    (ICON_DIR / "kelvora.ico").write_bytes(out)
    print(f"{ICON_DIR / 'kelvora.ico'}: {len(out)} bytes")


if __name__ == "__main__":
    main()
