// The band search's dearer checks: each unit's cells matched to digits (and narrowed), each digit's template.
#include "engine/BandChecks.h"

#include <bit>

#include "engine/BandPropagation.h"
#include "engine/BitMatching.h"
#include "engine/SearchKit.h"

namespace kelvora::band {
namespace {

// BitMatching::Unmatchable for one unit's matching of its n cells, its closure of the chains of
// alternatives taken eight digits at a time with SSE2 where the CPU has it: the scalar closure, 81
// steps a unit, was two fifths of the matching's time and a tenth of the whole search's on the
// climbed boards. The same sets either way.
void Unmatchable(const BitMatching& match, int n, unsigned out[9]) {
#if defined(KELVORA_BAND_SSE2)
    BitMatching::Chains c = match.Start();
    unsigned* next = c.next;
    // Digits 0-7 in the 16-bit lanes of one register, digit 8 beside it; step k adds next[k] to every
    // next[r] that holds k, next[k] as it stands before the step (the step leaves it as it is).
    __m128i v = _mm_setr_epi16(static_cast<short>(next[0]), static_cast<short>(next[1]), static_cast<short>(next[2]),
                               static_cast<short>(next[3]), static_cast<short>(next[4]), static_cast<short>(next[5]),
                               static_cast<short>(next[6]), static_cast<short>(next[7]));
    unsigned last = next[8];
    const auto step = [&](int k, unsigned nk) {
        const __m128i bit = _mm_set1_epi16(static_cast<short>(1 << k));
        const __m128i holds = _mm_cmpeq_epi16(_mm_and_si128(v, bit), bit);
        v = _mm_or_si128(v, _mm_and_si128(holds, _mm_set1_epi16(static_cast<short>(nk))));
        if (last >> k & 1) last |= nk;
    };
    step(0, static_cast<unsigned>(_mm_extract_epi16(v, 0)));
    step(1, static_cast<unsigned>(_mm_extract_epi16(v, 1)));
    step(2, static_cast<unsigned>(_mm_extract_epi16(v, 2)));
    step(3, static_cast<unsigned>(_mm_extract_epi16(v, 3)));
    step(4, static_cast<unsigned>(_mm_extract_epi16(v, 4)));
    step(5, static_cast<unsigned>(_mm_extract_epi16(v, 5)));
    step(6, static_cast<unsigned>(_mm_extract_epi16(v, 6)));
    step(7, static_cast<unsigned>(_mm_extract_epi16(v, 7)));
    step(8, last);
    next[0] = static_cast<unsigned>(_mm_extract_epi16(v, 0));
    next[1] = static_cast<unsigned>(_mm_extract_epi16(v, 1));
    next[2] = static_cast<unsigned>(_mm_extract_epi16(v, 2));
    next[3] = static_cast<unsigned>(_mm_extract_epi16(v, 3));
    next[4] = static_cast<unsigned>(_mm_extract_epi16(v, 4));
    next[5] = static_cast<unsigned>(_mm_extract_epi16(v, 5));
    next[6] = static_cast<unsigned>(_mm_extract_epi16(v, 6));
    next[7] = static_cast<unsigned>(_mm_extract_epi16(v, 7));
    next[8] = last;
    match.Unreachable(c, n, out);
#else
    match.Unmatchable(n, out);
#endif
}

}  // namespace

// Each row, column and box must give its pending cells distinct digits that they can still take: a
// matching of cells to digits, unit by unit. No matching means no completion: some cells of a unit
// share fewer digits than they are (two cells left with the same two digits and a third among them,
// say), long before any single cell or digit runs out. And a digit that no matching gives a cell is
// taken from it: a digit d of cell c stays when d is unmatched or when d's owner can move on to
// another digit, and so on, until the chain ends at an unmatched digit or at c's own (naked and
// hidden pairs, triples and the rest at once), unless `narrow` is false. Returns -1 on a
// contradiction, else whether a digit was taken. Only checking for a matching, as this did before, left a 13-digit board with several
// completions at 5,226 boards where taking the digits too needs 518.
int MatchUnits(Board& s, bool narrow) {
    unsigned digits[81] = {};
    for (int band = 0; band < 3; ++band)
        for (int d = 0; d < 9; ++d)
            for (Word m = s.cand[band][d]; m != 0; m &= m - 1) digits[band * 27 + std::countr_zero(m)] |= 1u << d;
    int taken = 0;
    for (int u = 0; u < 27; ++u) {
        unsigned adj[9];
        int cells[9], n = 0;
        for (int k : kUnitCells.at[u])
            if (s.digit[k] == 0 && digits[k] != 0) cells[n] = k, adj[n++] = digits[k];
        if (n == 0) continue;
        BitMatching match(adj);
        for (int i = 0; i < n; ++i)
            if (!match.Add(i)) return -1;
        if (n == 1 || !narrow) continue;
        unsigned unmatchable[9];
        Unmatchable(match, n, unmatchable);
        for (int i = 0; i < n; ++i) {
            for (unsigned m = unmatchable[i]; m != 0; m &= m - 1) {
                const int d = std::countr_zero(m);
                const int k = cells[i], band = kCells.band[k];
                s.cand[band][d] &= ~kCells.bit[k];
                s.dirty |= Word{1} << (d * 3 + band) | kCellsOf(band);
                digits[k] &= ~(1u << d);
                taken = 1;
            }
        }
    }
    return taken;
}

namespace {

// Whether digit d can still go once into every row that lacks it, in distinct columns and boxes: a
// placement of the digit on its own (a template), band by band. Within a band its rows take distinct
// boxes; between bands only the columns used carry over, so a column set from which the remaining
// bands found no way is remembered and not tried again. Sparse boards without completion are often
// boards where one digit has no such placement while every unit and cell still looks fine: the
// search then branches on the other digits, and a 19-digit board took 47,000 boards and more,
// a 28-digit one 10,970, where this finds the flaw before the first branch.
class Template {
public:
    Template(const Board& s, int d) : s_(s), d_(d) {}
    bool Exists() { return FromBand(0, 0); }

private:
    bool FromBand(int band, unsigned cols) {
        if (band == 3) return true;
        if (deadEnd_[band][cols >> 6] >> (cols & 63) & 1) return false;
        const unsigned rows = s_.need[d_] >> (3 * band) & 7;
        if (InBand(band, rows, cols, 0)) return true;
        deadEnd_[band][cols >> 6] |= std::uint64_t{1} << (cols & 63);
        return false;
    }
    // The band's rows still to place, the columns used so far and the band's boxes used.
    bool InBand(int band, unsigned rows, unsigned cols, unsigned boxes) {
        if (rows == 0) return FromBand(band + 1, cols);
        const int r = std::countr_zero(rows);
        for (Word m = s_.cand[band][d_] >> (9 * r) & kRow & ~cols; m != 0; m &= m - 1) {
            const int c = std::countr_zero(m), box = 1 << (c / 3);
            if (!(boxes & box) && InBand(band, rows & (rows - 1), cols | 1u << c, boxes | box)) return true;
        }
        return false;
    }
    const Board& s_;
    int d_;
    std::uint64_t deadEnd_[3][8] = {};
};

}  // namespace

bool EveryDigitFits(const Board& s) {
    for (int d = 0; d < 9; ++d)
        if (!Template(s, d).Exists()) return false;
    return true;
}

// Units matched and singles drawn until neither takes anything more; false on a contradiction.
bool MatchAndPropagate(Board& s) {
    for (;;) {
        const int taken = MatchUnits(s, true);
        if (taken < 0) return false;
        if (taken == 0 || Solved(s)) return true;
        if (!Propagate(s)) return false;
    }
}

}  // namespace kelvora::band
