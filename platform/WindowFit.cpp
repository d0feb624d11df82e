// The window's scale and place on its monitor, and the mapping of pointer positions back to the window image.
#include "platform/WindowFit.h"

#include <algorithm>
#include <cmath>

namespace kit {
namespace {

// A window shown smaller than this would be of no use; a work area that small is a fault of the system's report.
constexpr double kLeastScale = 0.25;

// Moves [start, start + length) inside [low, high) where it fits; where it does not, its start wins, so that the
// caption bar and the system menu stay within reach.
int clampSpan(int start, int length, int low, int high) {
    if (start + length > high) start = high - length;
    return std::max(start, low);
}

}  // namespace

Fit fitWindow(const Box& work, const Frame& frame, double displayScale, int width, int height, const Box* current) {
    const int roomW = work.w - frame.left - frame.right;
    const int roomH = work.h - frame.top - frame.bottom;
    double scale = displayScale > 0 ? displayScale : 1.0;
    if (roomW > 0 && roomH > 0)
        scale = std::min({scale, static_cast<double>(roomW) / width, static_cast<double>(roomH) / height});
    scale = std::max(scale, kLeastScale);
    // A hair above the exact product, so that 1.25 x 720 is 900 and not 899 after the rounding of the division.
    Fit fit;
    fit.client.w = static_cast<int>(std::floor(width * scale + 1e-6));
    fit.client.h = static_cast<int>(std::floor(height * scale + 1e-6));
    const int outerW = fit.client.w + frame.left + frame.right;
    const int outerH = fit.client.h + frame.top + frame.bottom;
    int left = current ? current->x - frame.left : work.x + (work.w - outerW) / 2;
    int top = current ? current->y - frame.top : work.y + (work.h - outerH) / 2;
    left = clampSpan(left, outerW, work.x, work.x + work.w);
    top = clampSpan(top, outerH, work.y, work.y + work.h);
    fit.client.x = left + frame.left;
    fit.client.y = top + frame.top;
    return fit;
}

int toImage(int coordinate, int shown, int image) {
    if (shown <= 0 || shown == image) return coordinate;
    // Rounded down, also left of and above the window, so each image pixel owns the same share of the screen.
    return static_cast<int>(std::floor(static_cast<double>(coordinate) * image / shown));
}

}  // namespace kit
