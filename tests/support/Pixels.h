// Reading the window image in the tests: whole snapshots, regions, and counts of a colour where it belongs.
#pragma once
#include <vector>

#include "platform/graphics.h"

struct Rect {
    int x, y, w, h;  // left, top, width, height
    bool holds(int px, int py) const { return x <= px && px < x + w && y <= py && py < y + h; }
};

// The pixels of a region row by row; pixels outside the window read as 0.
std::vector<color_t> Region(int x, int y, int w, int h);

// The whole window image, to compare two frames.
std::vector<color_t> Snapshot();

// Pixels of exactly `colour` within `r` (cut to the window).
int CountColour(const Rect& r, color_t colour);

// The pixels of `colour` that lie in none of `allowed`: where a text of that colour does not belong.
int CountColourOutside(const std::vector<Rect>& allowed, color_t colour);
