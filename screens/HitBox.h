// The click test of every button: an axis-aligned box whose bounds both belong to it.
#pragma once

inline bool Inside(int x, int y, int left, int top, int right, int bottom) {
    return left <= x && x <= right && top <= y && y <= bottom;
}
