// The window image and its drawing operations: settings, clearing, lines, reading pixels and rasterising a frame.
#include <cmath>
#include <cstdlib>
#include "platform/internal.h"

namespace kit {

Canvas& canvas() {
    // Never destroyed: an exit handler that draws (a test's, for one) finds it still there.
    static Canvas& c = *new Canvas;
    return c;
}

void resetCanvas(int width, int height) {
    Canvas& c = canvas();
    c.width = width;
    c.height = height;
    c.pixels.assign(static_cast<std::size_t>(width) * height, 0x000000);
    c.clearPending = false;
    c.bkColor = 0x000000;
    c.color = 0xFFFFFF;
    c.bkMode = OPAQUE;
    c.thickness = 1;
    c.known = false;
    c.recorded.clear();
    c.rasterKnown = false;
    resetFontSettings();
}

std::uint64_t nextImageVersion() {
    static std::uint64_t version = 0;
    return ++version;
}

}  // namespace kit

using kit::canvas;

void setbkcolor(color_t color) {
    kit::Canvas& c = canvas();
    color &= 0xFFFFFF;
    const color_t old = c.bkColor & 0xFFFFFF;
    kit::record(c, kit::Op(kit::kBackground, 0, 0, 0, 0, color, old));
    c.bkColor = color;
}

void setbkmode(int mode) { canvas().bkMode = mode; }
void setcolor(color_t color) { canvas().color = color & 0xFFFFFF; }

void setlinestyle(int /*style*/, unsigned short /*pattern*/, int thickness) {
    // Only solid lines are drawn; the pattern belongs to the dashed styles, which nothing uses.
    canvas().thickness = thickness < 1 ? 1 : thickness;
}

void cleardevice() {
    kit::Canvas& c = canvas();
    // Whatever was recorded before would be covered by the fill: it never needs to be performed.
    c.recorded.clear();
    c.known = true;
    c.fingerprint = 0;
    kit::record(c, kit::Op(kit::kClear, 0, 0, c.width, c.height, c.bkColor));
}

color_t getpixel(int x, int y) {
    kit::Canvas& c = canvas();
    if (x < 0 || y < 0 || x >= c.width || y >= c.height) return 0;
    kit::rasterise();
    if (c.clearPending) return c.clearColor;
    return c.pixels[static_cast<std::size_t>(y) * c.width + x];
}

namespace {

void fillSpan(kit::Canvas& c, int y, int x0, int x1, std::uint32_t color) {
    if (y < 0 || y >= c.height) return;
    if (x0 < 0) x0 = 0;
    if (x1 >= c.width) x1 = c.width - 1;
    if (x0 > x1) return;
    std::uint32_t* row = c.pixels.data() + static_cast<std::size_t>(y) * c.width;
    std::fill(row + x0, row + x1 + 1, color);
}

void thinLine(kit::Canvas& c, int x1, int y1, int x2, int y2, std::uint32_t color) {
    // Bresenham: both end points included.
    int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
    int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        if (x1 >= 0 && y1 >= 0 && x1 < c.width && y1 < c.height)
            c.pixels[static_cast<std::size_t>(y1) * c.width + x1] = color;
        if (x1 == x2 && y1 == y2) break;
        const int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x1 += sx; }
        if (e2 <= dx) { err += dx; y1 += sy; }
    }
}

