// Propagation on per-digit band masks: singles and box-line crossings, to a fixed point at every board.
#include "engine/BandPropagation.h"

#include <bit>

namespace kelvora::band {
namespace {

// Per nine-bit row of a band: bits 0-2 the boxes it has places in, bits 3-5 the boxes it has two or
// more in, bit 6 whether it has two or more places.
struct RowShape {
    std::uint8_t of[512];
    constexpr RowShape() : of{} {
        for (int m = 1; m < 512; ++m) {
            int v = 0;
            for (int x = 0; x < 3; ++x) {
                const int seg = m >> (3 * x) & 7;
                if (seg) v |= 1 << x;
                if (seg & (seg - 1)) v |= 8 << x;
            }
            if (m & (m - 1)) v |= 64;
            of[m] = static_cast<std::uint8_t>(v);
        }
    }
};
constexpr RowShape kRowShape;

constexpr Word kEveryDigitBand = 0777777777;  // bit digit * 3 + band for every digit and band
#if defined(KELVORA_BAND_SSE2)
// Four bits spread to every third bit: four digits' flags to their places among the dirty bits.
constexpr Word kEveryThird[16] = {0,     1,     010,     011,     0100,     0101,     0110,     0111,
                                  01000, 01001, 01010, 01011, 01100, 01101, 01110, 01111};
#endif

}  // namespace

void Place(Board& s, int k, int d) {
    const int band = kCells.band[k];
    const Word bit = kCells.bit[k], off = ~bit;
    // Only the digits that had the cell are looked at again: marking every digit of the band was tried,
    // and the extra looks cost half as much again as the whole search. Marking one of them only when
    // the cell's row, column or box is down to one place for it was tried too: checking the three
    // units here at each placement cost 2 % more instructions than the looks it saved.
    const int at = kCells.at[k];
    Word had = 0;
#if defined(KELVORA_BAND_SSE2)
    // Four digits at a time where the CPU has SSE2 (every x86-64 does): the scalar loop below costs
    // the forum-hardest puzzles 1 % more instructions, and its chain of shifts more time.
    const __m128i cell = _mm_set1_epi32(static_cast<int>(bit));
    Word* cand = s.cand[band];
    const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cand));
    const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cand + 4));
    const __m128i zero = _mm_setzero_si128();
    const int loHad = ~_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(lo, cell), zero))) & 15;
    const int hiHad = ~_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(hi, cell), zero))) & 15;
    had = kEveryThird[loHad] | kEveryThird[hiHad] << 12 | (cand[8] >> at & 1) << 24;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cand), _mm_andnot_si128(cell, lo));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cand + 4), _mm_andnot_si128(cell, hi));
    cand[8] &= off;
#else
    for (int e = 0; e < 9; ++e) had |= (s.cand[band][e] >> at & 1) << (3 * e);
    for (int e = 0; e < 9; ++e) s.cand[band][e] &= off;
#endif
    s.dirty |= had << band | kCellsOf(band);
    for (int b = 0; b < 3; ++b)
        if (s.cand[b][d] & kCells.peers[k][b]) {
            s.cand[b][d] &= ~kCells.peers[k][b];
            s.dirty |= Word{1} << (d * 3 + b) | kCellsOf(b);
        }
    s.pending[band] &= off;
    s.need[d] &= ~kCells.units[k];
    s.digit[k] = static_cast<std::uint8_t>(d + 1);
}

