// The band board's cell and crossing tables, and the propagation that the rest of the band search calls.
#pragma once

#include <cstdint>

#include "engine/BandSearch.h"

// The SSE2 loops where the CPU has SSE2, unless the build asks for the plain ones (so that a build on
// x86-64, where every CPU has SSE2, can test them too).
#if defined(__SSE2__) && !defined(KELVORA_PORTABLE_SEARCH)
#define KELVORA_BAND_SSE2 1
#include <emmintrin.h>
#endif

namespace kelvora::band {

using Word = std::uint32_t;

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
inline constexpr Cells kCells;

// The crossings of a band's rows with its boxes as nine bits, row * 3 + box: `of` gives a row's three
// crossings that hold a place (from its nine cells), `cells` turns crossings back into cells, `shrink`
// removes the crossings that pointing and claiming rule out. A row whose places lie in one box puts
// the digit in that box, so the box's other rows lose it; a box whose places lie in one row puts it in
// that row, so the row's other boxes lose it. Repeated until nothing changes; bit 9 marks a row or box
// that lost every place (kEmptied), which cannot be: a row or box with places still lacks the digit.
inline constexpr int kEmptied = 0x200;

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
inline constexpr Crossings kCross;

inline constexpr Word kRow = 0x1FF;                                  // the band's first row
inline constexpr Word kColumn = 1 | 1 << 9 | 1 << 18;                // the band's first column, a cell in each row
inline constexpr Word kBox[3] = {0x1C0E07, 0xE07038, 0x70381C0};      // the band's three boxes, 3 x 3 cells each

// Bits 27-29 of Board::dirty: some cell of the band lost a digit since the band's cells were looked at.
constexpr Word kCellsOf(int band) { return Word{1} << (27 + band); }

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

inline bool Solved(const Board& s) { return (s.pending[0] | s.pending[1] | s.pending[2]) == 0; }

// Puts digit d in cell k: the cell's other digits and the digit's places among the cell's peers go,
// and the digits and bands that lost a place are marked in `dirty`.
void Place(Board& s, int k, int d);

// Every consequence of the board drawn (singles, then the crossings of lines with boxes, until neither
// takes anything more); false when a cell or a unit that lacks a digit has no place left for it.
bool Propagate(Board& s);

}  // namespace kelvora::band
