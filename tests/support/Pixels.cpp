// Reading the window image in the tests.
#include "Pixels.h"

#include <algorithm>

namespace {
// The counts below stop at these bounds and Snapshot spans them, so they must match the window's
// size.
constexpr int kWidth = 1000;
constexpr int kHeight = 720;
}  // namespace

// Pixel (i, j) lands at index (j - y) * w + (i - x): in Region(10, 20, 5, 3), pixel (12, 21) is at
// 7.
std::vector<color_t> Region(int x, int y, int w, int h) {
    std::vector<color_t> pixels;
    pixels.reserve(static_cast<std::size_t>(w) * h);
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) pixels.push_back(getpixel(i, j) & 0xFFFFFF);
    return pixels;
}

std::vector<color_t> Snapshot() { return Region(0, 0, kWidth, kHeight); }

int CountColour(const Rect& r, color_t colour) {
    int n = 0;
    // Cutting to the window keeps outside pixels, which read as 0, from counting as black.
    for (int y = std::max(r.y, 0); y < std::min(r.y + r.h, kHeight); ++y)
        for (int x = std::max(r.x, 0); x < std::min(r.x + r.w, kWidth); ++x)
            if ((getpixel(x, y) & 0xFFFFFF) == colour) ++n;
    return n;
}

int CountColourOutside(const std::vector<Rect>& allowed, color_t colour) {
    int n = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // The mask drops the top byte, so a `colour` with any of those bits set matches
            // nothing.
            if ((getpixel(x, y) & 0xFFFFFF) != colour) continue;
            bool inside = false;
            for (const Rect& r : allowed) inside = inside || r.holds(x, y);
            if (!inside) ++n;
        }
    return n;
}