namespace {

// Place for a cell whose only digit is d: no other digit loses a place there. The bands where the
// digit's peers lose a place are marked without a branch on whether they lost one: which do is as
// good as random here, and the branch cost puzzles that singles solve 0.16 µs each, for 120
// instructions fewer. (Place, which the searches call at each branch as well, keeps it: without,
// the forum-hardest puzzles took 1.5 % more instructions for 2 % less time.)
void PlaceSingle(Board& s, int k, int d) {
    const int band = kCells.band[k];
    s.cand[band][d] &= ~kCells.bit[k];
    s.dirty |= Word{1} << (d * 3 + band) | kCellsOf(band);
    for (int b = 0; b < 3; ++b) {
        const Word lost = s.cand[b][d] & kCells.peers[k][b];
        s.cand[b][d] &= ~kCells.peers[k][b];
        s.dirty |= lost != 0 ? Word{1} << (d * 3 + b) | kCellsOf(b) : 0;
    }
    s.pending[band] &= ~kCells.bit[k];
    s.need[d] &= ~kCells.units[k];
    s.digit[k] = static_cast<std::uint8_t>(d + 1);
}

// Places the band's cells that are down to one digit; false when a cell has none.
bool PlaceCellSingles(Board& s, int band) {
    const Word open = s.pending[band];
    if (open == 0) return true;
    Word ones, twos, threes;
    CellsSeen(s.cand[band], ones, twos, threes);
    if (open & ~ones) return false;
    for (Word singles = open & ~twos; singles != 0; singles &= singles - 1) {
        const int i = std::countr_zero(singles);
        int d = 0;
        while (d < 9 && !(s.cand[band][d] >> i & 1)) ++d;
        if (d == 9) return false;  // lost its digit to a single placed just now
        PlaceSingle(s, band * 27 + i, d);
    }
    return true;
}

// Places digit d where a row or box of the band that lacks it has one place left; false when one
// has none. The rows and boxes with fewer than two places come from one table look-up a row: in
// most bands there is none, and the band is done after these few operations.
bool PlaceLoneInRowsAndBoxes(Board& s, int d, int band) {
    Word m = s.cand[band][d];
    const unsigned a0 = kRowShape.of[m & kRow], a1 = kRowShape.of[m >> 9 & kRow], a2 = kRowShape.of[m >> 18];
    const unsigned manyInRow = a0 >> 6 | (a1 >> 6) << 1 | (a2 >> 6) << 2;
    const unsigned manyInBox = ((a0 & a1) | (a2 & (a0 | a1)) | (a0 | a1 | a2) >> 3) & 7;
    const unsigned loneRows = (s.need[d] >> (3 * band) & 7) & ~manyInRow;
    const unsigned loneBoxes = (s.need[d] >> (18 + 3 * band) & 7) & ~manyInBox;
    if ((loneRows | loneBoxes) == 0) return true;
    for (unsigned r = loneRows; r != 0; r &= r - 1)
        if ((m >> (9 * std::countr_zero(r)) & kRow) == 0) return false;
    for (unsigned x = loneBoxes; x != 0; x &= x - 1)
        if ((m & kBox[std::countr_zero(x)]) == 0) return false;
    // A placement may settle another of them, so each is looked at again just before.
    for (unsigned r = loneRows; r != 0; r &= r - 1) {
        const Word row = m >> (9 * std::countr_zero(r)) & kRow;
        if (Single(row)) {
            Place(s, band * 27 + 9 * std::countr_zero(r) + std::countr_zero(row), d);
            m = s.cand[band][d];
        }
    }
    for (unsigned x = loneBoxes; x != 0; x &= x - 1) {
        const Word box = m & kBox[std::countr_zero(x)];
        if (Single(box)) {
            Place(s, band * 27 + std::countr_zero(box), d);
            m = s.cand[band][d];
        }
    }
    return true;
}

// Places digit d where a column has one place left; false when a column lacking it has none. Each
// band's three rows are folded onto nine bits, places seen once and twice; the first two bands side
// by side in one 64-bit word, which saves a third of the work. Looking at the columns only with the
// crossings, once the singles stand still, was tried: 2 % fewer instructions on top1465, 1 % more on
// the forum-hardest puzzles.
bool PlaceLoneInColumns(Board& s, int d) {
    const std::uint64_t x = s.cand[0][d] | std::uint64_t{s.cand[1][d]} << 32, xh = x >> 9, xt = x >> 18;
    constexpr std::uint64_t kRows2 = std::uint64_t{kRow} << 32 | kRow;
    const std::uint64_t seen2 = (x | xh | xt) & kRows2, again2 = ((x & (xh | xt)) | (xh & xt)) & kRows2;
    const Word m = s.cand[2][d], hi = m >> 9, top = m >> 18;
    const Word s0 = static_cast<Word>(seen2), s1 = static_cast<Word>(seen2 >> 32), s2 = (m | hi | top) & kRow;
    const Word ones = s0 | s1 | s2;
    const Word twos = static_cast<Word>(again2 | again2 >> 32) | (((m & (hi | top)) | (hi & top)) & kRow) |
                      (s0 & s1) | (s2 & (s0 | s1));
    if ((s.need[d] >> 9 & kRow) & ~ones) return false;
    for (Word cols = ones & ~twos; cols != 0; cols &= cols - 1) {
        const int col = std::countr_zero(cols);
        for (int band = 0; band < 3; ++band) {
            const Word hit = s.cand[band][d] & (kColumn << col);
            if (hit) {
                Place(s, band * 27 + std::countr_zero(hit), d);
                break;
            }
        }
    }
    return true;
}

// Cells down to one digit, and digits with one place left in a unit that lacks them, are placed
// until none is left. The digits that were looked at are added to `crossed` (bit digit * 3 + band).
bool PlaceSingles(Board& s, Word& crossed) {
    for (bool first = true; s.dirty != 0; first = false) {
        for (int band = 0; band < 3; ++band) {
            if (!(s.dirty & kCellsOf(band))) continue;
            s.dirty &= ~kCellsOf(band);
            if (!PlaceCellSingles(s, band)) return false;
        }
        // A board that the placements completed has nothing left to look at, and no check can fail
        // on it: the sweeps after it cost puzzles that singles solve 1,100 instructions each. It is
        // looked for from the second sweep on (a board comes in unfinished, and its first sweep
        // seldom finishes it): before every digit it cost the forum-hardest puzzles 1.2 % more
        // instructions, from the first sweep 0.4 %, and from the second 0.2 %.
        if (!first && Solved(s)) {
            s.dirty = 0;
            return true;
        }
        // Digits in order, skipping to the next one marked (placements mark more as they go).
        for (int d = 0; d < 9; ++d) {
            const Word later = (s.dirty & kEveryDigitBand) >> (3 * d);
            if (later == 0) break;
            d += std::countr_zero(later) / 3;
            const Word mine = s.dirty >> (3 * d) & 7;
            s.dirty &= ~(mine << (3 * d));
            crossed |= mine << (3 * d);
            for (int band = 0; band < 3; ++band)
                if ((mine >> band & 1) && !PlaceLoneInRowsAndBoxes(s, d, band)) return false;
            if (!PlaceLoneInColumns(s, d)) return false;
        }
    }
    return true;
}

// Narrows digit d's crossings of rows with boxes in the band; false when a row or box loses its last place.
bool NarrowRowCrossings(Board& s, int d, int band) {
    const Word m = s.cand[band][d];
    const int at = kCross.of[m & kRow] | kCross.of[m >> 9 & kRow] << 3 | kCross.of[m >> 18] << 6;
    const int kept = kCross.shrink[at];
    if (kept & kEmptied) return false;
    if (kept != at) {
        s.cand[band][d] = m & kCross.cells[kept];
        s.dirty |= Word{1} << (3 * d + band) | kCellsOf(band);
    }
    return true;
}

// Narrows digit d's crossings of columns with boxes, stack by stack: the columns of each band that
// hold a place, three bits a stack, narrowed as rows are, then spread back down the columns.
bool NarrowColumnCrossings(Board& s, int d) {
    Word across[3];
    for (int band = 0; band < 3; ++band) {
        const Word m = s.cand[band][d];
        across[band] = (m | m >> 9 | m >> 18) & kRow;
    }
    Word keep[3] = {0, 0, 0};
    bool narrowed = false;
    for (int t = 0; t < 3; ++t) {
        const int at = static_cast<int>((across[0] >> (3 * t) & 7) | (across[1] >> (3 * t) & 7) << 3 |
                                        (across[2] >> (3 * t) & 7) << 6);
        const int kept = kCross.shrinkByColumn[at];
        if (kept & kEmptied) return false;
        narrowed |= kept != at;
        for (int band = 0; band < 3; ++band) keep[band] |= static_cast<Word>(kept >> (3 * band) & 7) << (3 * t);
    }
    if (narrowed)
        for (int band = 0; band < 3; ++band) {
            const Word m = s.cand[band][d], kept = m & (keep[band] * kColumn);
            if (kept != m) {
                s.cand[band][d] = kept;
                s.dirty |= Word{1} << (3 * d + band) | kCellsOf(band);
            }
        }
    return true;
}

}  // namespace

