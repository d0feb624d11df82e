// State shared by the drawing kit's sources: the window image, the drawing settings and the hooks between them.
#pragma once
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>
#include "platform/graphics.h"

union SDL_Event;
struct SDL_Surface;

struct IMAGE {
    int width = 1;
    int height = 1;
    // 0x00RRGGBB, row by row. Shared with the frames that copied the picture and are not drawn yet, so that loading
    // another picture into the image, or deleting it, never changes a frame already recorded.
    std::shared_ptr<const std::vector<std::uint32_t>> pixels =
        std::make_shared<const std::vector<std::uint32_t>>(1, 0);
    std::uint64_t version = 0;  // new for every content an image takes, so a frame can name the pictures it copied
};

namespace kit {

enum Operation : std::uint64_t { kClear = 1, kBackground, kLine, kPicture, kText };

// One drawing operation of a frame with everything that decides its pixels, kept until the pixels are needed. The
// frame's fingerprint is computed from these fields (record()), so an input that the drawing reads cannot be left
// out of it: a new input is a new field. Hashing a separate list of values beside the operation was the design
// before; a value left off that list (a line's colour, say) made a changed frame look unchanged and kept its old
// pixels on the screen.
struct Op {
    Op(Operation k, int x_, int y_, int w_, int h_, color_t colour, color_t extra_ = 0)
        : kind(k), x(x_), y(y_), w(w_), h(h_), color(colour), extra(extra_) {}
    Operation kind = kClear;
    int x = 0, y = 0, w = 0, h = 0;  // line: both end points; picture: position and size; text: its rectangle;
                                     // clear: the image's size
    color_t color = 0;               // clear, line, text: the colour; background: the new background colour
    color_t extra = 0;               // line: thickness; background: the old background colour; text: background
    int mode = 0;                    // text: the text background mode
    int lineHeight = 0;              // text
    // What `data` holds, as a number that differs whenever it does: picture: the image's version; text: the font,
    // its generation and the text (mixed).
    std::uint64_t source = 0;
    std::shared_ptr<const void> data;  // picture: its pixels; text: its rendered lines
};

// Mixes a value into a hash (the fingerprint's and the text source's step).
inline std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2);
    return h * 0xFF51AFD7ED558CCDULL;
}

// The window image and the settings that every drawing operation reads.
//
// Drawing is recorded, not performed: each operation is added to `recorded` and to the frame's fingerprint, and
// the pixels are brought up to date only when something needs them (presenting a frame that differs from the one
// shown, or reading a pixel). An idle screen draws the same frame 80 times a second; since a cleardevice the pixels
// are a function of the operations drawn, so when the fingerprint equals that of the pixels already rasterised the
// recorded operations are dropped unperformed. Drawing every operation at once and skipping only the upload was the
// design before; it still cost a 1000 x 720 copy and every text 80 times a second.
struct Canvas {
    int width = 0;
    int height = 0;
    // Settings, as the drawing operations see them when they are called.
    color_t bkColor = 0x000000;
    color_t color = 0xFFFFFF;
    int bkMode = OPAQUE;
    int thickness = 1;
    bool known = false;  // a cleardevice began the frame, so the fingerprint stands for its pixels
    std::uint64_t fingerprint = 0;
    std::vector<Op> recorded;  // operations not yet performed on the pixels, in order

    // The pixels, and what they hold: all operations up to the last rasterise().
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, row by row
    bool rasterKnown = false;
    std::uint64_t rasterFingerprint = 0;
    // A performed cleardevice only notes the fill; the first operation that needs the pixels performs it. A frame
    // that clears and then covers the whole image with its background never pays for the fill.
    bool clearPending = false;
    color_t clearColor = 0;
};

Canvas& canvas();
void resetCanvas(int width, int height);  // black image, default settings

// Brings the pixels up to date with the recorded operations (or drops them when the pixels already show them).
void rasterise();

// Performs a pending clear; every operation that reads or partly writes the pixels calls it first.
inline void touch(Canvas& c) {
    if (c.clearPending) {
        std::fill(c.pixels.begin(), c.pixels.end(), c.clearColor & 0xFFFFFF);
        c.clearPending = false;
    }
}

// Keeps an operation for the next rasterise() and adds all of it to the frame's fingerprint. A program that draws
// without ever clearing or reading would keep them without end, so a long list is performed at once.
inline void record(Canvas& c, Op op) {
    if (c.known) {
        std::uint64_t h = c.fingerprint;
        for (std::uint64_t v : {std::uint64_t{op.kind}, std::uint64_t(std::int64_t{op.x}), std::uint64_t(std::int64_t{op.y}),
                                std::uint64_t(std::int64_t{op.w}), std::uint64_t(std::int64_t{op.h}),
                                std::uint64_t{op.color}, std::uint64_t{op.extra}, std::uint64_t(std::int64_t{op.mode}),
                                std::uint64_t(std::int64_t{op.lineHeight}), op.source})
            h = mix(h, v);
        c.fingerprint = h;
    }
    c.recorded.push_back(std::move(op));
    if (c.recorded.size() >= 4096) rasterise();
}

// Perform one recorded operation on the pixels (each in the source of its kind).
void drawPicture(Canvas& c, const Op& op);
void drawText(Canvas& c, const Op& op);

std::uint64_t nextImageVersion();

bool isHeadless();
// The scale that the player chose for this display (1 at 100 %), as the window system reports it.
double displayScale(int display);
// Whether the window is sized and placed for its monitor's work area (the desktops), or kept at the window image's
// size for what holds it to scale (the page, which stretches its canvas to the browser's window).
bool fitsWindowToDisplay();
// A pointer position in the window to the window image, which the window may show larger or smaller.
void windowToImage(int& x, int& y);
// Copies `source` (the window image) into `target` at the target's size (a benchmark measures this alone).
void stretch(SDL_Surface* source, SDL_Surface* target);
// Shows the window image now, without waiting for the frame's turn (the benchmark measures this alone). Without
// `force` a frame equal to the one last shown is skipped.
void presentFrame(bool force);
void resetFontSettings();  // the font that a fresh window image starts with

// Input: translation of window events into the two queues (also used by the tests with made-up events).
void handleInputEvent(const SDL_Event& event);

}  // namespace kit
