// The fill problem's propagation: counts kept as candidates go, singles, locked candidates, matched units.
#include "engine/FillState.h"

#include <cstring>

namespace kelvora::fill {
namespace {

// Pending work while consequences are drawn: a cell down to one digit, a (unit, digit) with one cell
// left in a tight unit, or a unit that has just become tight.
class Agenda {
public:
    void Cell(int k) { items_[top_++] = k; }
    void Hidden(int u, int d) { items_[top_++] = 100 + u * 9 + d; }
    void Unit(int u) { items_[top_++] = 400 + u; }
    bool Empty() const { return top_ == 0; }
    int Pop() { return items_[--top_]; }

private:
    // Each cell becomes single once, each (unit, digit) drops to one cell once and is rescanned at most
    // once when its unit turns tight, each unit turns tight once.
    int items_[81 + 2 * 243 + 27];
    int top_ = 0;
};

// The digit `d` (0-based) leaves the pending cells of unit u by one.
inline bool Drop(State& s, Agenda& agenda, int u, int d) {
    if (--s.count[u][d] == 0) {
        --s.seen[u];
        s.avail[u] &= static_cast<Mask>(~(1u << d));
        if (s.seen[u] < s.left[u]) return false;
        if (Tight(s, u)) agenda.Unit(u);
    } else if (s.count[u][d] == 1 && Tight(s, u)) {
        agenda.Hidden(u, d);
    }
    return true;
}

// Cell q can no longer take `bit`.
inline bool Remove(State& s, Agenda& agenda, int q, Mask bit) {
    const Mask m = s.cand[q] &= static_cast<Mask>(~bit);
    const int d = DigitOf(bit);
    s.where[d][q >> 6] &= ~(std::uint64_t{1} << (q & 63));
    if (m == 0) return false;
    if ((m & (m - 1)) == 0) agenda.Cell(q);
    // Only boards with spare digits are ever matched; the others skip the bookkeeping.
    if (s.spareAtStart)
        for (int u : kUnits.of[q]) s.changed |= 1u << u;
    for (int u : kUnits.of[q])
        if (!(s.placed[u] & bit) && !Drop(s, agenda, u, d)) return false;
    return true;
}

bool Place(State& s, Agenda& agenda, int k, Mask bit) {
    const Mask others = s.cand[k] & static_cast<Mask>(~bit);
    const int d = DigitOf(bit);
    for (Mask m = s.cand[k]; m != 0; m &= m - 1) s.where[DigitOf(m)][k >> 6] &= ~(std::uint64_t{1} << (k & 63));
    s.cand[k] = 0;
    s.digit[k] = static_cast<std::uint8_t>(d + 1);
    --s.pending;
    for (int u : kUnits.of[k]) {
        if (s.spareAtStart) s.changed |= 1u << u;
        // A placement takes one cell and one digit from the unit: tightness does not change.
        --s.left[u];
        --s.seen[u];
        s.count[u][d] = 0;
        s.placed[u] |= bit;
        s.avail[u] &= static_cast<Mask>(~bit);
        for (Mask m = others; m != 0; m &= m - 1)
            if (!Drop(s, agenda, u, DigitOf(m))) return false;
    }
    for (int w = 0; w < 2; ++w)
        for (std::uint64_t hit = s.where[d][w] & kUnits.peerBits[k][w]; hit != 0; hit &= hit - 1)
            if (!Remove(s, agenda, w * 64 + std::countr_zero(hit), bit)) return false;
    return true;
}

bool Drain(State& s, Agenda& agenda) {
    while (!agenda.Empty()) {
        const int item = agenda.Pop();
        if (item < 100) {
            if (s.cand[item] != 0 && !Place(s, agenda, item, s.cand[item])) return false;
        } else if (item < 400) {
            const int u = (item - 100) / 9, d = (item - 100) % 9;
            const Mask bit = static_cast<Mask>(1u << d);
            if (s.count[u][d] != 1 || (s.placed[u] & bit)) continue;
            for (int c : kUnitCells.at[u])
                if (s.cand[c] & bit) {
                    if (!Place(s, agenda, c, bit)) return false;
                    break;
                }
        } else {
            const int u = item - 400;
            for (int d = 0; d < 9; ++d)
                if (s.count[u][d] == 1 && !(s.placed[u] & (1u << d))) agenda.Hidden(u, d);
        }
    }
    return true;
}

// Crossing x = line * 3 + t of a line (row or column) with the box of its third t. The same numbers
// serve rows and columns: the segments of the box's other two lines, and of the line's other two boxes.
struct Crossing {
    std::uint8_t line, rowBox, colBox;
    std::uint8_t boxElse[2], lineElse[2];
};
struct Crossings {
    Crossing at[27];
    constexpr Crossings() : at{} {
        for (int x = 0; x < 27; ++x) {
            const int line = x / 3, t = x % 3, base = line - line % 3;
            Crossing& k = at[x];
            k.line = static_cast<std::uint8_t>(line);
            k.rowBox = static_cast<std::uint8_t>(18 + (line / 3) * 3 + t);
            k.colBox = static_cast<std::uint8_t>(18 + t * 3 + line / 3);
            k.boxElse[0] = static_cast<std::uint8_t>((base + (line + 1) % 3) * 3 + t);
            k.boxElse[1] = static_cast<std::uint8_t>((base + (line + 2) % 3) * 3 + t);
            k.lineElse[0] = static_cast<std::uint8_t>(line * 3 + (t + 1) % 3);
            k.lineElse[1] = static_cast<std::uint8_t>(line * 3 + (t + 2) % 3);
        }
    }
    const Crossing& operator[](int x) const { return at[x]; }
};
constexpr Crossings kCrossings;

// Where a tight box holds a digit on one row (or column) only, no other cell of that line takes it
// (pointing); where a tight row or column holds a digit in one box only, no other cell of that box
// takes it (claiming). Returns -1 on a contradiction, else whether anything was removed; the
// consequences are left on the agenda.
int LockedCandidates(State& s, Agenda& agenda) {
    Mask needs[27];
    for (int u = 0; u < 27; ++u) needs[u] = Tight(s, u) ? s.avail[u] : Mask{0};
    // rowSeg[row * 3 + third], colSeg[col * 3 + band]: the digits of the three cells where a line crosses a box.
    Mask rowSeg[27], colSeg[27];
    for (int i = 0; i < 27; ++i) rowSeg[i] = s.cand[3 * i] | s.cand[3 * i + 1] | s.cand[3 * i + 2];
    for (int col = 0; col < 9; ++col)
        for (int band = 0; band < 3; ++band) {
            const int top = band * 27 + col;
            colSeg[col * 3 + band] = s.cand[top] | s.cand[top + 9] | s.cand[top + 18];
        }
    // For each crossing, the digits to remove from the line's other boxes (pointing) and from the
    // box's other lines (claiming); only digits still standing there count.
    Mask pointRow[27], pointCol[27], claimRow[27], claimCol[27];
    Mask any = 0;
    for (int x = 0; x < 27; ++x) {
        const Crossing& k = kCrossings[x];
        const Mask rowBoxElse = rowSeg[k.boxElse[0]] | rowSeg[k.boxElse[1]];
        const Mask rowLineElse = rowSeg[k.lineElse[0]] | rowSeg[k.lineElse[1]];
        pointRow[x] = rowSeg[x] & needs[k.rowBox] & rowLineElse & static_cast<Mask>(~rowBoxElse);
        claimRow[x] = rowSeg[x] & needs[k.line] & rowBoxElse & static_cast<Mask>(~rowLineElse);
        const Mask colBoxElse = colSeg[k.boxElse[0]] | colSeg[k.boxElse[1]];
        const Mask colLineElse = colSeg[k.lineElse[0]] | colSeg[k.lineElse[1]];
        pointCol[x] = colSeg[x] & needs[k.colBox] & colLineElse & static_cast<Mask>(~colBoxElse);
        claimCol[x] = colSeg[x] & needs[9 + k.line] & colBoxElse & static_cast<Mask>(~colLineElse);
        any |= pointRow[x] | claimRow[x] | pointCol[x] | claimCol[x];
    }
    if (any == 0) return 0;

    auto strip = [&](int cell, Mask gone) {
        for (Mask m = s.cand[cell] & gone; m != 0; m &= m - 1)
            if (!Remove(s, agenda, cell, Lowest(m))) return false;
        return true;
    };
    // Crossing (line, t): line `line` and the box of its third t; for rows the box is in band line / 3,
    // for columns in stack line / 3.
    for (int line = 0; line < 9; ++line)
        for (int t = 0; t < 3; ++t) {
            const int x = line * 3 + t, base = (line / 3) * 3;
            if (const Mask gone = pointRow[x])
                for (int c = 0; c < 9; ++c)
                    if (c / 3 != t && !strip(line * 9 + c, gone)) return -1;
            if (const Mask gone = pointCol[x])
                for (int r = 0; r < 9; ++r)
                    if (r / 3 != t && !strip(r * 9 + line, gone)) return -1;
            if (const Mask gone = claimRow[x])
                for (int j = 0; j < 9; ++j) {
                    const int r = base + j / 3, c = t * 3 + j % 3;
                    if (r != line && !strip(r * 9 + c, gone)) return -1;
                }
            if (const Mask gone = claimCol[x])
                for (int j = 0; j < 9; ++j) {
                    const int r = t * 3 + j / 3, c = base + j % 3;
                    if (c != line && !strip(r * 9 + c, gone)) return -1;
                }
        }
    return 1;
}

// Units with spare digits are checked by matching until nothing more goes; a regular board has no
// such unit, so this costs it one scan of the units.
bool MatchSpareUnits(State& s, Agenda& agenda) {
    for (;;) {
        if (!HasSpareUnit(s)) return true;
        Mask gone[81] = {};
        if (!SpareUnits(s, gone)) return false;
        s.changed = 0;
        bool removed = false;
        for (int k = 0; k < 81; ++k)
            for (Mask m = s.cand[k] & gone[k]; m != 0; m &= m - 1) {
                if (!Remove(s, agenda, k, Lowest(m))) return false;
                removed = true;
            }
        if (!removed) return true;
        if (!Drain(s, agenda)) return false;
    }
}

}  // namespace

bool Assign(State& s, int k, Mask bit) {
    if (!(s.cand[k] & bit)) return false;
    Agenda agenda;
    if (!Place(s, agenda, k, bit) || !Drain(s, agenda)) return false;
    // One pass of locked candidates: repeating it until nothing changes saved almost no branches
    // on hard puzzles and cost more than it saved.
    if (LockedCandidates(s, agenda) < 0 || !Drain(s, agenda)) return false;
    return MatchSpareUnits(s, agenda);
}

bool Exclude(State& s, int k, Mask bit) {
    if (!(s.cand[k] & bit)) return true;
    Agenda agenda;
    return Remove(s, agenda, k, bit) && Drain(s, agenda) && MatchSpareUnits(s, agenda);
}

bool Start(const FillProblem& p, State& s) {
    std::memset(&s, 0, sizeof s);
    s.changed = (1u << 27) - 1;
    for (int k = 0; k < 81; ++k) {
        if (!p.open[k]) continue;
        if ((p.allowed[k] & 0x1FF) == 0) return false;
        s.cand[k] = p.allowed[k] & 0x1FF;
        ++s.pending;
        for (Mask m = s.cand[k]; m != 0; m &= m - 1) s.where[DigitOf(m)][k >> 6] |= std::uint64_t{1} << (k & 63);
        for (int u : kUnits.of[k]) {
            ++s.left[u];
            for (Mask m = s.cand[k]; m != 0; m &= m - 1)
                if (s.count[u][DigitOf(m)]++ == 0) {
                    ++s.seen[u];
                    s.avail[u] |= Lowest(m);
                }
        }
    }
    s.spareAtStart = true;
    s.spareAtStart = HasSpareUnit(s);
    Agenda agenda;
    for (int u = 0; u < 27; ++u) {
        if (s.seen[u] < s.left[u]) return false;
        if (s.left[u] > 0 && Tight(s, u)) agenda.Unit(u);
    }
    for (int k = 0; k < 81; ++k) {
        const Mask m = s.cand[k];
        if (m != 0 && (m & (m - 1)) == 0) agenda.Cell(k);
    }
    return Drain(s, agenda) && MatchSpareUnits(s, agenda);
}

}  // namespace kelvora::fill
