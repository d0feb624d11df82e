// Test helpers for drawing without a display: start-up's drawing state, queued input, pixel counts.
#include "Drawing.h"

#include <algorithm>

#include "shell/Startup.h"

// Gives tests a drawing state without a display, queued mouse messages, and pixel counts over a
// 1000 x 720 image. The static initialiser here sets up drawing on the first call, while leftover
// input is cleared on each call, so messages from one test do not reach the next. The readers mask
// pixels to 24 bits, so colours passed in must have no higher bits set.
void StartHeadless() {
    static const bool started = [] {
        headless::enable();
        addfontresource(kFontFile);
        Init_draw();
        return true;
    }();
    (void)started;
    headless::reset_input();
}

void Push(mouse_msg_e kind, int x, int y, unsigned button) {
    mouse_msg m{};
    m.x = x;
    m.y = y;
    m.msg = kind;
    m.flags = kind == mouse_msg_move ? 0 : button;
    m.wheel = kind == mouse_msg_wheel ? 120 : 0;
    headless::push_mouse(m);
}

int CountColour(const Rect& r, color_t colour) {
    int n = 0;
    // Clipping keeps getpixel inside the image: x = -5 with w = 10 reads columns 0 to 4, and a
    // rectangle wholly outside counts 0.
    for (int y = std::max(r.y, 0); y < std::min(r.y + r.h, 720); ++y)
        for (int x = std::max(r.x, 0); x < std::min(r.x + r.w, 1000); ++x)
            if ((getpixel(x, y) & 0xFFFFFF) == colour) ++n;
    return n;
}

int CountColourOutside(const std::vector<Rect>& allowed, color_t colour) {
    int n = 0;
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1000; ++x) {
            if ((getpixel(x, y) & 0xFFFFFF) != colour) continue;
            bool inside = false;
            for (const Rect& r : allowed) inside = inside || r.holds(x, y);
            if (!inside) ++n;
        }
    return n;
}

std::vector<color_t> Snapshot() {
    std::vector<color_t> pixels;
    pixels.reserve(1000 * 720);
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1000; ++x) pixels.push_back(getpixel(x, y) & 0xFFFFFF);
    return pixels;
}
