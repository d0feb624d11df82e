// Completions of a tight board on per-digit band masks: singles, box-line crossings, counting and the least one.
#include "engine/BandSearch.h"

#include <algorithm>
#include <bit>

#include "engine/BitMatching.h"
#include "engine/ClauseSearch.h"
#include "engine/SearchKit.h"

// The SSE2 loops where the CPU has SSE2, unless the build asks for the plain ones (so that a build on
// x86-64, where every CPU has SSE2, can test them too).
#if defined(__SSE2__) && !defined(KELVORA_PORTABLE_SEARCH)
#define KELVORA_BAND_SSE2 1
#include <emmintrin.h>
#endif

namespace kelvora::band {
namespace {

using Word = std::uint32_t;

inline int BandBits(Word m) { return Bits(m & 0x1FF) + Bits(m >> 9 & 0x1FF) + Bits(m >> 18); }
constexpr bool Single(Word m) { return m != 0 && (m & (m - 1)) == 0; }

// Per cell: its band, its bit, its peers band by band and its three units as bits of `need`.
struct Cells {
    std::uint8_t band[81];
    std::uint8_t at[81];  // the cell's bit number in its band
    Word bit[81];
    Word peers[81][3];
    Word units[81];
    constexpr Cells() : band{}, at{}, bit{}, peers{}, units{} {
        for (int k = 0; k < 81; ++k) {
            const int r = k / 9, c = k % 9, x = (r / 3) * 3 + c / 3;
            band[k] = static_cast<std::uint8_t>(k / 27);
            at[k] = static_cast<std::uint8_t>(k % 27);
            bit[k] = Word{1} << (k % 27);
            units[k] = (Word{1} << r) | (Word{1} << (9 + c)) | (Word{1} << (18 + x));
            for (int q = 0; q < 81; ++q) {
                const int qr = q / 9, qc = q % 9;
                const bool peer = q != k && (qr == r || qc == c || (qr / 3 == r / 3 && qc / 3 == c / 3));
                if (peer) peers[k][q / 27] |= Word{1} << (q % 27);
            }
        }
    }
};
constexpr Cells kCells;


// The crossings of a band's rows with its boxes as nine bits, row * 3 + box: `of` gives a row's three
// crossings that hold a place (from its nine cells), `cells` turns crossings back into cells, `shrink`
// removes the crossings that pointing and claiming rule out. A row whose places lie in one box puts
// the digit in that box, so the box's other rows lose it; a box whose places lie in one row puts it in
// that row, so the row's other boxes lose it. Repeated until nothing changes; bit 9 marks a row or box
// that lost every place (kEmptied), which cannot be: a row or box with places still lacks the digit.
constexpr int kEmptied = 0x200;

constexpr int Transpose(int m) {
    int t = 0;
    for (int i = 0; i < 9; ++i)
        if (m >> i & 1) t |= 1 << ((i % 3) * 3 + i / 3);
    return t;
}

struct Crossings {
    std::uint8_t of[512];
    Word cells[512];
    std::uint16_t shrink[512];
    std::uint16_t shrinkByColumn[512];  // the same for a stack of three boxes, bits band * 3 + column % 3
    constexpr Crossings() : of{}, cells{}, shrink{}, shrinkByColumn{} {
        for (int m = 0; m < 512; ++m) {
            for (int x = 0; x < 3; ++x)
                if (m >> (3 * x) & 7) of[m] |= static_cast<std::uint8_t>(1 << x);
            for (int i = 0; i < 9; ++i)
                if (m >> i & 1) cells[m] |= Word{7} << ((i / 3) * 9 + (i % 3) * 3);
            int p = m;
            for (bool changed = true; changed;) {
                changed = false;
                for (int r = 0; r < 3; ++r) {
                    const int row = p >> (3 * r) & 7;
                    if (Single(static_cast<Word>(row)))
                        for (int o = 0; o < 3; ++o)
                            if (o != r && (p & (row << (3 * o)))) {
                                p &= ~(row << (3 * o));
                                changed = true;
                            }
                }
                for (int x = 0; x < 3; ++x) {
                    const int box = p >> x & 0x49;
                    if (Single(static_cast<Word>(box)))
                        for (int o = 0; o < 3; ++o)
                            if (o != x && (p & (box << o))) {
                                p &= ~(box << o);
                                changed = true;
                            }
                }
            }
            const int rowsBefore = (m & 7 ? 1 : 0) | (m & 070 ? 2 : 0) | (m & 0700 ? 4 : 0);
            const int rowsAfter = (p & 7 ? 1 : 0) | (p & 070 ? 2 : 0) | (p & 0700 ? 4 : 0);
            const int boxesBefore = (m | m >> 3 | m >> 6) & 7, boxesAfter = (p | p >> 3 | p >> 6) & 7;
            shrink[m] = static_cast<std::uint16_t>(p | (rowsBefore != rowsAfter || boxesBefore != boxesAfter ? kEmptied : 0));
        }
        // In a stack the lines are columns and the boxes are the bands: the same rules, transposed.
        for (int m = 0; m < 512; ++m) {
            const int lost = shrink[Transpose(m)] & kEmptied;
            shrinkByColumn[m] = static_cast<std::uint16_t>(Transpose(shrink[Transpose(m)] & 0x1FF) | lost);
        }
    }
};
constexpr Crossings kCross;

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

constexpr Word kRow = 0x1FF;                                  // the band's first row
constexpr Word kColumn = 1 | 1 << 9 | 1 << 18;                // the band's first column, a cell in each row
constexpr Word kBox[3] = {0x1C0E07, 0xE07038, 0x70381C0};      // the band's three boxes, 3 x 3 cells each

// Bits 27-29 of Board::dirty: some cell of the band lost a digit since the band's cells were looked at.
constexpr Word kCellsOf(int band) { return Word{1} << (27 + band); }
constexpr Word kEveryDigitBand = 0777777777;  // bit digit * 3 + band for every digit and band
#if defined(KELVORA_BAND_SSE2)
// Four bits spread to every third bit: four digits' flags to their places among the dirty bits.
constexpr Word kEveryThird[16] = {0,     1,     010,     011,     0100,     0101,     0110,     0111,
                                  01000, 01001, 01010, 01011, 01100, 01101, 01110, 01111};
#endif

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

// The cells of a band that one or more of nine digits can take, two or more, and three or more.
inline void CellsSeen(const Word cand[9], Word& ones, Word& twos, Word& threes) {
#if defined(KELVORA_BAND_SSE2)
    // The digits four at a time, then the four lanes folded onto one: half the instructions of the
    // loop below, in a step that every round of propagation takes for each band.
    const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cand));
    const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cand + 4));
    __m128i o = _mm_or_si128(lo, hi), t = _mm_and_si128(lo, hi), h = _mm_setzero_si128();
    // Lanes 0-1 against 2-3, then 0 against 1 (the shuffle wants its pattern as a constant).
    const auto fold = [&](__m128i o2, __m128i t2, __m128i h2) {
        h = _mm_or_si128(_mm_or_si128(h, h2), _mm_or_si128(_mm_and_si128(t, o2), _mm_and_si128(t2, o)));
        t = _mm_or_si128(_mm_or_si128(t, t2), _mm_and_si128(o, o2));
        o = _mm_or_si128(o, o2);
    };
    fold(_mm_shuffle_epi32(o, 0x4E), _mm_shuffle_epi32(t, 0x4E), _mm_shuffle_epi32(h, 0x4E));
    fold(_mm_shuffle_epi32(o, 0xB1), _mm_shuffle_epi32(t, 0xB1), _mm_shuffle_epi32(h, 0xB1));
    ones = static_cast<Word>(_mm_cvtsi128_si32(o));
    twos = static_cast<Word>(_mm_cvtsi128_si32(t));
    threes = static_cast<Word>(_mm_cvtsi128_si32(h)) | (twos & cand[8]);
    twos |= ones & cand[8];
    ones |= cand[8];
