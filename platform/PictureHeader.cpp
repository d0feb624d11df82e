// The format and size that a picture file declares, read from its headers without decoding a pixel.
#include <SDL.h>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include "platform/PictureFile.h"

namespace kit {
namespace {

// A file read piece by piece; every read past the end fails.
class Reader {
public:
    explicit Reader(const char* path) : rw_(SDL_RWFromFile(path, "rb")) {}  // a UTF-8 path on every system
    ~Reader() {
        if (rw_) SDL_RWclose(rw_);
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    bool open() const { return rw_ != nullptr; }
    bool read(void* into, std::size_t n) { return rw_ && SDL_RWread(rw_, into, 1, n) == n; }
    bool skip(std::int64_t n) { return rw_ && n >= 0 && SDL_RWseek(rw_, n, RW_SEEK_CUR) >= 0; }
    bool seek(std::int64_t at) { return rw_ && SDL_RWseek(rw_, at, RW_SEEK_SET) == at; }
    bool byte(std::uint8_t& b) { return read(&b, 1); }

private:
    SDL_RWops* rw_;
};

std::uint32_t be16(const std::uint8_t* p) { return std::uint32_t{p[0]} << 8 | p[1]; }
std::uint32_t le16(const std::uint8_t* p) { return std::uint32_t{p[1]} << 8 | p[0]; }
std::uint32_t be32(const std::uint8_t* p) { return be16(p) << 16 | be16(p + 2); }
std::uint32_t le32(const std::uint8_t* p) { return le16(p + 2) << 16 | le16(p); }
// A signed size of a bitmap header; a negative height means rows from the top down.
std::uint32_t magnitude(std::uint32_t v) { return v & 0x80000000u ? 0u - v : v; }

void widen(PictureHeader& h, std::uint32_t width, std::uint32_t height) {
    h.width = std::max(h.width, width);
    h.height = std::max(h.height, height);
}

// IHDR must be the first chunk.
bool png(Reader& in, PictureHeader& h) {
    std::uint8_t b[16];
    if (!in.read(b, sizeof b) || be32(b) != 13 || std::memcmp(b + 4, "IHDR", 4) != 0) return false;
    widen(h, be32(b + 8), be32(b + 12));
    return true;
}

// The info header after the 14-byte file header: the old 12-byte form has 16-bit sizes.
bool bmp(Reader& in, PictureHeader& h) {
    std::uint8_t b[12];
    if (!in.read(b, sizeof b)) return false;
    const std::uint32_t size = le32(b);
    if (size == 12) widen(h, le16(b + 4), le16(b + 6));
    else if (size >= 16) widen(h, magnitude(le32(b + 4)), magnitude(le32(b + 8)));
    else return false;
    return true;
}

// Sub-blocks of a GIF extension or image, up to the empty one that ends them.
bool skipBlocks(Reader& in) {
    for (std::uint8_t n = 0;;) {
        if (!in.byte(n)) return false;
        if (n == 0) return true;
        if (!in.skip(n)) return false;
    }
}

// The logical screen and the first image, which is the one decoded; extensions may come before it.
bool gif(Reader& in, PictureHeader& h) {
    std::uint8_t b[7];
    if (!in.read(b, sizeof b)) return false;
    widen(h, le16(b), le16(b + 2));
    if ((b[4] & 0x80) && !in.skip(3 << ((b[4] & 7) + 1))) return false;  // the global colour table
    for (std::uint8_t kind = 0;;) {
        if (!in.byte(kind)) return false;
        if (kind == 0x21) {
            if (!in.skip(1) || !skipBlocks(in)) return false;
        } else if (kind == 0x2C) {
            std::uint8_t d[8];
            if (!in.read(d, sizeof d)) return false;
            widen(h, le16(d + 4), le16(d + 6));
            return true;
        } else {
            return false;  // the end, or no GIF: no image
        }
    }
}

// Segments up to the first start-of-frame, which gives the size; the scan data comes only after it.
bool jpeg(Reader& in, PictureHeader& h) {
    for (;;) {
        std::uint8_t marker = 0;
        if (!in.byte(marker)) return false;
        if (marker != 0xFF) return false;
        while (marker == 0xFF)
            if (!in.byte(marker)) return false;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;  // markers without a length
        if (marker == 0xD9 || marker == 0xDA) return false;                 // the end, or scans before a frame
        std::uint8_t b[7];
        if (!in.read(b, 2)) return false;
        const std::uint32_t length = be16(b);
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (length < 8 || !in.read(b + 2, 5)) return false;
            widen(h, be16(b + 5), be16(b + 3));
            return true;
        }
        if (length < 2 || !in.skip(length - 2)) return false;
    }
}

// Every image of an icon: the directory's size and, where the image is a bitmap, its own header's, which is what
// the decoder allocates (twice the height, for the mask below the colours).
bool icon(Reader& in, PictureHeader& h) {
    std::uint8_t b[2];
    if (!in.read(b, 2)) return false;
    const std::uint32_t count = le16(b);
    if (count == 0) return false;
    std::vector<std::uint8_t> directory(count * 16u);
    if (!in.read(directory.data(), directory.size())) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = &directory[i * 16u];
        widen(h, entry[0] ? entry[0] : 256, entry[1] ? entry[1] : 256);
        std::uint8_t info[12];
        if (!in.seek(le32(entry + 12)) || !in.read(info, sizeof info)) return false;
        if (le32(info) == 40) widen(h, magnitude(le32(info + 4)), magnitude(le32(info + 8)) / 2);
    }
    return true;
}

}  // namespace

PictureHeader readPictureHeader(const char* path) {
    PictureHeader h;
    Reader in(path);
    std::uint8_t sig[8];
    if (!path || !in.open() || !in.read(sig, 2)) return h;
    PictureFormat format = PictureFormat::kNone;
    bool ok = false;
    if (sig[0] == 0x89 && sig[1] == 'P') {
        static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        ok = in.read(sig + 2, 6) && std::memcmp(sig, signature, 8) == 0 && png(in, h);
        format = PictureFormat::kPng;
    } else if (sig[0] == 'B' && sig[1] == 'M') {
        ok = in.skip(12) && bmp(in, h);
        format = PictureFormat::kBmp;
    } else if (sig[0] == 'G' && sig[1] == 'I') {
        ok = in.read(sig + 2, 4) && (std::memcmp(sig, "GIF87a", 6) == 0 || std::memcmp(sig, "GIF89a", 6) == 0) &&
             gif(in, h);
        format = PictureFormat::kGif;
    } else if (sig[0] == 0xFF && sig[1] == 0xD8) {
        ok = jpeg(in, h);
        format = PictureFormat::kJpeg;
    } else if (sig[0] == 0 && sig[1] == 0) {
        ok = in.read(sig + 2, 2) && (sig[2] == 1 || sig[2] == 2) && sig[3] == 0 && icon(in, h);
        format = sig[2] == 1 ? PictureFormat::kIcon : PictureFormat::kCursor;
    }
    if (!ok) return PictureHeader{};
    h.format = format;
    return h;
}

}  // namespace kit
