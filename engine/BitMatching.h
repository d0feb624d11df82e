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
        if (Augment(l, visited)) return true;
        reached_ = visited;
        return false;
    }
    // After an Add that failed: the right vertices its search reached. With the left vertex added and
    // those that hold them, they make a Hall set: one left vertex more than right vertices, and no
    // edge of theirs leaves these right vertices.
    unsigned Reached() const { return reached_; }
    // The left vertex matched to right vertex r, or -1.
    int LeftOf(int r) const { return leftOf_[r]; }
    // The chains of alternatives of the present matching: next[r], what the vertex that holds right
    // vertex r could take instead (one step; transitively once closed), the free right vertices, and
    // each left vertex's own.
    struct Chains {
        unsigned next[9], free = 0, own[9] = {};
    };
    Chains Start() const {
        Chains c;
        for (int r = 0; r < 9; ++r) {
            const int l = leftOf_[r];
            if (l < 0) {
                c.free |= 1u << r;
                c.next[r] = 0;
            } else {
                c.own[l] = 1u << r;
                c.next[r] = adj_[l] & ~(1u << r);
            }
        }
        return c;
    }
    // Step k adds next[k] to every next[r] that holds k.
    static void Close(Chains& c) {
        for (int k = 0; k < 9; ++k)
            for (int r = 0; r < 9; ++r)
                if (c.next[r] >> k & 1) c.next[r] |= c.next[k];
    }
    // With `c` closed and left vertices 0..n-1 all matched: out[l] gets the right vertices that l meets
    // in no matching of them all. Right vertex r stays possible for l only where the vertex that holds
    // r can move along a chain of alternatives to a free right vertex or to l's own.
    void Unreachable(const Chains& c, int n, unsigned out[9]) const {
        for (int l = 0; l < n; ++l) {
            out[l] = 0;
            const unsigned ends = c.free | c.own[l];
            for (unsigned m = adj_[l] & ~c.own[l] & ~c.free; m != 0; m &= m - 1) {
                const int r = std::countr_zero(m);
                if (!(c.next[r] & ends)) out[l] |= 1u << r;
            }
        }
    }
    void Unmatchable(int n, unsigned out[9]) const {
        Chains c = Start();
        Close(c);
        Unreachable(c, n, out);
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
    unsigned reached_ = 0;
};

}  // namespace kelvora
