// One digit's places and the units that must take it, and its placements band by band: what the layout checks share.
#pragma once

#include <bit>
#include <cstdint>

#include "engine/FillState.h"

namespace kelvora::fill {

// By a row's choice (a column 0-8, or 9 for no cell): its stack as a bit, and its column as a bit.
inline constexpr std::uint8_t kStackOf[10] = {1, 1, 1, 2, 2, 2, 4, 4, 4, 0};
inline constexpr std::uint16_t kColumnOf[10] = {1, 2, 4, 8, 16, 32, 64, 128, 256, 0};
// By a set of stacks: their columns.
inline constexpr std::uint16_t kStackColumns[8] = {0, 07, 070, 077, 0700, 0707, 0770, 0777};

// A digit's layout takes at most one cell in each row, column and box, and one in every unit that
// must take it: a tight unit that lacks it.
struct Digit {
    unsigned places[9];                      // per row, the columns where the digit may go
    unsigned rows = 0, cols = 0, boxes = 0;  // units that must take it
};

inline unsigned RowPlaces(const State& s, int d, int r) {
    const int start = r * 9;
    const std::uint64_t lo = s.where[d][0], hi = s.where[d][1];
    const std::uint64_t bits = start >= 64 ? hi >> (start - 64) : (lo >> start) | (start > 55 ? hi << (64 - start) : 0);
    return static_cast<unsigned>(bits & 0x1FF);
}

// Digit d (0-based) of state s.
inline Digit DigitIn(const State& s, int d) {
    const Mask bit = static_cast<Mask>(1u << d);
    Digit g;
    for (int r = 0; r < 9; ++r) g.places[r] = RowPlaces(s, d, r);
    for (int i = 0; i < 9; ++i) {
        if (Tight(s, i) && (s.avail[i] & bit)) g.rows |= 1u << i;
        if (Tight(s, 9 + i) && (s.avail[9 + i] & bit)) g.cols |= 1u << i;
        if (Tight(s, 18 + i) && (s.avail[18 + i] & bit)) g.boxes |= 1u << i;
    }
    return g;
}

// Every placement of the digit in band b, as three loops over the rows' choices (a stack used
// leaves its columns to no later row; choice 9, no cell, where the row may go without the digit):
// visit(i0, i1, i2, cols) with each row's choice and the columns they use. Only placements that fill
// every box of the band that must take the digit are visited.
template <typename Visit>
void ForEachPlacement(const Digit& g, int b, Visit&& visit) {
    unsigned options[3];
    for (int i = 0; i < 3; ++i) {
        const int r = 3 * b + i;
        options[i] = g.places[r] | (g.rows >> r & 1 ? 0 : 1u << 9);
    }
    const unsigned needed = g.boxes >> (3 * b) & 7;
    for (unsigned m0 = options[0]; m0 != 0; m0 &= m0 - 1) {
        const int i0 = std::countr_zero(m0);
        const unsigned s0 = kStackOf[i0];
        for (unsigned m1 = options[1] & ~kStackColumns[s0]; m1 != 0; m1 &= m1 - 1) {
            const int i1 = std::countr_zero(m1);
            const unsigned s1 = s0 | kStackOf[i1];
            for (unsigned m2 = options[2] & ~kStackColumns[s1]; m2 != 0; m2 &= m2 - 1) {
                const int i2 = std::countr_zero(m2);
                if (((s1 | kStackOf[i2]) & needed) != needed) continue;
                visit(i0, i1, i2, static_cast<unsigned>(kColumnOf[i0] | kColumnOf[i1] | kColumnOf[i2]));
            }
        }
    }
}

}  // namespace kelvora::fill
