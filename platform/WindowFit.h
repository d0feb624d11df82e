// Where the window goes and how large it is shown: arithmetic over a monitor's work area and the window's frame.
#pragma once

namespace kit {

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    // Spelled out for Fit's own ==: clang 14 (emscripten's) does not default a comparison through a member without one.
    bool operator==(const Box&) const = default;
};

// What the window system adds around the drawing area: the borders and, in `top`, the caption bar.
struct Frame {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const Frame&) const = default;
};

// The window's drawing area on the screen; its size over the image's size is the scale the image is shown at.
struct Fit {
    Box client;
    bool operator==(const Fit&) const = default;
};

// The drawing area for an image of `width` x `height` on a monitor with this work area and scale (1 at 100 %):
// the display's scale, or less where the window with its frame would not fit the work area, never more. With no
// `current` place the framed window is centred in the work area; otherwise it stays where it is, moved only as far
// as it takes to bring it, caption bar first, inside the work area.
Fit fitWindow(const Box& work, const Frame& frame, double displayScale, int width, int height,
              const Box* current = nullptr);

// A point of the drawing area (`shown` pixels wide) to the image (`image` pixels wide); points outside the area,
// as a drag past the window's edge gives them, map outside the image in the same proportion.
int toImage(int coordinate, int shown, int image);

}  // namespace kit