#else
    ones = 0, twos = 0, threes = 0;
    for (int d = 0; d < 9; ++d) {
        threes |= twos & cand[d];
        twos |= ones & cand[d];
        ones |= cand[d];
    }
#endif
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

bool Solved(const Board& s) { return (s.pending[0] | s.pending[1] | s.pending[2]) == 0; }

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

// The pending cell to branch on. Cells where placements have failed before come first: the search
// has met a contradiction there, and branching near it proves a hopeless board in a few boards
// where choosing by the board alone goes on splitting an unrelated corner (a 22-digit board without
// completion took 640,000 boards to count, 1,135 this way). Of the cells with two digits, the one
// failed most, then the one that sees the most pending cells, as its digit settles most elsewhere;
// else the cell with the most failures for its digits. Counting only placements that failed at
// once was tried: 8 % fewer boards on the forum-hardest puzzles, but sparse boards without
// completion took up to 12,189 where this takes 1,836. Taking the first cell with two digits
// instead of the one with most pending peers was tried too: on the forum-hardest puzzles 532
// boards on average and 1831 at worst, against 332 and 1467 (before failures were counted).
int BranchCell(const Board& s, const std::uint32_t* failed) {
    int best = -1;
    std::int64_t bestScore = -1;
    for (int band = 0; band < 3; ++band) {
        const Word open = s.pending[band];
        if (open == 0) continue;
        Word ones, twos, threes;
        CellsSeen(s.cand[band], ones, twos, threes);
        for (Word m = open & twos & ~threes; m != 0; m &= m - 1) {
            const int k = band * 27 + std::countr_zero(m);
            std::int64_t score = std::int64_t{failed[k]} * 64;
            for (int b = 0; b < 3; ++b) score += BandBits(kCells.peers[k][b] & s.pending[b]);
            if (score > bestScore) bestScore = score, best = k;
        }
    }
    if (best >= 0) return best;
    // Failures per digit, compared by cross-multiplying: (failed + 1) / digits, greatest first.
    std::int64_t bestN = 1;
    for (int band = 0; band < 3; ++band)
        for (Word m = s.pending[band]; m != 0; m &= m - 1) {
            const int i = std::countr_zero(m), k = band * 27 + i;
            std::int64_t n = 0;
            for (int d = 0; d < 9; ++d) n += s.cand[band][d] >> i & 1;
            if (best < 0 || (std::int64_t{failed[k]} + 1) * bestN > (std::int64_t{failed[best]} + 1) * n) {
                bestN = n;
                best = k;
            }
        }
    return best;
}

