// Each digit's placements taken as a whole: the cells it can still fill, the places no filling uses, the boxes they fill.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "engine/DigitLayouts.h"
#include "engine/FillState.h"

namespace kelvora::fill {
namespace {

// One digit's placements within one band: at most one cell a row and a box, so at most one column
// a stack; distinct placements of the whole band can differ only in the columns they use (at most
// 64 sets) and in how many cells they fill. For each column set, the most cells, and the cells that
// its placements of each size use.
struct BandWays {
    int n = 0;
    std::uint16_t cols[64];       // the column sets in use, as 9-bit masks
    std::uint32_t cells[64][4];   // by column set (as listed) and size: the cells used, bits row * 9 + column of the band
    std::int8_t most[512];        // by column set: the most cells, -1 for none
    std::uint8_t at[512];         // by column set in use: where it is listed
};

// The stacks a band's column set uses: within a band, the boxes the digit fills.
constexpr unsigned Stacks(unsigned cols) { return (cols & 7 ? 1u : 0u) | (cols & 070 ? 2u : 0u) | (cols & 0700 ? 4u : 0u); }

// Every placement of the digit in band b: its column set, its cells (bits row * 9 + column of the
// band) and their number. This runs at every board that lays digits out: as a recursion over the
// rows, run again to narrow the places, it cost the general search a fifth more instructions on a
// climbed hand-written-flag board.
void Collect(const Digit& g, int b, BandWays& w) {
    std::memset(w.most, -1, sizeof w.most);
    w.n = 0;
    ForEachPlacement(g, b, [&](int i0, int i1, int i2, unsigned cols) {
        const int count = (i0 < 9) + (i1 < 9) + (i2 < 9);
        if (w.most[cols] < 0) {
            w.at[cols] = static_cast<std::uint8_t>(w.n);
            w.cols[w.n] = static_cast<std::uint16_t>(cols);
            for (std::uint32_t& cells : w.cells[w.n]) cells = 0;
            ++w.n;
        }
        if (w.most[cols] < count) w.most[cols] = static_cast<std::int8_t>(count);
        w.cells[w.at[cols]][count] |= kColumnOf[i0] | std::uint32_t{kColumnOf[i1]} << 9 | std::uint32_t{kColumnOf[i2]} << 18;
    });
}

inline void Raise(std::int8_t& slot, int value) {
    if (slot < value) slot = static_cast<std::int8_t>(value);
}

// table[x] becomes the most of the sets s listed in it with s within x and s holding every must
// of x (s & musts == x & musts): a sweep over the bits that are not musts, each set raising the
// ones with one such bit more (a sum over subsets, taking the most).
void WithinAndHolding(std::int8_t table[512], unsigned musts) {
    for (unsigned bit = 1; bit < 512; bit <<= 1) {
        if (musts & bit) continue;
        for (unsigned high = 0; high < 512; high += 2 * bit)
            for (unsigned x = high; x < high + bit; ++x) Raise(table[x | bit], table[x]);
    }
}

// For each band and column set of it, the most cells that the other two bands can add (-1: they
// cannot meet the musts); the digit's most cells into `most`. False when no placement meets the musts.
bool Around(const Digit& g, const BandWays w[3], std::int8_t others[3][512], int& most) {
    // The last band's most given the columns the first two use, and the first two's most by their
    // columns, both only for the column sets the first two bands can make: sweeping all 512 sets
    // made this step three quarters of the general search's time on boards with spare units. A set
    // of the last band fits a union of the first two when they share no column and hold every must
    // between them, that is when it lies within the union's complement and holds the musts there;
    // where the bands have many sets, tables over all 512 sets give each fit's most at once: pairing
    // every union with every set of the last band took half the general search's time on a climbed
    // hand-written-flag board whose bands have dozens of sets. (Past 512 pairings the tables are the
    // quicker: with 2,048 and 4,096 that board took 7 % and 12 % longer.)
    const bool tables = w[0].n * w[1].n * w[2].n > 512;
    auto fits = [&](unsigned a, unsigned b) { return !(a & b) && ((a | b) & g.cols) == g.cols; };
    std::int8_t lastMost[512];  // by the complement of a union: the last band's most that fits it
    if (tables) {
        std::memset(lastMost, -1, sizeof lastMost);
        for (int k = 0; k < w[2].n; ++k) Raise(lastMost[w[2].cols[k]], w[2].most[w[2].cols[k]]);
        WithinAndHolding(lastMost, g.cols);
    }
    std::int8_t after1[512], before2[512];
    std::uint16_t unions[512];
    int n = 0;
    std::memset(before2, -1, sizeof before2);
    std::memset(others, -1, 3 * 512);
    for (int i = 0; i < w[0].n; ++i)
        for (int j = 0; j < w[1].n; ++j) {
            const unsigned s0 = w[0].cols[i], s1 = w[1].cols[j];
            if (s0 & s1) continue;
            const unsigned cm = s0 | s1;
            if (before2[cm] < 0) {
                unions[n++] = static_cast<std::uint16_t>(cm);
                std::int8_t best = -1;
                if (tables) {
                    best = lastMost[~cm & 0x1FF];
                } else {
                    for (int k = 0; k < w[2].n; ++k) {
                        const unsigned s2 = w[2].cols[k];
                        if (fits(cm, s2)) Raise(best, w[2].most[s2]);
                    }
                }
                after1[cm] = best;
            }
            Raise(before2[cm], w[0].most[s0] + w[1].most[s1]);
            const int rest = after1[cm];
            if (rest < 0) continue;
            Raise(others[0][s0], w[1].most[s1] + rest);
            Raise(others[1][s1], w[0].most[s0] + rest);
        }
    if (tables) {
        std::int8_t firstMost[512];  // by the complement of a set of the last band: the most of a union that fits it
        std::memcpy(firstMost, before2, sizeof firstMost);
        WithinAndHolding(firstMost, g.cols);
        for (int k = 0; k < w[2].n; ++k) others[2][w[2].cols[k]] = firstMost[~w[2].cols[k] & 0x1FF];
    } else {
        for (int i = 0; i < n; ++i) {
            const unsigned cm = unions[i];
            for (int k = 0; k < w[2].n; ++k) {
                const unsigned s2 = w[2].cols[k];
                if (fits(cm, s2)) Raise(others[2][s2], before2[cm]);
            }
        }
    }
    most = -1;
    for (int i = 0; i < w[0].n; ++i) {
        const unsigned s0 = w[0].cols[i];
        if (others[0][s0] >= 0 && w[0].most[s0] + others[0][s0] > most) most = w[0].most[s0] + others[0][s0];
    }
    return most >= 0;
}

// Layouts listed per digit at most, and steps of the fitting search below: past either, the check
// is skipped (it only prunes). Where it runs, a digit's longest layouts fill a handful of box sets
// (one to three on the worst hand-written-flag board).
constexpr int kMostLayouts = 20000;
constexpr int kMostFitSteps = 4096;

// The box sets (bit 3 * band + stack) that the digit's layouts of `least` cells or more fill, as a
// 512-bit set; false when that takes more than kMostLayouts steps. Each band's column sets are
// taken longest first, so that the loops stop where no layout can reach `least` any more.
bool BoxSets(const Digit& g, const BandWays w[3], int least, std::uint64_t sets[8]) {
    std::uint16_t cols[3][64];
    for (int b = 0; b < 3; ++b) {
        std::copy(w[b].cols, w[b].cols + w[b].n, cols[b]);
        std::sort(cols[b], cols[b] + w[b].n, [](unsigned x, unsigned y) { return Bits(x) > Bits(y); });
    }
    int steps = 0;
    for (int i = 0; i < w[0].n; ++i) {
        const unsigned s0 = cols[0][i];
        if (Bits(s0) + 6 < least) break;
        for (int j = 0; j < w[1].n; ++j) {
            const unsigned s1 = cols[1][j];
            if (Bits(s0) + Bits(s1) + 3 < least) break;
            if (s0 & s1) continue;
            for (int k = 0; k < w[2].n; ++k) {
                if (++steps > kMostLayouts) return false;
                const unsigned s2 = cols[2][k], all = s0 | s1 | s2;
                if (Bits(s0 | s1) + Bits(s2) < least) break;
                if ((s2 & (s0 | s1)) || (all & g.cols) != g.cols) continue;
                const unsigned boxes = Stacks(s0) | Stacks(s1) << 3 | Stacks(s2) << 6;
                sets[boxes / 64] |= std::uint64_t{1} << (boxes % 64);
            }
        }
    }
    return true;
}

// Whether each digit can take one of its box sets so that every box gets as many digits as it has
// pending cells; `left` counts what the digits from `i` on must still fill. True when unsure.
struct BoxFit {
    std::uint16_t sets[9][512];
    int n[9];
    int steps = 0;

