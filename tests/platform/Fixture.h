// What the kit's tests share: a fresh headless window image for each test.
#pragma once
#include <gtest/gtest.h>
#include "platform/graphics.h"
#include "platform/headless.h"

class WindowImage : public ::testing::Test {
protected:
    void SetUp() override {
        headless::enable();
        initgraph(1000, 720, 0);
        setbkcolor(0xFFFFFF);
        setcolor(0x000000);
        setbkmode(TRANSPARENT);
        setlinestyle(0, 0, 1);
        headless::reset_input();
    }
    // The number of pixels of one colour in a rectangle (left, top, width, height).
    static int count(color_t color, int x, int y, int w, int h) {
        int n = 0;
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) n += getpixel(i, j) == color;
        return n;
    }
    static int countNot(color_t color, int x, int y, int w, int h) { return w * h - count(color, x, y, w, h); }
};
