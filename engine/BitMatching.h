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
        unsigned visited = 0;
        return Augment(l, visited);
    }
    // The left vertex matched to right vertex r, or -1.
    int LeftOf(int r) const { return leftOf_[r]; }

private:
    bool Augment(int l, unsigned& visited) {
        for (unsigned free = adj_[l] & ~visited; free != 0; free &= free - 1) {
            const int r = std::countr_zero(free);
            visited |= 1u << r;
            if (leftOf_[r] < 0 || Augment(leftOf_[r], visited)) {
                leftOf_[r] = l;
                return true;
            }
        }
        return false;
    }
    const unsigned* adj_;
    int leftOf_[9];
};

}  // namespace kelvora
