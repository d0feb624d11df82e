# RGB pictures for the end-to-end tests: screenshots, picture files read through ImageMagick, PNG output, pixel queries.
import os
import shutil
import struct
import subprocess
import zlib


class Image:
    """Pixels as packed RGB bytes, row by row, top to bottom."""

    def __init__(self, width, height, rgb):
        if len(rgb) != width * height * 3:
            raise ValueError(f"{width} x {height} picture with {len(rgb)} bytes")
        self.width, self.height, self.rgb = width, height, bytes(rgb)

    def px(self, x, y):
        i = (y * self.width + x) * 3
        return (self.rgb[i] << 16) | (self.rgb[i + 1] << 8) | self.rgb[i + 2]

    def region(self, x, y, w, h):
        """The w x h block at (x, y) as packed RGB; the block must lie inside the picture."""
        if x < 0 or y < 0 or x + w > self.width or y + h > self.height:
            raise ValueError(f"block ({x}, {y}, {w}, {h}) outside a {self.width} x {self.height} picture")
        stride, out = self.width * 3, bytearray()
        for row in range(y, y + h):
            start = row * stride + x * 3
            out += self.rgb[start:start + w * 3]
        return bytes(out)

    def shows(self, picture, x, y):
        """True when the block at (x, y) equals the whole picture, pixel for pixel."""
        return self.region(x, y, picture.width, picture.height) == picture.rgb

    def colour_pixels(self, colour, rect=None, unlike=None):
        """Positions of pixels of exactly `colour` inside rect (x, y, w, h; clipped to the picture), leaving out
        those where the picture `unlike` (the screen's background) has the same colour."""
        x0, y0, w, h = rect if rect else (0, 0, self.width, self.height)
        x1, y1 = min(self.width, x0 + w), min(self.height, y0 + h)
        x0, y0 = max(0, x0), max(0, y0)
        pattern = bytes(((colour >> 16) & 255, (colour >> 8) & 255, colour & 255))
        stride, found = self.width * 3, []
        for y in range(y0, y1):
            base = y * stride
            row = self.rgb[base + x0 * 3:base + x1 * 3]
            at = row.find(pattern)
            while at >= 0:
                if at % 3 == 0:
                    x = x0 + at // 3
                    if unlike is None or unlike.px(x, y) != colour:
                        found.append((x, y))
                    at = row.find(pattern, at + 3)
                else:
                    at = row.find(pattern, at + 1)
        return found

    def differs(self, other, rect):
        x, y, w, h = rect
        return self.region(x, y, w, h) != other.region(x, y, w, h)


class Shot(Image):
    @staticmethod
    def from_zpixmap(width, height, data, byte_order):
        """A 24-bit screen read as 32-bit ZPixmap: B G R X per pixel on an LSBFirst server, X R G B otherwise."""
        data = bytes(data)
        if len(data) != width * height * 4:
            raise ValueError(f"unexpected screenshot layout: {len(data)} bytes for {width} x {height}")
        rgb = bytearray(width * height * 3)
        if byte_order == 0:  # LSBFirst
            rgb[0::3], rgb[1::3], rgb[2::3] = data[2::4], data[1::4], data[0::4]
        else:
            rgb[0::3], rgb[1::3], rgb[2::3] = data[1::4], data[2::4], data[3::4]
        return Shot(width, height, rgb)


def _convert():
    # Debian's own binary first: a local stand-in earlier on PATH may treat transparency differently.
    for candidate in ("/usr/bin/convert", shutil.which("convert")):
        if candidate and os.access(candidate, os.X_OK):
            return candidate
    raise RuntimeError("ImageMagick's convert is missing (the setup script installs imagemagick)")


def load_picture(path):
    """Decodes any picture file that ImageMagick reads (the format is told from the content, as the game does).
    Alpha is dropped without blending, since the game copies pictures without transparency."""
    return _decode([path], None, path)


def decode_picture(data):
    """The same for a picture held in memory (a browser's screenshot)."""
    return _decode(["-"], data, "a picture in memory")


def _decode(source, data, what):
    res = subprocess.run([_convert(), *source, "-alpha", "off", "-depth", "8", "ppm:-"], input=data,
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
    if res.returncode != 0:
        raise RuntimeError(f"cannot decode {what}: {res.stderr.decode(errors='replace').strip()}")
    data = res.stdout
    fields, pos = [], 0
    while len(fields) < 4:  # P6, width, height, maxval, separated by white space
        while data[pos:pos + 1].isspace():
            pos += 1
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P6" or fields[3] != b"255":
        raise RuntimeError(f"unexpected output from convert for {what}: {fields}")
    width, height = int(fields[1]), int(fields[2])
    return Image(width, height, data[pos + 1:pos + 1 + width * height * 3])


def save_png(path, image):
    """Writes an 8-bit RGB PNG (so that a person can open the screenshot of a failed run)."""
    stride = image.width * 3
    raw = b"".join(b"\x00" + image.rgb[y * stride:(y + 1) * stride] for y in range(image.height))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", image.width, image.height, 8, 2, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 3))
                + chunk(b"IEND", b""))
