// Bipartite matching of up to nine left vertices to nine right ones, each left vertex's edges a bit mask.
#pragma once

#include <bit>

namespace kelvora {

// Augmenting paths, one left vertex added at a time (Kuhn's method): at most nine vertices a side,
// so nothing cleverer pays. The masks are read, not copied: they must outlive the matching.
class BitMatching {
public:
    explicit BitMatching(const unsigned adj[9]) : adj_(adj) {
        for (int& l : leftOf_) l = -1;
    }
    // Matches left vertex l, moving earlier ones along if need be; false when no right vertex is left for it.
    bool Add(int l) {
        // A right vertex still free is taken at once: most vertices find one without moving others.
        if (const unsigned free = adj_[l] & ~matched_; free != 0) {
            const int r = std::countr_zero(free);
            leftOf_[r] = l;
            matched_ |= 1u << r;
            return true;
        }
        unsigned visited = 0;
        return Augment(l, visited);
    }
    // The left vertex matched to right vertex r, or -1.
    int LeftOf(int r) const { return leftOf_[r]; }
    // Once left vertices 0..n-1 are all matched: out[l] gets the right vertices that l meets in no matching
    // of them all. Right vertex r stays possible for l only where the vertex that holds r can move along a
    // chain of alternatives to a free right vertex or to l's own.
    void Unmatchable(int n, unsigned out[9]) const {
        unsigned next[9], free = 0, own[9] = {};  // next[r]: what r's holder could take instead, transitively
        for (int r = 0; r < 9; ++r) {
            const int l = leftOf_[r];
            if (l < 0) {
                free |= 1u << r;
                next[r] = 0;
            } else {
                own[l] = 1u << r;
                next[r] = adj_[l] & ~(1u << r);
            }
        }
        for (int k = 0; k < 9; ++k)
            for (int r = 0; r < 9; ++r)
                if (next[r] >> k & 1) next[r] |= next[k];
        for (int l = 0; l < n; ++l) {
            out[l] = 0;
            const unsigned ends = free | own[l];
            for (unsigned m = adj_[l] & ~own[l] & ~free; m != 0; m &= m - 1) {
                const int r = std::countr_zero(m);
                if (!(next[r] & ends)) out[l] |= 1u << r;
            }
        }
    }

private:
    bool Augment(int l, unsigned& visited) {
        for (unsigned free = adj_[l] & ~visited; free != 0; free &= free - 1) {
            const int r = std::countr_zero(free);
            visited |= 1u << r;
            if (leftOf_[r] < 0 || Augment(leftOf_[r], visited)) {
                leftOf_[r] = l;
                matched_ |= 1u << r;
                return true;
            }
        }
        return false;
    }
    const unsigned* adj_;
    int leftOf_[9];
    unsigned matched_ = 0;  // right vertices matched
};

}  // namespace kelvora
