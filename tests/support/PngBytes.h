// PNG files made byte by byte for the picture tests: any layout, any declared size, chunks put where wanted.
#pragma once
#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace pngbytes {

inline std::string BigEndian32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// One chunk: its length, type and data, and the CRC of type and data.
inline std::string Chunk(const std::string& type, const std::string& data) {
    const std::string body = type + data;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    return BigEndian32(static_cast<std::uint32_t>(data.size())) + body + BigEndian32(static_cast<std::uint32_t>(crc));
}

// The header chunk: size, bit depth and colour type; compressed, filtered by rows and not interlaced.
inline std::string Header(std::uint32_t width, std::uint32_t height, int depth, int colourType) {
    return Chunk("IHDR", BigEndian32(width) + BigEndian32(height) + static_cast<char>(depth) +
                             static_cast<char>(colourType) + std::string(3, '\0'));
}

// A whole file: the header, the chunks in `before`, then `rows` (each with its filter byte) compressed.
inline std::string File(std::uint32_t width, std::uint32_t height, int depth, int colourType, const std::string& rows,
                        const std::string& before = "") {
    uLongf size = compressBound(static_cast<uLong>(rows.size()));
    std::string packed(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(rows.data()),
                  static_cast<uLong>(rows.size()), 9) != Z_OK)
        throw std::runtime_error("compress2 failed");
    packed.resize(size);
    return "\x89PNG\r\n\x1a\n" + Header(width, height, depth, colourType) + before + Chunk("IDAT", packed) +
           Chunk("IEND", "");
}

// The file grown to exactly `length` bytes by a text chunk before its end chunk (20 bytes at least are added).
inline std::string PaddedTo(const std::string& png, std::size_t length) {
    const std::size_t chunk = 12 + 8;  // length, type and CRC; the keyword and its terminating zero
    if (length < png.size() + chunk) throw std::runtime_error("cannot pad a PNG file to so few bytes");
    const std::size_t end = png.size() - 12;
    const std::string text = std::string("Comment\0", 8) + std::string(length - png.size() - chunk, ' ');
    return png.substr(0, end) + Chunk("tEXt", text) + png.substr(end);
}

// The file with its header declaring another size, and the header's CRC made right again.
inline std::string Declaring(const std::string& png, std::uint32_t width, std::uint32_t height) {
    std::string out = png;
    const std::string ihdr = Chunk("IHDR", BigEndian32(width) + BigEndian32(height) + png.substr(24, 5));
    out.replace(8, ihdr.size(), ihdr);
    return out;
}

}  // namespace pngbytes
