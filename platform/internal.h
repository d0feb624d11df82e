// State shared by the drawing kit's sources: the window image, the drawing settings and the hooks between them.
#pragma once
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>
#include "platform/graphics.h"

union SDL_Event;

struct IMAGE {
    int width = 1;
    int height = 1;
    std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(1, 0);  // 0x00RRGGBB, row by row
    std::uint64_t version = 0;  // new for every content an image takes, so a frame can name the pictures it copied
};

namespace kit {

// The window image and the settings that every drawing operation reads.
struct Canvas {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, row by row
    // cleardevice only records the fill; the first operation that needs the pixels performs it. A frame that clears
    // and then covers the whole image with its background never pays for the fill.
    bool clearPending = false;
    color_t bkColor = 0x000000;
    color_t color = 0xFFFFFF;
    int bkMode = OPAQUE;
    int thickness = 1;
    // Since a cleardevice the pixels are a function of the operations drawn, so a fingerprint of those operations
    // tells an unchanged frame without comparing its pixels (an idle screen draws the same frame 80 times a second).
    bool known = false;
    std::uint64_t fingerprint = 0;
};

Canvas& canvas();
void resetCanvas(int width, int height);  // black image, default settings
// Performs a pending clear; every operation that reads or partly writes the pixels calls it first.
inline void touch(Canvas& c) {
    if (c.clearPending) {
        std::fill(c.pixels.begin(), c.pixels.end(), c.bkColor & 0xFFFFFF);
        c.clearPending = false;
    }
}

// Adds a drawing operation with everything that decides its pixels to the frame's fingerprint.
inline void note(Canvas& c, std::initializer_list<std::uint64_t> values) {
    if (!c.known) return;
    std::uint64_t h = c.fingerprint;
    for (std::uint64_t v : values) {
        h ^= v + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2);
        h *= 0xFF51AFD7ED558CCDULL;
    }
    c.fingerprint = h;
}

enum Operation : std::uint64_t { kClear = 1, kBackground, kLine, kPicture, kText };

std::uint64_t nextImageVersion();

bool isHeadless();
// Shows the window image now, without waiting for the frame's turn (the benchmark measures this alone). Without
// `force` a frame equal to the one last shown is skipped.
void presentFrame(bool force);
void resetFontSettings();  // the font that a fresh window image starts with

// Input: translation of window events into the two queues (also used by the tests with made-up events).
void handleInputEvent(const SDL_Event& event);

}  // namespace kit