unsigned DigitsOf(const Board& s, int k) {
    const int band = kCells.band[k];
    const Word bit = kCells.bit[k];
    unsigned m = 0;
    for (int d = 0; d < 9; ++d)
        if (s.cand[band][d] & bit) m |= 1u << d;
    return m;
}


// BitMatching::Unmatchable for one unit's matching of its n cells (the left vertices, with digits
// adj), its closure of the chains of alternatives taken eight digits at a time with SSE2 where the
// CPU has it: the scalar closure, 81 steps a unit, was two fifths of the matching's time and a tenth
// of the whole search's on the climbed boards. The same sets either way.
void Unmatchable(const BitMatching& match, const unsigned adj[9], int n, unsigned out[9]) {
#if defined(KELVORA_BAND_SSE2)
    unsigned next[9], free = 0, own[9] = {};  // as in BitMatching::Unmatchable
    for (int r = 0; r < 9; ++r) {
        const int l = match.LeftOf(r);
        if (l < 0) {
            free |= 1u << r;
            next[r] = 0;
        } else {
            own[l] = 1u << r;
            next[r] = adj[l] & ~(1u << r);
        }
    }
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
    for (int l = 0; l < n; ++l) {
        out[l] = 0;
        const unsigned ends = free | own[l];
        for (unsigned m = adj[l] & ~own[l] & ~free; m != 0; m &= m - 1) {
            const int r = std::countr_zero(m);
            if (!(next[r] & ends)) out[l] |= 1u << r;
        }
    }
#else
    (void)adj;
    match.Unmatchable(n, out);
#endif
}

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
        Unmatchable(match, adj, n, unmatchable);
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

// The first round's budget for Ordered, in boards visited, and Walk's share of each round. Walk
// asks one question per digit below the completion it holds, so on nearly empty boards it needs
// several hundred boards where Ordered either finds the answer in a hundred or loses itself:
// with an equal share the worst of 3000 random boards of 0-11 digits took 2086 boards, with four
// times as much 804 (sixteen times: the same 804, and more on boards with several completions).
constexpr long kFirstBudget = 256;

// Ordered answers exactly whenever it finishes, unique completion or not, so it gets a short first
// try before the count: on boards with several completions the count can lose itself for thousands
// of boards below a wrong guess where Ordered needs a few dozen (a nearly empty board took 1899
// boards to count to two, and 33 in order). With 64 boards for this try the forum-hardest puzzles
// took 261 boards on average instead of 330, the worst nearly empty board 862 instead of 1932, and
// the 17-digit puzzles 2.4 instead of 2.0; 8 and 32 boards helped the nearly empty ones less.
constexpr long kOrderedFirst = 64;

constexpr long kWalkShare = 4;

// What a run of the count answers when another search, asked in the middle of it, answered first.
constexpr int kAnswered = -2;

// A question of the band search that another search (the clause search, or a short run of the
// count beside the long one) takes a turn at: Turn spends up to `budget` boards on it (counted into
// `nodes`) and gives kOver or the answer.
class Question {
public:
    virtual int Turn(long budget, long& nodes) = 0;

protected:
    ~Question() = default;
};

// A run of the count: its effort, and the question that another search takes a turn at once the run
// has visited `askAt` boards.
struct Counting : Effort {
    Question* midway = nullptr;
    long askAt = 0, askShare = 0;
    long asked = 0;  // the boards of that turn
    int answer = 0;  // its answer, when it answered
};

// A node of a plain run whose children have visited this many boards has its units matched (checked,
// not narrowed) before its next child: a placement several levels up that leaves some unit without
// a matching keeps the plain runs busy below it for hundreds of boards, where the thorough runs of
// the restarts find it at once. The forum-hardest puzzles visit the same boards, for 1 to 2 % more
// time; the 760 climbed boards 364,347 boards in place of 387,186 (on an earlier form of the turns
// with the clause search, the climbed typed-over boards 36,653 in place of 61,904; at 16 boards
// 32,058, but the forum-hardest puzzles a tenth more time; at 128, 40,771).
constexpr long kCheckBelow = 64;

