// Helpers shared by the engine tests: boards from text, whole-board comparison and a step-limited copy of the search.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <string_view>

#include "engine/BoardText.h"
#include "engine/Sudoku.h"

namespace enginetest {

// A board entered cell by cell with Insert, as the solver screen enters tiles: 81 characters,
// 1-9 a digit, 0 or . an empty cell.
inline Sudoku Board(std::string_view cells) {
    Sudoku s;
    EXPECT_TRUE(kelvora::ReadBoard(cells, s)) << "not a board: " << cells;
    return s;
}

inline std::string Digits(const Sudoku& s) { return kelvora::BoardText(s); }

// Every field, compared whole; the message names the first difference.
inline ::testing::AssertionResult SameBoard(const Sudoku& a, const Sudoku& b) {
    for (int k = 0; k < 81; ++k) {
        const int r = k / 9, c = k % 9;
        if (a.num[r][c] != b.num[r][c])
            return ::testing::AssertionFailure() << "num differs at cell " << k << ": " << Digits(a) << " vs " << Digits(b);
        if (a.countx[k] != b.countx[k] || a.county[k] != b.county[k] || a.count3[k] != b.count3[k] ||
            a.count_max[k] != b.count_max[k])
            return ::testing::AssertionFailure() << "solver tables differ at cell " << k;
    }
    for (int u = 0; u < 9; ++u)
        for (int d = 0; d < 10; ++d)
            if (a.countRow[u][d] != b.countRow[u][d] || a.countCol[u][d] != b.countCol[u][d] ||
                a.countGe[u][d] != b.countGe[u][d])
                return ::testing::AssertionFailure() << "flags differ at unit " << u << " digit " << d;
    if (a.size != b.size) return ::testing::AssertionFailure() << "size " << a.size << " vs " << b.size;
    return ::testing::AssertionSuccess();
}

// The same steps as Dfs, counted, giving up after `budget` placements: tells whether the real search
// finishes quickly on a board before a test runs it. Returns false when over budget.
class StepLimitedSearch {
public:
    explicit StepLimitedSearch(long budget) : left_(budget) {}

    bool Finishes(Sudoku s) {
        s.InitDfs();
        return Run(s) != kOver;
    }

private:
    enum Outcome { kNo, kYes, kOver };
    Outcome Run(Sudoku& s) {
        int cell = 0;
        for (int k = 0; k < 81; ++k)
            if (s.count_max[k] > s.count_max[cell]) cell = k;
        if (s.count_max[cell] == -1) return kYes;
        const int row = cell / 9, col = cell % 9, box = (cell / 27) * 3 + col / 3;
        for (int d = 1; d <= 9; ++d) {
            if (!s.CellIsOK(cell, d)) continue;
            if (--left_ < 0) return kOver;
            s.num[row][col] = d;
            s.countRow[row][d] = s.countCol[col][d] = s.countGe[box][d] = true;
            const int saved = s.count_max[cell];
            s.count_max[cell] = -1;
            const Outcome o = Run(s);
            if (o != kNo) return o;
            s.num[row][col] = 0;
            s.countRow[row][d] = s.countCol[col][d] = s.countGe[box][d] = false;
            s.count_max[cell] = saved;
        }
        return kNo;
    }
    long left_;
};

// The answer of InitDfs + Dfs found without their search: each cell in the fill order takes the least
// digit under which a completion remains, asked of a small counter that shares no code with the
// solver (candidates from the flags, a digit placed once per unit, singles, fewest digits first).
// Returns false when some question needs more than `budget` boards; `ok` then means nothing.
class ReferenceSolve {
public:
    explicit ReferenceSolve(long budget) : budget_(budget) {}

    bool Run(const Sudoku& board, Sudoku& out, bool& ok) {
        out = board;
        out.InitDfs();
        Cands c{};
        for (int k = 0; k < 81; ++k) {
            if (out.count_max[k] == -1) continue;
            for (int d = 1; d <= 9; ++d)
                if (out.CellIsOK(k, d)) c.bits[k] |= static_cast<unsigned>(1 << d);
            c.open[k] = true;
        }
        // The fill order: the greatest count_max first, ties by the lower index, as Dfs chooses.
        int order[81], n = 0;
        for (int m = 8; m >= 0; --m)
            for (int k = 0; k < 81; ++k)
                if (out.count_max[k] == m) order[n++] = k;
        ok = false;
        for (int i = 0; i < n; ++i) {
            const int k = order[i];
            int chosen = 0;
            for (int d = 1; d <= 9 && chosen == 0; ++d) {
                if (!(c.bits[k] >> d & 1)) continue;
                Cands t = c;
                t.bits[k] = 1u << d;
                left_ = budget_;
                const int r = Exists(t);
                if (r < 0) return false;
                if (r == 1) chosen = d;
            }
            if (chosen == 0) return true;  // no completion (only possible at the first cell)
            c.bits[k] = 1u << chosen;
        }
        for (int i = 0; i < n; ++i) {
            const int k = order[i], r = k / 9, col = k % 9, d = std::countr_zero(c.bits[k]);
            out.num[r][col] = d;
            out.countRow[r][d] = out.countCol[col][d] = out.countGe[(r / 3) * 3 + col / 3][d] = true;
            out.count_max[k] = -1;
        }
        ok = true;
        return true;
    }

private:
    struct Cands {
        unsigned bits[81];  // bit d: digit d still possible (open cells only)
        bool open[81];
    };
    struct PeerTable {
        int of[81][20];
        PeerTable() {
            for (int a = 0; a < 81; ++a)
                for (int b = 0, n = 0; b < 81; ++b)
                    if (a != b && (a / 9 == b / 9 || a % 9 == b % 9 || (a / 27 == b / 27 && (a % 9) / 3 == (b % 9) / 3)))
                        of[a][n++] = b;
        }
    };
    // 1: some completion, 0: none, -1: over budget.
    int Exists(Cands c) {
        static const PeerTable peers;
        if (--left_ < 0) return -1;
        int queue[81], n = 0;
        bool queued[81] = {};
        for (int k = 0; k < 81; ++k)
            if (c.open[k] && std::popcount(c.bits[k]) == 1) queue[n++] = k, queued[k] = true;
        while (n > 0) {
            const int k = queue[--n];
            for (int q : peers.of[k]) {
                if (!c.open[q] || !(c.bits[q] & c.bits[k])) continue;
                if ((c.bits[q] &= ~c.bits[k]) == 0) return 0;
                if (std::popcount(c.bits[q]) == 1 && !queued[q]) queue[n++] = q, queued[q] = true;
            }
        }
        int best = -1;
        for (int k = 0; k < 81; ++k)
            if (c.open[k] && std::popcount(c.bits[k]) > 1 && (best < 0 || std::popcount(c.bits[k]) < std::popcount(c.bits[best])))
                best = k;
        if (best < 0) return 1;
        for (unsigned m = c.bits[best]; m != 0; m &= m - 1) {
            Cands t = c;
            t.bits[best] = m & (~m + 1);
            const int r = Exists(t);
            if (r != 0) return r;
        }
        return 0;
    }
    long budget_, left_ = 0;
};

}  // namespace enginetest
