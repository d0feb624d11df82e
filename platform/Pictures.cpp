// Pictures: loading files into images (the format told from the content) and copying them onto the window image.
#include <SDL.h>
#include <SDL_image.h>
#include <zlib.h>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>
#ifdef KELVORA_HAVE_LIBPNG
#include <png.h>
#endif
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
enum { kLoadOk = 0, kLoadNoImage = 1, kLoadUnreadable = 2, kLoadNoMemory = 3 };

int getimage(PIMAGE image, const char* path, int, int) {
    if (!image || !path) return kLoadNoImage;
    // IMG_Load_RW without a type looks at the content alone (PNG signature, BMP, JPEG, GIF, ICO...), never at the name.
    SDL_RWops* rw = SDL_RWFromFile(path, "rb");
    if (!rw) return kLoadUnreadable;
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (!loaded) return kLoadUnreadable;
    // A plain conversion copy: the alpha channel is dropped, never blended.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(loaded);
    if (!rgb) return kLoadNoMemory;
    auto pixels = std::make_shared<std::vector<std::uint32_t>>(static_cast<std::size_t>(rgb->w) * rgb->h);
    SDL_LockSurface(rgb);
    for (int y = 0; y < rgb->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(rgb->pixels) +
                                                                 static_cast<std::size_t>(y) * rgb->pitch);
        std::uint32_t* out = pixels->data() + static_cast<std::size_t>(y) * rgb->w;
        for (int x = 0; x < rgb->w; ++x) out[x] = row[x] & 0xFFFFFF;
    }
    SDL_UnlockSurface(rgb);
    image->width = rgb->w;
    image->height = rgb->h;
    image->pixels = std::move(pixels);
    image->version = kit::nextImageVersion();
    SDL_FreeSurface(rgb);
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

bool imagedecodes(const char* path) {
    if (!path || !pngChunksIntact(path)) return false;
#ifdef KELVORA_HAVE_LIBPNG
    unsigned char signature[8] = {};
    if (std::FILE* f = std::fopen(path, "rb")) {
        const std::size_t n = std::fread(signature, 1, sizeof signature, f);
        std::fclose(f);
        if (n == sizeof signature && png_sig_cmp(signature, 0, sizeof signature) == 0) {
            // libpng's simplified reader keeps its complaints in the record; under SDL_image the same libpng prints
            // them on standard error, which would bury the one line that names the damaged file.
            png_image image{};
            image.version = PNG_IMAGE_VERSION;
            if (!png_image_begin_read_from_file(&image, path)) return false;
            image.format = PNG_FORMAT_RGB;
            std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
            const bool ok = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
            png_image_free(&image);
            return ok;
        }
    }
#endif
    const PIMAGE image = newimage();
    const bool ok = getimage(image, path, 10, 10) == 0;
    delimage(image);
    return ok;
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