// Completions of `s` up to `limit`, the first one found into `first`. `root`: the first board of a
// count, where each unit's cells are matched to digits.
int CountFrom(Board& s, int limit, Board* first, Counting& effort, bool root) {
    if (effort.Spend()) return kOver;
    if (effort.midway && effort.nodes == effort.askAt &&
        (effort.answer = effort.midway->Turn(effort.askShare, effort.asked)) != kOver)
        return kAnswered;
    if (!Propagate(s)) return 0;
    if (Solved(s)) {
        if (first) *first = s;
        return 1;
    }
    // Matching units and fitting templates cost as much as a few boards, so they run where a count
    // starts, where sparse boards without completion show their flaw: the matching brought the worst
    // of them from 2140 boards to 118, and a board with several completions whose walk asks many
    // counts from 6.3 million to 722. Running it on every board cost the forum-hardest puzzles three
    // times the time for 1 % fewer boards; templates at every board saved them 2 % of the boards.
    if (root) {
        if (!MatchAndPropagate(s) || !EveryDigitFits(s)) return 0;
        if (Solved(s)) {
            if (first) *first = s;
            return 1;
        }
    } else if (effort.thorough && MatchUnits(s, false) < 0) {
        return 0;
    }
    const int k = BranchCell(s, effort.failed);
    int found = 0;
    const long begun = effort.nodes;
    bool checked = effort.thorough || root;
    for (unsigned m = DigitsOf(s, k); m != 0; m &= m - 1) {
        if (!checked && effort.nodes - begun > kCheckBelow) {
            checked = true;
            if (MatchUnits(s, false) < 0) return found;  // found is 0: the node has no completion
        }
        Board t = s;
        Place(t, k, std::countr_zero(m));
        const int r = CountFrom(t, limit - found, found == 0 ? first : nullptr, effort, false);
        if (r < 0) return r;
        if (r == 0) ++effort.failed[k];
        if ((found += r) >= limit) break;
    }
    return found;
}

// Depth first in the fill order itself, digits from the least: the first completion reached is the
// least. Quick where completions are plentiful, but it cannot choose where to branch.
int Ordered(Board& s, const int* order, int count, int i, Board& out, Effort& effort) {
    if (effort.Spend()) return kOver;
    if (!Propagate(s)) return 0;
    while (i < count && s.digit[order[i]] != 0) ++i;
    if (i == count) {
        out = s;
        return 1;
    }
    const int k = order[i];
    for (unsigned m = DigitsOf(s, k); m != 0; m &= m - 1) {
        Board t = s;
        Place(t, k, std::countr_zero(m));
        const int r = Ordered(t, order, count, i + 1, out, effort);
        if (r != 0) return r;
    }
    return 0;
}

// The count's first budget, in boards visited, doubled at each restart. A count starts again from
// the top when it has run long, keeping what it learned of where placements fail: its first
// choices are then made near the contradiction, and sparse boards without completion that took
// up to 17,173 boards take 1,663. After the first run every board's units are matched as well
// (checked, not narrowed: narrowing there cost the 22-digit board without completion of the first
// climb four times the time): an 18-digit board whose flaw is a Hall set deep down took 50,172
// boards without. With the digits' templates checked where counts start, 1,024 still does best:
// that 22-digit board takes 1,273 boards, 1,654 with 4,096 or without restarts. The forum-hardest
// puzzles (993 boards at most) never restart, so they never pay for the matching. (With the clause
// search asked, first runs of 512 and 256 boards passed the forum-hardest puzzles to it: up to
// 1.1 and 1.5 ms in place of 0.3.)
constexpr long kFirstCount = 1024;

// The first run of each question that Walk asks. A question (is there a completion with this digit
// here?) that runs long is mostly one the matching at every board settles at once: on typed-over
// boards a first question took 3,826 boards without restarts, 1,050 with a first run of 1,024
// boards, and 25 once matching; 128 is where the boards with several completions lost least
// (restarting at 32 cost nearly empty boards 5 % more boards, and twice the time at worst).
constexpr long kFirstQuestion = 128;

