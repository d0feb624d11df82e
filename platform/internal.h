// State shared by the drawing kit's sources: the window image, the drawing settings and the hooks between them.
#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>
#include "platform/graphics.h"

union SDL_Event;

struct IMAGE {
    int width = 1;
    int height = 1;
    std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(1, 0);  // 0x00RRGGBB, row by row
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
    // Bumped whenever the pixels may have changed, so that presenting can skip a frame identical to the last one.
    std::uint64_t changes = 0;
};

Canvas& canvas();
void resetCanvas(int width, int height);  // black image, default settings
// Performs a pending clear; every operation that reads or partly writes the pixels calls it first.
inline void touch(Canvas& c) {
    if (c.clearPending) {
        std::fill(c.pixels.begin(), c.pixels.end(), c.bkColor & 0xFFFFFF);
        c.clearPending = false;
    }
    ++c.changes;
}

bool isHeadless();
void resetFontSettings();  // the font that a fresh window image starts with

// Input: translation of window events into the two queues (also used by the tests with made-up events).
void handleInputEvent(const SDL_Event& event);

}  // namespace kit