// Singles until none is left; then the crossings of lines with boxes are narrowed for the digits
// that lost places, and if that removed anything the singles go on. False when a cell or a lacking
// unit has no place left. Singles are cheap and settle most of a puzzle by themselves, so they run
// first: narrowing the crossings in the same pass as the singles, each time a digit had lost a
// place, cost the 17-digit puzzles a third more instructions for the same result. A board that the
// singles complete has no place left to narrow: looking at its crossings all the same was 7 % of
// the instructions of puzzles that singles solve.
bool Propagate(Board& s) {
    for (;;) {
        Word crossed = 0;  // digit * 3 + band: lost places since its crossings were last narrowed
        if (!PlaceSingles(s, crossed)) return false;
        if (crossed == 0 || Solved(s)) return true;
        for (Word digits = crossed; digits != 0;) {
            const int d = std::countr_zero(digits) / 3;
            const Word bands = crossed >> (3 * d) & 7;
            digits &= ~(Word{7} << (3 * d));
            for (int band = 0; band < 3; ++band)
                if ((bands >> band & 1) && !NarrowRowCrossings(s, d, band)) return false;
            if (!NarrowColumnCrossings(s, d)) return false;
        }
        if (s.dirty == 0) return true;
    }
}

}  // namespace kelvora::band