// One run of a count of the completions of `b` up to `limit`, from the top, learning where
// placements fail. `cap` is the run's budget: it doubles after every run that ends over budget, its
// own or the caller's, so that a count cut short and called again goes on with a longer and
// thorough run, not the same run again (on a board whose count needed 1,040 boards, the turns cost
// 2,616 in all). With `midway`, another search takes a turn at the question once the run has
// visited `askAt` boards, and the run ends with its answer if it gives one.
int CountRun(const Board& b, int limit, Board* first, std::uint32_t failed[81], long& nodes, long budget, long& cap,
             long firstCap, Question* midway = nullptr, long askAt = 0, long askShare = 0) {
    Board s = b;
    Counting counting;
    counting.cap = std::min(cap, budget);
    counting.failed = failed;
    counting.thorough = cap > firstCap;
    if (midway && askAt < counting.cap) counting.midway = midway, counting.askAt = askAt, counting.askShare = askShare;
    const int r = CountFrom(s, limit, first, counting, true);
    nodes += counting.nodes + counting.asked;
    if (r == kAnswered) return counting.answer;
    if (r == kOver) cap = Doubled(cap);
    return r;
}

// The count in runs until it answers or `budget` is spent.
int CountLearning(const Board& b, int limit, Board* first, std::uint32_t failed[81], long& nodes, long budget,
                  long& cap, long firstCap) {
    const long start = nodes;
    for (;;) {
        const long left = budget - (nodes - start);
        if (left <= 0) return kOver;
        const int r = CountRun(b, limit, first, failed, nodes, left, cap, firstCap);
        if (r != kOver) return r;
    }
}

// When the band search asks the clause search (LeastState::ask): the clause search learns from
// each conflict and does not lose itself below a wrong guess, where the band search may for
// thousands of boards; the band search finds completions quickly where there are many. So each
// question of the band search (the count to two, and each question of the walk) is answered by the
// two in turns: a run of the count that ends over budget gives the clause search a turn at the same
// question, of one board for every kAskShare boards of that run, and then the count runs again,
// twice as long. The clause search is kept for the whole board, so what it learns on one question
// serves the next. Taking turns at the whole board instead cost the sum of a band turn, a clause
// turn and a band turn on the boards where both searches were slow: the climbed typed-over boards
// took up to 1.3 ms where each question's turns take 0.4 (the clause search's boards cost 2 to 8
// times the band search's: 2 µs on the forum-hardest puzzles against 0.25). With shares of 2 and
// 8, boards without completion of a climb took 1.4 and 1.3 ms in place of 0.85 on the first form
// of these turns; at the end, the worst of 760 climbed boards 0.44 ms with 2, 0.8 with 8, 0.43
// with 4.
constexpr long kAskShare = 4;

// The count's first run is long (the forum-hardest puzzles need up to 994 boards), and many a
// climbed board without completion spends it all before the clause search, which refutes it in 10
// to 200 boards, has its first turn. So halfway through that run, at kMidway boards, the clause
// search takes a turn of kMidwayShare boards, unless the run has found a completion by then. On
// 760 climbed boards (best of five, on the quiet machine), without the turn halfway: all of them
// 116 ms in place of 92, the worst 0.61 ms in place of 0.39; halfway at 384 boards, the worst 0.59
// ms, at 768, 102 ms in all; with 64 boards the worst 0.54 ms, with 256 alike. A turn where the run
// has found a completion (of 32 boards) changed no climbed board and cost the forum-hardest puzzles
// 4 %. A short run from the top, branching by the failures met so far, before the clause search's
// turn (64 boards: many a climbed typed-over board spends the first run below a wrong guess that a
// restart settles in 20 or 30) left the typed-over boards as they were and the boards without
// completion slower, the worst 0.63 ms in place of 0.39.
constexpr long kMidway = 512;
constexpr long kMidwayShare = 128;

// The same for a question of the walk: kQuestionMidway boards into its first run (of
// kFirstQuestion), the clause search takes a turn of kQuestionShare: the typed-over boards of the
// climbs ask questions whose first run loses itself where the clause search answers in 10 to 20
// boards. Without it the worst of 760 climbed boards took 0.45 ms in place of 0.41 (16 boards:
// alike).
constexpr long kQuestionMidway = 64;
constexpr long kQuestionShare = 32;

// The clause search that the band search asks, made from `st.b` on the first question: every digit
// the band search has ruled out stays out.
struct Asker {
    LeastState& st;

