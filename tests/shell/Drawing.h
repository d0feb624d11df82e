// Test helpers: a headless window with the start-up's drawing state, input as the window delivers it, pixel counts.
#pragma once
#include <vector>

#include "platform/graphics.h"
#include "platform/headless.h"

// Opens the headless window once per process, with the shipped font registered as at start-up.
void StartHeadless();

enum Button : unsigned { kLeft = 1, kRight = 2, kMiddle = 4 };

// Queues a message as the window would deliver it.
void Push(mouse_msg_e kind, int x, int y, unsigned button = kLeft);
inline void Press(int x, int y, unsigned button = kLeft) { Push(mouse_msg_down, x, y, button); }

struct Rect {
    int x, y, w, h;  // left, top, width, height
    bool holds(int px, int py) const { return x <= px && px < x + w && y <= py && py < y + h; }
};

// Pixels of exactly `colour` within `r` (cut to the window).
int CountColour(const Rect& r, color_t colour);

// The pixels of `colour` that lie in none of `allowed`: where a text of that colour does not belong.
int CountColourOutside(const std::vector<Rect>& allowed, color_t colour);

// The whole window image, to compare two frames.
std::vector<color_t> Snapshot();
