// Checks by bipartite matching: digits to rows and columns across the board, and cells to digits within a unit.
#include <bit>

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

}  // namespace

// Counting that singles cannot see, for searches that have grown large. For each digit: the rows
// that must still take it need distinct columns, and the columns that must take it distinct rows
// (a digit trapped like this is what "fish" patterns describe); and however it is placed, a digit
// fills at most as many cells as rows can be matched to distinct columns, so when these capacities
// add up to less than the cells left, no completion exists (the case of boards whose flags or
// conflicts leave units with spare digits, where no unit on its own shows the shortage).
bool EnoughRoom(const State& s) {
    int capacity = 0;
    for (int d = 0; d < 9; ++d) {
        const Mask bit = static_cast<Mask>(1u << d);
        unsigned byRow[9], byCol[9] = {};
        for (int r = 0; r < 9; ++r) {
            byRow[r] = RowBits(s, d, r);
            for (unsigned m = byRow[r]; m != 0; m &= m - 1) byCol[std::countr_zero(m)] |= 1u << r;
        }
        BitMatching rows(byRow), cols(byCol);
        int matched = 0;
        for (int r = 0; r < 9; ++r)
            if (Tight(s, r) && (s.avail[r] & bit)) {
                if (!rows.Add(r)) return false;
                ++matched;
            }
        for (int c = 0; c < 9; ++c)
            if (Tight(s, 9 + c) && (s.avail[9 + c] & bit) && !cols.Add(c)) return false;
        for (int r = 0; r < 9; ++r)
            if (!(Tight(s, r) && (s.avail[r] & bit)) && byRow[r] != 0 && rows.Add(r)) ++matched;
        capacity += matched;
    }
    return capacity >= s.pending;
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
        // next[d]: the digits that d's owner could take instead; free digits end a chain.
        unsigned next[9], free = 0, own[9];
        for (int d = 0; d < 9; ++d) {
            const int i = match.LeftOf(d);
            if (i < 0) {
                free |= 1u << d;
                next[d] = 0;
            } else {
                own[i] = 1u << d;
                next[d] = adj[i] & ~(1u << d);
            }
        }
        for (int k = 0; k < 9; ++k)
            for (int d = 0; d < 9; ++d)
                if (next[d] >> k & 1) next[d] |= next[k];
        for (int i = 0; i < n; ++i) {
            const unsigned ends = free | own[i];
            for (unsigned m = adj[i] & ~own[i] & ~free; m != 0; m &= m - 1) {
                const int d = std::countr_zero(m);
                if (!(next[d] & ends)) gone[cells[i]] |= static_cast<Mask>(1u << d);
            }
        }
    }
    return true;
}

}  // namespace kelvora::fill