    ClauseQuestions& Clauses() {
        if (!st.clauses) {
            FillProblem problem;
            for (int k = 0; k < 81; ++k) {
                const std::uint16_t digits = st.b.digit[k] != 0 ? static_cast<std::uint16_t>(1u << (st.b.digit[k] - 1))
                                                                : static_cast<std::uint16_t>(DigitsOf(st.b, k));
                problem.open[k] = digits != 0;
                problem.allowed[k] = digits;
                st.told[k] = digits;
            }
            st.clauses = std::make_unique<ClauseQuestions>(problem, st.failed);
        }
        return *st.clauses;
    }
    // What `s` (a state of the walk) rules out, as facts: its digits, and every digit gone from a
    // pending cell, are consequences of the cells the walk has settled.
    void Tell(const Board& s) {
        ClauseQuestions& q = Clauses();
        for (int k = 0; k < 81; ++k) {
            if (st.told[k] == 0) continue;
            const std::uint16_t now = s.digit[k] != 0 ? static_cast<std::uint16_t>(1u << (s.digit[k] - 1))
                                                      : static_cast<std::uint16_t>(DigitsOf(s, k));
            for (unsigned gone = st.told[k] & ~now; gone != 0; gone &= gone - 1) q.Exclude(k, std::countr_zero(gone));
            st.told[k] = now;
        }
    }
    // `digits` (the clause search's completion of `like`) as a band board: only its digits are read.
    static void Completion(const Board& like, const int digits[81], Board& out) {
        out = like;
        for (int k = 0; k < 81; ++k)
            if (digits[k] > 0) out.digit[k] = static_cast<std::uint8_t>(digits[k]);
    }
};

// Whether completion `a` comes before `b` in the fill order, digit by digit.
bool Before(const Board& a, const Board& b, const int* order, int count) {
    for (int i = 0; i < count; ++i)
        if (a.digit[order[i]] != b.digit[order[i]]) return a.digit[order[i]] < b.digit[order[i]];
    return false;
}

// The count to two, as the clause search answers it: a completion (unless the band search has
// found one already, as a run cut short leaves it in st.walked), then another. Answers 0, 1 (with
// st.walked the only completion) or 2 (st.walked the lesser of two in the fill order).
class CountQuestion final : public Question {
public:
    CountQuestion(Asker& ask, const int* order, int count) : ask_(ask), order_(order), count_(count) {}
    int Turn(long budget, long& nodes) override {
        LeastState& st = ask_.st;
        const long start = nodes;
        ClauseQuestions& q = ask_.Clauses();
        if (!st.haveOne) {
            if (Solved(st.walked)) {
                for (int k = 0; k < 81; ++k) st.one[k] = st.walked.digit[k];
            } else {
                const int r = q.Ask(-1, 0, budget, st.one, nodes);
                if (r != 1) return r;
            }
            st.haveOne = true;
        }
        int other[81];
        const int r = q.Other(st.one, budget - (nodes - start), other, nodes);
        if (r == kOver) return kOver;
        Asker::Completion(st.b, st.one, st.walked);
        if (r == 0) return 1;
        Board second;
        Asker::Completion(st.b, other, second);
        if (Before(second, st.walked, order_, count_)) st.walked = second;
        return 2;
    }

private:
    Asker& ask_;
    const int* order_;
    int count_;
};

// The clause search's turn halfway through the count's first run, while that run has found no
// completion: once it has, what is left is to show that there is no other, which the clause
// search does slowly on the hardest puzzles (2 µs a board against 0.25), and the run goes on alone.
class Midway final : public Question {
public:
    Midway(LeastState& st, Question& count) : st_(st), count_(count) {}
    int Turn(long budget, long& nodes) override { return Solved(st_.walked) ? kOver : count_.Turn(budget, nodes); }

private:
    LeastState& st_;
    Question& count_;
};

// A question of the walk, as the clause search answers it: is there a completion of `s` (the walk's
// state, with the digits `refuted` of cell k ruled out) with digit d + 1 in cell k? Its completion
// goes into `best`.
class CellQuestion final : public Question {
public:
    CellQuestion(Asker* ask, const Board& s, unsigned refuted, int k, int d, Board& best)
        : ask_(ask), s_(s), refuted_(refuted), k_(k), d_(d), best_(best) {}
    int Turn(long budget, long& nodes) override {
        ask_->Tell(s_);
        ClauseQuestions& q = ask_->Clauses();
        for (unsigned x = refuted_; x != 0; x &= x - 1) q.Exclude(k_, std::countr_zero(x));
        int digits[81];
        const int r = q.Ask(k_, d_, budget, digits, nodes);
        if (r == 1) Asker::Completion(s_, digits, best_);
        return r;
    }

private:
    Asker* ask_;
    const Board& s_;
    unsigned refuted_;
    int k_, d_;
    Board& best_;
};

