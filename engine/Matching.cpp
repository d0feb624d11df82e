// Checks by bipartite matching: digits to rows and columns across the board, and cells to digits within a unit.
#include <algorithm>
#include <bit>
#include <cstdint>

#include "engine/BitMatching.h"
#include "engine/FillState.h"

namespace kelvora::fill {
namespace {

// The cells of row r that can take digit d, as a 9-bit column mask.
inline unsigned RowBits(const State& s, int d, int r) {
    const int start = r * 9;
    const std::uint64_t lo = s.where[d][0], hi = s.where[d][1];
    const std::uint64_t bits = start >= 64 ? hi >> (start - 64) : (lo >> start) | (start > 55 ? hi << (64 - start) : 0);
    return static_cast<unsigned>(bits & 0x1FF);
}

// The most places that three lines and three boxes crossing them can give one digit, distinct
// lines and boxes each: the largest matching of the 3 x 3 crossings (bit line * 3 + box) that hold a place.
struct CrossingMatch {
    std::uint8_t most[512];
    constexpr CrossingMatch() : most{} {
        constexpr int kPerms[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
        for (int m = 0; m < 512; ++m)
            for (const auto& p : kPerms) {
                int n = 0;
                for (int line = 0; line < 3; ++line) n += m >> (line * 3 + p[line]) & 1;
                if (n > most[m]) most[m] = static_cast<std::uint8_t>(n);
            }
    }
};
constexpr CrossingMatch kCrossingMatch;

// The three-bit crossings of a 9-bit line with the boxes (or bands) it passes: bit x when part x holds a place.
constexpr unsigned Thirds(unsigned line) { return (line & 7 ? 1u : 0u) | (line & 070 ? 2u : 0u) | (line & 0700 ? 4u : 0u); }

}  // namespace

// Counting that singles cannot see, a pigeonhole argument over the whole board. For each digit: the
// rows that must still take it need distinct columns, and the columns that must take it distinct
// rows (a digit trapped like this is what "fish" patterns describe). And however it is placed, a
// digit fills at most as many cells as rows can be matched to distinct columns, as rows of a band
// to distinct boxes of it summed over the bands, and as columns of a stack to distinct boxes summed
// over the stacks; when these capacities add up to fewer than the cells left, no completion exists.
// That is the flaw of boards whose flags leave units with spare digits: no unit on its own shows the
// shortage, and a search without this count ran hundreds of thousands of boards into dead ends
// (some found no completion in a minute) where with it at every board they take a few hundred.
int SpareRoom(const State& s) {
    int capacity = 0;
    int inBand[3] = {0, 0, 0}, inStack[3] = {0, 0, 0};
    for (int d = 0; d < 9; ++d) {
        const Mask bit = static_cast<Mask>(1u << d);
        unsigned byRow[9], byCol[9] = {};
        for (int r = 0; r < 9; ++r) {
            byRow[r] = RowBits(s, d, r);
            for (unsigned m = byRow[r]; m != 0; m &= m - 1) byCol[std::countr_zero(m)] |= 1u << r;
        }
        // The crossings of each band's rows with its boxes, and of each stack's columns with its boxes.
        int bandMost = 0, stackMost = 0, bandsOf[3], stacksOf[3];
        unsigned stackCross[3] = {0, 0, 0};
        for (int b = 0; b < 3; ++b) {
            const unsigned r0 = byRow[3 * b], r1 = byRow[3 * b + 1], r2 = byRow[3 * b + 2];
            bandsOf[b] = kCrossingMatch.most[Thirds(r0) | Thirds(r1) << 3 | Thirds(r2) << 6];
            bandMost += bandsOf[b];
            const unsigned across = r0 | r1 | r2;  // the band's columns that hold a place
            for (int t = 0; t < 3; ++t) {
                const unsigned cols = across >> (3 * t) & 7;  // column t * 3 + i, bit i
                stackCross[t] |= (cols & 1) << b | (cols >> 1 & 1) << (3 + b) | (cols >> 2 & 1) << (6 + b);
            }
        }
        for (int t = 0; t < 3; ++t) {
            stacksOf[t] = kCrossingMatch.most[stackCross[t]];
            stackMost += stacksOf[t];
        }
        BitMatching rows(byRow), cols(byCol);
        int matched = 0;
        for (int r = 0; r < 9; ++r)
            if (Tight(s, r) && (s.avail[r] & bit)) {
                if (!rows.Add(r)) return -1;
                ++matched;
            }
        for (int c = 0; c < 9; ++c)
            if (Tight(s, 9 + c) && (s.avail[9 + c] & bit) && !cols.Add(c)) return -1;
        for (int r = 0; r < 9; ++r)
            if (!(Tight(s, r) && (s.avail[r] & bit)) && byRow[r] != 0 && rows.Add(r)) ++matched;
        capacity += std::min({matched, bandMost, stackMost});
        for (int b = 0; b < 3; ++b) inBand[b] += bandsOf[b], inStack[b] += stacksOf[b];
    }
    // Each band's and stack's pending cells need as many places among the digits.
    for (int b = 0; b < 3; ++b) {
        int bandLeft = 0, stackLeft = 0;
        for (int i = 0; i < 3; ++i) bandLeft += s.left[3 * b + i], stackLeft += s.left[9 + 3 * b + i];
        if (inBand[b] < bandLeft || inStack[b] < stackLeft) return -1;
    }
    return capacity >= s.pending ? capacity - s.pending : -1;
}

// A unit with spare digits (more digits than pending cells) forces no digit into place, yet its cells
// still need distinct digits: several cells may share fewer digits than they are (a Hall set) long
// before any one cell runs out. So its cells are matched to digits; with a matching that covers them
// all, cell c may keep digit d when d is unmatched, or when d's owner can move on to another digit,
// and so on, until the chain ends at an unmatched digit or at c's own. Without such a check the
// search can spend millions of nodes below a hopeless placement on boards whose flags miss digits.
bool SpareUnits(const State& s, Mask gone[81]) {
    for (int u = 0; u < 27; ++u) {
        if (Tight(s, u) || s.left[u] < 2 || !(s.changed >> u & 1)) continue;
        int cells[9], n = 0, fewer[10] = {};
        unsigned adj[9];
        for (int c : kUnitCells.at[u])
            if (s.cand[c] != 0) {
                cells[n] = c;
                adj[n++] = s.cand[c];
                ++fewer[Bits(s.cand[c])];
            }
        // Only a set of k cells with k digits among them (fewer: a contradiction) prunes anything, and
        // all of its cells have k digits or fewer; the whole unit is no such set, as it has spare digits.
        bool possible = false;
        for (int k = 1, within = 0; k < n && !possible; ++k) possible = (within += fewer[k]) >= k;
        if (!possible) continue;
        BitMatching match(adj);
        for (int i = 0; i < n; ++i)
            if (!match.Add(i)) return false;
        unsigned unmatchable[9];
        match.Unmatchable(n, unmatchable);
        for (int i = 0; i < n; ++i) gone[cells[i]] |= static_cast<Mask>(unmatchable[i]);
    }
    return true;
}

}  // namespace kelvora::fill