// A thick line is the set of pixels whose centres lie within half the thickness of the segment: a band with
// semicircular ends centred on the end points. The shape is convex, so each row holds one run of pixels; the run is
// found by walking outwards from a point of the row that is known to be inside.
void thickLine(kit::Canvas& c, int x1, int y1, int x2, int y2, int thickness, std::uint32_t color) {
    const double r = thickness / 2.0;
    const double r2 = r * r + 1e-9;
    if (x1 == x2 || y1 == y2) {
        // The grid's lines: the same pixels, worked out row by row without searching.
        const int left = std::min(x1, x2), right = std::max(x1, x2);
        const int top = std::min(y1, y2), bottom = std::max(y1, y2);
        const int reach = static_cast<int>(std::floor(r + 1e-9));
        // half[d]: how far the shape reaches sideways at a distance d along the line's normal or beyond an end.
        int half[64];
        const int table = std::min(reach, 63);
        for (int d = 0; d <= table; ++d) half[d] = static_cast<int>(std::floor(std::sqrt(r2 - d * d)));
        auto at = [&](int d) { return d <= table ? half[d] : static_cast<int>(std::floor(std::sqrt(r2 - double(d) * d))); };
        for (int y = std::max(top - reach, 0); y <= std::min(bottom + reach, c.height - 1); ++y) {
            if (y1 == y2) {
                const int h = at(std::abs(y - y1));
                fillSpan(c, y, left - h, right + h, color);
            } else {
                const int h = at(y < top ? top - y : (y > bottom ? y - bottom : 0));
                fillSpan(c, y, x1 - h, x1 + h, color);
            }
        }
        return;
    }
    const double ax = x1, ay = y1, bx = x2, by = y2;
    const double vx = bx - ax, vy = by - ay;
    const double len2 = vx * vx + vy * vy;
    auto inside = [&](double px, double py) {
        double t = len2 > 0 ? ((px - ax) * vx + (py - ay) * vy) / len2 : 0.0;
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        const double dx = px - (ax + t * vx), dy = py - (ay + t * vy);
        return dx * dx + dy * dy <= r2;
    };
    const int reach = static_cast<int>(std::ceil(r));
    const int top = std::max(std::min(y1, y2) - reach, 0);
    const int bottom = std::min(std::max(y1, y2) + reach, c.height - 1);
    const int left = std::min(x1, x2) - reach, right = std::max(x1, x2) + reach;
    for (int y = top; y <= bottom; ++y) {
        // The point of the segment nearest to this row in height: inside whenever the row meets the shape at all.
        double cx;
        if (y1 == y2) {
            cx = (ax + bx) / 2;
        } else {
            double yc = std::clamp<double>(y, std::min(ay, by), std::max(ay, by));
            cx = ax + (yc - ay) / vy * vx;
        }
        int start = static_cast<int>(std::lround(cx));
        if (!inside(start, y)) {
            // Rounding may have stepped off a very thin run; try the neighbours before giving up on the row.
            if (inside(start - 1, y)) --start;
            else if (inside(start + 1, y)) ++start;
            else continue;
        }
        // Along a row the shape is inside, then outside: binary search for both ends of the run.
        int lo = left, hi = start;  // leftmost inside pixel lies in (lo - 1, hi]
        if (inside(lo, y)) hi = lo;
        while (hi - lo > 1) {
            const int mid = lo + (hi - lo) / 2;
            if (inside(mid, y)) hi = mid; else lo = mid;
        }
        const int l = hi;
        lo = start, hi = right;
        if (inside(hi, y)) lo = hi;
        while (hi - lo > 1) {
            const int mid = lo + (hi - lo) / 2;
            if (inside(mid, y)) lo = mid; else hi = mid;
        }
        fillSpan(c, y, l, lo, color);
    }
}

void drawLine(kit::Canvas& c, const kit::Op& op) {
    kit::touch(c);
    const int thickness = static_cast<int>(op.extra);
    if (thickness <= 1) thinLine(c, op.x, op.y, op.w, op.h, op.color);
    else thickLine(c, op.x, op.y, op.w, op.h, thickness, op.color);
}

void recolour(kit::Canvas& c, color_t old, color_t color) {
    kit::touch(c);
    if (old == color) return;
    for (auto& p : c.pixels)
        if (p == old) p = color;
}

}  // namespace

void line(int x1, int y1, int x2, int y2) {
    kit::Canvas& c = canvas();
    kit::record(c, kit::Op(kit::kLine, x1, y1, x2, y2, c.color, static_cast<color_t>(c.thickness)));
}

void kit::rasterise() {
    Canvas& c = canvas();
    if (c.recorded.empty()) return;
    if (c.known && c.rasterKnown && c.fingerprint == c.rasterFingerprint) {
        c.recorded.clear();  // the pixels already hold this very frame
        return;
    }
    for (const Op& op : c.recorded) {
        switch (op.kind) {
            case kClear:
                c.clearPending = true;
                c.clearColor = op.color;
                break;
            case kBackground: recolour(c, op.extra, op.color); break;
            case kLine: drawLine(c, op); break;
            case kPicture: drawPicture(c, op); break;
            case kText: drawText(c, op); break;
        }
    }
    c.recorded.clear();
    c.rasterKnown = c.known;
    c.rasterFingerprint = c.fingerprint;
}