// Walks the fill order from `b`, of which `best` is a completion: each cell gets the least digit
// under which the cells decided so far still admit a completion, asked of a count one digit at a
// time. `best` always agrees with the decided cells, so only digits below its own need asking.
// A walk over budget keeps its place: the next round goes on from the cell it stopped at, with the
// digits it had already refuted there (starting over each round cost a board of 13 digits with
// several completions 7,728 boards in all). With `ask`, the clause search takes turns at each
// question (see kAskShare).
int Walk(WalkState& w, const Board& b, const int* order, int count, Board& best, Effort& effort, Asker* ask) {
    Board& s = w.s;
    if (!w.begun) {
        s = b;
        if (!Propagate(s)) return 0;
        w.begun = true;
    }
    for (; w.i < count && !Solved(s); ++w.i, w.refuted = 0) {
        const int k = order[w.i];
        if (s.digit[k] != 0) continue;
        const unsigned below = DigitsOf(s, k) & ((1u << (best.digit[k] - 1)) - 1) & ~w.refuted;
        for (unsigned m = below; m != 0; m &= m - 1) {
            const int d = std::countr_zero(m);
            Board t = s;
            Place(t, k, d);
            if (w.cap == 0) w.cap = kFirstQuestion, w.share = 0;
            CellQuestion question(ask, s, w.refuted, k, d, best);
            int r;
            do {
                const long left = effort.cap - effort.nodes;
                if (left <= 0) return kOver;
                if (w.share > 0) {
                    r = question.Turn(std::min(w.share, left), effort.nodes);
                    w.share = 0;
                    continue;
                }
                const long ran = w.cap;
                const bool first = ran == kFirstQuestion;
                r = CountRun(t, 1, &best, effort.failed, effort.nodes, left, w.cap, kFirstQuestion,
                             ask && first ? &question : nullptr, kQuestionMidway, kQuestionShare);
                if (r == kOver && ask) w.share = std::max(ran / kAskShare, long{1});
            } while (r == kOver);
            w.cap = 0;
            if (r == 1) break;
            w.refuted |= 1u << d;
        }
        Place(s, k, best.digit[k] - 1);
        Propagate(s);  // cannot fail: best is a completion of s
    }
    best = s;
    return 1;
}

}  // namespace

Start Begin(const Word open[3], const unsigned usedIn[3][9], Board& s) {
    s.dirty = (Word{1} << 30) - 1;
    for (int b = 0; b < 3; ++b) s.pending[b] = open[b];
    for (std::uint8_t& d : s.digit) d = 0;
    // A cell may take a digit unless its row, column or box has it; the three bands' rows and boxes
    // by table, columns by spreading nine bits down the band.
    constexpr Word kRows[8] = {0, 0x1FF, 0x3FE00, 0x3FFFF, 0x7FC0000, 0x7FC01FF, 0x7FFFE00, 0x7FFFFFF};
    constexpr Word kBoxes[8] = {0, kBox[0], kBox[1], kBox[0] | kBox[1], kBox[2], kBox[0] | kBox[2], kBox[1] | kBox[2],
                                kBox[0] | kBox[1] | kBox[2]};
    Word some[3] = {0, 0, 0};
    for (int d = 0; d < 9; ++d) {
        const Word columns = usedIn[1][d] * kColumn;
        Word cols = 0, rows = 0, boxes = 0;
        for (int b = 0; b < 3; ++b) {
            const Word m = open[b] & ~(kRows[usedIn[0][d] >> (3 * b) & 7] | columns | kBoxes[usedIn[2][d] >> (3 * b) & 7]);
            s.cand[b][d] = m;
            some[b] |= m;
            cols |= m | m >> 9 | m >> 18;
            // The rows with a place: each row's three crossings folded onto one bit, by the same table.
            rows |= static_cast<Word>(kCross.of[kCross.of[m & kRow] | kCross.of[m >> 9 & kRow] << 3 |
                                                  kCross.of[m >> 18] << 6])
                    << (3 * b);
            boxes |= static_cast<Word>((m & kBox[0]) != 0) << (3 * b) | static_cast<Word>((m & kBox[1]) != 0) << (3 * b + 1) |
                     static_cast<Word>((m & kBox[2]) != 0) << (3 * b + 2);
        }
        s.need[d] = rows | (cols & kRow) << 9 | boxes << 18;
    }
    for (int b = 0; b < 3; ++b)
        if (open[b] & ~some[b]) return Start::kNone;
    // The flags match the digits, so a unit lacks as many digits as it has open cells, and a digit that
    // it holds has no place in it: it is tight when every digit it lacks has a place in it, and short
    // of digits otherwise. (Counting each unit's digits and cells, as for any flags, was 4 % of the
    // tool's instructions on puzzles that singles solve.)
    for (int d = 0; d < 9; ++d) {
        const Word lacking = ~(usedIn[0][d] | usedIn[1][d] << 9 | usedIn[2][d] << 18) & 0x7FFFFFF;
        if (lacking & ~s.need[d]) return Start::kNone;
    }
    return Start::kTight;
}

int Count(const Board& b, int limit, Board* first, long& nodes) {
    std::uint32_t failed[81] = {};
    long cap = kFirstCount;
    return CountLearning(b, limit, first, failed, nodes, kUnbounded, cap, kFirstCount);
}