    bool Fits(int i, int left[9]) {
        if (i == 9) {
            for (int b = 0; b < 9; ++b)
                if (left[b] != 0) return false;
            return true;
        }
        for (int b = 0; b < 9; ++b)
            if (left[b] > 9 - i) return false;
        for (int j = 0; j < n[i]; ++j) {
            if (++steps > kMostFitSteps) return true;
            const unsigned boxes = sets[i][j];
            bool room = true;
            for (unsigned m = boxes; m != 0; m &= m - 1) room &= left[std::countr_zero(m)] > 0;
            if (!room) continue;
            for (unsigned m = boxes; m != 0; m &= m - 1) --left[std::countr_zero(m)];
            const bool fits = Fits(i + 1, left);
            for (unsigned m = boxes; m != 0; m &= m - 1) ++left[std::countr_zero(m)];
            if (fits) return true;
        }
        return false;
    }
};

// Every pending cell takes one digit, so the digits' box sets must add up to the pending cells of
// each box. The digits with the fewest box sets go first.
bool BoxesFit(const State& s, const Digit digits[9], const BandWays ways[9][3], const int most[9], int slack) {
    std::uint64_t sets[9][8] = {};
    int count[9], order[9];
    for (int d = 0; d < 9; ++d) {
        if (!BoxSets(digits[d], ways[d], most[d] - slack, sets[d])) return true;
        count[d] = 0;
        for (std::uint64_t word : sets[d]) count[d] += WordBits(word);
        order[d] = d;
    }
    std::sort(order, order + 9, [&](int a, int b) { return count[a] < count[b]; });
    BoxFit fit;
    for (int i = 0; i < 9; ++i) {
        fit.n[i] = 0;
        for (int w = 0; w < 8; ++w)
            for (std::uint64_t m = sets[order[i]][w]; m != 0; m &= m - 1)
                fit.sets[i][fit.n[i]++] = static_cast<std::uint16_t>(64 * w + std::countr_zero(m));
    }
    int left[9];
    for (int b = 0; b < 9; ++b) left[b] = s.left[18 + b];
    return fit.Fits(0, left);
}

}  // namespace

bool NarrowByPatterns(State& s) {
    Digit digits[9];
    BandWays ways[9][3];
    std::int8_t others[9][3][512];
    int most[9], total = 0;
    for (int d = 0; d < 9; ++d) {
        const Digit& g = digits[d] = DigitIn(s, d);
        for (int b = 0; b < 3; ++b) Collect(g, b, ways[d][b]);
        if (!Around(g, ways[d], others[d], most[d])) return false;
        total += most[d];
    }
    const int slack = total - s.pending;
    // With no room to spare every digit fills its most cells, in a few box sets: then the boxes are
    // checked too (with one cell to spare as well, the hand-written-flag boards took a tenth longer).
    if (slack < 0 || (slack == 0 && !BoxesFit(s, digits, ways, most, slack))) return false;
    for (int d = 0; d < 9; ++d) {
        const int least = most[d] - slack;
        for (int b = 0; b < 3; ++b) {
            const BandWays& w = ways[d][b];
            std::uint32_t used = 0;
            for (int i = 0; i < w.n; ++i) {
                const int rest = others[d][b][w.cols[i]];
                if (rest >= 0)
                    for (int count = std::max(0, least - rest); count <= 3; ++count) used |= w.cells[i][count];
            }
            for (int i = 0; i < 3; ++i) {
                const int r = 3 * b + i;
                for (unsigned m = digits[d].places[r] & ~(used >> (9 * i)) & 0x1FF; m != 0; m &= m - 1)
                    if (!Exclude(s, r * 9 + std::countr_zero(m), static_cast<Mask>(1u << d))) return false;
            }
        }
    }
    return true;
}

}  // namespace kelvora::fill
