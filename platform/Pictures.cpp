// Pictures: loading files into images (the format told from the content) and copying them onto the window image.
#include <SDL.h>
#include <zlib.h>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>
#include "platform/PictureFile.h"
#include "platform/internal.h"

PIMAGE newimage() {
    auto* image = new IMAGE();
    image->version = kit::nextImageVersion();
    return image;
}

void delimage(PIMAGE image) { delete image; }

int getwidth(PIMAGE image) { return image ? image->width : 0; }
int getheight(PIMAGE image) { return image ? image->height : 0; }

// Error codes of getimage.
enum { kLoadOk = 0, kLoadNoImage = 1, kLoadUnreadable = 2, kLoadTooLarge = 3 };

namespace {

bool within(const kit::PictureHeader& header, int maxWidth, int maxHeight) {
    return header.width <= static_cast<std::uint32_t>(std::max(maxWidth, 0)) &&
           header.height <= static_cast<std::uint32_t>(std::max(maxHeight, 0));
}

}  // namespace

int getimagesize(const char* path, int* width, int* height) {
    const kit::PictureHeader header = kit::readPictureHeader(path);
    if (header.format == kit::PictureFormat::kNone) return kLoadUnreadable;
    const auto clamp = [](std::uint32_t v) { return static_cast<int>(std::min<std::uint32_t>(v, INT_MAX)); };
    if (width) *width = clamp(header.width);
    if (height) *height = clamp(header.height);
    return kLoadOk;
}

int getimage(PIMAGE image, const char* path, int, int) {
    if (!image || !path) return kLoadNoImage;
    // The size comes from the header before anything is decoded: a file of a few bytes can declare a picture of
    // gigabytes, which the decoder would allocate and fill. One larger than the window image could never be shown
    // whole anyway.
    const kit::PictureHeader header = kit::readPictureHeader(path);
    if (header.format == kit::PictureFormat::kNone) return kLoadUnreadable;
    if (!within(header, kit::canvas().width, kit::canvas().height)) return kLoadTooLarge;
    kit::DecodedPicture decoded;
    if (!kit::decodePicture(path, header, decoded)) return kLoadUnreadable;
    image->width = decoded.width;
    image->height = decoded.height;
    image->pixels = std::make_shared<const std::vector<std::uint32_t>>(std::move(decoded.pixels));
    image->version = kit::nextImageVersion();
    return kLoadOk;
}

namespace {

std::uint32_t bigEndian32(const unsigned char* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// Every chunk of a PNG file carries a CRC of its bytes. SDL_image's own decoder (the Windows build's) does not look
// at it, and a damaged file of the right length can then decode into wrong pixels; so the chunks are checked here,
// whichever decoder follows. A file that is no PNG is left to the decoder.
bool pngChunksIntact(const char* path) {
    SDL_RWops* rw = SDL_RWFromFile(path, "rb");  // a UTF-8 path on every system
    if (!rw) return false;
    const Sint64 size = SDL_RWsize(rw);
    std::vector<unsigned char> bytes(size > 0 ? static_cast<std::size_t>(size) : 0);
    const bool read = size >= 0 && SDL_RWread(rw, bytes.data(), 1, bytes.size()) == bytes.size();
    SDL_RWclose(rw);
    if (!read) return false;
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 8 || std::memcmp(bytes.data(), signature, 8) != 0) return true;
    for (std::size_t at = 8; at + 12 <= bytes.size();) {
        const std::uint32_t length = bigEndian32(&bytes[at]);
        if (length > bytes.size() - at - 12) return false;
        const unsigned char* typeAndData = &bytes[at + 4];
        if (crc32(crc32(0, nullptr, 0), typeAndData, length + 4) != bigEndian32(typeAndData + 4 + length)) return false;
        if (std::memcmp(typeAndData, "IEND", 4) == 0) return true;
        at += 12 + length;
    }
    return false;  // cut short before its end chunk
}

}  // namespace

bool imagedecodes(const char* path, int maxWidth, int maxHeight) {
    if (!path) return false;
    const kit::PictureHeader header = kit::readPictureHeader(path);
    if (header.format == kit::PictureFormat::kNone || !within(header, maxWidth, maxHeight)) return false;
    if (!pngChunksIntact(path)) return false;
    kit::DecodedPicture decoded;
    return kit::decodePicture(path, header, decoded);
}

void putimage(int x, int y, PIMAGE image, unsigned int /*rop*/) {
    // Every raster operation is drawn as a plain copy: SRCCOPY is the only one in use.
    if (!image) return;
    kit::Canvas& c = kit::canvas();
    if (x >= c.width || y >= c.height || x + image->width <= 0 || y + image->height <= 0) return;
    kit::Op op(kit::kPicture, x, y, image->width, image->height, 0);
    op.source = image->version;
    op.data = image->pixels;
    kit::record(c, std::move(op));
}

void kit::drawPicture(Canvas& c, const Op& op) {
    const auto& pixels = *static_cast<const std::vector<std::uint32_t>*>(op.data.get());
    const int x0 = std::max(op.x, 0), y0 = std::max(op.y, 0);
    const int x1 = std::min(op.x + op.w, c.width), y1 = std::min(op.y + op.h, c.height);
    if (c.clearPending && x0 == 0 && y0 == 0 && x1 == c.width && y1 == c.height) {
        c.clearPending = false;  // the picture covers the whole image: the pending clear would be overwritten anyway
    } else {
        touch(c);
    }
    const std::size_t n = static_cast<std::size_t>(x1 - x0);
    for (int row = y0; row < y1; ++row) {
        const std::uint32_t* src = pixels.data() + static_cast<std::size_t>(row - op.y) * op.w + (x0 - op.x);
        std::memcpy(c.pixels.data() + static_cast<std::size_t>(row) * c.width + x0, src, n * sizeof(std::uint32_t));
    }
}
