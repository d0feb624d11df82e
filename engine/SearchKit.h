// What the band search and the general search share: bit counts, the cells of each unit and budgets.
#pragma once

#include <climits>
#include <cstdint>

namespace kelvora {

// popcount of a 9-bit mask, by table: the engine may not assume the CPU has an instruction for it.
struct BitCounts {
    std::uint8_t n[512];
    constexpr BitCounts() : n{} {
        for (int m = 1; m < 512; ++m) n[m] = static_cast<std::uint8_t>(n[m >> 1] + (m & 1));
    }
};
inline constexpr BitCounts kBitCounts;
inline int Bits(unsigned nineBits) { return kBitCounts.n[nineBits]; }

// popcount of a 64-bit word by adding bits in ever wider fields, for the same reason: without the
// instruction, std::popcount calls a library function, which took an eighth of the general
// search's time on hand-written-flag boards.
inline int WordBits(std::uint64_t x) {
    x -= x >> 1 & 0x5555555555555555;
    x = (x & 0x3333333333333333) + (x >> 2 & 0x3333333333333333);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0F;
    return static_cast<int>((x * 0x0101010101010101) >> 56);
}

// The cells of each unit, by cell index: rows 0-8, columns 9-17, boxes 18-26.
struct UnitCells {
    std::uint8_t at[27][9];
    constexpr UnitCells() : at{} {
        for (int i = 0; i < 9; ++i)
            for (int j = 0; j < 9; ++j) {
                at[i][j] = static_cast<std::uint8_t>(i * 9 + j);
                at[9 + i][j] = static_cast<std::uint8_t>(j * 9 + i);
                at[18 + i][j] = static_cast<std::uint8_t>(((i / 3) * 3 + j / 3) * 9 + (i % 3) * 3 + j % 3);
            }
    }
};
inline constexpr UnitCells kUnitCells;

namespace fill {
class SharesBound;
}

// Boards a search may still visit, and what it learns on the way. Every search is complete within
// its budget, so an answer given within budget is exact; a search over budget says nothing.
struct Effort {
    long nodes = 0;
    long cap;
    std::uint32_t* failed = nullptr;  // band search: per cell, how often a placement there failed at once
    bool thorough = false;            // dearer checks at every board: the band search matches each unit's
                                      // cells to digits, the general search probes boards with spare digits
    fill::SharesBound* shares = nullptr;  // general search: the counting bound with shares, where it is asked
    bool everyState = false;              // asked of every state, not sparingly
    bool Spend() { return ++nodes > cap; }
};

// What a budgeted search answers when its budget ran out.
constexpr int kOver = -1;
constexpr long kUnbounded = LONG_MAX;

// A round's budget four times the last, or twice, stopping short of overflow (a long is 32 bits on Windows).
constexpr long Grown(long cap) { return cap <= kUnbounded / 4 ? cap * 4 : kUnbounded; }
constexpr long Doubled(long cap) { return cap <= kUnbounded / 2 ? cap * 2 : kUnbounded; }

}  // namespace kelvora