// Counting to two settles boards with one completion or none, and on those it is the quickest
// search there is. Of several completions the least is wanted: Ordered finds it at once where
// completions are plentiful, Walk where Ordered would lose itself below a wrong digit, and neither
// knows beforehand which case it is in; so both run with a budget that grows fourfold each round
// until one answers, and the work stays within a small factor of the quicker one's. (Budgeting the
// count below the others' rounds, restarting it from nothing, was tried: on hard puzzles with one
// completion the repeated counts cost a fifth more nodes on average and twice as many on the worst.
// It restarts on its own now, keeping what it learned, and only past a budget they rarely reach.)
LeastState::LeastState() = default;
LeastState::~LeastState() = default;

int Settle(const Board& given, Board& out, long& nodes, LeastState& st) {
    st.b = given;
    ++nodes;
    if (!Propagate(st.b)) return 0;
    if (Solved(st.b)) {
        out = st.b;
        return 1;
    }
    st.step = LeastState::kSettled;
    return kOver;
}

int Least(const Board& given, const int* order, int count, Board& out, long& nodes, long budget, LeastState& st) {
    // The board with its consequences drawn; once Ordered's first try is over, its units narrowed
    // by their matchings and its templates checked, and every search after starts from there, so
    // a board whose flaw these show is answered then. Doing that before the first try saved boards
    // (top1465 17,762 boards in place of 27,891, a climbed board without completion 1 in place of
    // 66), but most puzzles are settled by the first try, and the matching made the whole process
    // half as slow again on top1465 (61 ms in place of 39) and a quarter on the 17-digit puzzles.
    const long start = nodes;
    auto left = [&] { return budget - (nodes - start); };
    Board& b = st.b;
    if (st.step == LeastState::kBegin) {
        const int r = Settle(given, out, nodes, st);
        if (r != kOver) return r;
    }
    if (st.step == LeastState::kSettled) {
        for (std::uint32_t& f : st.failed) f = 0;
        Board s = b;
        Effort first{0, std::min(kOrderedFirst, left()), st.failed};
        const int r = Ordered(s, order, count, 0, out, first);
        nodes += first.nodes;
        if (r != kOver) return r;
        if (!MatchAndPropagate(b) || !EveryDigitFits(b)) return 0;
        st.step = LeastState::kCount;
        st.countCap = kFirstCount;
    }
    Asker asker{st};
    Asker* ask = st.ask ? &asker : nullptr;
    if (st.step == LeastState::kCount) {
        // Cut short by the budget, the count starts again at the next run, from what it learned
        // of where placements fail, as its own restarts do, with a longer run. With `ask`, the
        // clause search takes turns at the count between the runs and halfway through the first.
        CountQuestion question(asker, order, count);
        Midway midway(st, question);
        int found;
        for (;;) {
            if (left() <= 0) return kOver;
            if (st.countShare > 0) {
                found = question.Turn(std::min(st.countShare, left()), nodes);
                st.countShare = 0;
                if (found != kOver) break;
                continue;
            }
            st.walked.pending[0] = 1;  // solved once a run finds a completion
            const long ran = st.countCap;
            found = CountRun(b, 2, &st.walked, st.failed, nodes, left(), st.countCap, kFirstCount,
                             ask && ran == kFirstCount ? &midway : nullptr, kMidway, kMidwayShare);
            if (found != kOver) break;
            if (ask) st.countShare = ran / kAskShare;
        }
        if (st.clauses) {
            int none[81];
            st.clauses->Other(nullptr, 0, none, nodes);
        }
        if (found < 2) {
            out = st.walked;
            return found;
        }
        st.step = LeastState::kRounds;
        st.cap = kFirstBudget;
    }
    // After the first round the walk goes first: Ordered, from the top each round, wasted over a
    // thousand boards on typed-over boards whose walk was a hundred boards from its end.
    for (;; st.cap = Grown(st.cap), st.half = 0) {
        const bool walkFirst = st.cap > kFirstBudget;
        for (; st.half < 2; ++st.half) {
            if (left() <= 0) return kOver;
            if ((st.half == 0) != walkFirst) {
                Board s = b;
                Effort ordered{0, std::min(st.cap, left()), st.failed};
                const int r = Ordered(s, order, count, 0, out, ordered);
                nodes += ordered.nodes;
                if (r != kOver) return r;
                if (ordered.cap < st.cap) return kOver;  // tried again at the next run
            } else {
                const long share = st.cap <= kUnbounded / kWalkShare ? st.cap * kWalkShare : kUnbounded;
                Effort walking{0, std::min(share, left()), st.failed};
                const int w = Walk(st.walk, b, order, count, st.walked, walking, ask);
                nodes += walking.nodes;
                if (w == 1) {
                    out = st.walked;
                    return 1;
                }
                if (walking.cap < share) return kOver;  // the walk keeps its place for the next run
            }
        }
    }
}

}  // namespace kelvora::band
