// Picture files: the format and size that a header declares, read before any pixel is decoded, and the decoding.
#pragma once
#include <cstdint>
#include <vector>

namespace kit {

// The formats the kit reads: PNG, and those a Windows program's picture loader reads (BMP, GIF, JPEG, icons).
enum class PictureFormat { kNone, kPng, kBmp, kGif, kJpeg, kIcon, kCursor };

struct PictureHeader {
    PictureFormat format = PictureFormat::kNone;  // kNone: unreadable, cut short, or no format the kit reads
    std::uint32_t width = 0;                      // the largest that any part of the file declares
    std::uint32_t height = 0;
};

// Reads only the header (and, for a GIF or an icon, the headers of its images): a file may declare any size in a
// few bytes, and a decoder allocates what it declares before it finds out that the pixels are not there.
PictureHeader readPictureHeader(const char* path);

struct DecodedPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, row by row
};

// Decodes a picture whose header was read and found small enough; false when it does not decode in full. Quiet:
// nothing is printed on standard error.
bool decodePicture(const char* path, const PictureHeader& header, DecodedPicture& out);

}  // namespace kit
