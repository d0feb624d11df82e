// Decoding a picture file into pixels: PNG through libpng where the system has it, the rest through SDL_image.
#include <SDL.h>
#include <SDL_image.h>
#include <csetjmp>
#include <cstdio>
#include "platform/PictureFile.h"
#ifdef KELVORA_HAVE_LIBPNG
#include <png.h>
#endif

namespace kit {
namespace {

#ifdef KELVORA_HAVE_LIBPNG
// SDL_image hands PNG files to the same libpng with its default handlers, which print every harmless fault of a
// file ("libpng warning: iCCP: ...") on standard error each time a screen loads it. Here warnings are dropped and
// errors end the decoding. Values are taken as they are, without gamma correction, as SDL_image and the Windows
// build's decoder take them; libpng's simplified reader was tried and rejected for that: it corrects to sRGB.
void quietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void quietWarning(png_structp, png_const_charp) {}

// Only plain values live in this frame, so nothing is lost when an error jumps back into it.
bool readPng(png_structp png, png_infop info, std::FILE* file, const PictureHeader& header, DecodedPicture& out,
             std::vector<png_bytep>& rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    // What the header promised, held to in case the file says otherwise when libpng reads it again.
    png_set_user_limits(png, header.width, header.height);
    png_init_io(png, file);
    png_read_info(png, info);
    // Palettes, low bit depths and transparency expanded, 16 bits cut to 8, grey made RGB, alpha dropped: one
    // 0x00RRGGBB word a pixel.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_strip_alpha(png);
    if (SDL_BYTEORDER == SDL_LIL_ENDIAN) {
        png_set_bgr(png);
        png_set_filler(png, 0, PNG_FILLER_AFTER);
    } else {
        png_set_filler(png, 0, PNG_FILLER_BEFORE);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    out.width = static_cast<int>(png_get_image_width(png, info));
    out.height = static_cast<int>(png_get_image_height(png, info));
    out.pixels.assign(static_cast<std::size_t>(out.width) * out.height, 0);
    rows.resize(static_cast<std::size_t>(out.height));
    for (int y = 0; y < out.height; ++y)
        rows[y] = reinterpret_cast<png_bytep>(out.pixels.data() + static_cast<std::size_t>(y) * out.width);
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    return true;
}

bool decodePng(const char* path, const PictureHeader& header, DecodedPicture& out) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<png_bytep> rows;
    const bool ok = info && readPng(png, info, file, header, out, rows);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return ok;
}
#endif

// The decoder of the format the header named, never another one that SDL_image might try on the same bytes.
SDL_Surface* loadWithSdlImage(const char* path, PictureFormat format) {
    SDL_RWops* rw = SDL_RWFromFile(path, "rb");  // a UTF-8 path on every system
    if (!rw) return nullptr;
    SDL_Surface* s = nullptr;
    switch (format) {
        case PictureFormat::kPng: s = IMG_LoadPNG_RW(rw); break;
        case PictureFormat::kBmp: s = IMG_LoadBMP_RW(rw); break;
        case PictureFormat::kGif: s = IMG_LoadGIF_RW(rw); break;
        case PictureFormat::kJpeg: s = IMG_LoadJPG_RW(rw); break;
        case PictureFormat::kIcon: s = IMG_LoadICO_RW(rw); break;
        case PictureFormat::kCursor: s = IMG_LoadCUR_RW(rw); break;
        case PictureFormat::kNone: break;
    }
    SDL_RWclose(rw);
    return s;
}

}  // namespace

bool decodePicture(const char* path, const PictureHeader& header, DecodedPicture& out) {
    out = DecodedPicture{};
#ifdef KELVORA_HAVE_LIBPNG
    if (header.format == PictureFormat::kPng) return decodePng(path, header, out);
#endif
    SDL_Surface* loaded = loadWithSdlImage(path, header.format);
    if (!loaded) return false;
    // A plain conversion copy: the alpha channel is dropped, never blended.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(loaded);
    if (!rgb) return false;
    out.width = rgb->w;
    out.height = rgb->h;
    out.pixels.resize(static_cast<std::size_t>(rgb->w) * rgb->h);
    SDL_LockSurface(rgb);
    for (int y = 0; y < rgb->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(rgb->pixels) +
                                                                 static_cast<std::size_t>(y) * rgb->pitch);
        std::uint32_t* into = out.pixels.data() + static_cast<std::size_t>(y) * rgb->w;
        for (int x = 0; x < rgb->w; ++x) into[x] = row[x] & 0xFFFFFF;
    }
    SDL_UnlockSurface(rgb);
    SDL_FreeSurface(rgb);
    return true;
}

}  // namespace kit
